// The Settings page's rules over its values: validation in its fixed order, a profile shown
// into the form and collected back by security kind, and which security controls are live.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "platform/ui/resources.h"
#include "utility/pages/SettingsForm.h"
#include "utility/pages/SettingsStrings.h"

void SettingsRulesResources(sim::UiResourceSet* out);

namespace {

const char kDefault[] = "Default";
const char kAny[] = "Any (First available network)";

class SettingsRulesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sim::UiResourceSet set;
    SettingsRulesResources(&set);
    sim::UiRegisterResources((HINSTANCE)0x510000, set);
  }
};

// A form that passes every rule: infrastructure, security off, a real name.
SETTINGS_FORM GoodForm() {
  SETTINGS_FORM f;
  f.profileName = "Home";
  f.ssid = "HomeNet";
  return f;
}

struct ValidateCase {
  const char* what;
  void (*edit)(SETTINGS_FORM&);
  BOOL checkName;
  int code;
  const char* message;  // nullptr: not checked
  int focus;
};

const ValidateCase kValidateCases[] = {
    {"empty name", [](SETTINGS_FORM& f) { f.profileName = ""; }, TRUE, 6,
     "Please enter at least 1 character in profilename field!", IDC_PROFILE_COMBO},
    {"the default profile's name", [](SETTINGS_FORM& f) { f.profileName = "default"; }, TRUE, 6,
     "You can not save profile name to default!!", IDC_PROFILE_COMBO},
    {"a backslash", [](SETTINGS_FORM& f) { f.profileName = "a\\b"; }, TRUE, 6,
     "You can not save a profile name which include the character ' \\'.", IDC_PROFILE_COMBO},
    {"the placeholder name", [](SETTINGS_FORM& f) { f.profileName = "NEW PROFILE"; }, TRUE, 6,
     "Please enter a new profile name!!", IDC_PROFILE_COMBO},
    {"names are not checked on Apply", [](SETTINGS_FORM& f) { f.profileName = ""; }, FALSE, 0, nullptr, 0},
    {"ad hoc without an SSID",
     [](SETTINGS_FORM& f) {
       f.infrastructure = FALSE;
       f.ssid = "";
     },
     TRUE, 5, "Invalid SSID length.\nPlease type at least 1 character in Ad Hoc Mode.", IDC_SSID_COMBO},
    {"ad hoc on the any-network text",
     [](SETTINGS_FORM& f) {
       f.infrastructure = FALSE;
       f.ssid = "any (first available network)";
     },
     TRUE, 5, "Invalid SSID !\nYou can not name SSID to \"any (first available network)\"!!", IDC_SSID_COMBO},
    {"infrastructure may use the any-network text", [](SETTINGS_FORM& f) { f.ssid = kAny; }, TRUE, 0, nullptr, 0},
    {"a 64-bit key of 9 digits",
     [](SETTINGS_FORM& f) {
       f.security = SECURITY_INDEX_WEP;
       f.keyMode = KEY_MODE_MANUAL;
       f.keyText = "123456789";
     },
     TRUE, 2, "Invalid length.\nPlease type in 10 digit Hex number.", 0},
    {"a 128-bit key of 10 digits",
     [](SETTINGS_FORM& f) {
       f.security = SECURITY_INDEX_WEP;
       f.keyMode = KEY_MODE_MANUAL;
       f.keyLength = 1;
       f.keyText = "1234567890";
     },
     TRUE, 2, "Invalid length.\nPlease type in 26 digit Hex number.", 0},
    {"a 152-bit level wants 32 digits",
     [](SETTINGS_FORM& f) {
       f.security = SECURITY_INDEX_WEP;
       f.keyMode = KEY_MODE_MANUAL;
       f.keyLength = 2;
       f.keyText = CString('A', 26);
     },
     TRUE, 2, "Invalid length.\nPlease type in 32 digit Hex number.", 0},
    {"a 64-bit key of 10 digits",
     [](SETTINGS_FORM& f) {
       f.security = SECURITY_INDEX_WEP;
       f.keyMode = KEY_MODE_MANUAL;
       f.keyText = "1234567890";
     },
     TRUE, 0, nullptr, 0},
    {"an empty WEP passphrase",
     [](SETTINGS_FORM& f) {
       f.security = SECURITY_INDEX_WEP;
       f.keyMode = KEY_MODE_PASSPHRASE;
     },
     TRUE, 1, "Invalid length.\nPlease type at least 1 character.", 0},
    {"WPA passphrase of 7",
     [](SETTINGS_FORM& f) {
       f.security = SECURITY_INDEX_WPA;
       f.wpaPassphrase = CString('p', 7);
     },
     TRUE, 16, "Please enter more than 8 characters!", IDC_WPA_PASSPHRASE},
    {"WPA passphrase of 8",
     [](SETTINGS_FORM& f) {
       f.security = SECURITY_INDEX_WPA;
       f.wpaPassphrase = CString('p', 8);
     },
     TRUE, 0, nullptr, 0},
    {"WPA passphrase of 63",
     [](SETTINGS_FORM& f) {
       f.security = SECURITY_INDEX_WPA;
       f.wpaPassphrase = CString('p', 63);
     },
     TRUE, 0, nullptr, 0},
    {"WPA passphrase of 64",
     [](SETTINGS_FORM& f) {
       f.security = SECURITY_INDEX_WPA;
       f.wpaPassphrase = CString('p', 64);
     },
     TRUE, 17, "Passphase is too long, should be maximum of 63 characters long.", IDC_WPA_PASSPHRASE},
    {"the name is checked before the SSID",
     [](SETTINGS_FORM& f) {
       f.profileName = "";
       f.infrastructure = FALSE;
       f.ssid = "";
     },
     TRUE, 6, nullptr, IDC_PROFILE_COMBO},
};

