// The service process: the library object, the service manager's dispatcher, the device
// notifications, the engine and the command server, started and stopped in one order.
//
//   main            WLanOpen; the dispatcher with {"KR740DZMT", ServiceMain}; when it
//                   returns (at once outside the service manager), the teardown.
//   ServiceMain     START_PENDING; handler; device notifications; RUNNING; engine; server
//                   (told the engine's current adapter first); Start on port 26100.
//   stop            removal push of the current adapter; server deleted; engine deleted;
//                   STOPPED (the older build reports STOPPED after the push and deletes
//                   the server and the engine in main).
//
// Device events and the stop-time push run under the service lock, as do requests.
#pragma once
#include "platform/base/wintypes.h"

#define ZMT_SERVICE_NAME "KR740DZMT"

class CCommandServer;

// The whole program; returns its exit status (0).
int RunServiceProcess();

// ServiceMain's last step: starts the server on port 26100. When it cannot start (every
// port taken, bind failing, no usable port folder), the failure goes to the first-failure
// log, the service runs on without the server and the port file holds 0. 1 when the
// server started.
BOOL StartCommandServer(CCommandServer* server);
