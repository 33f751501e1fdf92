// The main dialog's status polling: the poll tick (timer 2), the status refresh that fills
// the strip, the tray icon and tip, the Statistics page and the Networks list, and the
// signal bars.
//
// A tick, in order: who manages the adapter (23 Windows, 24 the utility); while the utility
// manages an adapter that is not yet connected, every third tick re-applies the applied
// profile and does nothing else; the tab set follows a change of manager; then the refresh.
// A refresh changes a label only when its text differs, so a steady link repaints little.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/machine/change_stamp.h"
#include "platform/ui/controls/commctrl.h"
#include "platform/ui/input.h"
#include "utility/app/MainDlg.h"
#include "utility/app/StatusStripDlg.h"
#include "utility/app/UtilityApp.h"
#include "utility/pages/SiteSurveyPage.h"
#include "utility/pages/StatisticsPage.h"

#define DLG_LIB(Name, ...) m_manager.Lib(#Name, Name, ##__VA_ARGS__)

DWORD g_dwPollTicks = 0;
BOOL g_b80211nDisplay = FALSE;

namespace {

// The Networks page's survey list, its status text and the list's MAC column.
constexpr int kSurveyList = 1065;
constexpr int kSurveyStatus = 1070;
constexpr int kMacColumn = 5;
constexpr int kSsidLabelChars = 18;
// A link above 54 Mbit/s (in 100 bit/s) outside infrastructure mode can only be 802.11n.
constexpr DWORD kLegacyTopSpeed = 540000;

bool AllZero(const BYTE* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (b[i]) return false;
  return true;
}

CString BssidText(const BYTE bssid[6], bool clearLocalBit) {
  char text[20];
  snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", clearLocalBit ? bssid[0] & ~0x02 : bssid[0], bssid[1],
           bssid[2], bssid[3], bssid[4], bssid[5]);
  return text;
}

CString StatusText(const char* field, size_t size) { return CString(field, (int)strnlen(field, size)); }

// The list's row text in a column.
CString RowText(HWND list, int row, int column) {
  char buf[128] = {};
  LVITEMA item;
  memset(&item, 0, sizeof item);
  item.iSubItem = column;
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  SendMessageA(list, LVM_GETITEMTEXTA, row, (LPARAM)&item);
  return buf;
}

// Selects and focuses the row and scrolls so that the row five above it is at the top
// (the first row at most).
void SelectAndScroll(HWND list, int row) {
  LVITEMA item;
  memset(&item, 0, sizeof item);
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, row, (LPARAM)&item);
  int top = std::max(0, row - 5);
  RECT r = {LVIR_BOUNDS, 0, 0, 0};
  if (!SendMessageA(list, LVM_GETITEMRECT, 0, (LPARAM)&r)) return;
  int height = r.bottom - r.top;
  int current = (int)SendMessageA(list, LVM_GETTOPINDEX, 0, 0);
  if (height > 0 && top != current) SendMessageA(list, LVM_SCROLL, 0, (LPARAM)((top - current) * height));
}

int FindRow(HWND list, const CString& bssid, const CString& variant) {
  int count = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  for (int row = 0; row < count; ++row) {
    CString mac = RowText(list, row, kMacColumn);
    if (mac.CompareNoCase(bssid) == 0 || mac.CompareNoCase(variant) == 0) return row;
  }
  return -1;
}

}  // namespace

int JitterSignalLevel(int level) { return level == 8 ? 7 : level + 1; }

int CMainDlg::SignalToLevel(int signal) {
  static const struct { int from, level; } kSteps[] = {{84, 8}, {79, 7}, {74, 6}, {69, 5}, {64, 4}, {59, 3}, {56, 2}};
  for (const auto& s : kSteps)
    if (signal >= s.from) return s.level;
  return 1;
}

void CMainDlg::ShowSignalLevel(int level) {
  if (m_pStatusStrip) m_pStatusStrip->ShowSignal(STRIP_SIGNAL_SEGMENTS, level);
}

// ---- the tick ----

