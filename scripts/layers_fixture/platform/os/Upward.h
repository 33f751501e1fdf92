// Reaches up within platform: the service manager sits over the OS layer.
#pragma once
#include "platform/registry/registry.h"
#include "platform/services/scm.h"
