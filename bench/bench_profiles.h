// The profiles the benchmarks store under the seeded adapter's driver key, filled as the
// utility fills a new one.
#pragma once
#include <cstring>

#include "wlanlib/adapter/TagProperty.h"

namespace benchrun {

// The seeded adapter's profile key, under HKEY_LOCAL_MACHINE.
constexpr char kSeededProfileKey[] =
    "System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007\\Profile";

// An infrastructure profile with the address and DNS from DHCP: open, or WPA2-PSK (AES)
// with the passphrase when one is given.
inline _TAG_PROPERTY BenchProfile(const char* name, const char* essid, const char* wpaPassphrase = nullptr) {
  _TAG_PROPERTY profile;
  memset(&profile, 0, sizeof(profile));
  strcpy(profile.Head.szProfileName, name);
  strcpy(profile.Head.szESSID, essid);
  profile.Head.wNetworkType = 1;
  profile.Head.dwFragThreshold = 2346;
  profile.Head.dwRTSThreshold = 2347;
  profile.Ip.dwAutoDhcp = 1;
  profile.Ip.dwAutoDns = 1;
  if (wpaPassphrase) {
    profile.Adv.dwSecurityUse = SECURITY_USE_WPA2_PSK;
    profile.Adv.Block.dwAuthenticationType = 7;
    profile.Adv.Block.dwEncryptionType = 6;
    profile.Sec.dwPassphraseEnable = 1;
    strcpy(profile.Sec.szWpaPassphrase, wpaPassphrase);
  }
  return profile;
}

}  // namespace benchrun
