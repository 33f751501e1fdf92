/*
 * Runs a timed site survey and turns a chosen network into a profile. StartScan clears the list,
 * starts a BSSID list scan and a timer that steps a progress bar. At every kSurveyRefreshEvery-th
 * step RefreshNetworkList reads and parses the vendor scan results, appends rows whose BSSID is
 * not yet listed, and feeds new names to the Settings page's SSID combo with the security kind and
 * ad hoc flag as item data. Connecting reads the selected row's texts back through
 * FillProfileFromSurveyRow, shows the profile on the Settings page and applies it at once for open
 * networks. m_hRefreshEvent gates refreshes, and once it is closed they do nothing.
 */
#include "utility/pages/SiteSurveyPage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include "platform/base/text.h"
#include "utility/common/UiLanguage.h"
#include "utility/common/UtilityGlobals.h"
#include "utility/common/UtilityString.h"
#include "utility/pages/AdapterChoice.h"
#include "utility/pages/PageLogo.h"
#include "utility/pages/SettingsPage.h"
#include "wlanlib/adapter/OsKindRules.h"

namespace {

// Each entry is a title and a column width, for seven columns in list order.
const char kColumnsFormat[] = "%s,150;%s,30;%s,60;%s,73;%s,52;%s,85;%s,40";
const char kColumnsFormatJapanese[] = "%s,120;%s,40;%s,60;%s,60;%s,55;%s,95;%s,55";
// These are the fixed widths of every column but the last; FitLastColumn applies them in Japanese.
const int kJapaneseColumnWidths[SURVEY_COLUMNS - 1] = {141, 31, 71, 74, 43, 133};
constexpr int kLastColumnMinimum = 80;
// A cell's text starts this far inside the cell; the last column keeps as much after it.
constexpr int kCellTextInset = 3;
// The row images.
constexpr int kImageWidth = 16;
constexpr int kImageHeight = 18;
// How long destruction waits for a refresh in progress.
constexpr DWORD kRefreshWaitMs = 100;

const char* const kColumnFallbacks[SURVEY_COLUMNS] = {"Network Name  (SSID)", "N",   "Channel", "Security", "Signal",
                                                      "MAC Address",          "Mode"};

}  // namespace

// The match is on the texts the list shows. The mode is compared with the same loaded Ad-Hoc
// string that m_modeTexts holds, so it still matches when translated. A channel text without
// "(A)", "(B)" or "(G)" leaves the default profile's band unchanged.
void FillProfileFromSurveyRow(_TAG_PROPERTY* p, const CString& ssidText, const CString& channelText,
                              const CString& securityText, const CString& modeText) {
  memset(p->Head.szESSID, 0, sizeof(p->Head.szESSID));
  SafeCopy(p->Head.szESSID, 33, SingleAmpersands(ssidText));  // 802.11 names are at most 32 bytes
  if (modeText.CompareNoCase(LoadUtilityString(IDS_MODE_ADHOC, "Ad-Hoc")) == 0) {
    p->Head.wNetworkType = 0;
    if (channelText.Find("(A)") >= 0)
      p->Adv.Block.dwAdHocBand = 1;
    else if (channelText.Find("(B)") >= 0 || channelText.Find("(G)") >= 0)
      p->Adv.Block.dwAdHocBand = 0;
  } else {
    p->Head.wNetworkType = 1;
  }
  p->Head.wChannel = 0;
  p->Adv.Block.dwAdHocChannel = 0;
  // Any security text other than "none" or "WEP" counts as the WPA family. "WPA-PSK" or "WPA"
  // gives authentication 4 and encryption 4; any other text, such as "WPA2-PSK", gives 7 and 6.
  if (securityText.CompareNoCase("none") == 0) {
    p->Wep.wWepUse = 0;
    p->Adv.dwSecurityUse = SECURITY_USE_NONE;
  } else if (securityText.CompareNoCase("WEP") == 0) {
    p->Wep.wWepUse = 1;
    p->Adv.dwSecurityUse = SECURITY_USE_WEP;
  } else {
    BOOL wpa = securityText.CompareNoCase("WPA-PSK") == 0 || securityText.CompareNoCase("WPA") == 0;
    p->Adv.dwSecurityUse = SECURITY_USE_WPA_PSK;
    p->Sec.dwPassphraseEnable = 1;
    memset(p->Sec.szWpaPassphrase, 0, sizeof(p->Sec.szWpaPassphrase));
    p->Sec.dwAuthFun = AUTHFUN_PASSPHRASE;
    p->Adv.Block.dwAuthenticationType = wpa ? 4 : 7;
    p->Adv.Block.dwEncryptionType = wpa ? 4 : 6;
  }
  SafeCopy(p->Head.szProfileName, sizeof(p->Head.szProfileName), kNullProfileName);
}

