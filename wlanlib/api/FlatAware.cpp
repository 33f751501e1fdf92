// The flat functions whose services' versions can answer through the WLAN API backend:
// open and close, adapter open, and the status getters and scan starts of the rows marked
// WLAN_AWARE in FlatFamilyList.h.
//
// They are kept in this one file so the services' backend paths can be added here behind
// kServicesBuild, beside the utility's paths (which must stay: the utility's Broadcom
// ad hoc value is written by WLanOpenAdapter). Until then every build answers them as the
// library's forwarders, and the services' signal quality (which the services' library
// does not ask the driver for) answers 1 while the library is open.
#include <cstring>
#include <new>

#include "platform/registry/registry.h"
#include "wlanlib/api/FlatInterface.h"
#include "wlanlib/core/BuildFlavour.h"
#include "wlanlib/packetdriver/PacketDriverTransport.h"

#define WLAN_AWARE(code, Name, params, call) \
  DWORD Name params {                        \
    return WithLibrary([&](CWlanLibMain& lib) -> DWORD { return call; }); \
  }
#define WLAN_LIB(code, Name, params, call)
#define WLAN_ADAPTER(code, Name, params, call)
#define WLAN_OWN(code, Name, ret, params)
#define WLAN_OWN_ADAPTER(code, Name, ret, params)
#define WLAN_FREE(code, Name, ret, params)
#include "wlanlib/api/FlatFamilyList.h"
#undef WLAN_LIB
#undef WLAN_ADAPTER
#undef WLAN_AWARE
#undef WLAN_OWN
#undef WLAN_OWN_ADAPTER
#undef WLAN_FREE

namespace {

// The utility's Broadcom objects set the driver's ad hoc mode value as soon as they know
// their driver key; a key or value that cannot be written is left as it is.
void WriteBroadcomIbssMode(const CAdapter& adapter) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, adapter.GetDriverKeyPath(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    return;
  static const char kTwo[] = "2";
  RegSetValueExA(key, "IBSSMode", 0, REG_SZ, (const BYTE*)kTwo, sizeof(kTwo));
  RegCloseKey(key);
}

}  // namespace

DWORD WLanOpen(HINSTANCE instance, DWORD reserved) {
  if constexpr (kPacketDriverTransport) InstallPacketDriverTransport();
  // A second open replaces the pointer without deleting the earlier object: callers open
  // once per process, and an object still in use must not vanish under them.
  CWlanLibMain* lib = new (std::nothrow) CWlanLibMain(instance, reserved);
  if (!lib) return WLAN_FAILED;
  g_pWlanLibMain = lib;
  return WLAN_OK;
}

DWORD WLanClose() {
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
        return handle;
      },
      0);
}

DWORD WLanGetSignalQuality(HADAPTER h, WORD* quality, WORD* strength) {
  return WithLibrary([&](CWlanLibMain& lib) -> DWORD {
    if constexpr (kUtilityBuild) {
      return lib.GetSignalQuality(h, quality, strength);
    } else {
      return WLAN_FAILED;
    }
  });
}
