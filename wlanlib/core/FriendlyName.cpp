// The friendly name of an opened adapter, found among the present network devices by
// their driver key name.
//
// The walk does not stop at a match, so the last matching device wins; a device whose
// driver text is empty matches no adapter (an empty text occurs in every path).
#include <cstring>

#include "platform/base/text.h"
#include "platform/devices/devguid.h"
#include "platform/devices/setupapi.h"
#include "wlanlib/base/BuildFlavour.h"
#include "wlanlib/core/WlanLibMain.h"

namespace {

CString ReadProperty(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property) {
  char text[257] = {};
  if (!SetupDiGetDeviceRegistryPropertyA(set, device, property, nullptr, (PBYTE)text, 256, nullptr)) return CString();
  text[256] = 0;
  return CString(text);
}

}  // namespace

void CWlanLibMain::LoadAdapterFriendlyName(CAdapter* adapter) {
  adapter->m_szFriendlyName[0] = 0;
  HDEVINFO set = SetupDiGetClassDevsA(&GUID_DEVCLASS_NET, nullptr, nullptr, DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE || set == nullptr) return;
  CString path(adapter->GetDriverKeyPath());
  if constexpr (kDeviceNamesNoCase) path.MakeUpper();
  SP_DEVINFO_DATA device;
  for (DWORD i = 0;; ++i) {
    memset(&device, 0, sizeof(device));
    device.cbSize = sizeof(device);
    if (!SetupDiEnumDeviceInfo(set, i, &device)) break;
    CString description = ReadProperty(set, &device, SPDRP_DEVICEDESC);
    CString friendly = ReadProperty(set, &device, SPDRP_FRIENDLYNAME);
    CString driver = ReadProperty(set, &device, SPDRP_DRIVER);
    if (driver.IsEmpty()) continue;
    if constexpr (kDeviceNamesNoCase) driver.MakeUpper();
    if (path.Find(driver) < 0) continue;
    const CString& name = !friendly.IsEmpty() ? friendly : description;
    SafeCopy(adapter->m_szFriendlyName, sizeof(adapter->m_szFriendlyName), name);
  }
  SetupDiDestroyDeviceInfoList(set);
}
