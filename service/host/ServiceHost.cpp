// The service host: ServiceMain, the control handler and the start and stop orders.
#include "service/host/ServiceHost.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/lasterror.h"
#include "platform/devices/dbt.h"
#include "platform/devices/ndisguid.h"
#include "platform/machine/machine.h"
#include "platform/services/winsvc.h"
#include "service/CommandServer.h"
#include "service/ServerSettings.h"
#include "service/ServiceLock.h"
#include "service/handlers/ServiceRequestTable.h"
#include "service/host/ServiceEngine.h"
#include "wlanlib/api/FlatInterface.h"
#include "wlanlib/base/BuildFlavour.h"
#include "wlanlib/base/FailureLog.h"

namespace {

SERVICE_STATUS g_status;
SERVICE_STATUS_HANDLE g_statusHandle = nullptr;
HDEVNOTIFY g_deviceNotify = nullptr;
CServiceEngine* g_engine = nullptr;
CCommandServer* g_server = nullptr;

int ServerDeviceCallback(DWORD event, const char* deviceName, void* context) {
  return CCommandServer::PushDeviceEvent(event, deviceName, context);
}

// The server's device callback joins the library's list when the server is made, after
// the engine's, so on an event the engine acts first and the client hears of it second.
void ServerCallbackHook(CCommandServer* server, BOOL add) {
  if (add)
    WLanRegisterDeviceCallback(ServerDeviceCallback, server);
  else
    WLanUnregisterDeviceCallback(ServerDeviceCallback);
}

DWORD RegisterLanDeviceNotification() {
  if (g_deviceNotify) {
    UnregisterDeviceNotification(g_deviceNotify);
    g_deviceNotify = nullptr;
  }
  DEV_BROADCAST_DEVICEINTERFACE_A filter;
  memset(&filter, 0, sizeof(filter));
  filter.dbcc_size = sizeof(filter);
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  filter.dbcc_classguid = GUID_NDIS_LAN_CLASS;
  g_deviceNotify = RegisterDeviceNotificationA(g_statusHandle, &filter, DEVICE_NOTIFY_SERVICE_HANDLE);
  return g_deviceNotify ? 0 : 2;
}

void ReportStatus(DWORD state) {
  g_status.dwCurrentState = state;
  g_status.dwWin32ExitCode = 0;
  g_status.dwCheckPoint = 0;
  g_status.dwWaitHint = 0;
  SetServiceStatus(g_statusHandle, &g_status);  // a failure changes nothing we could do
}

void PushRemovalOfCurrentAdapter() {
  CServiceLockGuard lock;
  if (!g_server || !g_engine) return;
  char id[MAX_PATH];
  if (g_engine->GetCurrentConnectionId(id, sizeof(id)))
    CCommandServer::PushDeviceEvent(DBT_DEVICEREMOVECOMPLETE, id, g_server);
}

void DeleteServerAndEngine() {
  delete g_server;  // never under the service lock: its thread may be waiting for it
  g_server = nullptr;
  delete g_engine;
  g_engine = nullptr;
}

void StopService() {
  g_status.dwCurrentState = SERVICE_STOPPED;
  g_status.dwWin32ExitCode = 0;
  g_status.dwCheckPoint = 0;
  g_status.dwWaitHint = 0;
  PushRemovalOfCurrentAdapter();
  if constexpr (kOlderServiceBuild) {
    ReportStatus(SERVICE_STOPPED);  // main deletes the server and the engine
    return;
  }
  DeleteServerAndEngine();
  ReportStatus(SERVICE_STOPPED);
}

DWORD WINAPI ServiceControlHandler(DWORD control, DWORD eventType, LPVOID eventData, LPVOID) {
  switch (control) {
    case SERVICE_CONTROL_STOP: StopService(); break;
    case SERVICE_CONTROL_DEVICEEVENT: {
      CServiceLockGuard lock;
      if (g_pWlanLibMain) g_pWlanLibMain->OnDeviceChange(eventType, eventData);
      break;
    }
    default: SetServiceStatus(g_statusHandle, &g_status); break;
  }
  return NO_ERROR;
}

void WINAPI ServiceMain(DWORD, LPSTR*) {
  memset(&g_status, 0, sizeof(g_status));
  g_status.dwServiceType = SERVICE_WIN32;
  g_status.dwCurrentState = SERVICE_START_PENDING;
  g_status.dwControlsAccepted = SERVICE_ACCEPT_STOP;
  g_statusHandle = RegisterServiceCtrlHandlerExA(ZMT_SERVICE_NAME, ServiceControlHandler, nullptr);
  if (!g_statusHandle) return;

  // Held until the engine and the server exist, so no device event finds them half made.
  CServiceLockGuard lock;
  RegisterLanDeviceNotification();
  // A port an earlier run announced (a killed one leaves it) may belong to another program
  // by now: until the server announces its own, a client reads 0.
  WritePortFileTo(ReadServerSettings(), 0);
  ReportStatus(SERVICE_RUNNING);
  g_engine = new CServiceEngine();
  g_server = new CCommandServer(ServiceRequestTable());
  char id[MAX_PATH];
  if (g_engine->GetCurrentConnectionId(id, sizeof(id))) g_server->SetDeviceName(id);
  StartCommandServer(g_server);
}

}  // namespace

BOOL StartCommandServer(CCommandServer* server) {
  if (server->Start(ZMT_FIRST_PORT)) return TRUE;
  std::string address = "127.0.0.1:" + std::to_string(server->Port() ? server->Port() : ZMT_FIRST_PORT);
  RecordFailure("CCommandServer::Start", server->StartError(), address.c_str());
  // The service runs on without a server; a port an earlier run announced must not send
  // a client to a port that nothing of ours listens on.
  server->WritePortFile(0);
  return FALSE;
}

int RunServiceProcess() {
  // A damaged machine is refused before anything reads it as empty or writes to it; the
  // reason goes to the service's log.
  if (!sim::MachineDb()) {
    fprintf(stderr, "%s: %s\n", ZMT_SERVICE_NAME, sim::MachineDamagedLine(sim::MachineLastError()).c_str());
    return 1;
  }
  WLanOpen(nullptr, 0);  // without a library object every request answers 28
  CCommandServer::SetDeviceCallbackHook(ServerCallbackHook);
  char name[] = ZMT_SERVICE_NAME;
  const SERVICE_TABLE_ENTRYA table[] = {{name, ServiceMain}, {nullptr, nullptr}};
  BOOL dispatched = StartServiceCtrlDispatcherA(table);
  DWORD why = GetLastError();

  if (g_deviceNotify) UnregisterDeviceNotification(g_deviceNotify);
  g_deviceNotify = nullptr;
  DeleteServerAndEngine();  // the older build's order; nothing is left in the current one
  WLanClose();
  if (!dispatched) {
    // Run by hand: nothing ran, and a caller must not take that for a service that ran.
    fprintf(stderr, "%s: not started by the service manager (error %u): start it with simhost service start %s\n",
            ZMT_SERVICE_NAME, (unsigned)why, ZMT_SERVICE_NAME);
    return 1;
  }
  return 0;
}
