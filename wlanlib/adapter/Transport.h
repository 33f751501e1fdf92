// The adapter transport: how an adapter's OID requests reach its driver.
//
// The current service talks to NdisUIO (NdisUio.h); the utility and the older service
// use the outside packet-driver library, which also lists the adapters. Which one a
// program uses is fixed by its build flavour: AdapterTransport() answers the NdisUIO
// table in the ZMT build and the packet-driver table in the others. The packet-driver
// library (wlanlib/packetdriver) hands its table over with SetPacketDriverTransport()
// before the first adapter is opened; until then opening fails as if the driver were
// missing.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/mfc/cstring.h"
#include "wlanlib/adapter/AdapterRecords.h"

struct CAdapterTransport {
  const char* name;  // for diagnostics
  // Opens and binds the adapter named by name; INVALID_HANDLE_VALUE when it cannot.
  HANDLE (*Open)(const char* adapterName);
  // Closes a handle Open returned (never called with INVALID_HANDLE_VALUE).
  void (*Close)(HANDLE handle);
  // Carries one request: 0 on success, else a system error code; 50 for a mode that is
  // neither query nor set. A query sets dwBytesDone (0..dwLength).
  DWORD (*Request)(_OID_REQUEST* request, HANDLE handle);
  // The packet-driver builds fill the first three texts of an enumeration record from
  // the library's adapter registry records (0, or nonzero past the last); null: the
  // network adapter class key is read instead.
  DWORD (*ReadAdapterEntry)(_ADAPTERINFO* info, BOOL first) = nullptr;
  // The key that the entry numbers of those records count under (the packet-driver
  // library's net card registry path); null: the network adapter class key.
  const char* (*ClassKeyBase)() = nullptr;
};

// The transport of this build.
const CAdapterTransport& AdapterTransport();

// Packet-driver builds: installs the packet-driver library's table (null restores the
// absent transport, whose Open always fails).
void SetPacketDriverTransport(const CAdapterTransport* transport);

// The name an adapter's transport is opened with, by OS kind: for kinds 2, 4 and 5
// "\DEVICE\" + connection id (NdisUIO) or "\Device\" + connection id (packet driver);
// otherwise empty for NdisUIO and the bare connection id for the packet-driver library.
CString TransportAdapterName(const char* connectionId, DWORD osKind);

// How a failed request names what it asked for in the first-failure log: its OID ("OID
// 0x0D010101"), never its buffer.
CString TransportRequestObject(DWORD oid);
