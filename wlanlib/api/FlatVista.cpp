// The services' refresh rules over the WLAN API backend and the functions only the
// services have. The status getters that use these rules are in FlatAware.cpp.
#include "wlanlib/api/FlatVista.h"

#ifndef WLANLIB_UTILITY

#include <cstring>

DWORD g_bUseVistaWlan = 0;

namespace {

struct StateCode {
  DWORD interfaceState;
  DWORD code;
};
const StateCode kStateCodes[] = {
    {wlan_interface_state_not_ready, 255},           {wlan_interface_state_connected, 1},
    {wlan_interface_state_ad_hoc_network_formed, 1}, {wlan_interface_state_disconnecting, 1},
    {wlan_interface_state_disconnected, 0},          {wlan_interface_state_discovering, 0},
    {wlan_interface_state_associating, 2},           {wlan_interface_state_authenticating, 2},
};
const DWORD kOtherStateCode = 4;

}  // namespace

bool VistaSelectWhenNeeded(CVistaWlanHelper& backend) {
  if (backend.HasInterface()) return true;
  backend.SelectInterface();
  return backend.LastError() == 0;
}

bool VistaRefresh(CVistaWlanHelper& backend) {
  backend.SelectInterface();
  if (backend.LastError()) return false;
  backend.QueryState();
  return backend.LastError() == 0;
}

bool VistaFullRefreshWhenNeeded(CVistaWlanHelper& backend) { return backend.HasInterface() || VistaRefresh(backend); }

DWORD VistaConnectionState(DWORD interfaceState) {
  for (const StateCode& row : kStateCodes)
    if (row.interfaceState == interfaceState) return row.code;
  return kOtherStateCode;
}

bool VistaIsConnected(const CVistaWlanHelper& backend) {
  DWORD state = backend.InterfaceState();
  return (state == wlan_interface_state_connected || state == wlan_interface_state_ad_hoc_network_formed) &&
         backend.ConnectionAttributes();
}

DWORD WLanVistaGetBssCount(DWORD* count) {
  return WithBackend([&](CVistaWlanHelper& backend) -> DWORD {
    if (!count) return WLAN_FAILED;
    *count = 0;
    if (!VistaFullRefreshWhenNeeded(backend)) return WLAN_FAILED;
    if (backend.RadioState() != dot11_radio_state_on) return WLAN_OK;
    backend.RefreshBssList();
    // A list that could not be read is not an empty air.
    if (backend.LastError() || !backend.BssList()) return WLAN_FAILED;
    *count = backend.BssList()->dwCount;
    return WLAN_OK;
  });
}

DWORD WLanVistaConnect(const void* request, DWORD size) {
  return WithChosenInterface([&](CVistaWlanHelper& backend) { backend.ConnectFromRequest(request, size); });
}

DWORD WLanVistaConnectTemporaryProfile() {
  return WithChosenInterface([](CVistaWlanHelper& backend) { backend.ConnectTemporaryProfile(); });
}

DWORD WLanVistaStartAdHoc(const void* request, DWORD size) {
  return WithChosenInterface([&](CVistaWlanHelper& backend) { backend.StartAdHocFromRequest(request, size); });
}

DWORD WLanVistaDisconnect() {
  return WithChosenInterface([](CVistaWlanHelper& backend) { backend.Disconnect(); });
}

DWORD WLanVistaBuildProfileXml(const _TAG_PROPERTY* profile) {
  return WithBackend([&](CVistaWlanHelper& backend) -> DWORD {
    if (!profile) return WLAN_FAILED;
    backend.BuildProfileXml(*profile);
    return WLAN_OK;
  });
}

DWORD WLanVistaCopyBssList(void* buffer, DWORD size, DWORD* written) {
  return WithBackend([&](CVistaWlanHelper& backend) -> DWORD {
    if (written) *written = 0;
    const _BSS_LIST_HEAD* list = backend.BssList();
    if (!list || !buffer || size < list->dwTotalSize) return WLAN_FAILED;
    memcpy(buffer, list, list->dwTotalSize);
    if (written) *written = list->dwTotalSize;
    return WLAN_OK;
  });
}

#endif  // !WLANLIB_UTILITY
