// CWlanLibMain's members that only some builds use: the older service's handle check and
// scan-result walk, and the utility's software information under the driver key.
//
// WriteSoftwareInfo answers 1 when both values were written, unlike the library's other
// members: its callers test for 1, so a failure can never read as success.
#include <cstring>

#include "platform/registry/registry.h"
#include "wlanlib/core/WlanLibMain.h"
#include "wlanlib/packetdriver/ScanResultWalk.h"

DWORD CWlanLibMain::CheckAdapterHandle(HADAPTER handle) { return FindAdapter(handle) ? WLAN_OK : WLAN_BAD_HANDLE; }

DWORD CWlanLibMain::GetNextScanResult(HADAPTER handle, DWORD* length, void* buffer, DWORD size) {
  CAdapter* adapter = FindAdapter(handle);
  if (!adapter) return WLAN_BAD_HANDLE;
  if (!m_pScanWalk) {  // builds without the walk: nothing to hand out
    if (length) *length = 0;
    return WLAN_OK;
  }
  return ScanResultWalkNext(*m_pScanWalk, *adapter, length, buffer, size);
}

namespace {

// A 64-byte REG_SZ value from a text of any length: cut and terminated within 64 bytes.
bool WriteSoftwareValue(const char* driverKey, const char* name, const char* text) {
  char value[64] = {};
  if (text) strncpy(value, text, sizeof(value) - 1);
  return SHSetValueA(HKEY_LOCAL_MACHINE, driverKey, name, REG_SZ, value, sizeof(value)) == ERROR_SUCCESS;
}

}  // namespace

DWORD CWlanLibMain::WriteSoftwareInfo(HADAPTER handle, const char* version, const char* date) {
  CAdapter* adapter = FindAdapter(handle);
  if (!adapter) return WLAN_BAD_HANDLE;
  if (!WriteSoftwareValue(adapter->GetDriverKeyPath(), "SoftwareVersion", version)) return 0;
  return WriteSoftwareValue(adapter->GetDriverKeyPath(), "SoftwareDate", date) ? 1 : 0;
}