void CMainDlg::OnPollTimer() {
  // The tick's reads (who manages the adapter, the driver's requests, the status) look for
  // other processes' commits once, not once each; no machine lock is held meanwhile.
  sim::CMachineRequestScope tick;
  // Who manages the adapter now: Windows or this utility.
  DWORD state = m_manager.GetWzcState();
  // Not connected under the utility: every third tick hands the applied profile to the driver
  // again, and that tick does nothing else.
  if (!m_manager.WasConnected() && state == WLAN_UTILITY_MANAGES && g_dwPollTicks % 3 == 0 && g_bReapplyProfile == 1) {
    g_dwPollTicks = 0;
    m_manager.ApplyViaDriver(g_appliedProfile);
    ++g_dwPollTicks;
    return;
  }
  ++g_dwPollTicks;
  // A change of manager switches the tabs.
  ApplyManagerChange(state);
  // Read the adapter's status and show it.
  RefreshStatus();
}

void CMainDlg::ApplyManagerChange(DWORD state) {
  m_dwWzcState = state;
  if (state == WLAN_WINDOWS_MANAGES && m_nTabMode != TAB_MODE_TWO) {
    m_nTabMode = TAB_MODE_TWO;
    SetTwoTabs();
    DLG_LIB(WLanStopAuthentication, m_manager.GetHandle());
    if (g_bIsAdmin && !m_manager.IsControlUtilSet()) RunWindowsChoice();
  } else if (state == WLAN_UTILITY_MANAGES && m_nTabMode != TAB_MODE_FOUR) {
    m_nTabMode = TAB_MODE_FOUR;
    SetFourTabs();
    m_manager.ApplyViaDriver(g_appliedProfile);
  }
}

// The setup wizard at its Windows-choice page alone, with polling stopped and an open
// connection wizard hidden meanwhile.
void CMainDlg::RunWindowsChoice() {
  KillTimer(TIMER_POLL);
  KillTimer(TIMER_START_POLLING);
  CWnd* connect = ConnectionWizardWnd();
  if (connect && connect->m_hWnd) connect->ShowWindow(SW_HIDE);
  BOOL helpConnectYes = TRUE, choseUtility = FALSE;
  RunSetupWizard(TRUE, &helpConnectYes, &choseUtility);
  if (choseUtility) {
    SetTimer(TIMER_HAND_TO_UTILITY, 2000);
    if ((connect = ConnectionWizardWnd()) && connect->m_hWnd) connect->ShowWindow(SW_SHOW);
  } else {
    // Windows keeps the adapter (or the choice was not made): no connection wizard, and
    // the poll goes on so the utility notices when Windows gives the adapter back.
    EndConnectionWizard();
    SetTimer(TIMER_POLL, 1000);
  }
}

// Timer 15: the user chose this utility; the poll starts again after the hand-over.
void CMainDlg::OnHandToUtilityTimer() {
  m_manager.SetWzcEnabled(FALSE);
  SetTimer(TIMER_START_POLLING, 2500);
}

// Timer 17: the adapter arrived after the first-run wizard.
void CMainDlg::OnAfterFirstRunTimer() {
  g_bFirstRunDone = FALSE;
  if (m_manager.GetWzcState() == WLAN_WINDOWS_MANAGES) return;
  if (m_bRunWizardAfterSetup) RunConnectionWizard();
}

// ---- the refresh ----

void CMainDlg::RefreshStatus() {
  // The manager takes one machine view for the read, inside its library lock; none is held
  // here (a device restart holds the library lock while it writes the machine).
  if (_ADAPTER_STATUS* status = m_manager.GetStatus()) ShowStatus(status);
}

