// The library's result codes, one row per code in code order: its name, its number and a
// one-line meaning.
//
// This list is the only place a code is written. ResultCodes.h expands it into the enum and
// the name table, so a code and its name cannot drift apart. Define the row macro before
// including it; it undefines it at its end:
//
//   WLAN_RESULT(Name, code, "meaning")

// clang-format off
WLAN_RESULT(WLAN_OK, 0, "done")
WLAN_RESULT(WLAN_FAILED, 1, "request failed, returned nothing, or not supported by the chip")
WLAN_RESULT(WLAN_NO_ADAPTER, 3, "no adapter at that enumeration position")
WLAN_RESULT(WLAN_BAD_HANDLE, 5, "no open adapter has that handle")
WLAN_RESULT(WLAN_NOT_CREATED, 7, "the adapter object was not created")
WLAN_RESULT(WLAN_SSID_NOT_SET, 9, "a text or SSID is too long, or the SSID was not set")
WLAN_RESULT(WLAN_SET_FAILED, 10, "a set request failed (infrastructure or authentication mode)")
WLAN_RESULT(WLAN_WEP_NOT_SET, 12, "a WEP key or the WEP status was not set")
WLAN_RESULT(WLAN_KEY_NOT_CREATED, 13, "a registry key (profile key) was not created")
WLAN_RESULT(WLAN_KEY_NOT_OPENED, 14, "a registry key did not open")
WLAN_RESULT(WLAN_NO_VALUE, 15, "a registry value is missing or was not written")
WLAN_RESULT(WLAN_VALUE_NOT_FOUND, 16, "a registry value is missing (driver key)")
WLAN_RESULT(WLAN_ENUM_FAILED, 17, "profile enumeration failed")
WLAN_RESULT(WLAN_RENAME_FAILED, 18, "a profile could not be renamed")
WLAN_RESULT(WLAN_DELETE_FAILED, 19, "a profile could not be deleted")
WLAN_RESULT(WLAN_WINDOWS_MANAGES, 23, "Windows' wireless service manages the adapter")
WLAN_RESULT(WLAN_UTILITY_MANAGES, 24, "Windows does not manage the adapter (the utility does)")
WLAN_RESULT(WLAN_SERVICE_RUNNING, 25, "the named service is running")
WLAN_RESULT(WLAN_SERVICE_STOPPED, 26, "the named service is not running, or does not exist")
WLAN_RESULT(WLAN_NO_MEMORY, 27, "out of memory")
WLAN_RESULT(WLAN_NOT_OPEN, 28, "the library object does not exist")
WLAN_RESULT(WLAN_BAD_MODE, 50, "the transport got a request mode other than query or set")
WLAN_RESULT(WLAN_UNSUPPORTED, -1, "base 802.11n getters and the raw vendor query")
// clang-format on

#undef WLAN_RESULT
