// The library object's hidden "Hello" window: WM_DEVICECHANGE arrives there and goes to
// CWlanLibMain::OnDeviceChange.
//
// The services' build makes a child of the desktop of class "static"; the services get
// their device events through the control handler anyway. The utility's build makes a
// top-level window, only when it was given its instance, and registers it for
// device-interface notifications itself. Everything here may fail: the
// library then works without device messages (the caller sets the profile root anyway).
#include <cstring>

#include "platform/devices/dbt.h"
#include "platform/devices/ndisguid.h"
#include "platform/ui/winuser.h"
#include "wlanlib/base/BuildFlavour.h"
#include "wlanlib/core/WlanLibMain.h"

namespace {

constexpr int kControlId = 1235;

[[maybe_unused]] void TellUser(const char* text) { MessageBoxA(nullptr, text, nullptr, MB_OK); }

}  // namespace

BEGIN_MESSAGE_MAP(CWlanLibMain, CWnd)
  ON_MESSAGE(WM_DEVICECHANGE, OnDeviceChangeMessage)
END_MESSAGE_MAP()

LRESULT CWlanLibMain::OnDeviceChangeMessage(WPARAM event, LPARAM record) {
  return OnDeviceChange((DWORD)event, reinterpret_cast<const void*>(record));
}

BOOL CWlanLibMain::OnCommand(WPARAM wParam, LPARAM lParam) { return CWnd::OnCommand(wParam, lParam); }

bool CWlanLibMain::CreateHiddenWindow(HINSTANCE instance) {
  // The utility's window is a top-level one of the class library's default class, made only
  // when the utility gave its instance; the services' is a desktop child of class "static".
  if constexpr (kUtilityBuild) {
    if (!instance) return true;
    if (!CreateEx(0, nullptr, "Hello", WS_VISIBLE, 0, 0, 0, 0, ::GetDesktopWindow(), (HMENU)(UINT_PTR)kControlId))
      return true;
  } else {
    if (!CreateEx(0, "static", "Hello", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, ::GetDesktopWindow(),
                  (HMENU)(UINT_PTR)kControlId))
      return true;
  }
  ShowWindow(SW_HIDE);
  return RegisterForDeviceEvents();
}

void CWlanLibMain::DestroyHiddenWindow() {
  UnregisterFromDeviceEvents();
  if (m_hWnd) DestroyWindow();
}

bool CWlanLibMain::RegisterForDeviceEvents() {
  if constexpr (!kWindowReceivesDeviceEvents) {
    return true;
  } else {
    if (!m_hWnd) return true;
    DEV_BROADCAST_DEVICEINTERFACE_A filter;
    memset(&filter, 0, sizeof(filter));
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = GUID_NDIS_LAN_CLASS;
    m_hDevNotify = RegisterDeviceNotificationA(m_hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    if (m_hDevNotify) return true;
    TellUser("\nFail to Register Device for WM_DEVICECHANGE");
    return false;
  }
}

void CWlanLibMain::UnregisterFromDeviceEvents() {
  if (!m_hDevNotify) return;
  UnregisterDeviceNotification(m_hDevNotify);
  m_hDevNotify = nullptr;
}
