// The flat functions of supplicant control (codes 127, 130 and 131). Both service builds
// and the utility link them; only the packet-driver builds' callers use them.
#include "wlanlib/api/FlatInterface.h"
#include "wlanlib/packetdriver/SupplicantControl.h"

DWORD WLanBindSupplicant(HADAPTER h) {
  return WithLibrary([&](CWlanLibMain& lib) -> DWORD {
    CAdapter* adapter = lib.FindAdapter(h);
    if (!adapter) return WLAN_BAD_HANDLE;
    return SupplicantBind(*adapter);
  });
}

// The handle is not looked at: the supplicant holds its own binding.
DWORD WLanStartWpaPsk(HADAPTER, const _TAG_PROPERTY* profile) {
  return WithLibrary([&](CWlanLibMain&) { return SupplicantStartWpaPsk(profile); });
}

DWORD WLanStopAuthentication(HADAPTER) {
  return WithLibrary([](CWlanLibMain&) { return SupplicantStop(); });
}
