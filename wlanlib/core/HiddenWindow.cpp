// The library object's hidden "Hello" window: WM_DEVICECHANGE arrives there and goes to
// CWlanLibMain::OnDeviceChange.
//
// The services' build makes a child of the desktop of class "static" and subclasses it;
// the services get their device events through the control handler anyway. The utility's
// build makes one of the library's own class, only when it was given its instance, and
// registers it for device-interface notifications itself. Everything here may fail: the
// library then works without device messages (the caller sets the profile root anyway).
#include <cstring>

#include "platform/devices/dbt.h"
#include "platform/ui/winuser.h"
#include "wlanlib/core/BuildFlavour.h"
#include "wlanlib/core/WlanLibMain.h"

namespace {

const char kWindowClass[] = "WlanLibHelloWindow";
const char kOwnerProp[] = "WlanLibMain";
const char kPreviousProcProp[] = "WlanLibPrevProc";
constexpr int kControlId = 1235;
// The NDIS LAN device-interface class, {AD498944-762F-11D0-8DCB-00C04FC3358C}.
const GUID kNdisLanInterface = {0xAD498944, 0x762F, 0x11D0, {0x8D, 0xCB, 0x00, 0xC0, 0x4F, 0xC3, 0x35, 0x8C}};

void TellUser(const char* text) { MessageBoxA(nullptr, text, nullptr, MB_OK); }

LRESULT CALLBACK HelloWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* owner = static_cast<CWlanLibMain*>(GetPropA(hwnd, kOwnerProp));
  if (msg == WM_DEVICECHANGE && owner)
    return owner->OnDeviceChange((DWORD)wParam, reinterpret_cast<const void*>(lParam));
  auto previous = reinterpret_cast<WNDPROC>(GetPropA(hwnd, kPreviousProcProp));
  if (previous) return CallWindowProcA(previous, hwnd, msg, wParam, lParam);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

bool RegisterHelloClass(HINSTANCE instance) {
  WNDCLASSA wc = {};
  if (GetClassInfoA(instance, kWindowClass, &wc)) return true;
  wc.lpfnWndProc = HelloWindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = kWindowClass;
  return RegisterClassA(&wc) != 0;
}

}  // namespace

bool CWlanLibMain::CreateHiddenWindow(HINSTANCE instance) {
  if constexpr (kUtilityBuild) {
    if (!instance || !RegisterHelloClass(instance)) return true;
    m_hWnd = CreateWindowExA(0, kWindowClass, "Hello", WS_VISIBLE, 0, 0, 0, 0, GetDesktopWindow(),
                             (HMENU)(UINT_PTR)kControlId, instance, nullptr);
    if (!m_hWnd) return true;
    SetPropA(m_hWnd, kOwnerProp, this);
  } else {
    m_hWnd = CreateWindowExA(0, "static", "Hello", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                             GetDesktopWindow(), (HMENU)(UINT_PTR)kControlId, instance, nullptr);
    if (!m_hWnd) return true;
    SetPropA(m_hWnd, kOwnerProp, this);
    LONG_PTR previous = SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)HelloWindowProc);
    SetPropA(m_hWnd, kPreviousProcProp, (HANDLE)previous);
  }
  ShowWindow(m_hWnd, SW_HIDE);
  return RegisterForDeviceEvents();
}

void CWlanLibMain::DestroyHiddenWindow() {
  UnregisterFromDeviceEvents();
  if (!m_hWnd) return;
  RemovePropA(m_hWnd, kOwnerProp);
  DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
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
    filter.dbcc_classguid = kNdisLanInterface;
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
