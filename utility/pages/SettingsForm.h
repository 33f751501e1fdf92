// The Settings page's bound values as one plain record, and the rules that move a profile
// record into it and back, check it, and decide which security controls are live. The page
// only exchanges this record with its controls, so every rule here is tested without a
// window.
#pragma once
#include <vector>

#include "platform/mfc/cstring.h"
#include "wlanlib/adapter/TagProperty.h"

// Control ids of the Settings page (template 148) that the rules name.
enum {
  IDC_ADAPTER_COMBO = 1118,
  IDC_SELECTED_ADAPTER_LABEL = 1119,
  IDC_PROFILE_COMBO = 1044,
  IDC_SAVE_PROFILE = 1041,
  IDC_DELETE_PROFILE = 1042,
  IDC_ACTIVATE = 1043,
  IDC_SSID_COMBO = 1008,
  IDC_ADVANCED = 1045,
  IDC_INFRASTRUCTURE = 1144,
  IDC_ADHOC = 1145,
  IDC_INITIATE_ADHOC = 1046,
  IDC_SECURITY_GROUP = 1108,
  IDC_SECURITY_DISABLED = 1206,
  IDC_SECURITY_WEP = 1208,
  IDC_SECURITY_WPA = 1207,
  IDC_WPA_TYPE = 1262,
  IDC_WPA_PASSPHRASE = 1200,
  IDC_KEY_MODE_PASSPHRASE = 1049,
  IDC_KEY_MODE_MANUAL = 1050,
  IDC_WEP_PASSPHRASE_LABEL = 1061,
  IDC_WEP_PASSPHRASE = 1051,
  IDC_KEY_SIZE = 1048,
  IDC_KEY_INDEX = 1120,
  IDC_KEY_TEXT = 1063,
  IDC_KEY_LENGTH = 1064,
  IDC_HELP_HOST = 1158,
  IDC_CONNECT_NOW = 1266,
  IDC_USE_WEP = 1047,
  IDC_HIDDEN_KEY_RADIO1 = 1052,  // .. 1055
  IDC_HIDDEN_KEY1 = 1056,        // .. 1059
  IDC_HIDDEN_BAND = 1082,
  IDC_HIDDEN_CHANNEL = 1009,
  IDC_WPA_HINT_TARGET = 1253,  // not in the built-in template
  IDC_SETTINGS_HELP_PANE = 3001,
};
// The hidden length combos of keys 1-4.
extern const int kHiddenKeyLevelIds[4];

// Security index (radio group 1206): 0 Disabled, 1 WEP, 2 WPA.
enum { SECURITY_INDEX_NONE = 0, SECURITY_INDEX_WEP = 1, SECURITY_INDEX_WPA = 2 };
// WEP key mode (radio group 1049): 0 keys from a passphrase, 1 keys typed.
enum { KEY_MODE_PASSPHRASE = 0, KEY_MODE_MANUAL = 1 };
// WPA type list position: 0 "WPA-PSK[TKIP]", 1 "WPA2-PSK[AES]".
enum { WPA_TYPE_TKIP = 0, WPA_TYPE_AES = 1 };

struct SETTINGS_FORM {
  CString profileName;         // 1044
  CString ssid;                // 1008
  BOOL infrastructure = TRUE;  // 1144 checked (else 1145)
  int security = SECURITY_INDEX_NONE;
  int wpaType = WPA_TYPE_TKIP;
  CString wpaPassphrase;  // 1200
  int keyMode = KEY_MODE_PASSPHRASE;
  int keySize = 0;        // 1048: 0 64 bits, 1 128 bits
  CString wepPassphrase;  // 1051
  CString keys[4];        // hidden 1056-1059
  int keyLevels[4] = {};  // hidden length combos: 0 64, 1 128, 2 152 bits
  int keyIndex = 0;       // 1120: key 1..4 as 0..3
  int keyLength = 0;      // 1064: level of the key in 1063
  CString keyText;        // 1063
};

// Hex digits of a key of that level: 10, 26 or 32 (any level above 1 counts as 152 bits).
int KeyDigits(int level);

// Copies the record's values into the form (the name and the ad hoc lists are the page's).
void ProfileToForm(const _TAG_PROPERTY& profile, SETTINGS_FORM* form);
// Copies the form into the record. Texts are cut to their fields and always terminated; the
// ESSID keeps at most 32 characters, the most an 802.11 network name holds.
void FormToProfile(const SETTINGS_FORM& form, _TAG_PROPERTY* profile);

// Result codes of ValidateSettingsForm.
enum {
  VALIDATE_OK = 0,
  VALIDATE_WEP_PASSPHRASE = 1,
  VALIDATE_KEY_LENGTH = 2,
  VALIDATE_SSID = 5,
  VALIDATE_PROFILE_NAME = 6,
  VALIDATE_WPA_SHORT = 16,
  VALIDATE_WPA_LONG = 17,
};
// The first rule the form breaks, its message and the control to focus after it (0: keep
// the focus). defaultName and anyNetwork are the adapter manager's texts.
int ValidateSettingsForm(const SETTINGS_FORM& form, BOOL checkName, const char* defaultName, const char* anyNetwork,
                         CString* message, int* focusId);

struct CONTROL_ENABLE {
  int id;
  bool enabled;
};
// Which controls the network type, security index and key mode leave enabled, in the
// order they are applied (a later entry for the same id wins).
std::vector<CONTROL_ENABLE> SecurityControlStates(BOOL infrastructure, int security, int keyMode);
