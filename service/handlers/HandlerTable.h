// This build's request table with the request handlers plugged into its rows.
//
// The rows themselves (codes, block rules, secrecy) are the shared table's; this program's
// build of the library decides which handlers exist, so the handlers are bound here, per
// build, and the server is given the result.
#pragma once
#include <cstddef>

#include "service/RequestTable.h"

struct _HANDLER_BINDING {
  DWORD dwCode;
  PFN_REQUEST_HANDLER pfnHandler;
};

// The current build's table (zmt or kr740d, as this library was compiled), built once.
const CRequestTable& HandledRequestTable();

// A copy of `base` with each binding's handler in its code's row.
CRequestTable BindHandlers(const CRequestTable& base, const _HANDLER_BINDING* bindings, size_t count);

// The bindings of this build, in code order.
const _HANDLER_BINDING* BuildHandlerBindings(size_t* count);
