// CStatusStripDlg: the skinned bar under the main dialog's tab control (template 190). It
// shows the connection at a glance: mode icon, SSID and BSSID or the connection state, the
// Internet or IP label, security icon, channel, rate and eight signal segments. The status
// refresh fills it every second; the reachability notice makes it blink by switching skins
// while a caption stands in for the Internet label.
#pragma once
#include "platform/mfc/cdc.h"
#include "platform/mfc/cdialog.h"
#include "utility/controls/BitmapStatics.h"
#include "utility/controls/ColorControls.h"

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
#define IDC_STRIP_TX 1007
#define IDC_STRIP_RX 1008
#define IDC_STRIP_RATE_TX 1145
#define IDC_STRIP_RATE_RX 1147

// Pictures of the strip (picture, mask), by image index; index 2 of both icons is "not
// connected".
enum { STRIP_IMAGE_INFRA = 0, STRIP_IMAGE_ADHOC = 1, STRIP_IMAGE_IDLE = 2 };  // mode icon
enum { STRIP_IMAGE_SECURED = 0, STRIP_IMAGE_OPEN = 1 };                       // security icon
enum { STRIP_SIGNAL_SEGMENTS = 0, STRIP_SIGNAL_IDLE = 1 };                    // meter sets
constexpr int kStripSegments = 8;

// Colours of the strip (palette-relative COLORREFs).
constexpr COLORREF kStripBackground = 0x02660033;        // RGB(51, 0, 102)
constexpr COLORREF kStripCaptionText = 0x02FFFFFF;       // white
constexpr COLORREF kStripValueText = 0x022CFFD5;         // RGB(213, 255, 44), connected
constexpr COLORREF kStripNotConnectedText = 0x023D2ED9;  // RGB(217, 46, 61)

class CStatusStripDlg : public CDialog {
 public:
  explicit CStatusStripDlg(CWnd* parent = nullptr);
  ~CStatusStripDlg() override;

  // Loads the bitmap from the resource module into the normal or the alternate skin.
  BOOL LoadSkin(UINT bitmapId, BOOL alternate);
  void SetValueTextColor(COLORREF color);
  COLORREF GetValueTextColor() const { return m_valueColor; }
  // The status refresh's pictures. Each changes only when it differs from what is shown, so
  // a steady link repaints none of them.
  void ShowPictures(int modeImage, int securityImage);
  void ShowSignal(int set, int count) { m_signal.SetLevel(set, count); }
  // Japanese UI: the Internet label takes the UI font at this height.
  void UseUiFontForInternetLabel(int height);
  // The Internet label's text, with the label grown about its centre when the text is wider
  // than the template's room (into the free space beside it, never over its neighbours).
  void SetInternetText(const CString& text);

  // Blinking: the alternate skin and the caption that stands in for the Internet label.
  void SetAlternateSkin(BOOL on) { m_bAlternate = on; }
  BOOL IsAlternateSkin() const { return m_bAlternate; }
  void SetCaption(BOOL on, const CString& text, const CRect& rect, const LOGFONTA* font);
  BOOL IsCaptionOn() const { return m_bCaption; }

  // The controls, for the status refresh and the blinking.
  CMultiImageStatic m_modeIcon, m_securityIcon;
  CColorLabel m_ssid, m_internet, m_chCaption, m_channel, m_rate, m_signalCaption, m_securityText;
  CColorLabel m_tx, m_rx, m_rateTx, m_rateRx;
  CSegmentMeter m_signal;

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
  // A child's rectangle in the strip's client coordinates.
  CRect ChildRect(CWnd& child);
  void WidenChannelLabel();
  void FitInternetLabel();

  SKIN m_normal, m_alternate;
  SIZE m_clientSize = {0, 0};
  BOOL m_bAlternate = FALSE;
  BOOL m_bCaption = FALSE;
  CString m_strCaption;
  CRect m_rcCaption;
  CRect m_rcInternet;  // the Internet label's place in the template
  CFont m_captionFont;
  COLORREF m_valueColor = kStripValueText;
};
