// The request handlers that are plugged into the request table's rows.
//
// Each takes the request being answered and returns the result for block 0 (see
// CRequestCall in RequestTable.h). None is plugged in yet: every row still answers like a
// code without a handler.
#pragma once
#include "service/RequestTable.h"
