// The Settings page's rules over its bound values (see SettingsForm.h).
#include "utility/pages/SettingsForm.h"

#include <cstring>

#include "utility/pages/SettingsStrings.h"

// The hidden length combos of keys 1 to 4, in key order: entry i pairs with the hidden key edit
// IDC_HIDDEN_KEY1 + i, both here in SecurityControlStates and where the page subclasses them.
const int kHiddenKeyLevelIds[4] = {1062, 1065, 1066, 1067};

namespace {

// A record text: stored texts are measured within their field, never trusted to end.
template <size_t N>
CString FieldText(const char (&field)[N]) {
  // strnlen stops at N, so a field filled to its last byte with no terminator gives N characters
  // rather than reading past the field.
  return CString(field, (int)strnlen(field, N));
}

// Copies at most `limit` characters (and never more than the field holds), terminated.
template <size_t N>
void PutField(char (&field)[N], const CString& text, size_t limit = N - 1) {
  // The copied count is the smallest of the text length, the caller's limit and N - 1, so one byte
  // always remains for the terminator. For example, a 40-character text with limit 32 into a
  // 64-byte field copies 32.
  size_t n = (size_t)text.GetLength();
  if (n > limit) n = limit;
  if (n > N - 1) n = N - 1;
  // Zeroing the whole field first clears any tail left by a longer earlier text.
  memset(field, 0, N);
  memcpy(field, text.GetString(), n);
}

// Stored levels above 1 fold to 2, so a stored 5 shows as the third (152-bit) entry of a length
// combo. Levels 0 and 1 pass through unchanged.
int LevelOf(WORD stored) { return stored > 1 ? 2 : (int)stored; }

}  // namespace

// Level 0 gives 10 digits, and so does any negative level. Level 1 gives 26, and 2 or more gives
// 32. The same count serves the length check in ValidateSettingsForm and the page's LimitText on
// the key edits.
int KeyDigits(int level) { return level == 1 ? 26 : level >= 2 ? 32 : 10; }

void ProfileToForm(const _TAG_PROPERTY& p, SETTINGS_FORM* f) {
  // Only network type 1 counts as infrastructure; any other stored value shows as ad hoc.
  f->infrastructure = p.Head.wNetworkType == 1;
  f->ssid = FieldText(p.Head.szESSID);
  for (int i = 0; i < 4; ++i) f->keys[i] = FieldText(p.Wep.szWepKey[i]);
  f->wepPassphrase = FieldText(p.Wep.szPHSeed);
  // Any security use other than none or WEP shows as WPA, and only then are the WPA passphrase and
  // type read. In the other two branches wpaType keeps whatever the form held before.
  switch (p.Adv.dwSecurityUse) {
    case SECURITY_USE_NONE:
      f->security = SECURITY_INDEX_NONE;
      f->wpaPassphrase.Empty();
      break;
    case SECURITY_USE_WEP:
      f->security = SECURITY_INDEX_WEP;
      f->wpaPassphrase.Empty();
      break;
    default:
      f->security = SECURITY_INDEX_WPA;
      f->wpaPassphrase = FieldText(p.Sec.szWpaPassphrase);
      // Authentication type 4 maps to TKIP and every other value to AES. FormToProfile writes 4
      // for TKIP and 7 for AES, so a round trip keeps 4 and turns any other value into 7.
      f->wpaType = p.Adv.Block.dwAuthenticationType == 4 ? WPA_TYPE_TKIP : WPA_TYPE_AES;
      break;
  }
  // Any nonzero seed length selects the 128-bit entry (keySize 1).
  f->keySize = p.Wep.dwPHSeedLen != 0 ? 1 : 0;
  for (int i = 0; i < 4; ++i) f->keyLevels[i] = LevelOf(p.Wep.wKeyLevel[i]);
  // Only dwPHUse 1 means keys from a passphrase; any other value shows manual entry.
  f->keyMode = p.Wep.dwPHUse == 1 ? KEY_MODE_PASSPHRASE : KEY_MODE_MANUAL;
  // A record with WepIndex 0 selects key 1, never a slot before it.
  int index = (int)p.Wep.wWepIndex - 1;
  // Clamped into 0..3. WepIndex 0 gives -1, then 0; WepIndex 9 gives 8, then 3; WepIndex 2 gives
  // 1.
  f->keyIndex = index < 0 ? 0 : index > 3 ? 3 : index;
  // The visible key field mirrors the selected slot, so its text and level are those of the chosen
  // key.
  f->keyText = f->keys[f->keyIndex];
  f->keyLength = f->keyLevels[f->keyIndex];
}

