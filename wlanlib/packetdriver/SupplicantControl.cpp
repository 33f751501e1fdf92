// Supplicant control (see SupplicantControl.h).
//
// Profile texts may come from a client's request block, so each is measured within its
// field and checked before the supplicant sees it.
#include "wlanlib/packetdriver/SupplicantControl.h"

#include <cstring>

#include "platform/base/securezero.h"
#include "platform/base/text.h"
#include "platform/drivers/supplicant/supplicant.h"
#include "platform/mfc/cstring.h"
#include "wlanlib/base/ResultCodes.h"

namespace {

const size_t kMinPassphrase = 8;
const size_t kMaxPassphrase = 63;
const size_t kMaxSsid = 32;

// The local copy of a secret, wiped however the function leaves.
struct PASSPHRASE_TEXT {
  char text[kMaxPassphrase + 1];
};

}  // namespace

DWORD SupplicantBind(const CAdapter& adapter) {
  const _ADAPTERINFO& info = adapter.GetAdapterInfo();
  char name[sizeof(info.szConnectionId) + 1] = {};
  SafeCopy(name, sizeof(name), info.szConnectionId, sizeof(info.szConnectionId));
  CString device = CString("\\Device\\") + name;
  return SetSupplicantAdapter((LPCSTR)device) == 0 ? 3 : WLAN_OK;
}

DWORD SupplicantStartWpaPsk(const _TAG_PROPERTY* profile) {
  if (!profile) return WLAN_FAILED;
  DWORD type = profile->Adv.Block.dwAuthenticationType;
  if (type != SUPPLICANT_WPA_PSK && type != SUPPLICANT_WPA2_PSK) return WLAN_FAILED;

  size_t passLength = strnlen(profile->Sec.szWpaPassphrase, sizeof(profile->Sec.szWpaPassphrase));
  size_t ssidLength = strnlen(profile->Head.szESSID, sizeof(profile->Head.szESSID));
  if (passLength < kMinPassphrase || passLength > kMaxPassphrase || ssidLength > kMaxSsid) return WLAN_FAILED;

  CWipedRecord<PASSPHRASE_TEXT> passphrase;
  memcpy(passphrase.value.text, profile->Sec.szWpaPassphrase, passLength);
  char ssid[kMaxSsid + 1] = {};
  memcpy(ssid, profile->Head.szESSID, ssidLength);

  SetWpaPskAscii(passphrase.value.text, ssid, type == SUPPLICANT_WPA2_PSK);
  return StartAuthenticate() != 0 ? WLAN_FAILED : WLAN_OK;
}

DWORD SupplicantStop() { return StopAuthenticate() != 0 ? WLAN_FAILED : WLAN_OK; }

DWORD SupplicantClose() { return (DWORD)CloseSupplicantAdapter(); }
