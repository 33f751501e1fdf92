// The floor for a service start: a program service that does nothing but connect to the
// service manager, report RUNNING and write its port file (a fixed nonzero port), the same
// file zmt announces its port in, so both starts end at the same observable point.
#include <cstdio>
#include <string>

#include "platform/base/lasterror.h"
#include "platform/os/paths.h"
#include "platform/services/winsvc.h"

namespace {

const char kPortFile[] = "C:\\Program Files\\KORVANE\\Wavedesk\\ZMTPort.inf";

SERVICE_STATUS_HANDLE g_handle = nullptr;
SERVICE_STATUS g_status = {SERVICE_WIN32_OWN_PROCESS, SERVICE_START_PENDING, 0, 0, 0, 0, 0};

void Report(DWORD state) {
  g_status.dwCurrentState = state;
  g_status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
  SetServiceStatus(g_handle, &g_status);
}

void WritePort(unsigned port) {
  std::string path;
  if (!sim::MapWindowsPath(kPortFile, &path)) return;
  std::string temporary = path + ".new";
  FILE* f = fopen(temporary.c_str(), "wb");
  if (!f) return;
  fwrite(&port, 4, 1, f);
  fclose(f);
  rename(temporary.c_str(), path.c_str());
}

DWORD WINAPI Handler(DWORD control, DWORD, LPVOID, LPVOID) {
  if (control == SERVICE_CONTROL_STOP) {
    WritePort(0);
    Report(SERVICE_STOPPED);
  } else {
    SetServiceStatus(g_handle, &g_status);
  }
  return NO_ERROR;
}

void WINAPI ServiceMain(DWORD, LPSTR*) {
  g_handle = RegisterServiceCtrlHandlerExA("KR740DZMT", Handler, nullptr);
  if (!g_handle) return;
  Report(SERVICE_RUNNING);
  WritePort(26100);
}

}  // namespace

int main() {
  char name[] = "KR740DZMT";
  SERVICE_TABLE_ENTRYA table[] = {{name, ServiceMain}, {nullptr, nullptr}};
  return StartServiceCtrlDispatcherA(table) ? 0 : 3;
}
