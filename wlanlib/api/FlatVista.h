// The services' answers through the WLAN API backend: the switch that turns them on, the
// refresh rules the status functions share, and the functions only the services have
// (request codes 156-166 and the WLAN API form of code 63).
//
// The first `WLanOpenAdapter` of the process sets `g_bUseVistaWlan`; from then on the
// status getters and scan starts of FlatAware.cpp answer from `g_pVistaWlan`'s cache
// whatever adapter handle they are given, and never go back to the adapter's own driver
// requests. Every function here answers 28 while the backend object is missing. Like the
// rest of the family these hold no lock: callers serialise their calls.
//
// The utility has no backend, so nothing here exists in its build.
#pragma once

#include "wlanlib/api/FlatInterface.h"
#include "wlanlib/core/VistaWlanHelper.h"

#ifndef WLANLIB_UTILITY

// 0 at start, 1 from the first adapter open on (whether or not the adapter opened).
extern DWORD g_bUseVistaWlan;

// Runs body(backend) when the backend exists; otherwise answers 28 and does nothing else.
template <class Body>
DWORD WithBackend(Body&& body) {
  CVistaWlanHelper* backend = g_pVistaWlan;
  if (!backend) return WLAN_NOT_OPEN;
  return body(*backend);
}

// The refresh steps; false when a step left a last error (the refresh failed).
// Select only while no interface is chosen:
bool VistaSelectWhenNeeded(CVistaWlanHelper& backend);
// Select and read the interface state, only while no interface is chosen:
bool VistaFullRefreshWhenNeeded(CVistaWlanHelper& backend);
// Select and read the interface state every time:
bool VistaRefresh(CVistaWlanHelper& backend);

// The shape of the backend's actions: select when needed (1 when that fails), run
// op(backend), and answer 1 when it left a last error, else 0.
template <class Op>
DWORD WithChosenInterface(Op&& op) {
  return WithBackend([&](CVistaWlanHelper& backend) -> DWORD {
    if (!VistaSelectWhenNeeded(backend)) return WLAN_FAILED;
    op(backend);
    return backend.LastError() ? WLAN_FAILED : WLAN_OK;
  });
}

// The connection-state code the services report for an interface state: 255 not ready,
// 1 connected (also an ad hoc network formed, and while disconnecting), 0 disconnected or
// discovering, 2 associating or authenticating, 4 anything else.
DWORD VistaConnectionState(DWORD interfaceState);
// Connected or in a formed ad hoc network, with connection attributes cached.
bool VistaIsConnected(const CVistaWlanHelper& backend);

// ---- the services-only functions --------------------------------------------------------

// Codes 156 and 164: the number of networks in a freshly built BSS list; 0 while the radio
// is off (the list is then not read), 1 when the list could not be read.
DWORD WLanVistaGetBssCount(DWORD* count);
// Code 160: connect with the client's parameters (a 100-byte block, checked before use).
DWORD WLanVistaConnect(const void* request, DWORD size);
// Code 162: connect with the document code 166 built, as a temporary profile.
DWORD WLanVistaConnectTemporaryProfile();
// Code 163: create or join an ad hoc network (a 168-byte block, checked and copied).
DWORD WLanVistaStartAdHoc(const void* request, DWORD size);
// Code 165: disconnect the chosen interface.
DWORD WLanVistaDisconnect();
// Code 166: build the WLANProfile document that code 162 connects with.
DWORD WLanVistaBuildProfileXml(const _TAG_PROPERTY* profile);
// Code 63 on the WLAN API path: copies the whole converted BSS list (header and entries)
// into `buffer` when `size` holds it and sets `*written` to its size; 1 while no list was
// built or when it does not fit.
DWORD WLanVistaCopyBssList(void* buffer, DWORD size, DWORD* written);

#endif  // !WLANLIB_UTILITY