BEGIN_MESSAGE_MAP(CSiteSurveyPage, CSkinDialog)
  ON_WM_ERASEBKGND()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_CBN_SELCHANGE(IDC_SURVEY_ADAPTER, OnAdapterChoice)
  ON_NOTIFY(NM_CUSTOMDRAW, IDC_SURVEY_LIST, OnListCustomDraw)
  ON_NOTIFY(NM_DBLCLK, IDC_SURVEY_LIST, OnListDoubleClick)
END_MESSAGE_MAP()

CSiteSurveyPage::CSiteSurveyPage(CWnd* parent, CPageHost* host)
    : CSkinDialog(IDD_NETWORKS_PAGE, parent), m_pHost(host) {
  // The event is auto-reset and created signaled. RefreshNetworkList signals it when a refresh
  // finishes, and CloseRefreshEvent waits on it.
  m_hRefreshEvent = CreateEventA(nullptr, FALSE, TRUE, nullptr);
}

CSiteSurveyPage::~CSiteSurveyPage() { CloseRefreshEvent(); }

// After this, refreshes do nothing.
void CSiteSurveyPage::CloseRefreshEvent() {
  // OnDestroy and the destructor both call this; the null check makes the second call do nothing.
  if (!m_hRefreshEvent) return;
  WaitForSingleObject(m_hRefreshEvent, kRefreshWaitMs);
  CloseHandle(m_hRefreshEvent);
  m_hRefreshEvent = nullptr;
}

CSettingsPage* CSiteSurveyPage::SettingsPage() const { return m_pHost ? m_pHost->GetSettingsPage() : nullptr; }

DWORD CSiteSurveyPage::UiLanguage() const { return m_pHost ? m_pHost->GetUiLanguage() : UI_LANGUAGE_NONE; }

BOOL CSiteSurveyPage::IsJapanese() const { return UiLanguage() == UI_LANGUAGE_JAPANESE; }