TEST_F(SettingsRulesTest, ValidationRulesInTheirOrder) {
  for (const ValidateCase& c : kValidateCases) {
    SCOPED_TRACE(c.what);
    SETTINGS_FORM f = GoodForm();
    c.edit(f);
    CString message = "unset";
    int focus = -1;
    EXPECT_EQ(ValidateSettingsForm(f, c.checkName, kDefault, kAny, &message, &focus), c.code);
    if (c.message) {
      EXPECT_STREQ(message, c.message);
    }
    if (c.code == 0) {
      EXPECT_TRUE(message.IsEmpty());
    }
    EXPECT_EQ(focus, c.focus);
  }
}

_TAG_PROPERTY Record(DWORD securityUse, DWORD auth, DWORD enc) {
  _TAG_PROPERTY p;
  memset(&p, 0, sizeof(p));
  strcpy(p.Head.szProfileName, "Office");
  strcpy(p.Head.szESSID, "OfficeNet");
  p.Head.wNetworkType = 1;
  p.Adv.dwSecurityUse = securityUse;
  p.Adv.Block.dwAuthenticationType = auth;
  p.Adv.Block.dwEncryptionType = enc;
  strcpy(p.Sec.szWpaPassphrase, "secret-passphrase");
  p.Wep.wWepIndex = 1;
  p.Wep.dwPHUse = 1;
  return p;
}

