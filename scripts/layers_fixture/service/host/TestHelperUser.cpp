// The service's code may not use the tests' helpers.
#include "service/handlers/ServiceRequestTable.h"
#include "service/testing/SeededMachine.h"
