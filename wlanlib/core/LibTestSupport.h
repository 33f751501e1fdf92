// Set-up shared by the library's tests: the Windows version, a running NdisUIO, and NdisUIO
// standing in for the packet-driver library in the builds that use one.
#pragma once

#include "platform/base/kobject.h"
#include "platform/os/os_facts.h"
#include "platform/services/service_table.h"
#include "wlanlib/adapter/NdisUio.h"
#include "wlanlib/adapter/Transport.h"
#include "wlanlib/base/BuildFlavour.h"

inline bool SetTestWindows(DWORD platformId, DWORD major, DWORD minor) {
  sim::OsFacts facts = sim::OsGetFacts();
  facts.platformId = platformId;
  facts.major = major;
  facts.minor = minor;
  return sim::OsSetFacts(facts);
}

inline bool PutRunningNdisUio() {
  sim::ServiceRecord r;
  r.name = "NdisUIO";
  r.type = SERVICE_KERNEL_DRIVER;
  r.status.dwServiceType = SERVICE_KERNEL_DRIVER;
  r.status.dwCurrentState = SERVICE_RUNNING;
  return sim::ServicePut(r);
}

// The packet-driver library is written elsewhere: in the builds that use it, NdisUIO
// carries the requests and the class key lists the adapters, which is what the library's
// own code sees either way. Installed for the scope of the object.
class CScopedStandInTransport {
 public:
  CScopedStandInTransport() {
    if constexpr (kPacketDriverTransport) SetPacketDriverTransport(&Table());
  }
  ~CScopedStandInTransport() { SetPacketDriverTransport(nullptr); }

 private:
  static const CAdapterTransport& Table() {
    static const CAdapterTransport table = {"stand-in",
                                            [](const char* name) { return OpenNdisUioAdapter(name); },
                                            [](HANDLE h) { CloseHandle(h); },
                                            NdisUioRequest,
                                            nullptr,
                                            nullptr};
    return table;
  }
};
