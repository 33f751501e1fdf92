// The string-table ids of utility/res/settings.res (the Settings page, its two dialogs and
// the small dialogs), and the one loader they all use. Texts come from the current resource
// module first, so a resource bundle can translate them.
#pragma once
#include "platform/mfc/cstring.h"

enum {
  IDS_PROFILE_EXISTS = 190,
  IDS_MIMO_TITLE = 314,
  IDS_NAME_EMPTY = 3100,
  IDS_NAME_RESERVED = 3101,  // + name + IDS_NAME_RESERVED_END
  IDS_NAME_RESERVED_END = 3102,
  IDS_NAME_BACKSLASH = 3103,
  IDS_NAME_NEW = 3104,
  IDS_SSID_EMPTY = 3105,
  IDS_SSID_ANY = 3106,  // + quote + SSID + quote + IDS_NAME_RESERVED_END
  IDS_KEY_10 = 3107,
  IDS_KEY_26 = 3108,
  IDS_KEY_32 = 3109,
  IDS_WEP_PASSPHRASE_EMPTY = 3110,
  IDS_WPA_TOO_SHORT = 3111,
  IDS_WPA_TOO_LONG = 3112,
  IDS_KEY_SWITCH_LENGTH = 3113,
  IDS_DELETE_PROFILE = 3114,
  IDS_NULL_PROFILE = 3115,
  IDS_NEW_PROFILE = 3116,
  IDS_WPA_HINT = 3117,
  IDS_WPA_TKIP = 3118,
  IDS_WPA2_AES = 3119,
  IDS_KEY_64 = 3120,
  IDS_KEY_128 = 3121,
  IDS_KEY_152 = 3122,
  IDS_KEY_1 = 3123,  // .. IDS_KEY_1 + 3
  IDS_AUTOMATIC = 3127,
  IDS_BAND_FIRST = 3130,       // + AdHocBand code 0..5
  IDS_TXPOWER_FIRST = 3140,    // 5 texts
  IDS_PREAMBLE_FIRST = 3145,   // 2 texts
  IDS_POWERSAVE_FIRST = 3147,  // 3 texts
  IDS_AUTHMODE_FIRST = 3150,   // 2 texts
  IDS_THRESHOLD_OFF = 3152,
  IDS_THRESHOLD_ON = 3153,
  IDS_ONE_BAND = 3154,
  IDS_OLD_RESOURCES = 3155,
  IDS_NOTICE_FIRST = 3160,  // three lines each for WEP, WPA-PSK, WPA2-PSK
};

// Number of ad hoc band codes (AdHocBand 0..5).
constexpr int kAdHocBandCount = 6;

// The text of a string id (empty when neither the resource module nor the program has it).
CString PageString(UINT id);
