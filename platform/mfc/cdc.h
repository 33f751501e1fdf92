// CDC and its family: the class library's drawing contexts over the GDI calls.
#pragma once
#include "platform/mfc/cwnd.h"

class CDC : public CObject {
 public:
  CDC() = default;
  ~CDC() override;
  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  // The permanent object of a DC or a temporary wrapper, valid for the current message.
  static CDC* FromHandle(HDC hdc);
  BOOL Attach(HDC hdc);
  HDC Detach();
};
