// A file right in service/ sits under the handlers.
#pragma once
#include "service/CommandFrame.h"
#include "service/handlers/ServiceRequestTable.h"
