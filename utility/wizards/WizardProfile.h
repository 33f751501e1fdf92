// The record fields the connection pages write for each kind of security, in one place so
// the select page and the hidden SSID page write a kind the same way.
#pragma once
#include "utility/common/SecurityKind.h"
#include "wlanlib/adapter/TagProperty.h"

// WepUse, SecurityUse and the first characters of the four keys and the passphrase seed.
void WizardSetNoSecurity(_TAG_PROPERTY* p);
void WizardSetWep(_TAG_PROPERTY* p);
// SecurityUse, the passphrase switched on and emptied, AuthFun 0 and the two types.
void WizardSetWpaPsk(_TAG_PROPERTY* p, DWORD securityUse, DWORD authenticationType, DWORD encryptionType);
