// The main dialog's construction, message map and start-up (see MainDlg.h for the files of
// the other areas). OnInitDialog's steps run in a fixed order that the pages rely on: the
// About page is created first because it measures the help-area height the others use.
#include "utility/app/MainDlg.h"

#include "platform/ui/controls/commctrl.h"
#include "platform/ui/input.h"
#include "platform/ui/resources.h"
#include "utility/app/ProgramWizardHost.h"
#include "utility/app/StatusStripDlg.h"
#include "utility/app/UtilityApp.h"

CMainDlg* g_pMainDlg = nullptr;

BEGIN_MESSAGE_MAP(CMainDlg, CSkinDialog)
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_NOTIFY(TCN_SELCHANGE, IDC_MAIN_TAB, OnTabSelChange)
  ON_BN_CLICKED(IDC_TAB_BUTTON_APPLY, OnApply)
  ON_WM_TIMER()
  ON_BN_CLICKED(IDC_TAB_BUTTON_CANCEL, OnCancelButton)
  ON_BN_CLICKED(IDC_HELP_TOGGLE, ToggleHelp)
  ON_WM_SYSCOLORCHANGE()
  ON_BN_CLICKED(IDC_FIND_NETWORK, RunConnectionWizard)
  ON_MESSAGE(WM_TRAY_NOTIFY, OnTrayNotify)
  ON_MESSAGE(WM_POWERBROADCAST, OnPowerBroadcast)
  ON_REGISTERED_MESSAGE(UTILITY_CONTROL_MESSAGE, OnControlMessage)
  ON_MESSAGE(WM_ENABLE_NOTIFICATION_MENU, OnEnableNotificationMenu)
  ON_MESSAGE(WM_REACHABLE_CHANGED, OnReachableChanged)
  ON_MESSAGE(WM_NOTICE_STEP, OnNoticeStep)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

// The manager opens the library and selects an adapter as it is constructed, before the
// window exists, so OnInitDialog already knows whether an adapter is listed.
CMainDlg::CMainDlg(CWnd* parent) : CSkinDialog(IDD_MAIN_DIALOG, parent), m_manager(AfxGetInstanceHandle()) {
  // The templates' control classes, as the class library registers them for its dialogs.
  InitCommonControls();
  // The wizards it opens reach it through the program's host (a test may put its own first).
  SetProgramWizardHost(ProgramWizardHost());
  m_hIcon = LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDI_MAIN_ICON));
  m_bRestartPending = FALSE;
  m_nSignalRepeat = 0;
  ResetIpState();
}

CMainDlg::~CMainDlg() {
  // The threads read the manager and the window: they end before any member goes.
  StopBackgroundThreads();
  if (m_hTabHook) UnhookWindowsHookEx(m_hTabHook);
  m_hTabHook = nullptr;
  for (const auto& loaded : m_trayIcons) DestroyIcon(loaded.second);
  if (m_hLogoOld) m_logoDC.SelectObject(m_hLogoOld);
  DeleteFindNetworkButton();
  DeleteSetupWizard();
  if (g_pMainDlg == this) {
    g_pMainDlg = nullptr;
    g_pAdapterManager = nullptr;
  }
  g_windowList.RemoveAll();
  // m_manager's destructor closes the library.
}

void CMainDlg::DoDataExchange(CDataExchange* dx) { CSkinDialog::DoDataExchange(dx); }

INT_PTR CMainDlg::RunDialog(BOOL bShow) {
  HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  bool enableOwner = owner && ::IsWindowEnabled(owner);
  if (enableOwner) ::EnableWindow(owner, FALSE);
  if (!CreateFromTemplate(IDD_MAIN_DIALOG, owner, true)) {
    if (enableOwner) ::EnableWindow(owner, TRUE);
    return -1;
  }
  if (bShow && m_hWnd) ShowWindow(SW_SHOWNORMAL);
  m_bModalRun = TRUE;
  // Without MLF_SHOWONIDLE: the dialog shows itself when it decides to.
  int result = m_bExited ? m_nModalResult : RunModalLoop(0);
  m_bModalRun = FALSE;
  if (m_hWnd) ShowWindow(SW_HIDE);
  if (enableOwner) ::EnableWindow(owner, TRUE);
  if (owner && ::IsWindow(owner)) ::SetActiveWindow(owner);
  DestroyWindow();
  return result;
}

BOOL CMainDlg::CreateHidden() { return CreateFromTemplate(IDD_MAIN_DIALOG, nullptr, true); }

BOOL CMainDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == 1) {  // an accelerator
    DispatchAccelerator(LOWORD(wParam));
    return TRUE;
  }
  if (lParam == 0 && LOWORD(wParam) == ID_TRAY_EXIT) {
    ExitUtility();
    return TRUE;
  }
  if (lParam == 0 && LOWORD(wParam) == ID_TRAY_NOTIFICATION) {
    OnNotificationMenuCommand();
    return TRUE;
  }
  return CSkinDialog::OnCommand(wParam, lParam);
}

