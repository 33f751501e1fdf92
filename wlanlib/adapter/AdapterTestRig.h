// Test support: a plain CAdapter whose requests reach a scripted OID driver.
//
// Only the packet-driver builds take a transport table from outside, so tests that use
// this rig link a packet-driver flavour (name them *_kr740d_test.cpp or *_utility_test.cpp).
// The rig's table hands every request to sim::DriverQueryOid / DriverSetOid under the
// adapter's connection id, where a sim::CScopedTestDriver puts the script in front.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "platform/base/text.h"
#include "platform/drivers/driver.h"
#include "platform/drivers/scripted_driver.h"
#include "wlanlib/adapter/Adapter.h"
#include "wlanlib/adapter/Transport.h"
#include "wlanlib/base/BuildFlavour.h"

namespace rig {

inline std::string& AdapterId() {
  static std::string id;
  return id;
}

inline DWORD RigRequest(_OID_REQUEST* request, HANDLE) {
  ULONG done = 0, needed = 0;
  NDIS_STATUS status;
  if (request->dwMode == OID_REQUEST_QUERY)
    status = sim::DriverQueryOid(AdapterId(), request->dwOid, request->pData, request->dwLength, &done, &needed);
  else if (request->dwMode == OID_REQUEST_SET)
    status = sim::DriverSetOid(AdapterId(), request->dwOid, request->pData, request->dwLength, &done, &needed);
  else
    return ERROR_NOT_SUPPORTED;
  request->dwBytesDone = request->dwMode == OID_REQUEST_QUERY ? done : 0;
  request->dwBytesNeeded = needed;
  return status == NDIS_STATUS_SUCCESS ? 0 : ERROR_GEN_FAILURE;
}
inline HANDLE RigOpen(const char*) { return (HANDLE)1; }
inline void RigClose(HANDLE) {}

inline const CAdapterTransport& RigTransport() {
  static const CAdapterTransport table = {"rig", RigOpen, RigClose, RigRequest, nullptr};
  return table;
}

// A vendor-less adapter with a scripted driver behind it; identity fields settable.
class CRigAdapter : public CAdapter {
 public:
  explicit CRigAdapter(const char* connectionId = "{11111111-2222-3333-4444-555555555555}")
      : m_driver(std::make_shared<sim::CScriptedOidDriver>()), m_scope(connectionId, m_driver) {
    static_assert(kPacketDriverTransport, "the rig needs a packet-driver flavour");
    AdapterId() = connectionId;
    SetPacketDriverTransport(&RigTransport());
    m_hTransport = (HANDLE)1;
    SafeCopy(m_szDeviceId, sizeof(m_szDeviceId), connectionId);
  }
  ~CRigAdapter() override { SetPacketDriverTransport(nullptr); }

  sim::CScriptedOidDriver& Driver() { return *m_driver; }
  void SetDriverKeyPath(const char* path) { SafeCopy(m_szDriverKeyPath, sizeof(m_szDriverKeyPath), path); }
  void SetOsKind(DWORD kind) { m_dwOsKind = kind; }

 private:
  std::shared_ptr<sim::CScriptedOidDriver> m_driver;
  sim::CScopedTestDriver m_scope;
};

}  // namespace rig
