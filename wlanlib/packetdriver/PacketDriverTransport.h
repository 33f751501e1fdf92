// The packet-driver transport: the utility's and the older service's way to the adapter's
// driver, through the outside packet-driver library instead of NdisUIO.
//
// The library lists the adapters (its adapter registry records, counted under its net card
// registry path), binds them by name, and carries every OID request through its 568-byte
// request record with a 20-byte overlapped record whose event is a manual-reset event of
// the adapter's own. Both records live as long as the binding, one pair per adapter, so
// requests on one adapter are performed one at a time (callers serialise library calls).
#pragma once

#include "platform/base/wintypes.h"
#include "platform/drivers/w32n/w32n.h"
#include "wlanlib/adapter/Transport.h"

// The transport table of this library.
const CAdapterTransport& PacketDriverTransport();
// Hands the table to the adapter library (the packet-driver builds do this when the
// library opens). Installing it again changes nothing.
void InstallPacketDriverTransport();

// The records of one bound adapter, for tests and diagnostics: null when the handle is not
// a binding of this transport. Valid until the binding closes.
struct PACKET_DRIVER_BINDING {
  W32N_REQUEST request;        // zero except the request fields (bytes 20 to 47)
  W32N_OVERLAPPED overlapped;  // zero except the event (bytes 16 to 19)
  HANDLE event;                // manual-reset, initially clear
};
const PACKET_DRIVER_BINDING* PacketDriverBinding(HANDLE adapter);