BOOL CSiteSurveyPage::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  m_cbAdapter.SubclassDlgItem(IDC_SURVEY_ADAPTER, this);
  m_list.SubclassDlgItem(IDC_SURVEY_LIST, this);
  m_progress.SubclassDlgItem(IDC_SURVEY_PROGRESS, this);
  m_progress.SetRange(0, kSurveySteps);
  m_progress.SetStep(1);
  if (UiLanguage() == 0) MessageBeep((UINT)-1);

  // The list's font: the UI font as a point font in Japanese, and 11 points on screens
  // above 96 pixels per inch.
  if (const LOGFONTA* uiFont = m_pHost ? m_pHost->GetUiFont() : nullptr) {
    LOGFONTA lf = *uiFont;
    CClientDC dc(this);
    if (IsJapanese()) {
      m_listFont.CreatePointFontIndirect(&lf);
    } else if (dc.GetDeviceCaps(LOGPIXELSY) > 96) {
      // CreatePointFontIndirect reads lfHeight in tenths of a point.
      lf.lfHeight = -110;
      m_listFont.CreatePointFontIndirect(&lf);
    }
    if (m_listFont.GetSafeHandle()) m_list.SetFont(&m_listFont);
  }
  // 96 tenths gives a 9.6-point face used for every cell in DrawRow and for measuring in
  // ModeTextRoom.
  m_cellFont.CreatePointFont(96, "Arial");

  CString titles[SURVEY_COLUMNS];
  for (int i = 0; i < SURVEY_COLUMNS; ++i)
    titles[i] = LoadUtilityString(IDS_SURVEY_COLUMN_FIRST + i, kColumnFallbacks[i]);
  CString columns;
  columns.Format(IsJapanese() ? kColumnsFormatJapanese : kColumnsFormat, titles[0].GetString(), titles[1].GetString(),
                 titles[2].GetString(), titles[3].GetString(), titles[4].GetString(), titles[5].GetString(),
                 titles[6].GetString());
  m_list.SetColumns(columns);
  m_list.WidenForTitles();
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  // The order of adding gives the ad hoc icon index 0 and the access point icon index 1.
  m_images.Create(kImageWidth, kImageHeight, ILC_COLOR24 | ILC_MASK, 2, 0);
  // Pictures are the program's own: a resource bundle carries none.
  for (int icon : {IDI_NETWORK_ADHOC, IDI_NETWORK_AP})
    m_images.Add(LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCE(icon)));
  m_list.SetImageList(&m_images, LVSIL_SMALL);
  m_list.OwnerDrawHeader();

  // AddRow fills the Mode column from these by row mode.
  m_modeTexts[SURVEY_MODE_ADHOC] = LoadUtilityString(IDS_MODE_ADHOC, "Ad-Hoc");
  m_modeTexts[SURVEY_MODE_ACCESS_POINT] = LoadUtilityString(IDS_MODE_ACCESS_POINT, "Access Point");
  m_modeTexts[SURVEY_MODE_AUTO] = LoadUtilityString(IDS_MODE_AUTO, "Auto");
  SetCollapseHeight(g_nHelpAreaHeight);
  return TRUE;
}

// ---- the survey ----

void CSiteSurveyPage::StartScan() {
  m_list.SetSortColumn(SURVEY_COL_SSID, TRUE);
  EnableControls(FALSE);
  m_list.DeleteAllItems();
  // Controls stay disabled until the timer's final refresh.
  m_list.RestoreColumnWidths();
  if (g_pAdapterManager) g_pAdapterManager->StartBssidListScan();
  // The SSID combo is emptied for fresh results, but its edit text is put back so a typed name
  // survives.
  if (CSettingsPage* settings = SettingsPage()) {
    CComboBox& ssids = settings->SsidCombo();
    CString text;
    ssids.GetWindowText(text);
    ssids.ResetContent();
    ssids.SetWindowText(text);
  }
  SetTimer(TIMER_SURVEY, kSurveyStepMs, nullptr);
  m_bScanning = TRUE;
  SetDlgItemText(IDC_SURVEY_STATUS, LoadUtilityString(IDS_SCANNING, "<<< Scanning >>>"));
  m_progress.SetPos(0);
}

void CSiteSurveyPage::StopScanTimer() {
  KillTimer(TIMER_SURVEY);
  m_bScanning = FALSE;
}

void CSiteSurveyPage::OnTimer(UINT_PTR id) {
  if (id != TIMER_SURVEY) return;
  // The position doubles as the tick count: each tick refreshes at multiples of
  // kSurveyRefreshEvery and advances by one. At kSurveySteps the status reads completed and the
  // timer stops, leaving the bar full.
  int p = m_progress.GetPos();
  if (p > 0 && p % kSurveyRefreshEvery == 0) {
    RefreshNetworkList();
    if (p % kSurveySteps == 0) EnableControls(TRUE);
  }
  if (p == kSurveySteps) {
    SetDlgItemText(IDC_SURVEY_STATUS, LoadUtilityString(IDS_SCAN_COMPLETED, "<<< Scan Completed >>>"));
    StopScanTimer();
  } else {
    m_progress.SetPos(p + 1);
  }
}

CString CSiteSurveyPage::GetStatusText() const {
  CString text;
  GetDlgItemText(IDC_SURVEY_STATUS, text);
  return text;
}

