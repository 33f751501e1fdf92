// CStatusStripDlg: the skinned bar under the main dialog's tab control (template 190). It
// shows the connection at a glance: mode icon, SSID and BSSID or the connection state, the
// Internet or IP label, security icon, channel, rate and eight signal segments. The status
// refresh fills it every second; the reachability notice makes it blink by switching skins
// while a caption stands in for the Internet label.
#pragma once
#include "platform/mfc/cdc.h"
#include "platform/mfc/cdialog.h"

#define IDC_STRIP_MODE_ICON 1141
#define IDC_STRIP_SSID 1002
#define IDC_STRIP_INTERNET 1038
#define IDC_STRIP_SECURITY_ICON 1142
#define IDC_STRIP_CH_CAPTION 1003
#define IDC_STRIP_CHANNEL 1143
#define IDC_STRIP_RATE 1184
#define IDC_STRIP_SIGNAL_CAPTION 1074
#define IDC_STRIP_SIGNAL 1183
#define IDC_STRIP_SECURITY_TEXT 1075

// Colours of the strip (palette-relative COLORREFs).
constexpr COLORREF kStripBackground = 0x02660033;     // RGB(51, 0, 102)
constexpr COLORREF kStripCaptionText = 0x02FFFFFF;    // white
constexpr COLORREF kStripValueText = 0x022CFFD5;      // RGB(213, 255, 44), connected
constexpr COLORREF kStripNotConnectedText = 0x023D2ED9;  // RGB(217, 46, 61)

class CStatusStripDlg : public CDialog {
 public:
  explicit CStatusStripDlg(CWnd* parent = nullptr);
  ~CStatusStripDlg() override;

  // Loads the bitmap from the resource module into the normal or the alternate skin.
  BOOL LoadSkin(UINT bitmapId, BOOL alternate);
  void SetValueTextColor(COLORREF color);
  COLORREF GetValueTextColor() const { return m_valueColor; }
  // Japanese UI: the Internet label takes the UI font at this height.
  void UseUiFontForInternetLabel(int height);

  // Blinking: the alternate skin and the caption that stands in for the Internet label.
  void SetAlternateSkin(BOOL on) { m_bAlternate = on; }
  BOOL IsAlternateSkin() const { return m_bAlternate; }
  void SetCaption(BOOL on, const CString& text, const CRect& rect, const LOGFONTA* font);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  BOOL OnEraseBkgnd(CDC* dc);
  void OnRButtonDown(UINT flags, CPoint point) {}
  void OnRButtonUp(UINT flags, CPoint point) {}
  DECLARE_MESSAGE_MAP()

 private:
  struct SKIN {
    CDC dc;
    CBitmap bitmap;
    HGDIOBJ old = nullptr;
    SIZE size = {0, 0};
  };
  void FreeSkin(SKIN& skin);

  SKIN m_normal, m_alternate;
  SIZE m_clientSize = {0, 0};
  BOOL m_bAlternate = FALSE;
  BOOL m_bCaption = FALSE;
  CString m_strCaption;
  CRect m_rcCaption;
  CFont m_captionFont;
  CFont m_internetFont;
  COLORREF m_valueColor = kStripValueText;
};
