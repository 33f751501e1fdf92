// Two different stored profiles of one name, for the profile crash test and its child.
#pragma once
#include <cstring>

#include "platform/base/text.h"
#include "wlanlib/adapter/TagProperty.h"

namespace crashtest {

const char kProfileKey[] = "SOFTWARE\\CrashTest\\Profile";
const char kName[] = "Home";

inline _TAG_PROPERTY Record(bool second) {
  _TAG_PROPERTY p;
  memset(&p, 0, sizeof p);
  SafeCopy(p.Head.szProfileName, sizeof p.Head.szProfileName, kName);
  SafeCopy(p.Head.szESSID, sizeof p.Head.szESSID, second ? "Bravo network" : "Alpha");
  p.Head.dwFragThreshold = second ? 1500 : 2346;
  p.Head.dwRTSThreshold = second ? 1000 : 2347;
  p.Adv.Block.dwAuthenticationType = second ? 7 : 4;
  p.Adv.Block.dwEncryptionType = second ? 6 : 4;
  p.Adv.Block.dwAdHocChannel = second ? 11 : 1;
  p.Sec.dwAuthFun = 0;
  p.Sec.dwPassphraseEnable = 1;
  SafeCopy(p.Sec.szWpaPassphrase, sizeof p.Sec.szWpaPassphrase, second ? "bravo secret 22" : "alpha-passphrase-1");
  return p;
}

}  // namespace crashtest