// The vendor scan's results, scanning again while the adapter has none ready or none with an
// entry; null when it never had a buffer.
BYTE* CSiteSurveyPage::ReadScanResults() {
  // Up to kSurveyRescans extra scans run while no buffer comes back, then up to kSurveyRescans
  // more while the buffer holds no entries. The result can still be an empty buffer.
  CAdapterManager* m = g_pAdapterManager;
  if (!m) return nullptr;
  m->StartVendorScan();
  BYTE* buffer = m->GetVendorScanResults();
  for (int i = 0; i < kSurveyRescans && !buffer; ++i) {
    m->StartVendorScan();
    buffer = m->GetVendorScanResults();
  }
  for (int i = 0; i < kSurveyRescans && buffer && ScanEntryCount(buffer, MGR_VENDOR_SCAN_SIZE) == 0; ++i) {
    m->StartVendorScan();
    buffer = m->GetVendorScanResults();
  }
  return buffer;
}

void CSiteSurveyPage::RefreshNetworkList() {
  if (!m_hRefreshEvent) return;
  // The mask is cleared first, so a failed read leaves no stale hidden networks.
  m_dwHiddenMask = 0;
  m_pScanBuffer = ReadScanResults();
  if (!m_pScanBuffer) return;
  _SURVEY_RESULT survey = ParseScanBuffer(m_pScanBuffer, MGR_VENDOR_SCAN_SIZE);
  // The mask covers every hidden network of this buffer, listed already or not, so the
  // survey's last refresh still tells the wizard what hides around.
  m_dwHiddenMask = survey.dwHiddenMask;
  // The listed BSSIDs are read once: a refresh meets every earlier row again.
  std::set<std::string> listed;
  for (int i = 0; i < m_list.GetItemCount(); ++i) listed.insert(m_list.GetItemText(i, SURVEY_COL_BSSID).Str());
  // So are the Settings page's network names.
  CSettingsPage* settings = SettingsPage();
  std::optional<CFilterComboNames> ssids;
  if (settings) ssids.emplace(settings->SsidCombo());
  for (const _SURVEY_ROW& row : survey.rows) {
    // A BSSID already in the set, from an earlier row or from this same buffer, is skipped.
    if (!listed.insert(row.bssidText.Str()).second) continue;
    if (row.bHighThroughput) PrintHighThroughput(row);
    if (settings) AddToSettingsSsids(row, settings->SsidCombo(), &*ssids);
    AddRow(row);
  }
  FitLastColumn();
  // New rows are appended unsorted, so the sort and the host's reselection of the associated row
  // come after all of them.
  m_list.SortByColumn(SURVEY_COL_SSID, TRUE);
  if (m_pHost) m_pHost->SelectAssociatedRow();
  SetEvent(m_hRefreshEvent);
}

// The one diagnostic output of the utility.
void CSiteSurveyPage::PrintHighThroughput(const _SURVEY_ROW& row) const {
  printf("802.11N Capable:\n\tChanspec: 0x%x\n\t802.11N Capabilities: %s", (unsigned)row.dwChanspec,
         (row.dwNCapabilities & 0x2) ? "40Mhz " : "");
  fflush(stdout);
}

void CSiteSurveyPage::AddToSettingsSsids(const _SURVEY_ROW& row, CFilterCombo& combo, CFilterComboNames* names) {
  // A name is recorded only after AddString succeeds. The item data ORs the security kind with
  // SSID_ITEM_ADHOC for ad hoc rows, which OnSsidSelChange splits back apart.
  if (names->Contains(row.ssid)) return;
  int index = combo.AddString(row.ssid);
  if (index < 0) return;
  names->Add(row.ssid);
  combo.SetItemData(index, row.dwSecurityKind | (row.nMode == SURVEY_MODE_ADHOC ? SSID_ITEM_ADHOC : 0));
}

void CSiteSurveyPage::AddRow(const _SURVEY_ROW& row) {
  CString signal;
  signal.Format("%d %%", row.nSignal);
  int image = row.nMode == SURVEY_MODE_ADHOC ? SURVEY_IMAGE_ADHOC : SURVEY_IMAGE_ACCESS_POINT;
  CStringArray texts;
  // The texts follow the column order: SSID, "N" for high throughput, channel, security, signal
  // such as "73 %", BSSID and mode.
  for (const CString& t :
       {row.ssidText, CString(row.bHighThroughput ? "N" : ""), row.channelText,
        CString(SecurityKindText(row.dwSecurityKind)), signal, row.bssidText, m_modeTexts[row.nMode]})
    texts.Add(t);
  m_list.AddItem(image, texts);
}

