// What the tab pages and their dialogs need from the main window that hosts them: its title
// and window (message boxes are captioned with the one and owned by the other), its logo,
// the UI language and font, the selected adapter, its tabs and Apply button, the status
// strip, the Internet notice's setting and the validating popup. Gathered in one class so
// the pages include nothing of the main window's folder; the main dialog implements it and
// hands itself to each page it creates.
#pragma once
#include "platform/mfc/cdc.h"
#include "platform/mfc/cwnd.h"
#include "wlanlib/api/AdapterManager.h"  // _ADAPTERINFO

class CSettingsPage;
class CValidateSettingsDlg;

class CPageHost {
 public:
  virtual ~CPageHost() = default;

  // The main window.
  virtual const CString& GetUtilityTitle() const = 0;
  virtual CWnd* GetMainWindow() = 0;
  virtual void SetMainCaption(const CString& text) = 0;
  // The 224x31 logo the pages copy to (5, 8) of their client area.
  virtual CDC* GetLogoDC() = 0;
  // The application's UI language (UI_LANGUAGE_*) and font (nullptr when no application runs).
  virtual DWORD GetUiLanguage() = 0;
  virtual const LOGFONTA* GetUiFont() = 0;

  // The selected adapter's record, replaced by a page's adapter choice, and the adapter view
  // rebuilt for it (a survey on the Networks page, the statistics reset).
  virtual const _ADAPTERINFO& GetAdapterInfo() const = 0;
  virtual void SetAdapterInfo(const _ADAPTERINFO& info) = 0;
  virtual void ShowChosenAdapter() = 0;

  // The tabs and the tab buttons.
  virtual BOOL HasFourTabs() const = 0;
  virtual void SelectSettingsTab(int index) = 0;
  virtual CSettingsPage* GetSettingsPage() = 0;
  // Marks the Networks row of the associated network; 1 when one was found.
  virtual int SelectAssociatedRow() = 0;
  virtual void EnableApplyButton() = 0;
  // An Apply or a connection restarts the device.
  virtual void SetRestartPending(BOOL pending) = 0;

  // The status strip's link-rate labels (the transmit and receive ones only when not connected).
  virtual void ShowLinkRateOnStrip(const CString& rate, BOOL connected) = 0;
  // The Internet-connected notice's "do not show again" answer, written at once.
  virtual void SetShowInternetNotice(BOOL show) = 0;
  // The "Validate settings..." popup, and the main window's state while it is up: the window,
  // its tab control, status polling and the pages' restart-sensitive controls.
  virtual CValidateSettingsDlg* GetValidatePopup() = 0;
  virtual void EnableWhileValidating(BOOL enable) = 0;
};