void CMainDlg::ShowStatus(_ADAPTER_STATUS* status) {
  m_pLastStatus = status;
  // A connection without a BSSID is none. Only a connected state is demoted: a missing
  // card or a radio that is off has no BSSID either, and must still say so.
  BOOL connected = status->dwConnectionState == CONN_STATE_1 || status->dwConnectionState == CONN_STATE_ASSOCIATED;
  if (connected && AllZero(status->bssid, sizeof status->bssid)) {
    status->dwConnectionState = CONN_STATE_IDLE_INFRA;
    connected = FALSE;
  }
  // The connected or the not-connected read-outs.
  if (connected)
    ShowConnected(status);
  else
    ShowNotConnected(status);
  // What is shown either way: the tray icon, the channel, the counters and the address.
  CString tip = m_strTrayTip;
  UpdateTrayIcon(tip, status->wSignalStrength);
  g_b80211nDisplay = status->dwWirelessMode == 6 || status->dwWirelessMode == 7;
  if (status->nChannel == 0) status->nChannel = 6;
  ShowChannel(status, connected, g_b80211nDisplay);
  if (m_pStatisticsPage) m_pStatisticsPage->UpdateCounters(status);
  m_strIp = StatusText(status->szIpAddress, sizeof status->szIpAddress);
  m_strPrevIp = m_strIp;
  m_reach.SetIpText((LPCTSTR)m_strIp);
  ShowInternetLabel();
  AboutSetIpText(" " + m_strIp);
}

void CMainDlg::ShowNotConnected(_ADAPTER_STATUS* status) {
  ResetIpState();
  if (m_pStatusStrip) {
    m_pStatusStrip->ShowPictures(STRIP_IMAGE_IDLE, STRIP_IMAGE_IDLE);
    m_pStatusStrip->SetValueTextColor(kStripNotConnectedText);
  }
  static const struct {
    DWORD state;
    UINT id;
    const char* text;
  } kStateTexts[] = {{CONN_STATE_NO_STATE_READ, 0, "No Cards are found"},
                     {CONN_STATE_IDLE_INFRA, IDS_STATE_SCANNING, "Scanning..."},
                     {CONN_STATE_IDLE_ADHOC, IDS_STATE_ASSOCIATING, "Associating..."},
                     {CONN_STATE_2, IDS_STATE_AUTHENTICATING, "Authenticating..."},
                     {CONN_STATE_RADIO_OFF, IDS_RADIO_OFF, "Radio is Off."}};
  if (CWnd* ssid = m_pStatusStrip ? m_pStatusStrip->GetDlgItem(IDC_STRIP_SSID) : nullptr)
    ssid->ModifyStyle(SS_NOPREFIX, SS_CENTERIMAGE);
  for (const auto& s : kStateTexts)
    if (s.state == status->dwConnectionState)
      SetStripText(IDC_STRIP_SSID, s.id ? LoadUtilityString(s.id, s.text) : CString(s.text));
  m_strTrayTip = m_strProductName + " : " + StatusText(status->szSsid, sizeof status->szSsid);
  // The meter's not-connected picture stands in every segment.
  if (m_pStatusStrip) m_pStatusStrip->ShowSignal(STRIP_SIGNAL_IDLE, kStripSegments);
  status->wSignalStrength = 0;
  status->wLinkQuality = 0;
}

void CMainDlg::ShowConnected(_ADAPTER_STATUS* status) {
  MarkNetworksRow(status);
  m_manager.SetWasConnected(TRUE);
  if (m_pStatusStrip) m_pStatusStrip->SetValueTextColor(kStripValueText);
  CString ssid = StatusText(status->szSsid, sizeof status->szSsid);
  CString shown = ssid.GetLength() > kSsidLabelChars ? ssid.Left(kSsidLabelChars) + "..." : ssid;
  if (CWnd* label = m_pStatusStrip ? m_pStatusStrip->GetDlgItem(IDC_STRIP_SSID) : nullptr)
    label->ModifyStyle(SS_CENTERIMAGE, SS_NOPREFIX);
  SetStripText(IDC_STRIP_SSID, shown + "\r\n(" + BssidText(status->bssid, false) + ")");
  const CUtilityApp* app = UtilityApp();
  DWORD language = app ? app->GetUiLanguage() : 0;
  if (language == 0) MessageBeep((UINT)-1);
  if (language == UI_LANGUAGE_JAPANESE) {
    m_strTrayTip.Format("%s %s %s %s", (LPCTSTR)m_strProductName,
                        (LPCTSTR)LoadUtilityString(IDS_TIP_BEFORE_NETWORK, ""), (LPCTSTR)ssid,
                        (LPCTSTR)LoadUtilityString(IDS_TIP_AFTER_NETWORK, ""));
  } else {
    m_strTrayTip.Format(LoadUtilityString(IDS_TIP_CONNECTED, "%s is connected to %s"), (LPCTSTR)m_strProductName,
                        (LPCTSTR)ssid);
  }
  int mode = STRIP_IMAGE_INFRA;
  if ((status->dwNetworkMode & 0xFF) != 1) {
    status->wSignalStrength = 100;
    status->wLinkQuality = 100;
    mode = STRIP_IMAGE_ADHOC;
  }
  int level = SignalToLevel(status->wSignalStrength);
  if (m_nSignalRepeat > 2) {
    ShowSignalLevel(JitterSignalLevel(level));
    m_nSignalRepeat = 0;
  } else {
    ShowSignalLevel(level);
  }
  if (level == m_nPrevSignalLevel) {
    ++m_nSignalRepeat;
  } else {
    m_nSignalRepeat = 0;
    m_nPrevSignalLevel = level;
  }
  BOOL secured = status->dwEncryptionStatus != 0 && status->dwEncryptionStatus != 2;
  SetStripText(IDC_STRIP_SECURITY_TEXT, secured ? "WEP" : "Security Off");
  if (m_pStatusStrip) m_pStatusStrip->ShowPictures(mode, secured ? STRIP_IMAGE_SECURED : STRIP_IMAGE_OPEN);
}

