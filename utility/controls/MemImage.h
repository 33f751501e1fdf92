// A memory DC with its own bitmap, and the masked composition every bitmap control uses:
// a picture and a mask of the same size over a background colour give an image showing the
// picture where the mask is white and the colour where it is black.
#pragma once
#include "platform/mfc/cdc.h"

class CMemImage {
 public:
  CMemImage() = default;
  ~CMemImage() { Release(); }
  CMemImage(const CMemImage&) = delete;
  CMemImage& operator=(const CMemImage&) = delete;

  // A w x h bitmap compatible with the screen, filled black. FALSE when it cannot be made.
  BOOL Create(int w, int h);
  void Release();
  void Fill(COLORREF color);
  // Copies (or stretches to w x h) this image onto dc at (x, y).
  void CopyTo(CDC* dc, int x, int y) const;
  void StretchTo(CDC* dc, int x, int y, int w, int h) const;

  // Composes the picture resource over color through the mask resource into this image
  // (made the picture's size). A missing picture leaves a 0 x 0 image; a missing mask
  // shows the picture whole.
  BOOL ComposeMasked(UINT pictureId, UINT maskId, COLORREF color);

  CDC* DC() { return &m_dc; }
  int Width() const { return m_w; }
  int Height() const { return m_h; }
  BOOL IsValid() const { return m_dc.m_hDC != nullptr; }

 private:
  CDC m_dc;
  CBitmap m_bitmap;
  HGDIOBJ m_hOld = nullptr;
  int m_w = 0, m_h = 0;
};

// The program's bitmap resource, or nullptr; the caller deletes it.
HBITMAP LoadProgramBitmap(UINT id);
