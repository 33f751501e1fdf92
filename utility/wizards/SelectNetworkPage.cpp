// CSelectNetworkPage (see SelectNetworkPage.h).
#include "utility/wizards/SelectNetworkPage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/mfc/cdc.h"
#include "utility/wizards/ConnectPages.h"
#include "utility/wizards/ConnectWizard.h"
#include "utility/wizards/ProfilePages.h"
#include "utility/wizards/WizardHost.h"
#include "utility/wizards/WizardIds.h"
#include "utility/wizards/WizardProfile.h"

namespace {
// Columns of the Networks page's list that the rows come from.
constexpr int kSurveySsid = 0;
constexpr int kSurveySecurity = 3;
constexpr int kSurveySignal = 4;
constexpr int kSurveyMode = 6;
// Starting pixel widths of this page's SSID and Signal columns. FitColumns later widens one of
// them to fill the list.
constexpr int kSsidWidth = 145;
constexpr int kSignalWidth = 57;
constexpr UINT kCountdownTimer = 4;
constexpr UINT kFillTimer = 1;
}  // namespace

BEGIN_MESSAGE_MAP(CSelectNetworkPage, CWizardPage)
  ON_WM_TIMER()
  ON_NOTIFY(NM_CUSTOMDRAW, IDC_NETWORK_LIST, OnCustomDraw)
  ON_NOTIFY(NM_DBLCLK, IDC_NETWORK_LIST, OnDblClick)
  ON_BN_CLICKED(IDC_RESCAN, OnRescanButton)
END_MESSAGE_MAP()

CSelectNetworkPage::CSelectNetworkPage(CWnd* parent) : CWizardPage(IDD_SELECT_NETWORK, parent) {
  // This is the wizard's first page. Its scan is started from OnInitDialog rather than from
  // OnEnterPage.
  m_bFirstPage = 1;
  m_nStep = 1;
}

CSelectNetworkPage::~CSelectNetworkPage() {
  // The popup is created by Rescan and owned by this page. Its window is destroyed before the
  // object is deleted.
  if (m_pPleaseWait) {
    if (m_pPleaseWait->m_hWnd) m_pPleaseWait->DestroyWindow();
    delete m_pPleaseWait;
  }
}

BOOL CSelectNetworkPage::OnInitDialog() {
  CWizardPage::OnInitDialog();
  m_list.SubclassDlgItem(IDC_NETWORK_LIST, this);
  // The status font copies the label's current font, bold and in Arial. If the label has no font,
  // the zeroed LOGFONT keeps the default height.
  LOGFONTA lf{};
  CWnd* status = GetDlgItem(IDC_SCAN_STATUS);
  if (CFont* font = status->GetFont()) font->GetLogFont(&lf);
  lf.lfWeight = FW_BOLD;
  lstrcpynA(lf.lfFaceName, "Arial", sizeof(lf.lfFaceName));
  m_statusFont.CreateFontIndirect(&lf);
  status->SetFont(&m_statusFont);
  SetDlgItemText(IDC_SCAN_STATUS, WizardString(IDS_RESCANNING));
  if (HFONT ui = WizardHost()->GetUiFont()) m_list.SetFont(CFont::FromHandle(ui));
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CString columns;
  // Builds the "name,width;name,width" column spec from the two resource names and the widths 145
  // and 57.
  columns.Format("%s,%d;%s,%d", (LPCTSTR)WizardString(IDS_COL_SSID), kSsidWidth, (LPCTSTR)WizardString(IDS_COL_SIGNAL),
                 kSignalWidth);
  m_list.SetColumns(columns);
  m_list.OwnerDrawHeader();
  GetDlgItem(IDC_RESCAN)->ShowWindow(SW_HIDE);
  ShowWindow(SW_SHOW);
  // The list stays disabled until FillNetworkList enables it.
  m_list.EnableWindow(FALSE);
  Rescan();
  return TRUE;
}