void CSiteSurveyPage::EnableControls(BOOL enable) {
  m_list.EnableWindow(enable);
  for (int id : {IDC_SURVEY_CONNECT, IDC_SURVEY_SCAN})
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(enable);
}

void CSiteSurveyPage::FitLastColumn() {
  if (UiLanguage() == 0) MessageBeep((UINT)-1);
  if (IsJapanese()) {
    for (int i = 0; i < SURVEY_COLUMNS - 1; ++i) m_list.SetColumnWidth(i, kJapaneseColumnWidths[i]);
    m_list.SetColumnWidth(SURVEY_COL_MODE, kLastColumnMinimum);
    return;
  }
  // The last column takes the client width left after the others, or kLastColumnMinimum when
  // nothing is left, and never less than the widest mode text. For example, client 500 and others
  // 450 leave 50, but a measured 76 wins.
  CRect client;
  m_list.GetClientRect(&client);
  int used = 0;
  for (int i = 0; i < SURVEY_COLUMNS - 1; ++i) used += m_list.GetColumnWidth(i);
  int rest = client.Width() - used;
  int width = rest > 0 ? rest : kLastColumnMinimum;
  m_list.SetColumnWidth(SURVEY_COL_MODE, std::max(width, ModeTextRoom()));
}

// The cells are drawn in a larger font than the list's, so the room "Access Point" needs is
// measured in the cells' own.
int CSiteSurveyPage::ModeTextRoom() {
  CClientDC dc(&m_list);
  CFont* old = dc.SelectObject(&m_cellFont);
  int widest = 0;
  for (int i = 0; i < m_list.GetItemCount(); ++i)
    widest = std::max(widest, (int)dc.GetTextExtent(m_list.GetItemText(i, SURVEY_COL_MODE)).cx);
  dc.SelectObject(old);
  // An empty list gives 0, so std::max keeps the computed width. Otherwise the inset is added on
  // both sides of the widest text.
  return widest ? widest + 2 * kCellTextInset : 0;
}

void CSiteSurveyPage::LoadHelpFile(const char* path) {
  m_help.Load(this, IDC_SURVEY_HELP_HOST, IDC_SURVEY_HELP_PANE, path);
}

// ---- connecting ----

void CSiteSurveyPage::ClickConnect() {
  // The Settings page must exist as a tab, since the profile is shown there.
  if (!m_pHost || !g_pAdapterManager || !m_pHost->HasFourTabs()) return;
  int row = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) return;
  CAdapterManager* m = g_pAdapterManager;
  m->InitDefaultProfile(&g_appliedProfile, m_nBandType);
  FillProfileFromSurveyRow(&g_appliedProfile, m_list.GetItemText(row, SURVEY_COL_SSID),
                           m_list.GetItemText(row, SURVEY_COL_CHANNEL), m_list.GetItemText(row, SURVEY_COL_SECURITY),
                           m_list.GetItemText(row, SURVEY_COL_MODE));
  CSettingsPage* settings = SettingsPage();
  if (settings) {
    // The working profile is replaced before it is shown, so Settings edits start from the
    // surveyed network.
    settings->WorkingProfile() = g_appliedProfile;
    settings->MarkDirty();
  }
  DWORD security = g_appliedProfile.Adv.dwSecurityUse;
  if (settings) settings->ShowProfile(g_appliedProfile);
  m_pHost->SelectSettingsTab(0);
  // Secured networks need a key first, so the user goes to the matching passphrase field. Open
  // ones are stored, saved and applied right away, with a restart flagged when the OS rules say
  // applying restarts the device.
  if (security != SECURITY_USE_NONE) {
    int keyField = security == SECURITY_USE_WPA_PSK ? IDC_WPA_PASSPHRASE : IDC_WEP_PASSPHRASE;
    if (settings)
      if (CWnd* field = settings->GetDlgItem(keyField)) settings->GotoDlgCtrl(field);
  } else {
    if (ApplyRestartsDevice(m->GetOsKind(), m->IsAdmin())) m_pHost->SetRestartPending(TRUE);
    m->PutProfile(g_appliedProfile, TRUE);
    m->SaveProfiles();
    m->ApplyProfile(g_appliedProfile);
  }
  if (settings) settings->UpdateKeyMasks();
}