void FormToProfile(const SETTINGS_FORM& f, _TAG_PROPERTY* p) {
  // The profile name may fill its field less the terminator; the ESSID is capped at 32.
  PutField(p->Head.szProfileName, f.profileName);
  PutField(p->Head.szESSID, f.ssid, 32);
  p->Wep.dwPHUse = f.keyMode == KEY_MODE_PASSPHRASE ? 1 : 0;
  switch (f.security) {
    case SECURITY_INDEX_WEP:
      p->Wep.wWepUse = 1;
      p->Adv.dwSecurityUse = SECURITY_USE_WEP;
      break;
    case SECURITY_INDEX_WPA:
      p->Adv.dwSecurityUse = SECURITY_USE_WPA_PSK;
      p->Sec.dwPassphraseEnable = 1;
      PutField(p->Sec.szWpaPassphrase, f.wpaPassphrase);
      p->Sec.dwAuthFun = AUTHFUN_PASSPHRASE;
      // TKIP writes authentication 4 and encryption 4; AES writes 7 and 6.
      p->Adv.Block.dwAuthenticationType = f.wpaType == WPA_TYPE_TKIP ? 4 : 7;
      p->Adv.Block.dwEncryptionType = f.wpaType == WPA_TYPE_TKIP ? 4 : 6;
      break;
    default:
      p->Wep.wWepUse = 0;
      p->Adv.dwSecurityUse = SECURITY_USE_NONE;
      break;
  }
  // The record stores keys 1-based: keyIndex 2 is written as wWepIndex 3.
  int index = f.keyIndex < 0 ? 0 : f.keyIndex > 3 ? 3 : f.keyIndex;
  p->Wep.wWepIndex = (WORD)(index + 1);
  p->Wep.wWepkeyMode = 1;
  p->Wep.dwPHSeedLen = f.keySize == 1 ? 1 : 0;
  // Only the selected slot's level, and its key text below, are written; the other three slots
  // keep what the record held. The level is clamped to 0..2, so -1 is stored as 0.
  p->Wep.wKeyLevel[index] = (WORD)(f.keyLength < 0 ? 0 : f.keyLength > 2 ? 2 : f.keyLength);
  PutField(p->Wep.szPHSeed, f.wepPassphrase);
  PutField(p->Wep.szWepKey[index], f.keyText);
  p->Head.wNetworkType = f.infrastructure ? 1 : 0;
}

// The rules run in a fixed order (name, SSID, WEP, WPA), and the first one broken decides the
// code, the message and the focus.
int ValidateSettingsForm(const SETTINGS_FORM& f, BOOL checkName, const char* defaultName, const char* anyNetwork,
                         CString* message, int* focusId) {
  // Writes only the outputs the caller passed, then returns the code.
  auto fail = [&](int code, const CString& text, int focus) {
    if (message) *message = text;
    if (focusId) *focusId = focus;
    return code;
  };
  if (checkName) {
    if (f.profileName.IsEmpty()) return fail(VALIDATE_PROFILE_NAME, PageString(IDS_NAME_EMPTY), IDC_PROFILE_COMBO);
    // A null defaultName is compared as empty text; since the empty name was refused just above,
    // it then rejects nothing.
    if (f.profileName.CompareNoCase(defaultName ? defaultName : "") == 0)
      return fail(VALIDATE_PROFILE_NAME,
                  PageString(IDS_NAME_RESERVED) + f.profileName + PageString(IDS_NAME_RESERVED_END), IDC_PROFILE_COMBO);
    if (f.profileName.Find('\\') >= 0)
      return fail(VALIDATE_PROFILE_NAME, PageString(IDS_NAME_BACKSLASH), IDC_PROFILE_COMBO);
    // The name may not be, ignoring case, the placeholder that MarkDirty puts in the combo, so
    // Save needs a real name.
    if (f.profileName.CompareNoCase(PageString(IDS_NEW_PROFILE)) == 0)
      return fail(VALIDATE_PROFILE_NAME, PageString(IDS_NAME_NEW), IDC_PROFILE_COMBO);
  }
  // The SSID is checked only for ad hoc; an infrastructure profile may leave it empty.
  if (!f.infrastructure) {
    if (f.ssid.IsEmpty()) return fail(VALIDATE_SSID, PageString(IDS_SSID_EMPTY), IDC_SSID_COMBO);
    if (f.ssid.CompareNoCase(anyNetwork ? anyNetwork : "") == 0)
      return fail(VALIDATE_SSID, PageString(IDS_SSID_ANY) + "\"" + f.ssid + "\"" + PageString(IDS_NAME_RESERVED_END),
                  IDC_SSID_COMBO);
  }
  if (f.security == SECURITY_INDEX_WEP) {
    if (f.keyMode == KEY_MODE_MANUAL) {
      // For example, keyLength 1 wants 26 digits, so a 20-digit key fails with the 26-digit
      // message. Focus 0 leaves the focus where it is.
      int want = KeyDigits(f.keyLength);
      if (f.keyText.GetLength() != want) {
        UINT id = want == 10 ? IDS_KEY_10 : want == 26 ? IDS_KEY_26 : IDS_KEY_32;
        return fail(VALIDATE_KEY_LENGTH, PageString(id), 0);
      }
    } else if (f.wepPassphrase.IsEmpty()) {
      return fail(VALIDATE_WEP_PASSPHRASE, PageString(IDS_WEP_PASSPHRASE_EMPTY), 0);
    }
  }
  if (f.security == SECURITY_INDEX_WPA) {
    // Accepted lengths are 8 to 63: 7 characters fail as too short, and 64 (the most the page's
    // edit accepts) fail as too long.
    if (f.wpaPassphrase.GetLength() < 8)
      return fail(VALIDATE_WPA_SHORT, PageString(IDS_WPA_TOO_SHORT), IDC_WPA_PASSPHRASE);
    if (f.wpaPassphrase.GetLength() >= 64)
      return fail(VALIDATE_WPA_LONG, PageString(IDS_WPA_TOO_LONG), IDC_WPA_PASSPHRASE);
  }
  // On success the outputs are cleared, so a caller never sees a previous message or focus.
  if (message) message->Empty();
  if (focusId) *focusId = 0;
  return VALIDATE_OK;
}