void CSelectNetworkPage::Rescan() {
  CWnd* status = GetDlgItem(IDC_SCAN_STATUS);
  if (status->IsWindowVisible()) return;  // a re-scan is running
  // The please-wait popup is created once and reused on later rescans. If creation fails, the
  // object is dropped and the scan runs without a popup.
  if (!m_pPleaseWait) {
    m_pPleaseWait = WizardHost()->NewPleaseWait(this);
    if (m_pPleaseWait && !m_pPleaseWait->Create(m_pPleaseWait->m_nIDTemplate, this)) {
      delete m_pPleaseWait;
      m_pPleaseWait = nullptr;
    }
  }
  if (m_pPleaseWait) {
    ::AnimateWindow(m_pPleaseWait->m_hWnd, 400, AW_CENTER);
    m_pPleaseWait->RedrawWindow();
  }
  // Old rows are cleared and the column widths are restored before the new survey starts.
  m_list.DeleteAllItems();
  m_list.RestoreColumnWidths();
  status->ShowWindow(SW_SHOW);
  SetDlgItemText(IDC_SCAN_STATUS, WizardString(IDS_RESCANNING));
  m_list.EnableWindow(FALSE);
  // The countdown starts at 6 and ticks every 900 ms. The timer is set before StartSurvey, so a
  // scan that finishes at once is seen on the first tick.
  m_nCountdown = 6;
  SetTimer(kCountdownTimer, 900);
  WizardHost()->StartSurvey();
}

// The Networks page disables its list while it scans.
BOOL CSelectNetworkPage::IsScanComplete() {
  CListCtrl* survey = WizardHost()->GetSurveyList();
  return survey && survey->m_hWnd && survey->IsWindowEnabled();
}

void CSelectNetworkPage::OnTimer(UINT_PTR id) {
  if (id == kCountdownTimer) {
    CString text;
    // The current count is shown and then decremented, so the ticks read 6, 5, 4 and so on until
    // the scan is seen done.
    text.Format(WizardString(IDS_RESCANNING_COUNT), m_nCountdown);
    SetDlgItemText(IDC_SCAN_STATUS, text);
    --m_nCountdown;
    // On completion the countdown stops, the fill timer starts at 100 ms, the popup hides, and the
    // frame's show timer starts at 200 ms.
    if (IsScanComplete()) {
      KillTimer(kCountdownTimer);
      SetDlgItemText(IDC_SCAN_STATUS, WizardString(IDS_RESCAN_DONE));
      ::Sleep(100);
      SetTimer(kFillTimer, 100);
      if (m_pPleaseWait && m_pPleaseWait->m_hWnd) m_pPleaseWait->ShowWindow(SW_HIDE);
      if (g_pConnectionWizard && g_pConnectionWizard->m_hWnd) g_pConnectionWizard->SetTimer(WIZARD_SHOW_TIMER, 200);
    }
  } else if (id == kFillTimer) {
    // Ticks while the Networks list is disabled again also use up m_nSettle, which shortens the
    // first fill's wait.
    if (!IsScanComplete()) {
      --m_nSettle;
      return;
    }
    // The first fill waits two more ticks for the list to settle.
    if (m_bFirstFill && m_nSettle >= 0) {
      --m_nSettle;
      return;
    }
    KillTimer(kFillTimer);
    FillNetworkList();
    GetDlgItem(IDC_SCAN_STATUS)->ShowWindow(SW_HIDE);
    // After the first fill, a later rescan fills on its first tick that finds the scan complete.
    m_bFirstFill = 0;
  }
}

// Compares case-insensitively against the resource texts of the five known kinds. Any other text,
// including an empty one, is SECURITY_KIND_NONE.
int CSelectNetworkPage::KindOfSecurityText(const CString& text) {
  struct KIND_TEXT {
    UINT id;
    int kind;
  };
  static const KIND_TEXT kKinds[] = {{IDS_SECURITY_WEP, SECURITY_KIND_WEP},
                                     {IDS_SEC_WPA_PSK, SECURITY_KIND_WPA_PSK},
                                     {IDS_SEC_WPA, SECURITY_KIND_WPA},
                                     {IDS_SEC_WPA2, SECURITY_KIND_WPA2},
                                     {IDS_SEC_WPA2_PSK, SECURITY_KIND_WPA2_PSK}};
  for (const KIND_TEXT& k : kKinds)
    if (text.CompareNoCase(WizardString(k.id)) == 0) return k.kind;
  return SECURITY_KIND_NONE;
}

