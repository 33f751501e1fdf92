// The status strip (see StatusStripDlg.h).
#include "utility/app/StatusStripDlg.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/input.h"
#include "utility/app/UtilityApp.h"

BEGIN_MESSAGE_MAP(CStatusStripDlg, CDialog)
  ON_WM_ERASEBKGND()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

CStatusStripDlg::CStatusStripDlg(CWnd* parent) : CDialog(190, parent) {}

CStatusStripDlg::~CStatusStripDlg() {
  FreeSkin(m_normal);
  FreeSkin(m_alternate);
}

void CStatusStripDlg::FreeSkin(SKIN& skin) {
  if (skin.old) skin.dc.SelectObject(skin.old);
  skin.old = nullptr;
  skin.bitmap.DeleteObject();
}

BOOL CStatusStripDlg::LoadSkin(UINT bitmapId, BOOL alternate) {
  SKIN& skin = alternate ? m_alternate : m_normal;
  FreeSkin(skin);
  if (!skin.bitmap.LoadBitmap(bitmapId)) return FALSE;
  CClientDC screen(this);
  if (!skin.dc.GetSafeHdc()) skin.dc.CreateCompatibleDC(&screen);
  skin.old = skin.dc.SelectObject((HGDIOBJ)(HBITMAP)skin.bitmap);
  BITMAP bm;
  memset(&bm, 0, sizeof(bm));
  skin.bitmap.GetBitmap(&bm);
  skin.size = {bm.bmWidth, bm.bmHeight};
  CRect client;
  GetClientRect(&client);
  m_clientSize = {client.Width(), client.Height()};
  return TRUE;
}

// The channel, rate and Internet labels, and the caption that stands in for the last.
void CStatusStripDlg::SetValueTextColor(COLORREF color) {
  m_valueColor = color;
  for (CColorLabel* label : {&m_channel, &m_rate, &m_internet})
    if (label->m_hWnd) label->SetTextColor(color);
}

void CStatusStripDlg::ShowPictures(int modeImage, int securityImage) {
  if (m_modeIcon.GetSelectedImage() != modeImage) m_modeIcon.SelectImage(modeImage);
  if (m_securityIcon.GetSelectedImage() != securityImage) m_securityIcon.SelectImage(securityImage);
}

void CStatusStripDlg::UseUiFontForInternetLabel(int height) {
  const CUtilityApp* app = UtilityApp();
  if (!app) return;
  LOGFONTA lf = app->GetUiFont();
  lf.lfHeight = height;
  if (m_internet.m_hWnd) m_internet.SetFontIndirect(&lf);
}

void CStatusStripDlg::SetCaption(BOOL on, const CString& text, const CRect& rect, const LOGFONTA* font) {
  m_bCaption = on;
  m_strCaption = text;
  m_rcCaption = rect;
  if (font) {
    m_captionFont.DeleteObject();
    m_captionFont.CreateFontIndirect(font);
  }
}

BOOL CStatusStripDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_modeIcon.SubclassDlgItem(IDC_STRIP_MODE_ICON, this);
  m_securityIcon.SubclassDlgItem(IDC_STRIP_SECURITY_ICON, this);
  m_signal.SubclassDlgItem(IDC_STRIP_SIGNAL, this);
  struct {
    CColorLabel* label;
    int id;
    BOOL white;
  } labels[] = {
      {&m_ssid, IDC_STRIP_SSID, TRUE},
      {&m_internet, IDC_STRIP_INTERNET, FALSE},
      {&m_chCaption, IDC_STRIP_CH_CAPTION, TRUE},
      {&m_channel, IDC_STRIP_CHANNEL, FALSE},
      {&m_rate, IDC_STRIP_RATE, FALSE},
      {&m_signalCaption, IDC_STRIP_SIGNAL_CAPTION, TRUE},
      {&m_securityText, IDC_STRIP_SECURITY_TEXT, FALSE},
      {&m_tx, IDC_STRIP_TX, FALSE},
      {&m_rx, IDC_STRIP_RX, FALSE},
      {&m_rateTx, IDC_STRIP_RATE_TX, FALSE},
      {&m_rateRx, IDC_STRIP_RATE_RX, FALSE},
  };
  // The labels on the strip's background, captions in the caption colour.
  for (auto& l : labels) {
    l.label->SubclassDlgItem(l.id, this);
    l.label->SetBkColor(kStripBackground);
    if (l.white) l.label->SetTextColor(kStripCaptionText);
  }
  WidenChannelLabel();
  m_rcInternet = ChildRect(m_internet);
  // The signal bar's segments and its no-signal picture.
  m_signal.AddSegmentSet(191, 199, 192, kStripBackground, kStripSegments);
  m_signal.AddImage(217, 192, kStripBackground);
  // The network-mode and security pictures, infrastructure and secured to begin with.
  m_modeIcon.AddImage(195, 196, kStripBackground);
  m_modeIcon.AddImage(193, 194, kStripBackground);
  m_modeIcon.AddImage(221, 196, kStripBackground);
  m_securityIcon.AddImage(197, 198, kStripBackground);
  m_securityIcon.AddImage(214, 218, kStripBackground);
  m_securityIcon.AddImage(219, 220, kStripBackground);
  ShowPictures(STRIP_IMAGE_INFRA, STRIP_IMAGE_SECURED);
  // The values read in the value colour from the start, before the first refresh sets it.
  SetValueTextColor(m_valueColor);
  // A resource bundle with no language of its own beeps.
  const CUtilityApp* app = UtilityApp();
  if (!app || app->GetUiLanguage() == 0) MessageBeep((UINT)-1);
  return TRUE;
}

