// Temporary bodies of the library object's members that call platform facilities which
// are not in the tree yet (windows, SetupAPI, OS facts, the service manager).
//
// pending: each body moves to its own file when its facility lands.
#include "wlanlib/core/WlanLibMain.h"

// pending
bool CWlanLibMain::CreateHiddenWindow(HINSTANCE) { return true; }
// pending
void CWlanLibMain::DestroyHiddenWindow() {}
// pending
void CWlanLibMain::LoadAdapterFriendlyName(CAdapter* adapter) { adapter->m_szFriendlyName[0] = 0; }
// pending
DWORD CWlanLibMain::GetOsClass() { return 4; }
// pending
const char* CWlanLibMain::WirelessServiceName() { return "WZCSVC"; }
// pending
DWORD CWlanLibMain::QueryWirelessService() { return WLAN_FAILED; }
// pending
DWORD CWlanLibMain::StopWirelessService() { return WLAN_FAILED; }
// pending
DWORD CWlanLibMain::StartWirelessService() { return WLAN_FAILED; }
// pending
DWORD CWlanLibMain::QueryServiceByName(const char*) { return WLAN_FAILED; }
// pending
DWORD CWlanLibMain::StopServiceByName(const char*) { return WLAN_FAILED; }
// pending
DWORD CWlanLibMain::StartServiceByName(const char*) { return WLAN_FAILED; }
// pending
bool CWlanLibMain::IsAllowedServiceName(const char*) { return false; }
