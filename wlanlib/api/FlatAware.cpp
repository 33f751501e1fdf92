// The flat functions whose services' versions can answer through the WLAN API backend:
// open and close, adapter open, and the status getters and scan starts of the rows marked
// WLAN_AWARE in RequestCodeList.h.
//
// In the services, once an adapter open has set `g_bUseVistaWlan`, those rows answer from
// the backend's cache (FlatVista.h) whatever handle they are given; before that, and always
// in the utility, they forward to the library object like every other row. Once an
// interface is chosen only WLanOpenAdapter and WLanGetRadioState re-read the interface
// state, radio and connection; the other getters report what that read cached, and the
// channel and RSSI are read afresh by their own functions.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/registry/registry.h"
#include "wlanlib/api/FlatInterface.h"
#include "wlanlib/api/FlatVista.h"
#include "wlanlib/base/BuildFlavour.h"
#include "wlanlib/packetdriver/PacketDriverTransport.h"

#ifndef WLANLIB_UTILITY

namespace {

// The backend's answers under the library's member names, so a WLAN_AWARE row's own call
// expression runs against either. A failed refresh writes the function's neutral output
// and answers 1.
class CVistaAnswers {
 public:
  DWORD GetNetworkMode(HADAPTER, BYTE* mode) {
    return WithBackend([&](CVistaWlanHelper& b) -> DWORD {
      *mode = 3;
      if (!VistaFullRefreshWhenNeeded(b)) return WLAN_FAILED;
      if (VistaIsConnected(b)) *mode = BYTE(b.ConnectionAttributes()->wlanAssociationAttributes.dot11BssType);
      return WLAN_OK;
    });
  }

  DWORD GetRadioState(HADAPTER, DWORD* state) {
    return WithBackend([&](CVistaWlanHelper& b) -> DWORD {
      *state = 0;
      if (!VistaRefresh(b)) return WLAN_FAILED;
      *state = b.RadioState() == dot11_radio_state_on ? 1 : 0;
      return WLAN_OK;
    });
  }

  DWORD GetSsid(HADAPTER, char* ssid, DWORD size) {
    return WithBackend([&](CVistaWlanHelper& b) -> DWORD {
      memset(ssid, 0, size);
      if (!VistaFullRefreshWhenNeeded(b)) return WLAN_FAILED;
      if (VistaIsConnected(b)) {
        const DOT11_SSID& s = b.ConnectionAttributes()->wlanAssociationAttributes.dot11Ssid;
        DWORD length = std::min<DWORD>({s.uSSIDLength, DOT11_SSID_MAX_LENGTH, size});
        memcpy(ssid, s.ucSSID, length);  // no terminator: the caller's buffer was zeroed
      }
      return WLAN_OK;
    });
  }

  DWORD GetBssid(HADAPTER, BYTE* bssid) {
    return WithBackend([&](CVistaWlanHelper& b) -> DWORD {
      memset(bssid, 0, 6);
      if (!VistaFullRefreshWhenNeeded(b)) return WLAN_FAILED;
      if (VistaIsConnected(b)) memcpy(bssid, b.ConnectionAttributes()->wlanAssociationAttributes.dot11Bssid, 6);
      return WLAN_OK;
    });
  }

  DWORD GetChannel(HADAPTER, BYTE* channel) {
    return WithBackend([&](CVistaWlanHelper& b) -> DWORD {
      *channel = 0;
      if (!VistaSelectWhenNeeded(b) || !b.HasInterface()) return WLAN_FAILED;
      // Once an interface is chosen a channel that cannot be read (while disconnected there
      // is none) is channel 0: the answer is what the adapter is on, not whether it is on one.
      b.QueryChannel();
      if (!b.LastError()) *channel = BYTE(b.Channel());
      return WLAN_OK;
    });
  }

  DWORD GetConnectionState(HADAPTER, DWORD* state, DWORD) {
    return WithBackend([&](CVistaWlanHelper& b) -> DWORD {
      *state = 4;
      if (!VistaSelectWhenNeeded(b)) return WLAN_FAILED;
      *state = VistaConnectionState(b.InterfaceState());
      return WLAN_OK;
    });
  }

  DWORD StartScan(HADAPTER h) {
    // The older service always scans through the adapter.
    if constexpr (kOlderServiceBuild) return WithLibrary([&](CWlanLibMain& lib) -> DWORD { return lib.StartScan(h); });
    return StartBssidListScan(h);
  }

  DWORD StartBssidListScan(HADAPTER) {
    return WithChosenInterface([](CVistaWlanHelper& b) { b.Scan(); });
  }
};

}  // namespace

