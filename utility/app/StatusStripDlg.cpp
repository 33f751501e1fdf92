// The status strip (see StatusStripDlg.h).
#include "utility/app/StatusStripDlg.h"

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

void CStatusStripDlg::SetValueTextColor(COLORREF color) { m_valueColor = color; }

void CStatusStripDlg::UseUiFontForInternetLabel(int height) {
  const CUtilityApp* app = UtilityApp();
  if (!app) return;
  LOGFONTA lf = app->GetUiFont();
  lf.lfHeight = height;
  m_internetFont.DeleteObject();
  m_internetFont.CreateFontIndirect(&lf);
  if (CWnd* label = GetDlgItem(IDC_STRIP_INTERNET)) label->SetFont(&m_internetFont);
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
  const CUtilityApp* app = UtilityApp();
  if (!app || app->GetUiLanguage() == 0) MessageBeep((UINT)-1);
  return TRUE;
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
