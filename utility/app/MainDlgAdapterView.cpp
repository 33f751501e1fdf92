// The main dialog's view of the adapter: the adapter lists of the four pages, what depends on
// the selected adapter (product name, band type, the first-run country check, whether the
// Internet check is offered, the tab set by who manages the adapter, the profile list), and
// the observer that follows arrivals and removals, including a device restart after Apply.
//
// A restart ends restart-pending on any of three events: the restarted adapter arrives (also
// under another list text), the restart call fails, or the adapter has not come back within
// 30 s. Without the last two, Apply and the window would stay dead for the rest of the run.
#include <cstring>

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "utility/wizards/SetupWizard.h"
#include "wlanlib/adapter/OsKindRules.h"
#include "wlanlib/adapter/ScopedRegKey.h"
#include "utility/app/MainDlg.h"
#include "utility/app/UtilityApp.h"
#include "utility/pages/SettingsForm.h"

namespace {

// The adapter combos of the pages, in page order.
const int kAdapterCombos[PAGE_COUNT] = {1118, 1175, 1123, 1176};

// Band type and product name string by the description after the list text's first blank.
struct BAND_ROW {
  const char* description;
  int bandType;
  UINT productString;
};
const BAND_ROW kBandRows[] = {
    {"Reachon(tm) JORV Wireless Notebook Adapter KR740D", BAND_TYPE_BG, IDS_PRODUCT_KR740D},
    {"Oro Broadcom 802.11 Wireless PCI Adapter", BAND_TYPE_BG, IDS_PRODUCT_KR740D},
    {"Oro Broadcom 802.11a/b/g WLAN", BAND_TYPE_ABG, IDS_PRODUCT_KR740D},
};

// Profile names longer than this are kept in the list but not offered in the combo.
constexpr size_t kMaxComboProfileName = 40;

const char* AfterFirstBlank(const char* text) {
  const char* blank = strchr(text, ' ');
  return blank ? blank + 1 : nullptr;
}

}  // namespace

