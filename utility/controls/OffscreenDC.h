// COffscreenDC: draw into a memory bitmap the size of the target's clip box and
// copy it to the target in one blit when the object goes out of scope, so a
// control that paints in layers never flickers. A printer DC is drawn on
// directly (there is nothing to flicker and a printer's resolution makes a
// bitmap of it wasteful).
#pragma once
#include "platform/mfc/cdc.h"

class COffscreenDC : public CDC {
 public:
  explicit COffscreenDC(CDC* target);
  ~COffscreenDC() override;
  COffscreenDC(const COffscreenDC&) = delete;
  COffscreenDC& operator=(const COffscreenDC&) = delete;

  // FALSE while drawing straight to a printer.
  BOOL IsOffscreen() const { return m_bOffscreen; }
  const CRect& GetTargetClip() const { return m_rect; }

 private:
  CDC* m_pTarget;
  CRect m_rect;
  CBitmap m_bitmap;
  HGDIOBJ m_hOldBitmap = nullptr;
  BOOL m_bOffscreen = FALSE;
};