// Entries are appended in the order the page applies them, so where an id appears twice the later
// state wins.
std::vector<CONTROL_ENABLE> SecurityControlStates(BOOL infrastructure, int security, int keyMode) {
  std::vector<CONTROL_ENABLE> out;
  auto set = [&](std::initializer_list<int> ids, bool on) {
    for (int id : ids) out.push_back({id, on});
  };
  // Each key gets its edit and its level combo; the radios get entries only when radios is true,
  // so in both WEP branches they keep their earlier state.
  auto hiddenKeys = [&](bool on, bool radios) {
    for (int i = 0; i < 4; ++i) {
      out.push_back({IDC_HIDDEN_KEY1 + i, on});
      out.push_back({kHiddenKeyLevelIds[i], on});
      if (radios) out.push_back({IDC_HIDDEN_KEY_RADIO1 + i, on});
    }
  };
  set({IDC_INITIATE_ADHOC}, !infrastructure);
  set({IDC_SECURITY_WPA, IDC_WPA_PASSPHRASE, IDC_WPA_TYPE}, infrastructure != FALSE);
  // Every WEP control, used to switch the whole group off at once in the WPA and disabled
  // branches.
  const std::initializer_list<int> wep = {
      IDC_KEY_MODE_PASSPHRASE, IDC_KEY_MODE_MANUAL, IDC_WEP_PASSPHRASE, IDC_WEP_PASSPHRASE_LABEL, IDC_KEY_SIZE,
      IDC_KEY_INDEX,           IDC_KEY_TEXT,        IDC_KEY_LENGTH};
  // For example, infrastructure with WEP from a passphrase: the WPA passphrase and type are first
  // enabled by the network-type line above, then disabled here, and this later entry wins.
  if (security == SECURITY_INDEX_WEP && keyMode == KEY_MODE_PASSPHRASE) {
    set({IDC_KEY_MODE_PASSPHRASE, IDC_KEY_MODE_MANUAL, IDC_KEY_INDEX, IDC_WEP_PASSPHRASE_LABEL, IDC_WEP_PASSPHRASE,
         IDC_KEY_SIZE},
        true);
    set({IDC_KEY_TEXT, IDC_KEY_LENGTH, IDC_WPA_PASSPHRASE, IDC_WPA_TYPE}, false);
    hiddenKeys(false, false);
  } else if (security == SECURITY_INDEX_WEP) {
    set({IDC_KEY_MODE_PASSPHRASE, IDC_KEY_MODE_MANUAL, IDC_KEY_INDEX, IDC_KEY_TEXT, IDC_KEY_LENGTH}, true);
    // Manual WEP turns on the hidden key edits and their level combos as well as the visible key.
    hiddenKeys(true, false);
    set({IDC_WEP_PASSPHRASE_LABEL, IDC_WEP_PASSPHRASE, IDC_KEY_SIZE, IDC_WPA_PASSPHRASE, IDC_WPA_TYPE}, false);
  } else if (security == SECURITY_INDEX_WPA) {
    set({IDC_WPA_PASSPHRASE, IDC_WPA_TYPE}, true);
    set(wep, false);
    // WPA disables the hidden keys together with their radios.
    hiddenKeys(false, true);
  } else {
    set(wep, false);
    set({IDC_WPA_PASSPHRASE, IDC_WPA_TYPE}, false);
    // With security disabled, every WEP and WPA control is off, whatever the network type enabled
    // above.
    hiddenKeys(false, true);
  }
  return out;
}