BOOL CMainDlg::OnInitDialog() {
  // The skin, the icons and the dialog's own controls.
  CSkinDialog::OnInitDialog();
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  m_tab.SubclassDlgItem(IDC_MAIN_TAB, this);
  m_btnHelp.SubclassDlgItem(IDC_HELP_TOGGLE, this);
  m_btnApply.SubclassDlgItem(IDC_TAB_BUTTON_APPLY, this);
  m_btnCancelTab.SubclassDlgItem(IDC_TAB_BUTTON_CANCEL, this);
  m_btnOK.SubclassDlgItem(IDOK, this);
  m_btnCancel.SubclassDlgItem(IDCANCEL, this);
  m_btnUnused.SubclassDlgItem(IDC_MAIN_UNUSED, this);
  AttachFindNetworkButton();
  // The process-wide handles to this window and its adapter manager.
  g_pMainDlg = this;
  g_pAdapterManager = &m_manager;
  BuildLogo();
  // Adapter arrivals and removals come to this window; the user's rights are read once.
  m_manager.AddObserver(OnAdapterListChanged, this);
  g_bIsAdmin = m_manager.IsAdmin();
  // The tab's client width places the pages; no tabs yet.
  // (The check-now event is the reachability thread's own, made with it.)
  CRect tabClient;
  m_tab.GetClientRect(&tabClient);
  m_nTabClientWidth = tabClient.Width();
  m_nTabMode = TAB_MODE_NONE;
  // The pages and the status strip with its two skins.
  CreatePages();
  m_pStatusStrip = new CStatusStripDlg(this);
  m_pStatusStrip->Create(IDD_STATUS_STRIP, this);
  m_pStatusStrip->LoadSkin(IDB_STRIP_SKIN, FALSE);
  m_pStatusStrip->LoadSkin(IDB_STRIP_SKIN_ALT, TRUE);
  PlaceStatusStrip();
  m_pStatusStrip->ShowWindow(SW_SHOW);
  StyleFindNetworkButton();
  // A resource bundle with no language of its own beeps; Japanese needs the UI font for the
  // strip's Internet label.
  const CUtilityApp* app = UtilityApp();
  DWORD language = app ? app->GetUiLanguage() : 0;
  if (language == 0) MessageBeep((UINT)-1);
  if (language == UI_LANGUAGE_JAPANESE) m_pStatusStrip->UseUiFontForInternetLabel(-12);
  // The validation popup, the tray menu and the key masks of the Settings page.
  CreateValidatePopup();
  BuildTrayMenu();
  SettingsUpdateKeyMasks();
  // With an adapter: the tray icon, the adapter view, the first scan and (unless started
  // hidden) the window. Without one: no polling, and the not-inserted notice.
  if (m_manager.GetAdapterCount() > 0) {
    AddTrayIcon(IDI_TRAY_NO_SIGNAL);
    FillAdapterCombos();
    if (m_manager.GetAdapterCount() == 0) ExitUtility();
    m_manager.WriteUtilityVersion();
    ExchangeShowConnectDlg(TRUE);
    NetworksStartScan();
    if (!g_bStartHidden) SetTimer(TIMER_SHOW_WINDOW, 1);
  } else {
    EnableStatusPolling(FALSE);
    if (!g_bStartHidden) ShowNotInsertedNotice();
  }
  SetupCollapsibleArea();
  SetTimer(TIMER_SELECT_FIRST_TAB, 1);
  // The help area starts open and is toggled closed at once, which lays it out.
  m_bHelpOpen = TRUE;
  m_btnHelp.SetWindowText(LoadUtilityString(IDS_HELP_CLOSE, "Close &Help"));
  ToggleHelp();
  // The windows Tab moves between, and the hook that moves it.
  g_windowList.RemoveAll();
  g_windowList.Add(this);
  for (int which : {PAGE_SETTINGS, PAGE_NETWORKS, PAGE_ABOUT, PAGE_STATISTICS})
    if (Page(which)) g_windowList.Add(Page(which));
  g_windowList.Add(m_pStatusStrip);
  m_hTabHook = SetWindowsHookExA(WH_MSGFILTER, TabNavigationHookProc, nullptr, GetCurrentThreadId());
  // The title as the resource bundle words it.
  m_strTitle = LoadUtilityString(IDS_MAIN_TITLE, "KORVANE KR740D Airminder");
  SetWindowText(m_strTitle);
  StartReachabilityThread();
  // Started for the connection wizard: the window shows, centred, and the wizard follows.
  if (m_bStartWithWizard && m_manager.GetAdapterCount() > 0) {
    m_manager.WriteUtilityVersion();
    ShowWindow(SW_SHOW);
    CenterWindow();
    RunConnectionWizardDelayed(this);
  }
  return TRUE;
}

void CMainDlg::PostNcDestroy() {
  DeletePages();
  delete m_pStatusStrip;
  m_pStatusStrip = nullptr;
  DeleteValidatePopup();
  CSkinDialog::PostNcDestroy();
}

