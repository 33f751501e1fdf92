// Supplicant control: WPA-PSK and WPA2-PSK authentication through the outside supplicant
// library, for the utility's apply road and the older service's requests.
//
// The supplicant keeps one binding per process (to "\Device\" + the adapter name, the
// third text of the adapter's enumeration record) until CloseSupplicantAdapter. The
// passphrase is a secret: it is copied only into a local buffer that is wiped, and never
// logged.
#pragma once

#include "platform/base/wintypes.h"
#include "wlanlib/adapter/Adapter.h"
#include "wlanlib/adapter/TagProperty.h"

// Profile authentication types that the supplicant handles.
enum { SUPPLICANT_WPA_PSK = 4, SUPPLICANT_WPA2_PSK = 7 };

// Binds the supplicant to the adapter: 3 when it was bound, 0 when not (the caller's
// apply road goes on only after 3).
DWORD SupplicantBind(const CAdapter& adapter);
// Hands the profile's passphrase and SSID to the supplicant and starts authentication:
// 0 when it started; 1 for a profile that is neither WPA-PSK nor WPA2-PSK, a passphrase
// that is not 8 to 63 characters, an SSID over 32 characters (nothing handed over), or a
// start the supplicant refused.
DWORD SupplicantStartWpaPsk(const _TAG_PROPERTY* profile);
// Stops authentication: 1 when the supplicant reported a failure, else 0.
DWORD SupplicantStop();
// Ends the binding, so that the supplicant forgets the passphrase and no later start finds
// an adapter: 0 when a binding was closed, 1 when there was none.
DWORD SupplicantClose();
