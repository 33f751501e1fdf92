// The library's result codes (listed in ResultCodeList.h) and their names and meanings.
//
// Every library operation answers a 32-bit code, 0 for success. The numbers are part of
// the local request protocol (replies carry them raw), so they never change. Use
// WlanResultName() in test messages and diagnostics.
#pragma once
#include <cstdint>

#include <cstdio>

enum : int32_t {
#define WLAN_RESULT(name, code, meaning) name = code,
#include "wlanlib/base/ResultCodeList.h"
};

struct WLAN_RESULT_INFO {
  int32_t code;
  const char* name;
  const char* meaning;
};

// The table, in code order.
inline constexpr WLAN_RESULT_INFO kWlanResults[] = {
#define WLAN_RESULT(name, code, meaning) {name, #name, meaning},
#include "wlanlib/base/ResultCodeList.h"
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