void CMainDlg::ShowChannel(const _ADAPTER_STATUS* status, BOOL connected, BOOL htDisplay) {
  CString text;
  int channel = status->nChannel;
  if (!connected) {
    text.Format("%d", channel > 11 ? channel % 11 : channel);
  } else if (!htDisplay) {
    text.Format("%d", channel);
  } else {
    const _CHANSPEC_INFO& cs = status->chanspec;
    int control = (int)cs.controlChannel;
    int centre = (int)cs.channel;
    if (control == -1)
      text.Format("%d", centre);
    else
      text.Format("%d,%d", control, control > centre ? centre - 2 : centre + 2);
  }
  text.TrimLeft();
  SetStripText(IDC_STRIP_CHANNEL, text);
}

void CMainDlg::ShowInternetLabel() {
  CString text;
  if (m_reach.IsReachable() && m_reach.IsCheckEnabled()) {
    text = LoadUtilityString(IDS_INTERNET_CONNECTED, "Connected to Internet");
  } else if (m_strIp.IsEmpty() || m_strIp.CompareNoCase("0.0.0.0") == 0) {
    m_nAddressTicks = 0;
    text = "- . - . - . -";
  } else {
    ++m_nAddressTicks;
    text = m_strIp;
    if (m_nAddressTicks > 5) {
      _IP_BLOCK ip;
      memset(&ip, 0, sizeof ip);
      // Settings that cannot be read count as not DHCP.
      BOOL dhcp = DLG_LIB(WLanGetTcpIpSettings, m_manager.GetHandle(), &ip) == WLAN_OK && ip.dwAutoDhcp;
      if (dhcp)
        text = m_bCheckAvailable ? LoadUtilityString(IDS_ROUTER_CONNECTED, "Connected to Router") : " " + m_strIp;
    }
    if (m_nAddressTicks == 10) m_reach.RequestCheck();
  }
  SetStripText(IDC_STRIP_INTERNET, text);
}

void CMainDlg::SetStripText(int id, const CString& text) {
  CWnd* label = m_pStatusStrip && m_pStatusStrip->m_hWnd ? m_pStatusStrip->GetDlgItem(id) : nullptr;
  if (!label) return;
  if (id == IDC_STRIP_INTERNET) {
    m_pStatusStrip->SetInternetText(text);
    return;
  }
  CString now;
  label->GetWindowText(now);
  if (now != text) label->SetWindowText(text);
}

// ---- the Networks list ----

