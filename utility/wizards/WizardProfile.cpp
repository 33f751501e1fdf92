// Record fields by security kind (see WizardProfile.h).
#include "utility/wizards/WizardProfile.h"

namespace {
void ClearKeyTexts(_TAG_PROPERTY* p) {
  for (auto& key : p->Wep.szWepKey) key[0] = 0;
  p->Wep.szPHSeed[0] = 0;
}
}  // namespace

void WizardSetNoSecurity(_TAG_PROPERTY* p) {
  p->Wep.wWepUse = 0;
  p->Adv.dwSecurityUse = SECURITY_USE_NONE;
  ClearKeyTexts(p);
}

void WizardSetWep(_TAG_PROPERTY* p) {
  p->Wep.wWepUse = 1;
  p->Adv.dwSecurityUse = SECURITY_USE_WEP;
  ClearKeyTexts(p);
}

void WizardSetWpaPsk(_TAG_PROPERTY* p, DWORD securityUse, DWORD authenticationType, DWORD encryptionType) {
  p->Adv.dwSecurityUse = securityUse;
  p->Sec.dwPassphraseEnable = 1;
  p->Sec.szWpaPassphrase[0] = 0;
  p->Sec.dwAuthFun = AUTHFUN_PASSPHRASE;
  p->Adv.Block.dwAuthenticationType = authenticationType;
  p->Adv.Block.dwEncryptionType = encryptionType;
}