void CSelectNetworkPage::FillNetworkList() {
  // The list stays disabled during the fill so that no row can be chosen halfway through.
  m_list.EnableWindow(FALSE);
  struct ROW {
    CString ssid, signal;
    int kind;
  };
  std::vector<ROW> rows;
  CListCtrl* survey = WizardHost()->GetSurveyList();
  CString adHoc = WizardString(IDS_MODE_ADHOC);
  // Without the Networks page's list, count is zero and the page shows an empty list.
  int count = survey && survey->m_hWnd ? survey->GetItemCount() : 0;
  for (int i = 0; i < count; ++i) {
    // Rows whose mode column equals the ad hoc text, ignoring case, are left out.
    if (survey->GetItemText(i, kSurveyMode).CompareNoCase(adHoc) == 0) continue;
    rows.push_back({survey->GetItemText(i, kSurveySsid), survey->GetItemText(i, kSurveySignal),
                    KindOfSecurityText(survey->GetItemText(i, kSurveySecurity))});
  }
  // Strongest signal first. The list compares signals as numbers only in the Networks
  // page's column 4, so the rows are ordered here and the header shows the order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ROW& a, const ROW& b) { return atoi(a.signal) > atoi(b.signal); });
  for (const ROW& r : rows) {
    CStringArray texts;
    texts.Add(r.ssid);
    texts.Add(r.signal);
    // Each row's item data carries its security kind, which OnLeavePage reads to choose the next
    // page.
    m_list.SetItemData(m_list.AddItem(-1, texts), (DWORD)r.kind);
  }
  m_list.EnableWindow(TRUE);
  FitColumns();
  m_list.SetSortColumn(1, FALSE);
  // The strongest row is selected and focused, so Next works without a click.
  if (m_list.GetItemCount() > 0) {
    m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetSelectionMark(0);
  }
}

void CSelectNetworkPage::FitColumns() {
  CRect client;
  m_list.GetClientRect(&client);
  int ssid = m_list.GetColumnWidth(0);
  int signal = m_list.GetColumnWidth(1);
  // With a client width of 300, 145 + 57 < 300, so the signal column becomes 155. With 180, the
  // SSID column shrinks to 180 - 57 = 123, and never below zero.
  if (ssid + signal < client.Width())
    m_list.SetColumnWidth(1, client.Width() - ssid);
  else
    m_list.SetColumnWidth(0, std::max(0, (int)client.Width() - signal));
}

void CSelectNetworkPage::OnCustomDraw(NMHDR* hdr, LRESULT* result) {
  auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
  switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
    // Asking for item and subitem notifications is what makes the subitem stage below reach this
    // handler.
    case CDDS_ITEMPREPAINT: *result = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYSUBITEMDRAW; return;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: break;
    default: *result = CDRF_DODEFAULT; return;
  }
  int item = (int)cd->nmcd.dwItemSpec;
  bool selected = (m_list.GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED) != 0;
  // Focus is checked by handle as well as by pointer, since GetFocus can return a different CWnd
  // object for the list's window.
  bool focused = CWnd::GetFocus() == &m_list || (CWnd::GetFocus() && CWnd::GetFocus()->m_hWnd == m_list.m_hWnd);
  // An unselected row gets the window color. A selected row gets the highlight color when the list
  // has focus and the button face color when it does not.
  int back = !selected ? COLOR_WINDOW : focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE;
  int fore = selected && focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT;
  CRect cell;
  m_list.GetItemRect(item, &cell, LVIR_BOUNDS);
  int left = 0;
  // LVIR_BOUNDS covers the whole row, so the cell is cut out from the column widths. For subitem 1
  // with column 0 at 145, the cell runs from 145 to 145 plus column 1's width.
  for (int c = 0; c < cd->iSubItem; ++c) left += m_list.GetColumnWidth(c);
  cell.left = left;
  cell.right = left + m_list.GetColumnWidth(cd->iSubItem);
  CDC* dc = CDC::FromHandle(cd->nmcd.hdc);
  dc->FillSolidRect(&cell, ::GetSysColor(back));
  // The drawing font is created once, at 96 tenths of a point, in the resource face or in Arial
  // when that text is empty.
  if (!m_listFont.m_hObject)
    m_listFont.CreatePointFont(
        96, WizardString(IDS_UI_FONT_FACE).IsEmpty() ? "Arial" : (LPCTSTR)WizardString(IDS_UI_FONT_FACE));
  CFont* old = dc->SelectObject(&m_listFont);
  dc->SetTextColor(::GetSysColor(fore));
  dc->SetBkMode(TRANSPARENT);
  CRect text = cell;
  text.left += 3;
  text.top += 1;
  // Text is inset 3 pixels from the left and 1 from the top, on one line, with "&" drawn as
  // itself.
  dc->DrawText(m_list.GetItemText(item, cd->iSubItem), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  dc->SelectObject(old);
  *result = CDRF_SKIPDEFAULT;
}