// The connected refresh marks the associated network's row once the survey is complete,
// and appends it when the survey missed it.
void CMainDlg::MarkNetworksRow(const _ADAPTER_STATUS* status) {
  CWnd* page = Page(PAGE_NETWORKS);
  if (!page || !page->m_hWnd) return;
  CString surveyState;
  page->GetDlgItemText(kSurveyStatus, surveyState);
  if (surveyState != LoadUtilityString(IDS_SCAN_COMPLETED, "<<< Scan Completed >>>")) return;
  HWND list = ::GetDlgItem(page->m_hWnd, kSurveyList);
  if (!list) return;
  CString bssid = BssidText(status->bssid, false), variant = BssidText(status->bssid, true);
  int row = FindRow(list, bssid, variant);
  if (row >= 0) {
    if (!m_manager.WasConnected()) SelectAndScroll(list, row);
    return;
  }
  BOOL infrastructure = (status->dwNetworkMode & 0xFF) == 1;
  BOOL beyondLegacy = status->dwLinkSpeed > kLegacyTopSpeed && !infrastructure;
  BYTE rates[20] = {};
  CString band = LoadUtilityString(IDS_MODE_MARK_G, "(G)");
  if (m_manager.QueryRateSet(rates, sizeof rates) == WLAN_OK) {
    DWORD count = 0;
    memcpy(&count, rates, sizeof count);
    int top = 0;
    for (DWORD i = 0; i < std::min<DWORD>(count, sizeof rates - sizeof count); ++i)
      top = std::max(top, rates[sizeof count + i] & 0x7F);
    if (top <= 22) band = LoadUtilityString(IDS_MODE_MARK_B, "(B)");
  }
  CString channel;
  if (status->dwWirelessMode == 7 && status->chanspec.nActive) {
    channel.Format("%d  %s", (int)status->chanspec.controlChannel, (LPCTSTR)LoadUtilityString(IDS_MODE_MARK_N, "(N)"));
  } else {
    if (beyondLegacy) band = LoadUtilityString(IDS_MODE_MARK_N, "(N)");
    channel.Format("%d  %s", status->nChannel, (LPCTSTR)band);
  }
  CString none = LoadUtilityString(IDS_SECURITY_NONE, "none");
  CString security;
  if (status->dwEncryptionStatus == 0 || status->dwEncryptionStatus == 2) {
    security = none;
  } else {
    security = StatusText(status->szSecurityName, sizeof status->szSecurityName);
    if (security == none) security = LoadUtilityString(IDS_SECURITY_WEP, "WEP");
  }
  CString signal;
  signal.Format("%d %%", status->wSignalStrength);
  BOOL nFlag = status->chanspec.nActive || beyondLegacy;
  const CString texts[] = {StatusText(status->szSsid, sizeof status->szSsid),
                           nFlag ? "N" : "",
                           channel,
                           security,
                           signal,
                           bssid,
                           infrastructure ? LoadUtilityString(IDS_MODE_ACCESS_POINT, "Access Point")
                                          : LoadUtilityString(IDS_MODE_ADHOC, "Ad-Hoc")};
  int image = status->dwConnectionState == CONN_STATE_1 ? 0 : 1;
  // Through the page's list, so the row sorts and frees as the survey's own rows do.
  if (!m_pNetworksPage) return;
  CStringArray cells;
  for (const CString& t : texts) cells.Add(t);
  row = m_pNetworksPage->NetworkList().AddItem(image, cells);
  if (row < 0) return;
  SelectAndScroll(list, row);
  m_pNetworksPage->FitLastColumn();
}

// Called by the Networks page after it refilled its list.
int CMainDlg::SelectAssociatedRow() {
  CWnd* page = Page(PAGE_NETWORKS);
  HWND list = page && page->m_hWnd ? ::GetDlgItem(page->m_hWnd, kSurveyList) : nullptr;
  if (!list) return 0;
  const _ADAPTER_STATUS* status = m_pLastStatus;
  BOOL connected =
      status && (status->dwConnectionState == CONN_STATE_1 || status->dwConnectionState == CONN_STATE_ASSOCIATED);
  if (connected) {
    int row = FindRow(list, BssidText(status->bssid, false), BssidText(status->bssid, true));
    if (row >= 0) {
      SelectAndScroll(list, row);
      return 1;
    }
  }
  // No associated row: every row is marked at once, which a single-selection list turns
  // into one selected row.
  LVITEMA item;
  memset(&item, 0, sizeof item);
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&item);
  return 0;
}
