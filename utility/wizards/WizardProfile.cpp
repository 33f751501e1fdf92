// Record fields by security kind (see WizardProfile.h).
#include "utility/wizards/WizardProfile.h"

#include <cstring>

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

void WizardCopyText(char* field, size_t fieldSize, const char* text, size_t limit) {
  if (fieldSize == 0) return;
  size_t n = strnlen(text, limit < fieldSize - 1 ? limit : fieldSize - 1);
  memcpy(field, text, n);
  field[n] = 0;
}

const char* WizardPrintableChars() {
  static char chars[0x7F - 0x20 + 1] = {};
  if (!chars[0])
    for (int c = 0x20; c <= 0x7E; ++c) chars[c - 0x20] = (char)c;
  return chars;
}