// The row's call names `lib`: on the backend path that is the backend's answers.
#define WLAN_AWARE(code, Name, request, params, call)                     \
  DWORD Name params {                                                     \
    if (g_bUseVistaWlan) {                                                \
      CVistaAnswers lib;                                                  \
      return call;                                                        \
    }                                                                     \
    return WithLibrary([&](CWlanLibMain& lib) -> DWORD { return call; }); \
  }

#else  // the utility: the library's forwarders

#define WLAN_AWARE(code, Name, request, params, call)                     \
  DWORD Name params {                                                     \
    return WithLibrary([&](CWlanLibMain& lib) -> DWORD { return call; }); \
  }

#endif  // !WLANLIB_UTILITY

#define WLAN_LIB(code, Name, request, params, call)
#define WLAN_ADAPTER(code, Name, request, params, call)
#define WLAN_OWN(code, Name, request, ret, params)
#define WLAN_OWN_ADAPTER(code, Name, request, ret, params)
#define WLAN_FREE(code, Name, request, ret, params)
#define WLAN_REQUEST(code, request)
#include "wlanlib/api/RequestCodeList.h"

namespace {

// The utility's Broadcom objects set the driver's ad hoc mode value as soon as they know
// their driver key; a key or value that cannot be written is left as it is.
[[maybe_unused]] void WriteBroadcomIbssMode(const CAdapter& adapter) {  // the utility build only
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, adapter.GetDriverKeyPath(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  static const char kTwo[] = "2";
  RegSetValueExA(key, "IBSSMode", 0, REG_SZ, (const BYTE*)kTwo, sizeof(kTwo));
  RegCloseKey(key);
}

}  // namespace

DWORD WLanOpen(HINSTANCE instance, DWORD reserved) {
  if constexpr (kPacketDriverTransport) InstallPacketDriverTransport();
  // A second open keeps the object it has: a new one would strand the adapters and device
  // callbacks held on the current one, unreachable and still alive.
  if (!g_pWlanLibMain) {
    CWlanLibMain* lib = new (std::nothrow) CWlanLibMain(instance, reserved);
    if (!lib) return WLAN_FAILED;
    g_pWlanLibMain = lib;
  }
#ifndef WLANLIB_UTILITY
  if (!g_pVistaWlan) g_pVistaWlan = new (std::nothrow) CVistaWlanHelper();
  if (!g_pVistaWlan) return WLAN_FAILED;
#endif
  return WLAN_OK;
}

DWORD WLanClose() {
#ifndef WLANLIB_UTILITY
  CVistaWlanHelper* backend = g_pVistaWlan;
  g_pVistaWlan = nullptr;
  delete backend;
#endif
  CWlanLibMain* lib = g_pWlanLibMain;
  if (!lib) return WLAN_OK;
  // Cleared first: a callback run while the object goes away finds the library closed.
  g_pWlanLibMain = nullptr;
  delete lib;  // closes the adapters and destroys the hidden window
  return WLAN_OK;
}

HADAPTER WLanOpenAdapter(_ADAPTERINFO info) {
  return WithLibrary(
      [&](CWlanLibMain& lib) -> DWORD {
        HADAPTER handle = lib.OpenAdapter(info);
        if constexpr (kUtilityBuild) {
          CAdapter* adapter = lib.FindAdapter(handle);
          // A count of 1 right after the open: this call created the object.
          if (adapter && adapter->GetOpenCount() == 1 && adapter->GetChipKind() == CHIP_BROADCOM)
            WriteBroadcomIbssMode(*adapter);
        }
#ifndef WLANLIB_UTILITY
        // Also when the adapter did not open: the WLAN API may still know the interface.
        g_bUseVistaWlan = 1;
        if (CVistaWlanHelper* backend = g_pVistaWlan) {
          backend->SelectInterface();
          if (backend->LastError() == 0) backend->QueryCapabilities();
          if (backend->LastError() == 0) backend->QueryState();
        }
#endif
        return handle;
      },
      0);
}

DWORD WLanGetSignalQuality(HADAPTER h, WORD* quality, WORD* strength) {
#ifndef WLANLIB_UTILITY
  (void)h;  // the backend answers for its chosen interface
  // The services' library does not ask the driver for it: only the backend answers.
  if (!g_bUseVistaWlan) return WithLibrary([](CWlanLibMain&) -> DWORD { return WLAN_FAILED; });
  return WithBackend([&](CVistaWlanHelper& b) -> DWORD {
    *quality = 0;
    *strength = 0xFFFF;
    if (!VistaSelectWhenNeeded(b)) return WLAN_FAILED;
    b.QueryRssi();
    if (b.LastError() || !VistaIsConnected(b)) return WLAN_FAILED;
    *quality = WORD(b.ConnectionAttributes()->wlanAssociationAttributes.wlanSignalQuality);
    return WLAN_OK;
  });
#else
  return WithLibrary([&](CWlanLibMain& lib) -> DWORD { return lib.GetSignalQuality(h, quality, strength); });
#endif
}
