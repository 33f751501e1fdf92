// The service program (zmt and kr740dzmt, by the library build it links).
#include "service/host/ServiceHost.h"

int main() { return RunServiceProcess(); }
