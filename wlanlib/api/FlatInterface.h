// The flat interface: the `WLan*` functions through which every program reaches the
// adapter library, one per request code of the service.
//
// Each function checks that the library object exists (28 while it does not, a null
// handle from WLanOpenAdapter) and forwards to the CWlanLibMain member of its row; a
// member that takes an adapter handle answers 5 for a handle that is not open, and every
// other result is the member's or the adapter operation's own. The rows, their order
// (code N is the N-th function) and their arguments are RequestCodeList.h; nothing here is
// written per function. The family holds no lock: callers serialise their calls.
#pragma once

#include "wlanlib/core/WlanLibMain.h"

// The library version text WLanGetVersion writes (10 bytes with the terminator).
#define WLAN_LIBRARY_VERSION "5.01.1.00"

// The profile-name index of WLanGetFirstProfileName / WLanGetNextProfileName, shared by
// every caller in the process.
extern LONG g_nProfileNameIndex;

#define WLAN_LIB(code, Name, request, params, call) DWORD Name params;
#define WLAN_ADAPTER(code, Name, request, params, call) DWORD Name params;
#define WLAN_AWARE(code, Name, request, params, call) DWORD Name params;
#define WLAN_OWN(code, Name, request, ret, params) ret Name params;
#define WLAN_OWN_ADAPTER(code, Name, request, ret, params) ret Name params;
#define WLAN_FREE(code, Name, request, ret, params) ret Name params;
#define WLAN_REQUEST(code, request)
#include "wlanlib/api/RequestCodeList.h"

// One function of this build's family.
struct FLAT_FUNCTION_INFO {
  int code;          // request code: the function's position in the family
  const char* name;  // "WLanGetSsid"
  bool takesHandle;  // first argument is an adapter handle that must be open
};

// The family of this build in code order, and its length.
extern const FLAT_FUNCTION_INFO kFlatFamily[];
extern const size_t kFlatFamilySize;
// The row of a code, or null (126, 129, and codes this build has no function for).
const FLAT_FUNCTION_INFO* FlatFunctionInfo(int code);

// ---- the one place the family's rules are written ---------------------------------------

// Runs body(library object) when the library is open; otherwise answers `missing` and
// does nothing else. Every function of the family that uses the library object goes
// through here.
template <class Body>
DWORD WithLibrary(Body&& body, DWORD missing = WLAN_NOT_OPEN) {
  CWlanLibMain* lib = g_pWlanLibMain;
  if (!lib) return missing;
  return body(*lib);
}

// A bounded copy of a record's profile name, always terminated: records may come from a
// client.
struct PROFILE_NAME_COPY {
  char text[sizeof(((_PROFILE_HEAD*)nullptr)->szProfileName) + 1];
};
PROFILE_NAME_COPY ProfileNameOf(const _TAG_PROPERTY* profile);

// The advanced block with its trailing security-use word, as the driver-key write takes it.
_ADVANCED_SEC_BLOCK WithSecurityUse(const _ADVANCED_BLOCK& advanced, DWORD securityUse);
