// A missing picture gives a segment of width 0 and a scale of 0: nothing is drawn and no
// ratio divides by it.
#include "utility/controls/BitmapStatics.h"

#include <algorithm>

// ---- CSegmentMeter ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSegmentMeter, CStatic)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CSegmentMeter::PreSubclassWindow() {
  // The size is read once, when the control is subclassed; the back buffer, every background and
  // the scale all use m_cx and m_cy from then on.
  CStatic::PreSubclassWindow();
  CRect r;
  GetClientRect(&r);
  m_cx = r.Width();
  m_cy = r.Height();
  m_backBuffer.Create(m_cx, m_cy);
}

void CSegmentMeter::DrawRow(CMemImage& onto, CMemImage& img, int n) {
  // Truncated products: a 10x20 segment at scale 1.5 draws 15x30. With scale 0, from a missing
  // picture, both are 0 and the row is skipped.
  int w = (int)(m_nSegWidth * m_fScale), h = (int)(m_nSegHeight * m_fScale);
  if (w <= 0 || h <= 0) return;
  // The loop stops after n copies or once x reaches the right edge; the last copy drawn may cross
  // that edge.
  for (int i = 0, x = 0; i < n && x < m_cx; ++i, x += w) img.StretchTo(onto.DC(), x, 0, w, h);
}

void CSegmentMeter::AddSegmentSet(UINT segmentId, UINT emptyId, UINT maskId, COLORREF back, int emptyCount) {
  // The background is rebuilt on every call, so every later level is drawn over the empty row of
  // the set added last.
  m_background.Create(m_cx, m_cy);
  m_background.Fill(back);
  m_backBuffer.Fill(back);
  auto segment = std::make_unique<CMemImage>();
  segment->ComposeMasked(segmentId, maskId, back);
  CMemImage empty;
  empty.ComposeMasked(emptyId, maskId, back);
  m_nSegWidth = segment->Width();
  m_nSegHeight = segment->Height();
  if (m_nSegWidth > 0 && m_nSegHeight > 0) {
    // sx fits eight segments across and sy one segment high. With a 160x20 client, 16x20 segments
    // give sx 1.25 and sy 1.0, so the scale is 1.0. 24x30 segments give sx 0.83 and sy 0.67, so
    // the scale is 0.67.
    double sx = (double)m_cx / (8.0 * m_nSegWidth), sy = (double)m_cy / m_nSegHeight;
    m_fScale = (sx == 1.0 || sy == 1.0) ? 1.0 : std::min(sx, sy);
  } else {
    m_fScale = 0;
  }
  // The empty row is drawn into the background once; SetLevel copies it under every lit row.
  DrawRow(m_background, empty, emptyCount);
  m_background.CopyTo(m_backBuffer.DC(), 0, 0);
  // m_pCurrent points into the picture m_images owns; it stays valid as the vector grows, because
  // the unique_ptr targets do not move.
  m_pCurrent = segment.get();
  m_images.push_back(std::move(segment));
}

// SetLevel draws this picture count times, at the segment size and scale of the segment set added
// before it.
void CSegmentMeter::AddImage(UINT pictureId, UINT maskId, COLORREF back) {
  auto img = std::make_unique<CMemImage>();
  img->ComposeMasked(pictureId, maskId, back);
  m_images.push_back(std::move(img));
}

void CSegmentMeter::SetLevel(int set, int count) {
  if (set < 0 || set >= (int)m_images.size()) return;
  if (set != m_nSet) {
    m_nSet = set;
    m_pCurrent = m_images[(size_t)set].get();
    // -1 forces a redraw, since no count clamped at 0 can equal it.
    m_nDrawn = -1;
  }
  if (count < 0) count = 0;
  if (count == m_nDrawn) return;
  // Each redraw starts from the background, so segments lit before disappear when the count drops.
  m_background.CopyTo(m_backBuffer.DC(), 0, 0);
  if (m_pCurrent) DrawRow(m_backBuffer, *m_pCurrent, count);
  m_nDrawn = count;
  // No erase is needed, because the paint copies the whole buffer.
  if (m_hWnd) Invalidate(FALSE);
}

