// A second and third process for the device-notification tests. With "window OUT READY" it
// registers a window for device events and writes each event it gets to OUT; run by the
// manager as the service "NotifySvc" it registers its status handle and writes what its
// handler gets to the file named by its first start argument. Each line is
// "<event> <encoding> <name>", the name read the way that recipient must read it.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/base/text.h"
#include "platform/devices/dbt.h"
#include "platform/devices/device_table.h"
#include "platform/os/rpc.h"
#include "platform/services/winsvc.h"

namespace {

std::mutex g_mutex;
std::condition_variable g_cv;
int g_lines = 0;
std::string g_out;
SERVICE_STATUS_HANDLE g_handle = nullptr;
SERVICE_STATUS g_status = {SERVICE_WIN32_OWN_PROCESS, SERVICE_START_PENDING, 0, 0, 0, 0, 0};

void Append(DWORD event, const char* encoding, const std::string& name) {
  std::lock_guard<std::mutex> lock(g_mutex);
  FILE* f = fopen(g_out.c_str(), "a");
  if (!f) return;
  fprintf(f, "%04X %s %s\n", event, encoding, name.c_str());
  fclose(f);
  ++g_lines;
  g_cv.notify_all();
}

std::vector<BYTE> Filter() {
  std::vector<BYTE> f(sizeof(DEV_BROADCAST_DEVICEINTERFACE_A), 0);
  auto* d = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_A*>(f.data());
  d->dbcc_size = sizeof(DEV_BROADCAST_DEVICEINTERFACE_A);
  d->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  sim::GuidFromText(sim::kNdisLanClassGuid, &d->dbcc_classguid);
  return f;
}

int WindowMode(const char* out, const char* ready) {
  g_out = out;
  sim::UiSetDeviceEventSink([](HWND, DWORD event, const std::vector<BYTE>& record) {
    DWORD size = 0;
    memcpy(&size, record.data(), 4);
    if (size != record.size() || size < 29) return Append(event, "bad-size", "");
    Append(event, "ansi", std::string(reinterpret_cast<const char*>(record.data() + 28)));
  });
  std::vector<BYTE> filter = Filter();
  if (!RegisterDeviceNotificationA(reinterpret_cast<HANDLE>(0x1234), filter.data(), DEVICE_NOTIFY_WINDOW_HANDLE))
    return 4;
  FILE* f = fopen(ready, "w");
  if (f) fclose(f);
  std::unique_lock<std::mutex> lock(g_mutex);
  return g_cv.wait_for(lock, std::chrono::seconds(30), [] { return g_lines >= 2; }) ? 0 : 5;
}

DWORD WINAPI Handler(DWORD control, DWORD event, LPVOID data, LPVOID) {
  if (control == SERVICE_CONTROL_DEVICEEVENT && data) {
    const BYTE* r = static_cast<const BYTE*>(data);
    DWORD size = 0;
    memcpy(&size, r, 4);
    WString name(reinterpret_cast<const char16_t*>(r + 28), (size - 28) / 2 - 1);
    Append(event, "utf16", WideToAnsi(name));
  } else if (control == SERVICE_CONTROL_STOP) {
    g_status.dwCurrentState = SERVICE_STOPPED;
    SetServiceStatus(g_handle, &g_status);
  }
  return NO_ERROR;
}

void WINAPI ServiceMain(DWORD argc, LPSTR* argv) {
  g_out = argc > 1 ? argv[1] : "/dev/null";
  g_handle = RegisterServiceCtrlHandlerExA("NotifySvc", Handler, nullptr);
  if (!g_handle) return;
  std::vector<BYTE> filter = Filter();
  RegisterDeviceNotificationA(g_handle, filter.data(), DEVICE_NOTIFY_SERVICE_HANDLE);
  g_status.dwCurrentState = SERVICE_RUNNING;
  g_status.dwControlsAccepted = SERVICE_ACCEPT_STOP;
  SetServiceStatus(g_handle, &g_status);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && strcmp(argv[1], "window") == 0) return WindowMode(argv[2], argv[3]);
  char name[] = "NotifySvc";
  SERVICE_TABLE_ENTRYA table[] = {{name, ServiceMain}, {nullptr, nullptr}};
  return StartServiceCtrlDispatcherA(table) ? 0 : 3;
}