void CMainDlg::OnSysCommand(UINT id, LPARAM lParam) { CSkinDialog::OnSysCommand(id, lParam); }

// Minimised, the client area shows only the icon, centred.
void CMainDlg::OnPaint() {
  if (!IsIconic()) {
    CSkinDialog::OnPaint();
    return;
  }
  CPaintDC dc(this);
  CRect all;
  GetClientRect(&all);
  dc.FillSolidRect(&all, GetSysColor(COLOR_BTNFACE));
  int cx = GetSystemMetrics(SM_CXICON);
  int cy = GetSystemMetrics(SM_CYICON);
  CRect rect;
  GetClientRect(&rect);
  dc.DrawIcon((rect.Width() - cx + 1) / 2, (rect.Height() - cy + 1) / 2, m_hIcon);
}

HCURSOR CMainDlg::OnQueryDragIcon() { return (HCURSOR)m_hIcon; }

void CMainDlg::OnSysColorChange() {
  CSkinDialog::OnSysColorChange();
  BuildLogo();
}

// The logo through its mask over the button face: logo AND mask, then the face colour
// AND the inverted mask ORed on top, so the logo's background follows the system colour.
void CMainDlg::BuildLogo() {
  const int w = 224, h = 31;
  CClientDC screen(this);
  if (!m_logoDC.GetSafeHdc()) m_logoDC.CreateCompatibleDC(&screen);
  if (m_hLogoOld) {
    m_logoDC.SelectObject(m_hLogoOld);
    m_hLogoOld = nullptr;
  }
  m_logoBitmap.DeleteObject();
  m_logoBitmap.LoadBitmap(IDB_LOGO);
  CBitmap mask;
  mask.LoadBitmap(IDB_LOGO_MASK);
  if (!m_logoBitmap.GetSafeHandle()) m_logoBitmap.CreateCompatibleBitmap(&screen, w, h);
  m_hLogoOld = m_logoDC.SelectObject((HGDIOBJ)(HBITMAP)m_logoBitmap);
  if (!mask.GetSafeHandle()) return;
  CDC maskDC, faceDC;
  maskDC.CreateCompatibleDC(&screen);
  faceDC.CreateCompatibleDC(&screen);
  HGDIOBJ oldMask = maskDC.SelectObject((HGDIOBJ)(HBITMAP)mask);
  CBitmap face;
  face.CreateCompatibleBitmap(&screen, w, h);
  HGDIOBJ oldFace = faceDC.SelectObject((HGDIOBJ)(HBITMAP)face);
  m_logoDC.BitBlt(0, 0, w, h, &maskDC, 0, 0, SRCAND);
  maskDC.BitBlt(0, 0, w, h, nullptr, 0, 0, DSTINVERT);
  faceDC.FillSolidRect(0, 0, w, h, GetSysColor(COLOR_BTNFACE));
  faceDC.BitBlt(0, 0, w, h, &maskDC, 0, 0, SRCAND);
  m_logoDC.BitBlt(0, 0, w, h, &faceDC, 0, 0, SRCPAINT);
  maskDC.SelectObject(oldMask);
  faceDC.SelectObject(oldFace);
}

// Directly under the tab control: the strip's client rectangle moved by the tab control's
// left edge minus 1 and its bottom edge, in the dialog's client coordinates.
void CMainDlg::PlaceStatusStrip() {
  CRect tabRect;
  m_tab.GetWindowRect(&tabRect);
  ScreenToClient(&tabRect);
  CRect strip;
  m_pStatusStrip->GetClientRect(&strip);
  strip.OffsetRect(tabRect.left - 1, tabRect.bottom);
  m_pStatusStrip->MoveWindow(&strip, TRUE);
}

// The tab control stretches with the help area; the button row and the strip move.
void CMainDlg::SetupCollapsibleArea() {
  AddStretchedControl(&m_tab);
  AddMovedControl(&m_btnHelp);
  AddMovedControl(&m_btnOK);
  AddMovedControl(&m_btnCancelTab);
  AddMovedControl(&m_btnApply);
  if (CWnd* find = FindNetworkWnd()) {
    find->ShowWindow(SW_SHOW);
    AddMovedControl(find);
  }
  AddMovedControl(m_pStatusStrip);
  SetCollapseHeight(g_nHelpAreaHeight);
}

void CMainDlg::ShowNotInsertedNotice() {
  MessageBox(LoadUtilityString(IDS_NOT_INSERTED, "KORVANE KR740D Wireless Adapter is not inserted."),
             LoadUtilityString(IDS_NOT_INSERTED_CAPTION, "Wireless Airminder"), MB_ICONINFORMATION);
}

// Restore (which shows the window), bring it to the front, select the first tab.
void CMainDlg::RestoreAndShow() {
  SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  ShowWindow(SW_SHOW);
  SetForegroundWindow();
  SelectFirstTab();
}
