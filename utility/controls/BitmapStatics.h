// The bitmap controls: a row of segments (the signal meter), a static showing one of several
// prepared pictures, a static showing one picture scaled with the screen's resolution, and a
// push button carrying such a picture as its glyph. Everything is composed in memory DCs;
// WM_PAINT only copies the prepared image to the screen.
#pragma once
#include <memory>
#include <vector>

#include "platform/mfc/cctrls.h"
#include "utility/controls/MemImage.h"

class CSegmentMeter : public CStatic {
 public:
  CSegmentMeter() = default;
  ~CSegmentMeter() override = default;

  // Set 0 onwards: the lit segment picture, the empty one (drawn `emptyCount` times as the
  // background), their mask and the background colour.
  void AddSegmentSet(UINT segmentId, UINT emptyId, UINT maskId, COLORREF back, int emptyCount);
  // A further set made of one picture (e.g. "not connected").
  void AddImage(UINT pictureId, UINT maskId, COLORREF back);
  // Shows `count` copies of the set's picture; an unknown set is ignored, a negative count
  // is 0, and the same count again draws nothing.
  void SetLevel(int set, int count);

  double GetScale() const { return m_fScale; }
  int GetSet() const { return m_nSet; }
  int GetDrawnCount() const { return m_nDrawn; }

 protected:
  void PreSubclassWindow() override;
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  // n copies of img from the left edge, each the segment size times the scale.
  void DrawRow(CMemImage& onto, CMemImage& img, int n);

  int m_cx = 0, m_cy = 0;
  int m_nDrawn = 0;
  int m_nSet = 0;
  int m_nSegWidth = 0, m_nSegHeight = 0;
  double m_fScale = 0;
  CMemImage m_background, m_backBuffer;
  std::vector<std::unique_ptr<CMemImage>> m_images;
  CMemImage* m_pCurrent = nullptr;
};

class CMultiImageStatic : public CStatic {
 public:
  void AddImage(UINT pictureId, UINT maskId, COLORREF back);
  // An index out of range is ignored.
  void SelectImage(int index);
  // The image selected last; -1 while the initial black one shows.
  int GetSelectedImage() const { return m_nSelected; }
  int GetImageCount() const { return (int)m_images.size(); }

 protected:
  void PreSubclassWindow() override;
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<std::unique_ptr<CMemImage>> m_images;
  int m_cx = 0, m_cy = 0;
  CMemImage m_initial;
  CMemImage* m_pCurrent = nullptr;
  int m_nSelected = -1;
};

class CMaskedBitmapStatic : public CStatic {
 public:
  void LoadBitmaps(UINT pictureId, UINT maskId, COLORREF back);

 protected:
  void OnPaint();
  void OnSysColorChange();
  DECLARE_MESSAGE_MAP()

 private:
  CMemImage m_image;
  int m_nWidth = 0, m_nHeight = 0;
  UINT m_nPictureId = 0, m_nMaskId = 0;
};

class CGlyphButton : public CButton {
 public:
  // A square child static (side: the button's client height) at (x, y) in the button.
  void CreateGlyph(UINT pictureId, UINT maskId, COLORREF back, int x, int y);
  CMaskedBitmapStatic* GetGlyph() { return m_pGlyph.get(); }

 private:
  std::unique_ptr<CMaskedBitmapStatic> m_pGlyph;
};