void CSiteSurveyPage::OnListDoubleClick(NMHDR*, LRESULT* result) {
  ClickConnect();
  *result = 0;
}

void CSiteSurveyPage::OnAdapterChoice() { OnPageAdapterChoice(m_pHost, this, IDC_SURVEY_ADAPTER, TRUE); }

BOOL CSiteSurveyPage::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  PaintPageLogo(m_pHost, this, dc, 1119);
  return TRUE;
}

void CSiteSurveyPage::OnDestroy() {
  // The timer stops before the event closes, so no further tick starts a refresh.
  StopScanTimer();
  CloseRefreshEvent();
  CSkinDialog::OnDestroy();
}

// ---- drawing the list: every cell by the page ----

void CSiteSurveyPage::OnListCustomDraw(NMHDR* nm, LRESULT* result) {
  NMLVCUSTOMDRAW* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(nm);
  *result = CDRF_DODEFAULT;
  // Prepaint asks for per-item notices. Each item is then drawn whole by DrawRow, and the list's
  // own drawing is skipped.
  if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
    *result = CDRF_NOTIFYITEMDRAW;
  } else if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
    DrawRow(cd);
    *result = CDRF_SKIPDEFAULT;
  }
}

void CSiteSurveyPage::DrawRow(NMLVCUSTOMDRAW* cd) {
  int item = (int)cd->nmcd.dwItemSpec;
  CDC* dc = CDC::FromHandle(cd->nmcd.hdc);
  BOOL selected = (m_list.GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED) != 0;
  BOOL focused = ::GetFocus() == m_list.m_hWnd;
  COLORREF back = GetSysColor(COLOR_WINDOW), text = GetSysColor(COLOR_BTNTEXT);
  // Highlight colours apply only while the list has focus; an unfocused selection gets the
  // button-face background.
  if (selected && focused) {
    back = GetSysColor(COLOR_HIGHLIGHT);
    text = GetSysColor(COLOR_HIGHLIGHTTEXT);
  } else if (selected) {
    back = GetSysColor(COLOR_BTNFACE);
  }

  // Column 0 starts with the row's image; the cells follow one another by column width.
  CRect bounds;
  m_list.GetItemRect(item, &bounds, LVIR_BOUNDS);
  // The icon strip is always painted in window colour. The image appears only while the list is
  // enabled, blended 25% when selected and focused.
  CRect icon(bounds.left, bounds.top, bounds.left + kImageWidth + 2, bounds.bottom);
  dc->FillSolidRect(&icon, GetSysColor(COLOR_WINDOW));
  if (m_list.IsWindowEnabled()) {
    LVITEMA it = {};
    it.mask = LVIF_IMAGE;
    it.iItem = item;
    m_list.GetItem(&it);
    int y = icon.top + (icon.Height() - kImageHeight) / 2;
    m_images.Draw(dc->GetSafeHdc(), it.iImage, CPoint(icon.left + 1, y),
                  ILD_TRANSPARENT | (selected && focused ? ILD_BLEND25 : 0));
  }

  CFont* old = dc->SelectObject(&m_cellFont);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(text);
  int x = bounds.left;
  for (int col = 0; col < SURVEY_COLUMNS; ++col) {
    int width = m_list.GetColumnWidth(col);
    // Column 0's cell starts after the icon strip, and each later cell starts where the previous
    // width ended. For example, widths 150 and 30 put column 1 at 150 to 180 from the row's left.
    CRect cell(col == 0 ? icon.right : x, bounds.top, x + width, bounds.bottom);
    dc->FillSolidRect(&cell, back);
    // The text sits kCellTextInset in from the left, 1 pixel below the top and 2 above the bottom.
    CRect inset(cell.left + kCellTextInset, cell.top + 1, cell.right, cell.bottom - 2);
    dc->DrawText(m_list.GetItemText(item, col), &inset, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    x += width;
  }
  dc->SelectObject(old);
}