void CSelectNetworkPage::OnDblClick(NMHDR*, LRESULT* result) {
  *result = 0;
  // A double click acts like Next, so OnLeavePage decides the next page.
  if (g_pConnectionWizard) g_pConnectionWizard->GoNext();
}

int CSelectNetworkPage::OnLeavePage(void* context) {
  auto* p = static_cast<_TAG_PROPERTY*>(context);
  int row = m_list.GetNextItem(-1, LVNI_SELECTED);
  // With no selected row, returning 1 keeps the wizard on this page.
  if (row < 0) return 1;
  // The text is cut to 80 characters here, and SafeCopy below keeps at most 32 of them for the
  // record.
  CString ssid = m_list.GetRowText(row, 0).Left(80);
  ssid.Replace("&&", "&");  // the Networks page doubles "&" for display
  // Written only on the paths that leave the page: a wizard ended meanwhile gets nothing.
  char essid[sizeof(p->Head.szESSID)];
  SafeCopy(essid, sizeof(essid), ssid, 32);
  auto* wizard = g_pConnectionWizard;
  // An empty SSID clears the record's SSID and security and sends the user to the hidden SSID page
  // to type one in.
  if (essid[0] == 0) {
    p->Adv.dwSecurityUse = SECURITY_USE_NONE;
    p->Head.szESSID[0] = 0;
    LinkTo(wizard->m_pHiddenPage);
    wizard->m_pHiddenPage->ShowSupportedSecurity();
    wizard->m_pHiddenPage->ClearSsid();
    return 0;
  }
  int kind = (int)m_list.GetItemData(row);
  switch (kind) {
    case SECURITY_KIND_WEP:
    case SECURITY_KIND_WPA_PSK:
    case SECURITY_KIND_WPA2_PSK: {
      // WEP, WPA-PSK and WPA2-PSK first show the security notice modally. The wizard holds the
      // notice pointer only while it is shown.
      CDialog* notice = WizardHost()->NewSecurityNotice(this, kind);
      wizard->m_pSecurityNotice = notice;
      if (notice) notice->DoModal();
      delete notice;
      // The main window ended the wizard while the notice showed: stay, write nothing.
      if (!g_pConnectionWizard) return 1;
      wizard->m_pSecurityNotice = nullptr;
      // The SSID is written only after the notice closes with the wizard still alive.
      memcpy(p->Head.szESSID, essid, sizeof(essid));
      if (kind == SECURITY_KIND_WEP) {
        WizardSetWep(p);
        LinkTo(wizard->m_pWepMethodPage);
      } else if (kind == SECURITY_KIND_WPA_PSK) {
        WizardSetWpaPsk(p, SECURITY_USE_WPA_PSK, 4, 4);
        LinkTo(wizard->m_pWpaPskPage);
      } else {
        WizardSetWpaPsk(p, SECURITY_USE_WPA2_PSK, 7, 6);
        LinkTo(wizard->m_pWpaPskPage);
      }
      return 0;
    }
    case SECURITY_KIND_NONE:
      // A network without security skips the key pages and goes straight to the save page.
      memcpy(p->Head.szESSID, essid, sizeof(essid));
      WizardSetNoSecurity(p);
      LinkTo(wizard->m_pSavePage);
      return 0;
    default:
      // WPA and WPA2 without a pre-shared key: the hidden SSID page with the SSID filled in.
      memcpy(p->Head.szESSID, essid, sizeof(essid));
      LinkTo(wizard->m_pHiddenPage);
      return 0;
  }
}

// Entering does nothing, so the list keeps its last fill until Rescan runs.
void CSelectNetworkPage::OnEnterPage(void*) {}
