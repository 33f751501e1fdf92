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
bool CWlanLibMain::RegisterForDeviceEvents() { return true; }
// pending
void CWlanLibMain::UnregisterFromDeviceEvents() {}