void CMainDlg::FillAdapterCombos() {
  // The combos of every page empty while the list is rebuilt, with polling stopped.
  int count = m_manager.GetAdapterCount();
  EnableStatusPolling(FALSE);
  for (int which = 0; which < PAGE_COUNT; ++which)
    if (CWnd* p = Page(which)) p->SendDlgItemMessage(kAdapterCombos[which], CB_RESETCONTENT);
  if (count > 0) {
    // One item per adapter, its description after the first blank, the adapter's index as
    // its data; the current adapter is selected everywhere and its view set up.
    for (int i = 0; i < count; ++i) {
      _ADAPTERINFO info;
      if (!m_manager.GetAdapterInfo(&info, i)) continue;
      const char* description = AfterFirstBlank(info.szListText);
      if (!description) continue;
      for (int which = 0; which < PAGE_COUNT; ++which) {
        CWnd* p = Page(which);
        if (!p) continue;
        int item = (int)p->SendDlgItemMessage(kAdapterCombos[which], CB_ADDSTRING, 0, (LPARAM)description);
        if (item >= 0) p->SendDlgItemMessage(kAdapterCombos[which], CB_SETITEMDATA, item, i);
      }
    }
    m_manager.GetAdapterInfo(&m_adapterInfo, m_manager.GetCurrentIndex());
    if (CWnd* settings = Page(PAGE_SETTINGS)) {
      const char* description = AfterFirstBlank(m_adapterInfo.szListText);
      int index = description ? (int)settings->SendDlgItemMessage(kAdapterCombos[PAGE_SETTINGS], CB_FINDSTRINGEXACT,
                                                                  (WPARAM)-1, (LPARAM)description)
                              : -1;
      for (int which = 0; which < PAGE_COUNT; ++which)
        if (CWnd* p = Page(which)) p->SendDlgItemMessage(kAdapterCombos[which], CB_SETCURSEL, index);
    }
    InitAdapterView(m_adapterInfo.szListText);
    if (m_bExited) return;
    RefreshStatus();
    EnableStatusPolling(TRUE);
    return;
  }
  // The last adapter is gone: every dialog closes and the window hides, without a word.
  if (g_pSetupWizard) ExitUtility();
  EndOpenDialogs();
  m_nTabMode = TAB_MODE_NONE;
  DeleteTrayIcon();
  DefWindowProc(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ShowWindow(SW_HIDE);
}

void CMainDlg::InitAdapterView(const char* listText) {
  // A list text without a description cannot name the product: the utility ends.
  const char* description = listText ? AfterFirstBlank(listText) : nullptr;
  if (!description) {
    MessageBox("Fatal Error(1)! Utility is Terminating now!!", "Error", MB_ICONINFORMATION);
    ExitUtility();
    return;
  }
  // The band and product name from the known descriptions, then the title.
  m_nBandType = BAND_TYPE_BG;
  UINT product = IDS_PRODUCT_OTHER;
  for (const BAND_ROW& row : kBandRows)
    if (strcmp(description, row.description) == 0) {
      m_nBandType = row.bandType;
      product = row.productString;
    }
  m_strProductName = LoadUtilityString(product, product == IDS_PRODUCT_KR740D ? "KORVANE KR740D" : "Net-Brisk");
  m_strTitle = LoadUtilityString(IDS_MAIN_TITLE, "KORVANE KR740D Airminder");
  AboutShowAdapterInfo();
  // Administrators: a domain other than ETSI or FCC may need the first-run wizard; then the
  // advanced values and the country.
  BOOL firstRun = FALSE;
  if (g_bIsAdmin) {
    const _ADAPTER_DETAILS* details = m_manager.GetAdapterDetails();
    char region[sizeof(details->szRegion) + 1] = {};
    memcpy(region, details->szRegion, sizeof(details->szRegion));
    if (lstrcmpiA(region, "ETSI") != 0 && lstrcmpiA(region, "FCC") != 0) {
      if (!RunSetupWizardFirstRun(&firstRun) || m_bExited) return;
    }
    m_manager.LoadAdvancedValues();
    ReadCountry();
  }
  // The tabs for whoever manages the adapter.
  if (!ApplyWzcState(firstRun) || m_bExited) return;
  // The country chosen in the first run takes effect with a restart of the device.
  if (firstRun && ApplyRestartsDevice(m_manager.GetOsKind(), g_bIsAdmin)) {
    m_bRestartPending = TRUE;
    KillTimer(TIMER_POLL);
    KillTimer(TIMER_START_POLLING);
    Sleep(2000);
    StartDeviceRestart();
  } else if (firstRun) {
    // No restart brings the adapter back to open the connection wizard the help page was
    // answered for; its timer starts from here.
    SetTimer(TIMER_AFTER_FIRST_RUN, 3000);
  }
  // The Settings page's combos start again; the band combo offers what the adapter has.
  if (CWnd* settings = Page(PAGE_SETTINGS)) {
    for (int id : {IDC_PROFILE_COMBO, IDC_SSID_COMBO, IDC_HIDDEN_CHANNEL, IDC_HIDDEN_BAND})
      settings->SendDlgItemMessage(id, CB_RESETCONTENT);
    PagesSetBandType(m_nBandType);
    static const UINT kBandItems[] = {IDS_BAND_BG, IDS_BAND_A, IDS_BAND_TURBO, IDS_BAND_G};
    static const char* const kBandTexts[] = {"2.4GHz(802.11b/g)", "5GHz (802.11a)", "5GHz (Turbo)", "2.4GHz(802.11g)"};
    for (int i = 0; i < 4; ++i) {
      if (m_nBandType != BAND_TYPE_ABG && (i == 1 || i == 2)) continue;
      CString text = LoadUtilityString(kBandItems[i], kBandTexts[i]);
      settings->SendDlgItemMessage(IDC_HIDDEN_BAND, CB_ADDSTRING, 0, (LPARAM)(LPCTSTR)text);
    }
  } else {
    PagesSetBandType(m_nBandType);
  }
  // The Internet notification, where the country has it: the tray menu's check and a check
  // when the address changed.
  if (m_bCheckAvailable) {
    m_reach.SetCheckEnabled(m_manager.IsInternetNotificationOn() ? 1 : 0);
    if (m_trayMenu.GetSafeHmenu())
      m_trayMenu.CheckMenuItem(0, MF_BYPOSITION | (m_reach.IsCheckEnabled() ? MF_CHECKED : MF_UNCHECKED));
    if (m_reach.IsCheckEnabled() && m_strIp != m_strPrevIp) m_reach.RequestCheck();
  }
  DeleteSetupWizard();
  LoadProfileList();
}

// Administrators on a domain other than ETSI or FCC: without "DomainSelected" the setup
// wizard runs from its first page; anything but OK ends the utility.
// A wizard ended because a later view took over is no refusal: that view's own run decides.
BOOL CMainDlg::RunSetupWizardFirstRun(BOOL* firstRun) {
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_adapterInfo.szClassKeyPath, KEY_READ) != ERROR_SUCCESS) {
    MessageBox("Fatal Error(3)! Utility is Terminated!!", "Error", MB_ICONINFORMATION);
    ExitUtility();
    return TRUE;
  }
  DWORD size = 0;
  if (key.Query("DomainSelected", nullptr, &size) == ERROR_SUCCESS) return TRUE;
  EndSetupWizard(g_pSetupWizard);  // one still open ends first
  BOOL superseded = FALSE;
  INT_PTR result = RunViewSetupWizard(0, &superseded);
  if (superseded) return FALSE;
  if (result != IDOK) {
    ExitUtility();
    return TRUE;
  }
  *firstRun = TRUE;
  g_bFirstRunDone = TRUE;
  m_bRunWizardAfterSetup = SetupHelpConnectYes() ? 1 : 0;
  return TRUE;
}

