// Resource ids of the wizards: templates, controls and strings (utility/res/wizards.res).
#pragma once
#include "utility/common/SharedStringIds.h"

// Templates.
#define IDD_WIZARD_FRAME 247
#define IDD_SELECT_NETWORK 248
#define IDD_HIDDEN_SSID 254
#define IDD_WPA_PSK 255
#define IDD_SAVE_PROFILE 256
#define IDD_WEP_METHOD 257
#define IDD_WEP_PASSPHRASE 258
#define IDD_WEP_HEXKEY 259
#define IDD_REVIEW 260
#define IDD_OVERWRITE 261
#define IDD_COUNTRY 211
#define IDD_WZC_CHOICE 273
#define IDD_HELP_CONNECT 267

// The connection pages' pictures.
#define IDB_WIZARD_BANNER 288
#define IDB_WIZARD_CORNER 253
#define IDB_WIZARD_CHECK 262

// The frame's buttons (IDOK 1 and the second Cancel 3 are hidden).
#define IDC_WIZ_CANCEL2 3
#define IDC_WIZ_NEXT 4
#define IDC_WIZ_BACK 5

// The step list of the connection pages: numbers and texts.
#define IDC_STEP_NUMBER1 1244
#define IDC_STEP_SELECT 1226
#define IDC_STEP_SECURITY 1227
#define IDC_STEP_SAVE 1228
#define IDC_STEP_REVIEW 1229

// Select network page.
#define IDC_NETWORK_LIST 1221
#define IDC_SCAN_STATUS 1071
#define IDC_RESCAN 1000
// Hidden SSID page.
#define IDC_HIDDEN_SSID 1230
#define IDC_RADIO_WPA2PSK 1263
#define IDC_RADIO_WPAPSK 1231
#define IDC_RADIO_WEP 1208
#define IDC_RADIO_NONE 1233
// Key pages.
#define IDC_WPA_PASSPHRASE 1209
#define IDC_HIDE_CHARS 1233
#define IDC_WPA_PROMPT 1223
#define IDC_WPA_PROMPT_HIDDEN 1222
#define IDC_RADIO_WEP_PASSPHRASE 1237
#define IDC_RADIO_WEP_HEXKEY 1238
#define IDC_WEP_PASSPHRASE 1242
#define IDC_WEP_PASS_LENGTH 1064
#define IDC_WEP_KEY_INDEX 1239
#define IDC_WEP_KEY 1240
#define IDC_WEP_KEY_LENGTH 1241
// Save, overwrite and review pages.
#define IDC_RADIO_YES 1234
#define IDC_RADIO_NO 1235
#define IDC_PROFILE_NAME 1236
#define IDC_REVIEW_PROFILE 1233
#define IDC_REVIEW_SSID 1234
#define IDC_REVIEW_SECURITY 1235
#define IDC_REVIEW_CAPTION1 1230
#define IDC_REVIEW_FRAME 1248
// Setup pages.
#define IDC_REGION_COMBO 1185
#define IDC_COUNTRY_TEXT 1071
#define IDC_COUNTRY_WARNING 1258
#define IDC_DONT_SHOW 1259
#define IDC_RADIO_UTILITY 1260
#define IDC_RADIO_WINDOWS 1261
#define IDC_CHOICE_TEXT 1252

// Strings.
#define IDS_REGION_AFRICA 161  // .. 171 "United States", in the table's order below
#define IDS_COUNTRY_SELECTOR_SUFFIX 179
#define IDS_PASSPHRASE_TOO_SHORT 189
#define IDS_INVALID_KEY_LENGTH 205
#define IDS_PASSPHRASE_TOO_LONG 249
#define IDS_FINISH 261
#define IDS_NEXT 262
#define IDS_NO_PROFILE 269
#define IDS_RESCANNING_COUNT 270
#define IDS_RESCANNING 271
#define IDS_RESCAN_DONE 272
#define IDS_WZC_TITLE 279
#define IDS_WIZARD_TITLE 280
#define IDS_OK 284
#define IDS_DISAGREE 285
#define IDS_AGREE 286
#define IDS_WPA2_HIDDEN 290
#define IDS_WPA_HIDDEN 291
#define IDS_WPA2_PROMPT 292
#define IDS_WPA_PROMPT 293
#define IDS_COUNTRY_TITLE 294
#define IDS_NAME_PROMPT 295
#define IDS_SECURITY_DISABLED 300
#define IDS_SUFFIX_NONE 301
#define IDS_SUFFIX_NO_SAVE 302
#define IDS_BACKSLASH_REFUSED 318
// Texts of the Networks page's columns and kinds, read from its rows.
#define IDS_COL_SSID 112
#define IDS_COL_SIGNAL 115
#define IDS_SEC_WPA 247
#define IDS_SEC_WPA_PSK 248
#define IDS_SEC_WPA2 287
#define IDS_SEC_WPA2_PSK 288

// The profile name the wizard gives a connection the user does not save.
#define NULL_PROFILE_NAME "This is a null profile for dynamic config."

// Frame timer: the select page's first scan is done, show the frame.
#define WIZARD_SHOW_TIMER 18
