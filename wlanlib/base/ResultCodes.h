// The library's result codes: one table with a name and a one-line meaning each.
//
// Every library operation answers a 32-bit code, 0 for success. The numbers are part of
// the local request protocol (replies carry them raw), so they never change. Use
// WlanResultName() in test messages and diagnostics.
#pragma once
#include <cstdint>

#include <cstdio>

enum : int32_t {
  WLAN_OK = 0,               /* done */
  WLAN_FAILED = 1,           /* request failed, returned nothing, or not supported by the chip */
  WLAN_NO_ADAPTER = 3,       /* no adapter at that enumeration position */
  WLAN_BAD_HANDLE = 5,       /* no open adapter has that handle */
  WLAN_NOT_CREATED = 7,      /* the adapter object was not created */
  WLAN_SSID_NOT_SET = 9,     /* a text or SSID is too long, or the SSID was not set */
  WLAN_SET_FAILED = 10,      /* a set request failed (infrastructure or authentication mode) */
  WLAN_WEP_NOT_SET = 12,     /* a WEP key or the WEP status was not set */
  WLAN_KEY_NOT_CREATED = 13, /* a registry key (profile key) was not created */
  WLAN_KEY_NOT_OPENED = 14,  /* a registry key did not open */
  WLAN_NO_VALUE = 15,        /* a registry value is missing or was not written */
  WLAN_VALUE_NOT_FOUND = 16, /* a registry value is missing (driver key) */
  WLAN_ENUM_FAILED = 17,     /* profile enumeration failed */
  WLAN_RENAME_FAILED = 18,   /* a profile could not be renamed */
  WLAN_DELETE_FAILED = 19,   /* a profile could not be deleted */
  WLAN_WINDOWS_MANAGES = 23, /* Windows' wireless service manages the adapter */
  WLAN_UTILITY_MANAGES = 24, /* Windows does not manage the adapter (the utility does) */
  WLAN_SERVICE_RUNNING = 25, /* the named service is running */
  WLAN_SERVICE_STOPPED = 26, /* the named service is not running, or does not exist */
  WLAN_NO_MEMORY = 27,       /* out of memory */
  WLAN_NOT_OPEN = 28,        /* the library object does not exist */
  WLAN_BAD_MODE = 50,        /* the transport got a request mode other than query or set */
  WLAN_UNSUPPORTED = -1,     /* base 802.11n getters and the raw vendor query */
};

struct WLAN_RESULT_INFO {
  int32_t code;
  const char* name;
  const char* meaning;
};

// The table, in code order of the enum above.
inline constexpr WLAN_RESULT_INFO kWlanResults[] = {
    {WLAN_OK, "WLAN_OK", "done"},
    {WLAN_FAILED, "WLAN_FAILED", "request failed, returned nothing, or not supported by the chip"},
    {WLAN_NO_ADAPTER, "WLAN_NO_ADAPTER", "no adapter at that enumeration position"},
    {WLAN_BAD_HANDLE, "WLAN_BAD_HANDLE", "no open adapter has that handle"},
    {WLAN_NOT_CREATED, "WLAN_NOT_CREATED", "the adapter object was not created"},
    {WLAN_SSID_NOT_SET, "WLAN_SSID_NOT_SET", "a text or SSID is too long, or the SSID was not set"},
    {WLAN_SET_FAILED, "WLAN_SET_FAILED", "a set request failed (infrastructure or authentication mode)"},
    {WLAN_WEP_NOT_SET, "WLAN_WEP_NOT_SET", "a WEP key or the WEP status was not set"},
    {WLAN_KEY_NOT_CREATED, "WLAN_KEY_NOT_CREATED", "a registry key (profile key) was not created"},
    {WLAN_KEY_NOT_OPENED, "WLAN_KEY_NOT_OPENED", "a registry key did not open"},
    {WLAN_NO_VALUE, "WLAN_NO_VALUE", "a registry value is missing or was not written"},
    {WLAN_VALUE_NOT_FOUND, "WLAN_VALUE_NOT_FOUND", "a registry value is missing (driver key)"},
    {WLAN_ENUM_FAILED, "WLAN_ENUM_FAILED", "profile enumeration failed"},
    {WLAN_RENAME_FAILED, "WLAN_RENAME_FAILED", "a profile could not be renamed"},
    {WLAN_DELETE_FAILED, "WLAN_DELETE_FAILED", "a profile could not be deleted"},
    {WLAN_WINDOWS_MANAGES, "WLAN_WINDOWS_MANAGES", "Windows' wireless service manages the adapter"},
    {WLAN_UTILITY_MANAGES, "WLAN_UTILITY_MANAGES", "Windows does not manage the adapter (the utility does)"},
    {WLAN_SERVICE_RUNNING, "WLAN_SERVICE_RUNNING", "the named service is running"},
    {WLAN_SERVICE_STOPPED, "WLAN_SERVICE_STOPPED", "the named service is not running, or does not exist"},
    {WLAN_NO_MEMORY, "WLAN_NO_MEMORY", "out of memory"},
    {WLAN_NOT_OPEN, "WLAN_NOT_OPEN", "the library object does not exist"},
    {WLAN_BAD_MODE, "WLAN_BAD_MODE", "the transport got a request mode other than query or set"},
    {WLAN_UNSUPPORTED, "WLAN_UNSUPPORTED", "base 802.11n getters and the raw vendor query"},
};

inline const WLAN_RESULT_INFO* WlanResultInfo(int32_t code) {
  for (const WLAN_RESULT_INFO& row : kWlanResults)
    if (row.code == code) return &row;
  return nullptr;
}

// "WLAN_BAD_HANDLE" for 5; "WLAN_RESULT_<n>" (a per-thread buffer) for a code the table does
// not hold.
inline const char* WlanResultName(int32_t code) {
  if (const WLAN_RESULT_INFO* row = WlanResultInfo(code)) return row->name;
  thread_local char unknown[32];
  snprintf(unknown, sizeof(unknown), "WLAN_RESULT_%d", (int)code);
  return unknown;
}

// The one-line meaning, or "" for a code the table does not hold.
inline const char* WlanResultMeaning(int32_t code) {
  const WLAN_RESULT_INFO* row = WlanResultInfo(code);
  return row ? row->meaning : "";
}
