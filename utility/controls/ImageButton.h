// CImageButton: the utility's owner-drawn button. Flat by default, lighting up while the
// mouse is over it; six state colours; an optional pair of bitmaps drawn through masks made
// from a transparent colour; word-wrapped centred text; an embossed disabled look; a check
// box mode for buttons created with a check-box style.
#pragma once
#include "platform/mfc/cctrls.h"
#include "platform/mfc/cdc.h"

class CImageButton : public CButton {
 public:
  // State colours by index.
  enum {
    BTNST_COLOR_BK_IN,
    BTNST_COLOR_FG_IN,
    BTNST_COLOR_BK_OUT,
    BTNST_COLOR_FG_OUT,
    BTNST_COLOR_BK_FOCUS,
    BTNST_COLOR_FG_FOCUS,
    BTNST_MAX_COLORS
  };
  // Results.
  enum { BTNST_OK = 0, BTNST_INVALIDRESOURCE = 1, BTNST_FAILEDMASK = 2, BTNST_INVALIDINDEX = 3 };

  CImageButton();
  ~CImageButton() override;

  DWORD SetFlat(BOOL flat = TRUE, BOOL repaint = TRUE);
  // Index 0..5; BTNST_INVALIDINDEX (nothing changes) for any other.
  DWORD SetColor(UINT index, COLORREF color, BOOL repaint = TRUE);
  COLORREF GetColor(UINT index) const { return index < BTNST_MAX_COLORS ? m_crColors[index] : 0; }
  DWORD SetDefaultColors(BOOL repaint = TRUE);
  DWORD SetDrawBorder(BOOL draw = TRUE, BOOL repaint = TRUE);
  // Bitmaps from the program's resources; idOut 0 for none. On failure all images go.
  DWORD SetBitmaps(UINT idIn, COLORREF transparentIn, UINT idOut = 0, COLORREF transparentOut = 0);

  BOOL IsCheckBox() const { return m_bIsCheckBox; }
  BOOL IsDefaultButton() const { return m_bIsDefault; }
  BOOL IsMouseOver() const { return m_bMouseOver; }

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  virtual void DrawBackground(CDC* dc, CRect* rect);
  virtual void DrawBorder(CDC* dc, CRect* rect);
  virtual void DrawTheIcon(CDC* dc, BOOL hasTitle, RECT* item, CRect* caption, BOOL pressed, BOOL disabled);
  virtual void DrawTheBitmap(CDC* dc, BOOL hasTitle, RECT* item, CRect* caption, BOOL pressed, BOOL disabled);
  virtual void DrawTheText(CDC* dc, LPCTSTR text, RECT* item, CRect* caption, BOOL pressed, BOOL disabled);

  void PreSubclassWindow() override;
  LRESULT OnSetStyle(WPARAM style, LPARAM redraw);
  LRESULT OnSetCheck(WPARAM check, LPARAM);
  LRESULT OnGetCheck(WPARAM, LPARAM) { return m_nCheck; }
  UINT OnGetDlgCode();
  HBRUSH CtlColor(CDC* dc, UINT ctlColor);
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  void OnKillFocus(CWnd* next);
  LRESULT OnCancelMode(WPARAM, LPARAM);
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  void OnEnable(BOOL enable);
  void OnSysColorChange();
  BOOL OnClicked();
  DECLARE_MESSAGE_MAP()

 private:
  struct STRUCT_BITMAPS {
    HBITMAP hBitmap = nullptr;
    COLORREF crTransparent = 0;
    int dwWidth = 0, dwHeight = 0;
    HBITMAP hMask = nullptr;
  };
  void FreeResources();
  void CancelHover();
  void RedrawCoveringSiblings();
  // A monochrome mask (white where the image has the transparent colour), and the image's
  // transparent pixels set to black so AND-then-OR drawing works.
  static HBITMAP CreateBitmapMask(HBITMAP source, int w, int h, COLORREF transparent);
  void PrepareImageRect(BOOL hasTitle, RECT* item, CRect* caption, BOOL pressed, int w, int h, CRect* image) const;

  CPoint m_ptImageOrg{3, 3};
  CPoint m_ptPressedOffset{1, 1};
  BOOL m_bIsFlat = TRUE;
  BOOL m_bMouseOver = FALSE;
  BOOL m_bIsPressed = FALSE, m_bIsFocused = FALSE, m_bIsDisabled = FALSE;
  BOOL m_bIsDefault = FALSE, m_bIsCheckBox = FALSE;
  int m_nCheck = 0;
  BOOL m_bAlwaysTrack = TRUE;
  BOOL m_bDrawBorder = TRUE;
  BOOL m_bDrawFlatFocus = FALSE;
  BOOL m_bGrayDisabled = TRUE;
  COLORREF m_crColors[BTNST_MAX_COLORS] = {};
  CToolTipCtrl m_toolTip;
  STRUCT_BITMAPS m_bitmaps[2];  // in, out
};