// "Country" into a terminated 5-byte buffer: a value of 4 bytes or more cannot run past it.
void CMainDlg::ReadCountry() {
  char country[5] = {};
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, m_adapterInfo.szClassKeyPath, KEY_READ) == ERROR_SUCCESS) {
    DWORD size = 4;
    DWORD type = 0;
    if (key.Query("Country", country, &size, &type) != ERROR_SUCCESS || type != REG_SZ) country[0] = '\0';
    country[4] = '\0';
  }
  if (lstrcmpiA(country, "GB") == 0) {
    m_bCheckAvailable = 0;
    PostMessage(WM_ENABLE_NOTIFICATION_MENU, 0, 0);
  } else {
    m_bCheckAvailable = 1;
    PostMessage(WM_ENABLE_NOTIFICATION_MENU, 1, 0);
  }
}

BOOL CMainDlg::ApplyWzcState(BOOL firstRun) {
  DWORD state = m_manager.GetWzcState();
  // A first run that gave the adapter to Windows while this utility manages it: the answer
  // is carried out here too, or it would be lost (and the connection wizard would follow
  // for an adapter the user handed to Windows). The adapter is Windows' from here; its
  // service may still be starting, so the state is not read back.
  BOOL applied = FALSE;
  if (firstRun && state == WLAN_UTILITY_MANAGES && SetupChoseWindows()) {
    ApplySetupChoice();
    applied = TRUE;
    state = WLAN_WINDOWS_MANAGES;
  }
  m_dwWzcState = state;
  if (state == WLAN_WINDOWS_MANAGES && m_nTabMode != TAB_MODE_TWO) {
    m_nTabMode = TAB_MODE_TWO;
    SetTwoTabs();
    if (g_bIsAdmin && !applied) {
      if (!firstRun) {
        BOOL superseded = FALSE;
        RunViewSetupWizard(1, &superseded);
        if (superseded) return FALSE;
        // The choice page alone does not show the help-connect page: its default Yes stands.
        m_bRunWizardAfterSetup = 1;
      }
      ApplySetupChoice();
    }
  } else if (state == WLAN_UTILITY_MANAGES && m_nTabMode != TAB_MODE_FOUR) {
    m_nTabMode = TAB_MODE_FOUR;
    SetFourTabs();
  }
  return TRUE;
}

void CMainDlg::LoadProfileList() {
  // The stored profiles and a fresh default one; the names that fit go into the combo.
  m_manager.ClearProfiles(m_nBandType);
  m_manager.LoadProfiles();
  _TAG_PROPERTY fresh;
  memset(&fresh, 0, sizeof(fresh));
  m_manager.InitDefaultProfile(&fresh, m_nBandType);
  m_manager.PutProfile(fresh, TRUE);
  m_manager.LoadCurrentProfile();
  CProfileArray* list = m_manager.GetProfileList();
  for (INT_PTR i = 0; i < list->GetSize(); ++i) {
    const char* name = (*list)[i].Head.szProfileName;
    if (strnlen(name, sizeof((*list)[i].Head.szProfileName)) <= kMaxComboProfileName) SettingsAddProfileName(name);
  }
  // The current profile becomes the applied one and is shown.
  memcpy(&g_appliedProfile, m_manager.GetCurrentProfile(), sizeof(g_appliedProfile));
  SettingsShowProfile(*m_manager.GetCurrentProfile());
  if (SettingsSaveEnabled()) SettingsSetProfileName(m_strEditedProfileName);
  SettingsUpdateKeyMasks();
  PagesRefreshData();
}