CRect CStatusStripDlg::ChildRect(CWnd& child) {
  CRect r;
  child.GetWindowRect(&r);
  ScreenToClient(&r);
  return r;
}

// The template gives the channel label room for three digits; a 40 MHz pair ("36,40") needs
// the free space after it, up to the template's 2-unit gap before the rate label.
void CStatusStripDlg::WidenChannelLabel() {
  CRect channel = ChildRect(m_channel), rate = ChildRect(m_rate), gap(0, 0, 2, 0);
  MapDialogRect(&gap);
  int right = rate.left - gap.Width();
  if (right > channel.right)
    m_channel.SetWindowPos(nullptr, 0, 0, right - channel.left, channel.Height(),
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CStatusStripDlg::SetInternetText(const CString& text) {
  if (!m_internet.m_hWnd) return;
  CString now;
  m_internet.GetWindowText(now);
  if (now == text) return;
  m_internet.SetWindowText(text);
  FitInternetLabel();
}

// "Connected to Internet" is a pixel or two wider in this font than the template's room; the
// SSID label and the security icon leave free space on both sides, a unit of it kept clear.
void CStatusStripDlg::FitInternetLabel() {
  CString text;
  m_internet.GetWindowText(text);
  CClientDC dc(&m_internet);
  CFont* font = m_internet.GetFont();
  CGdiObject* old = font ? dc.SelectObject(font) : nullptr;
  int wanted = dc.GetTextExtent(text).cx;
  if (old) dc.SelectObject(old);
  CRect ssid = ChildRect(m_ssid), icon = ChildRect(m_securityIcon), gap(0, 0, 1, 0);
  MapDialogRect(&gap);
  int centre2 = m_rcInternet.left + m_rcInternet.right;  // twice the centre
  int room = std::min(centre2 - 2 * (ssid.right + gap.Width()), 2 * (icon.left - gap.Width()) - centre2);
  int width = std::max(m_rcInternet.Width(), std::min(wanted, room));
  int left = (centre2 - width) / 2;
  CRect now = ChildRect(m_internet);
  if (now.left == left && now.Width() == width) return;
  m_internet.SetWindowPos(nullptr, left, m_rcInternet.top, width, m_rcInternet.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  // The strip's skin shows again where a wider text stood.
  InvalidateRect(&now);
}

BOOL CStatusStripDlg::OnEraseBkgnd(CDC* dc) {
  SKIN& skin = m_bAlternate ? m_alternate : m_normal;
  CRect client;
  GetClientRect(&client);
  if (skin.bitmap.GetSafeHandle())
    dc->StretchBlt(0, 0, client.Width(), client.Height(), &skin.dc, 0, 0, skin.size.cx, skin.size.cy, SRCCOPY);
  else
    dc->FillSolidRect(&client, kStripBackground);
  if (m_bCaption) {
    CGdiObject* old = m_captionFont.GetSafeHandle() ? dc->SelectObject(&m_captionFont) : nullptr;
    dc->SetTextColor(m_valueColor);
    dc->SetBkMode(TRANSPARENT);
    CRect r = m_rcCaption;
    dc->DrawText(m_strCaption, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (old) dc->SelectObject(old);
  }
  return TRUE;
}
