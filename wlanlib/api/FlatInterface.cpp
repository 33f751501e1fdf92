// The flat family's bodies: the forwarding rows generated from RequestCodeList.h, the
// code table, and the few functions whose rows say their body is written by hand.
//
// The rows the services answer through the WLAN API backend (and the open and close
// functions that make and delete that backend) are in FlatAware.cpp, so the services'
// versions replace one file; the supplicant rows are in FlatSupplicant.cpp.
#include "wlanlib/api/FlatInterface.h"

#include <cstring>

#include "platform/base/text.h"
#include "wlanlib/base/BuildFlavour.h"

LONG g_nProfileNameIndex = 0;

// ---- generated rows ---------------------------------------------------------------------

#define WLAN_LIB(code, Name, request, params, call)                       \
  DWORD Name params {                                                     \
    return WithLibrary([&](CWlanLibMain& lib) -> DWORD { return call; }); \
  }
#define WLAN_ADAPTER(code, Name, request, params, call) WLAN_LIB(code, Name, request, params, call)
#define WLAN_AWARE(code, Name, request, params, call)
#define WLAN_OWN(code, Name, request, ret, params)
#define WLAN_OWN_ADAPTER(code, Name, request, ret, params)
#define WLAN_FREE(code, Name, request, ret, params)
#define WLAN_REQUEST(code, request)
#include "wlanlib/api/RequestCodeList.h"

// ---- the code table -----------------------------------------------------------------------

#define WLAN_LIB(code, Name, request, params, call) {code, #Name, false},
#define WLAN_ADAPTER(code, Name, request, params, call) {code, #Name, true},
#define WLAN_AWARE(code, Name, request, params, call) {code, #Name, true},
#define WLAN_OWN(code, Name, request, ret, params) {code, #Name, false},
#define WLAN_OWN_ADAPTER(code, Name, request, ret, params) {code, #Name, true},
#define WLAN_FREE(code, Name, request, ret, params) {code, #Name, false},
#define WLAN_REQUEST(code, request)
constexpr FLAT_FUNCTION_INFO kFlatFamily[] = {
#include "wlanlib/api/RequestCodeList.h"
};
constexpr size_t kFlatFamilySize = sizeof(kFlatFamily) / sizeof(kFlatFamily[0]);

namespace {
// The family's order is its numbering: the rows must stand in rising code order.
constexpr bool RowsInCodeOrder() {
  for (size_t i = 1; i < kFlatFamilySize; ++i)
    if (kFlatFamily[i].code <= kFlatFamily[i - 1].code) return false;
  return kFlatFamily[0].code == 0;
}
static_assert(RowsInCodeOrder(), "flat family rows out of code order");
}  // namespace

const FLAT_FUNCTION_INFO* FlatFunctionInfo(int code) {
  for (const FLAT_FUNCTION_INFO& row : kFlatFamily)
    if (row.code == code) return &row;
  return nullptr;
}

// ---- helpers the rows use -----------------------------------------------------------------

PROFILE_NAME_COPY ProfileNameOf(const _TAG_PROPERTY* profile) {
  PROFILE_NAME_COPY copy;
  memset(&copy, 0, sizeof(copy));
  if (profile) SafeCopy(copy.text, sizeof(copy.text), profile->Head.szProfileName, sizeof(profile->Head.szProfileName));
  return copy;
}

_ADVANCED_SEC_BLOCK WithSecurityUse(const _ADVANCED_BLOCK& advanced, DWORD securityUse) {
  _ADVANCED_SEC_BLOCK block;
  block.Block = advanced;
  block.dwSecurityUse = securityUse;
  return block;
}

// ---- hand-written rows --------------------------------------------------------------------

DWORD WLanNop() { return 1; }

DWORD WLanGetVersion(char* version) {
  if (!version) return WLAN_FAILED;
  memcpy(version, WLAN_LIBRARY_VERSION, sizeof(WLAN_LIBRARY_VERSION));
  return WLAN_OK;
}

namespace {
DWORD ProfileNameAt(CWlanLibMain& lib, char* name, DWORD* length) {
  return lib.GetProfileName((DWORD)g_nProfileNameIndex, name, length);
}
}  // namespace

DWORD WLanGetFirstProfileName(char* name, DWORD* length) {
  return WithLibrary([&](CWlanLibMain& lib) {
    g_nProfileNameIndex = 0;
    return ProfileNameAt(lib, name, length);
  });
}

DWORD WLanGetNextProfileName(char* name, DWORD* length) {
  return WithLibrary([&](CWlanLibMain& lib) {
    ++g_nProfileNameIndex;
    return ProfileNameAt(lib, name, length);
  });
}

// The services answer code 93 as a second next-name function; every build keeps it.
DWORD WLanGetNextProfileName2(char* name, DWORD* length) { return WLanGetNextProfileName(name, length); }

DWORD WLanSetProfileRoot(const char*) {
  return WithLibrary([](CWlanLibMain&) -> DWORD { return WLAN_OK; });
}

// Do-nothing rows kept so the codes after them keep their positions.
DWORD WLanSupplicantStub() {
  return WithLibrary([](CWlanLibMain&) -> DWORD { return WLAN_OK; });
}
DWORD WLanReserved125() {
  return WithLibrary([](CWlanLibMain&) -> DWORD { return WLAN_OK; });
}
DWORD WLanReserved128(HADAPTER) {
  return WithLibrary([](CWlanLibMain&) -> DWORD { return WLAN_OK; });
}