void OnAdapterListChanged(CAdapterInfoArray*, int, DWORD event, void* userData) {
  if (CMainDlg* dlg = static_cast<CMainDlg*>(userData)) dlg->HandleAdapterEvent(event);
}

void CMainDlg::HandleAdapterEvent(DWORD event) {
  int count = m_manager.GetAdapterCount();
  if (event == ADAPTER_EVENT_ARRIVAL && m_bRestartPending) {
    // The restarted adapter is back under its list text (without case). One that returns
    // under another text ends the wait by the time limit.
    BOOL back = FALSE;
    for (int i = 0; i < count; ++i) {
      _ADAPTERINFO info;
      if (m_manager.GetAdapterInfo(&info, i) && lstrcmpiA(info.szListText, m_adapterInfo.szListText) == 0) back = TRUE;
    }
    if (back) EndRestartPending();
    return;
  }
  if (event == ADAPTER_EVENT_ARRIVAL) {
    if (count == 1) AddTrayIcon(IDI_TRAY_NO_SIGNAL);
    FillAdapterCombos();
    if (m_bExited) return;
    if (m_manager.GetAdapterCount() == 0) {
      ExitUtility();
      return;
    }
    if (m_manager.GetAdapterCount() == 1 && !g_pSetupWizard) {
      NetworksStartScan();
      if (g_bFirstRunDone) SetTimer(TIMER_AFTER_FIRST_RUN, 3000);
    }
    return;
  }
  if (event == ADAPTER_EVENT_REMOVAL) {
    NetworksStopScanTimer();
    ResetIpState();
    if (!m_bRestartPending) {
      FillAdapterCombos();
      return;
    }
    KillTimer(TIMER_POLL);
    KillTimer(TIMER_START_POLLING);
    BOOL stillListed = FALSE;
    for (int i = 0; i < count; ++i) {
      _ADAPTERINFO info;
      if (m_manager.GetAdapterInfo(&info, i) && lstrcmpiA(info.szListText, m_adapterInfo.szListText) == 0)
        stillListed = TRUE;
    }
    if (!stillListed) {
      m_manager.Lib("WLanStopAuthentication", WLanStopAuthentication, m_manager.GetHandle());
      ShowValidatePopup(FALSE);
    }
  }
}

// What the restarted adapter's arrival does; also the way out when the restart failed or
// the adapter stayed away too long.
void CMainDlg::EndRestartPending() {
  KillTimer(TIMER_RESTART_WATCH);
  KillTimer(TIMER_RESTART_LIMIT);
  ShowValidatePopup(TRUE);
  FillAdapterCombos();
  m_bRestartPending = FALSE;
  if (g_bFirstRunDone) SetTimer(TIMER_AFTER_FIRST_RUN, 3000);
}

// Restarts the device on the manager's worker and watches for its result.
void CMainDlg::StartDeviceRestart() {
  m_manager.RestartAdapterAsync();
  WatchRestart();
}

// From here the restart has kRestartLimitMs to bring the adapter back.
void CMainDlg::WatchRestart() {
  SetTimer(TIMER_RESTART_WATCH, kRestartWatchMs);
  SetTimer(TIMER_RESTART_LIMIT, kRestartLimitMs);
}

// The worker has returned: a failed restart brings no arrival, so it ends the wait itself.
void CMainDlg::OnRestartWatchTimer() {
  if (!m_bRestartPending) {
    KillTimer(TIMER_RESTART_WATCH);
    return;
  }
  if (m_manager.IsRestartPending()) return;
  KillTimer(TIMER_RESTART_WATCH);
  if (m_manager.GetRestartResult() != WLAN_OK) EndRestartPending();
}

// The restarted adapter's arrival may have come and gone unnoticed (the adapter was not yet
// acceptable when its arrival was read): the adapters are read again here, as the arrival
// would have, so that a refill from an empty list does not leave the utility without window
// and tray icon while the adapter is back.
void CMainDlg::OnRestartLimitTimer() {
  KillTimer(TIMER_RESTART_LIMIT);
  if (!m_bRestartPending) return;
  if (m_manager.GetAdapterCount() == 0) {
    m_manager.Open(TRUE);
    m_manager.AddObserver(OnAdapterListChanged, this);  // reopening dropped the observers
  }
  EndRestartPending();
}
