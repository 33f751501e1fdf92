// A small program service for the tests: reports START_PENDING then RUNNING, answers
// INTERROGATE with its status and STOP with STOP_PENDING then STOPPED. Run outside the
// manager it prints the dispatcher's error and exits with 3.
#include <cstdio>

#include "platform/base/lasterror.h"
#include "platform/services/winsvc.h"

namespace {

SERVICE_STATUS_HANDLE g_handle = nullptr;
SERVICE_STATUS g_status = {SERVICE_WIN32_OWN_PROCESS, SERVICE_START_PENDING, 0, 0, 0, 0, 0};

void Report(DWORD state, DWORD checkPoint) {
  g_status.dwCurrentState = state;
  g_status.dwCheckPoint = checkPoint;
  g_status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
  SetServiceStatus(g_handle, &g_status);
}

DWORD WINAPI Handler(DWORD control, DWORD, LPVOID, LPVOID) {
  if (control == SERVICE_CONTROL_STOP) {
    Report(SERVICE_STOP_PENDING, 1);
    Report(SERVICE_STOPPED, 0);
  } else {
    SetServiceStatus(g_handle, &g_status);
  }
  return NO_ERROR;
}

void WINAPI ServiceMain(DWORD, LPSTR*) {
  g_handle = RegisterServiceCtrlHandlerExA("TestSvc", Handler, nullptr);
  if (!g_handle) return;
  Report(SERVICE_START_PENDING, 1);
  Report(SERVICE_RUNNING, 0);
}

}  // namespace

int main() {
  char name[] = "TestSvc";
  SERVICE_TABLE_ENTRYA table[] = {{name, ServiceMain}, {nullptr, nullptr}};
  if (!StartServiceCtrlDispatcherA(table)) {
    printf("dispatcher failed %u\n", GetLastError());
    return 3;
  }
  return 0;
}