void CSegmentMeter::OnPaint() {
  CPaintDC dc(this);
  m_backBuffer.CopyTo(&dc, 0, 0);
}

// ---- CMultiImageStatic ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMultiImageStatic, CStatic)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CMultiImageStatic::PreSubclassWindow() {
  CStatic::PreSubclassWindow();
  CRect r;
  GetClientRect(&r);
  m_cx = r.Width();
  m_cy = r.Height();
  m_initial.Create(m_cx, m_cy);
  // Until an image is selected, a blank buffer of the client size is painted.
  m_pCurrent = &m_initial;
}

void CMultiImageStatic::AddImage(UINT pictureId, UINT maskId, COLORREF back) {
  CMemImage picture;
  picture.ComposeMasked(pictureId, maskId, back);
  auto img = std::make_unique<CMemImage>();
  // The picture is laid at the top left of a full-size canvas filled with back, so a smaller
  // picture leaves that colour around it.
  img->Create(m_cx, m_cy);
  img->Fill(back);
  picture.CopyTo(img->DC(), 0, 0);
  m_images.push_back(std::move(img));
}

void CMultiImageStatic::SelectImage(int index) {
  if (index < 0 || index >= (int)m_images.size()) return;
  m_pCurrent = m_images[(size_t)index].get();
  m_nSelected = index;
  if (m_hWnd) Invalidate(TRUE);
}

void CMultiImageStatic::OnPaint() {
  CPaintDC dc(this);
  if (m_pCurrent) m_pCurrent->CopyTo(&dc, 0, 0);
}

// ---- CMaskedBitmapStatic ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMaskedBitmapStatic, CStatic)
  ON_WM_PAINT()
  ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

void CMaskedBitmapStatic::LoadBitmaps(UINT pictureId, UINT maskId, COLORREF back) {
  // The ids are kept so OnSysColorChange can compose the same picture over a new colour.
  m_nPictureId = pictureId;
  m_nMaskId = maskId;
  m_image.ComposeMasked(pictureId, maskId, back);
  m_nWidth = m_image.Width();
  m_nHeight = m_image.Height();
  if (m_hWnd) Invalidate();
}

void CMaskedBitmapStatic::OnPaint() {
  CPaintDC dc(this);
  // The picture is scaled by the DC's resolution against 96: a 32-pixel picture at 120 DPI paints
  // 40 pixels wide, with integer division truncating.
  int w = m_nWidth * dc.GetDeviceCaps(LOGPIXELSX) / 96, h = m_nHeight * dc.GetDeviceCaps(LOGPIXELSY) / 96;
  m_image.StretchTo(&dc, 0, 0, w, h);
}

void CMaskedBitmapStatic::OnSysColorChange() {
  CStatic::OnSysColorChange();
  // Nothing is recomposed when no picture was loaded.
  if (!m_image.IsValid() || m_nWidth <= 0) return;
  // Only the masked-out background takes the new button face; the picture stays.
  m_image.ComposeMasked(m_nPictureId, m_nMaskId, ::GetSysColor(COLOR_BTNFACE));
  if (m_hWnd) Invalidate();
}

// ---- CGlyphButton -----------------------------------------------------------------------

void CGlyphButton::CreateGlyph(UINT pictureId, UINT maskId, COLORREF back, int x, int y) {
  // The static is created only once; later calls load new bitmaps into it, and it keeps its first
  // position and size. A button 23 pixels high gets a 23x23 glyph at (x, y).
  if (!m_pGlyph) {
    CRect client;
    GetClientRect(&client);
    int side = client.Height();
    m_pGlyph = std::make_unique<CMaskedBitmapStatic>();
    m_pGlyph->Create("", WS_CHILD | WS_VISIBLE | SS_CENTER, CRect(x, y, x + side, y + side), this, 1);
  }
  m_pGlyph->LoadBitmaps(pictureId, maskId, back);
}
