// The host's tests sit over the tests' helpers and everything of the service: nothing here is
// reported.
#include "service/CommandServer.h"
#include "service/handlers/ServiceRequestTable.h"
#include "service/host/ServiceHost.h"
#include "service/testing/SeededMachine.h"