TEST_F(SettingsRulesTest, ShowAndCollectBySecurityKind) {
  struct Case {
    const char* what;
    DWORD securityUse, auth, enc;
    int security, wpaType;
    const char* wpaShown;
    DWORD securityUseBack, authBack, encBack;
  } cases[] = {
      {"off", 0, 2, 2, SECURITY_INDEX_NONE, -1, "", 0, 2, 2},
      {"WEP", 1, 2, 2, SECURITY_INDEX_WEP, -1, "", 1, 2, 2},
      {"WPA-PSK", 3, 4, 4, SECURITY_INDEX_WPA, WPA_TYPE_TKIP, "secret-passphrase", 3, 4, 4},
      {"WPA2-PSK kept as 7", 7, 7, 6, SECURITY_INDEX_WPA, WPA_TYPE_AES, "secret-passphrase", 3, 7, 6},
      {"an unknown kind shows as WPA2", 9, 2, 2, SECURITY_INDEX_WPA, WPA_TYPE_AES, "secret-passphrase", 3, 7, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    _TAG_PROPERTY p = Record(c.securityUse, c.auth, c.enc);
    SETTINGS_FORM f;
    ProfileToForm(p, &f);
    EXPECT_EQ(f.security, c.security);
    if (c.wpaType >= 0) {
      EXPECT_EQ(f.wpaType, c.wpaType);
    }
    EXPECT_STREQ(f.wpaPassphrase, c.wpaShown);
    EXPECT_TRUE(f.infrastructure);
    EXPECT_STREQ(f.ssid, "OfficeNet");
    f.profileName = "Office";
    _TAG_PROPERTY back = p;
    FormToProfile(f, &back);
    EXPECT_EQ(back.Adv.dwSecurityUse, c.securityUseBack);
    EXPECT_EQ(back.Adv.Block.dwAuthenticationType, c.authBack);
    EXPECT_EQ(back.Adv.Block.dwEncryptionType, c.encBack);
    EXPECT_EQ(back.Wep.wWepUse, c.security == SECURITY_INDEX_WEP ? 1 : 0);
    if (c.security == SECURITY_INDEX_WPA) {
      EXPECT_EQ(back.Sec.dwPassphraseEnable, 1u);
      EXPECT_EQ(back.Sec.dwAuthFun, (DWORD)AUTHFUN_PASSPHRASE);
      EXPECT_STREQ(back.Sec.szWpaPassphrase, "secret-passphrase");
    }
  }
}

TEST_F(SettingsRulesTest, KeySlotsLevelsAndModes) {
  _TAG_PROPERTY p = Record(1, 2, 2);
  strcpy(p.Wep.szWepKey[0], "1111111111");
  strcpy(p.Wep.szWepKey[3], "44444444444444444444444444");
  p.Wep.wKeyLevel[3] = 1;
  p.Wep.wKeyLevel[2] = 7;  // above 1 counts as 152 bits
  p.Wep.wWepIndex = 5;     // past key 4 shows key 4
  p.Wep.dwPHUse = 0;
  p.Wep.dwPHSeedLen = 3;
  SETTINGS_FORM f;
  ProfileToForm(p, &f);
  EXPECT_EQ(f.keyIndex, 3);
  EXPECT_STREQ(f.keyText, "44444444444444444444444444");
  EXPECT_EQ(f.keyLength, 1);
  EXPECT_EQ(f.keyLevels[2], 2);
  EXPECT_EQ(f.keyMode, KEY_MODE_MANUAL);
  EXPECT_EQ(f.keySize, 1);

  p.Wep.wWepIndex = 0;  // never a key before key 1
  ProfileToForm(p, &f);
  EXPECT_EQ(f.keyIndex, 0);
  EXPECT_STREQ(f.keyText, "1111111111");

  // Collecting writes only the selected slot; the others keep the record's keys.
  f.keyIndex = 1;
  f.keyText = "2222222222";
  f.keyLength = 0;
  f.keyMode = KEY_MODE_PASSPHRASE;
  f.keySize = 1;
  f.wepPassphrase = "seed";
  FormToProfile(f, &p);
  EXPECT_EQ(p.Wep.wWepIndex, 2);
  EXPECT_STREQ(p.Wep.szWepKey[1], "2222222222");
  EXPECT_STREQ(p.Wep.szWepKey[0], "1111111111");
  EXPECT_STREQ(p.Wep.szWepKey[3], "44444444444444444444444444");
  EXPECT_EQ(p.Wep.dwPHUse, 1u);
  EXPECT_EQ(p.Wep.dwPHSeedLen, 1u);
  EXPECT_EQ(p.Wep.wWepkeyMode, 1);
  EXPECT_STREQ(p.Wep.szPHSeed, "seed");
}

TEST_F(SettingsRulesTest, CollectedTextsStayInTheirFields) {
  SETTINGS_FORM f = GoodForm();
  f.ssid = CString('s', 39);
  f.profileName = CString('n', 60);
  f.infrastructure = FALSE;
  _TAG_PROPERTY p;
  memset(&p, 0x7F, sizeof(p));
  FormToProfile(f, &p);
  // An 802.11 name holds 32 bytes; the record's field is terminated within its 40.
  EXPECT_EQ(strnlen(p.Head.szESSID, sizeof(p.Head.szESSID)), 32u);
  EXPECT_EQ(strnlen(p.Head.szProfileName, sizeof(p.Head.szProfileName)), sizeof(p.Head.szProfileName) - 1);
  EXPECT_EQ(p.Head.wNetworkType, 0);
}

// The enable matrix: {infrastructure, ad hoc} x {off, WEP passphrase, WEP manual, WPA}.
TEST_F(SettingsRulesTest, SecurityEnableMatrix) {
  const int ids[] = {
      IDC_INITIATE_ADHOC, IDC_SECURITY_WPA, IDC_KEY_MODE_PASSPHRASE, IDC_WEP_PASSPHRASE, IDC_KEY_SIZE, IDC_KEY_INDEX,
      IDC_KEY_TEXT,       IDC_KEY_LENGTH,   IDC_HIDDEN_KEY1,         IDC_WPA_PASSPHRASE, IDC_WPA_TYPE};
  struct Case {
    BOOL infra;
    int security, mode;
    const char* expected;  // one letter per id above: E enabled, - disabled
  } cases[] = {
      {TRUE, SECURITY_INDEX_NONE, KEY_MODE_PASSPHRASE, "-E---------"},
      {TRUE, SECURITY_INDEX_WEP, KEY_MODE_PASSPHRASE, "-EEEEE-----"},
      {TRUE, SECURITY_INDEX_WEP, KEY_MODE_MANUAL, "-EE--EEEE--"},
      {TRUE, SECURITY_INDEX_WPA, KEY_MODE_PASSPHRASE, "-E-------EE"},
      {FALSE, SECURITY_INDEX_NONE, KEY_MODE_PASSPHRASE, "E----------"},
      {FALSE, SECURITY_INDEX_WEP, KEY_MODE_PASSPHRASE, "E-EEEE-----"},
      {FALSE, SECURITY_INDEX_WEP, KEY_MODE_MANUAL, "E-E--EEEE--"},
      {FALSE, SECURITY_INDEX_WPA, KEY_MODE_MANUAL, "E--------EE"},
  };
  for (const Case& c : cases) {
    std::map<int, bool> state;
    for (const CONTROL_ENABLE& e : SecurityControlStates(c.infra, c.security, c.mode)) state[e.id] = e.enabled;
    std::string got;
    for (int id : ids) got += state.count(id) ? (state[id] ? 'E' : '-') : '?';
    EXPECT_EQ(got, c.expected) << "infrastructure " << c.infra << ", security " << c.security << ", mode " << c.mode;
  }
}

}  // namespace
