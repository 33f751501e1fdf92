// CMainDlg: the utility's main window and its main loop. A dialog (template 102) with the tab
// control that hosts the four pages, the status strip under it, a row of buttons whose
// meaning follows the selected tab, a collapsible help area and the tray icon. It owns the
// adapter manager, so the adapter is opened when the dialog object is constructed.
//
// The class is split into files by area, each MainDlg<Area>.cpp:
//   MainDlg.cpp            construction, message map, OnInitDialog, OnCommand, paint, RunDialog
//   MainDlgTabs.cpp        tab selection, the tab sets, the help area
//   MainDlgCommands.cpp    Apply, Cancel, OK, the control message, ExitUtility, accelerators
//   MainDlgNavigation.cpp  the Tab-key hook across the pages
//   MainDlgAdapterView.cpp the adapter lists, the adapter view and the device observer
//   MainDlgTrayIcon.cpp    adding, changing and removing the tray icon
//   MainDlgTimers.cpp      the start-up timers and status polling on and off
//   MainDlgPolling.cpp     the poll tick, the status refresh, signal bars, the associated row
//   MainDlgTray.cpp        the tray menu and clicks on the icon
//   MainDlgPower.cpp       suspend and resume, the connection wizard's two starts
//   MainDlgReachability.cpp the reachability and notice threads' side on the UI thread
//   MainDlgPageHost.cpp    what the pages ask of their host (CPageHost)
//
// State of the start: tab mode 2 (no tabs) until FillAdapterCombos runs with an adapter;
// hidden until timer 13, the tray icon, the control message 3 or a "ConnectWizard" start
// shows it; hidden again by Close, Esc and the close box. It ends only through ExitUtility.
#pragma once
#include <atomic>
#include <utility>
#include <vector>

#include "platform/mfc/cctrls.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/cdialog.h"
#include "platform/mfc/cmenu.h"
#include "platform/winsock/winsock2.h"
#include "utility/app/ConnectSound.h"
#include "utility/app/InternetNotifyThread.h"
#include "utility/app/ReachabilityThread.h"
#include "utility/common/SharedStringIds.h"
#include "utility/common/UtilityGlobals.h"
#include "utility/controls/SkinDialog.h"
#include "utility/pages/PageHost.h"

class CSettingsPage;
class CSiteSurveyPage;
class CStatisticsPage;
class CAboutPage;
class CStatusStripDlg;
class CValidateSettingsDlg;
class CImageButton;

// Template and control ids of the main dialog.
#define IDD_MAIN_DIALOG 102
#define IDC_MAIN_TAB 1018
#define IDC_HELP_TOGGLE 1128
#define IDC_FIND_NETWORK 1071
#define IDC_TAB_BUTTON_APPLY 1017   // Apply / Connect
#define IDC_TAB_BUTTON_CANCEL 1019  // Cancel / Scan
#define IDC_MAIN_UNUSED 1070
#define IDC_START_AUTH 1204
#define IDC_STOP_AUTH 1205

// Page and dialog templates the main dialog creates.
#define IDD_ABOUT_PAGE 135
#define IDD_NETWORKS_PAGE 134
#define IDD_STATISTICS_PAGE 147
#define IDD_SETTINGS_PAGE 148
#define IDD_STATUS_STRIP 190
#define IDD_VALIDATE_POPUP 206

// Icons and bitmaps.
#define IDI_MAIN_ICON 139    // also the tray icon above 60 % signal
#define IDI_TRAY_MEDIUM 140  // the tray icon at 1..60 %
#define IDI_TRAY_NO_SIGNAL 228
#define IDB_LOGO 175
#define IDB_LOGO_MASK 176
#define IDB_STRIP_SKIN 189
#define IDB_STRIP_SKIN_ALT 270

// Strings of the main window, the status strip and the tray (the scan-completed text and
// the network modes are the Networks page's own).
#define IDS_RADIO_OFF 104
#define IDS_STATE_SCANNING 105
#define IDS_STATE_ASSOCIATING 106
#define IDS_STATE_AUTHENTICATING 108
#define IDS_SECURITY_NONE 120
#define IDS_BAND_BG 138
#define IDS_BAND_A 139
#define IDS_BAND_TURBO 140
#define IDS_BAND_G 148
#define IDS_TAB_STATISTICS 150
#define IDS_TAB_SETTINGS 152
#define IDS_TAB_NETWORKS 154
#define IDS_TAB_ABOUT 155
#define IDS_HELP_OPEN 156
#define IDS_HELP_CLOSE 157
#define IDS_TIP_BEFORE_NETWORK 172  // the Japanese connected tip around the network's name;
#define IDS_TIP_AFTER_NETWORK 173   // only that language's bundle has them
#define IDS_NOT_INSERTED_CAPTION 206
#define IDS_MODE_MARK_B 211
#define IDS_MODE_MARK_G 213
#define IDS_PRODUCT_OTHER 218
#define IDS_TRAY_EXIT 228
#define IDS_TIP_CONNECTED 229
#define IDS_INTERNET_CONNECTED 239
#define IDS_NOTIFICATION_ITEM 243
#define IDS_ROUTER_CONNECTED 274
#define IDS_MODE_MARK_N 308
#define IDS_MAIN_TITLE 311
#define IDS_NOT_INSERTED 312
#define IDS_PRODUCT_KR740D 313

// Timers of the main dialog (the pages' timers are their own).
#define TIMER_POLL 2
#define TIMER_SELECT_FIRST_TAB 12
#define TIMER_SHOW_WINDOW 13
#define TIMER_HAND_TO_UTILITY 15
#define TIMER_START_POLLING 16
#define TIMER_AFTER_FIRST_RUN 17
#define TIMER_RESTART_WATCH 20  // the restart worker's result
#define TIMER_RESTART_LIMIT 21  // the restarted adapter has not come back
// Asks the reachability thread for its periodic check. A UI timer rather than the thread's
// own timed wait, so that on a virtual clock only the UI moves time.
#define TIMER_REACHABILITY 22
constexpr UINT kRestartWatchMs = 250;
constexpr UINT kRestartLimitMs = 30000;

// Messages.
#define WM_TRAY_NOTIFY (WM_USER + 1)
#define WM_ENABLE_NOTIFICATION_MENU (WM_USER + 8)
#define ID_TRAY_EXIT 1027
#define ID_TRAY_NOTIFICATION 1030
// Posted to the UI thread by the reachability thread (the change to reachable) and by the
// notice threads (a step of the notice, wParam the step, lParam its sequence).
#define WM_REACHABLE_CHANGED (WM_APP + 19)
#define WM_NOTICE_STEP (WM_APP + 20)

// The pages, by the order the tab sets name them.
enum { PAGE_SETTINGS = 0, PAGE_NETWORKS = 1, PAGE_STATISTICS = 2, PAGE_ABOUT = 3, PAGE_COUNT = 4 };

// Tab modes.
enum { TAB_MODE_FOUR = 0, TAB_MODE_TWO = 1, TAB_MODE_NONE = 2 };

// Band types the pages take (from the adapter's description).
enum { BAND_TYPE_BG = 1, BAND_TYPE_ABG = 6 };

// The host of the pages it creates (CPageHost, MainDlgPageHost.cpp).
class CMainDlg : public CSkinDialog, public CPageHost, private IReachabilityHost, private INoticeHost {
 public:
  explicit CMainDlg(CWnd* parent = nullptr);
  ~CMainDlg() override;

  // ---- operations the application, the pages, dialogs and wizards call ----
  // The framework's modal run of template 102, shown only when bShow is TRUE; the loop does
  // not show the window when idle. Returns the dialog's result.
  virtual INT_PTR RunDialog(BOOL bShow);
  // Creates the window from template 102, hidden, without a modal loop of its own (tests:
  // the harness pumps the queue). FALSE when the template is missing.
  BOOL CreateHidden();
  // Ends every open modal dialog in its fixed order, then the main dialog.
  void ExitUtility();
  // True once ExitUtility has ended the dialog.
  BOOL HasExited() const { return m_bExited; }
  // Each with the tab index to select.
  void SelectSettingsTab(int index) override;
  void SelectNetworksTab(int index);
  void SelectStatisticsTab(int index);
  void SelectAboutTab(int index);
  // The first tab of the current set: Statistics in tab mode 1, else Settings.
  void SelectFirstTab();
  void ExpandAll();
  void CollapseAll();
  void ToggleHelp();
  void OnApply();
  void OnCancelButton();
  void DispatchAccelerator(UINT command);
  // IP texts "0.0.0.0", not reachable, the reachability socket closed when open.
  void ResetIpState();
  // TRUE sets timer 16 (which then starts the 1 s poll, timer 2); FALSE kills timers 2 and 16.
  void EnableStatusPolling(BOOL enable);
  void RefreshStatus();
  // The refresh's work on a status record just read (steps 1-4 after GetStatus).
  void ShowStatus(_ADAPTER_STATUS* status);
  void FillAdapterCombos();
  // The adapter view for the selected adapter's list text ("[n] description").
  void InitAdapterView(const char* listText);
  void RunConnectionWizard();
  // Marks the Networks row of the associated network; 1 when one was found.
  int SelectAssociatedRow() override;
  // TRUE loads "ShowConnectDlg" into the show-notice flag, FALSE writes the flag.
  void ExchangeShowConnectDlg(BOOL load);
  // A page's adapter choice: a survey on the Networks page, the statistics reset.
  void AfterAdapterChoice();
  // Around a device restart: the statistics display and the survey's controls off, then on
  // again with a survey.
  void PagesEnableDuringRestart(BOOL enable);

  // ---- tray icon ----
  void AddTrayIcon(UINT iconId);
  void ModifyTrayIcon(UINT iconId, const char* tip);
  void DeleteTrayIcon();
  // Icon by signal: 228 at 0, 140 at 1..60, 139 above.
  void UpdateTrayIcon(const char* tip, int signalPercent);
  void BuildTrayMenu();
  // The tray's picture for an icon id (loaded once).
  HICON TrayIconHandle(UINT iconId);

  // ---- polling, reachability, power (bodies with the polling work) ----
  static int SignalToLevel(int signalPercent);
  void ShowSignalLevel(int level);
  void PlayConnectSound(const char* fileName);
  // Stops the reachability thread and joins it and every notice thread (exit, teardown).
  void StopBackgroundThreads();
  CReachabilityThread& Reachability() { return m_reach; }

  // ---- what the pages, dialogs and wizards read and change ----
  CAdapterManager& Manager() { return m_manager; }
  CTabCtrl& TabCtrl() { return m_tab; }
  // The 224x31 logo the pages copy to (5, 8) of their client area.
  CDC* GetLogoDC() override { return &m_logoDC; }
  int GetTabMode() const { return m_nTabMode; }
  int GetBandType() const { return m_nBandType; }
  const CString& GetUtilityTitle() const override { return m_strTitle; }
  const CString& GetProductName() const { return m_strProductName; }
  BOOL IsRestartPending() const { return m_bRestartPending; }
  void SetRestartPending(BOOL pending) override { m_bRestartPending = pending; }
  BOOL IsHelpOpen() const { return m_bHelpOpen; }

  // ---- the rest of what the pages ask their host (MainDlgPageHost.cpp) ----
  CWnd* GetMainWindow() override { return this; }
  void SetMainCaption(const CString& text) override { SetCaptionText(text); }
  DWORD GetUiLanguage() override;
  const LOGFONTA* GetUiFont() override;
  const _ADAPTERINFO& GetAdapterInfo() const override { return m_adapterInfo; }
  void SetAdapterInfo(const _ADAPTERINFO& info) override { m_adapterInfo = info; }
  void ShowChosenAdapter() override;
  BOOL HasFourTabs() const override { return m_nTabMode == TAB_MODE_FOUR; }
  CSettingsPage* GetSettingsPage() override { return m_pSettingsPage; }
  void EnableApplyButton() override;
  void ShowLinkRateOnStrip(const CString& rate, BOOL connected) override;
  void SetShowInternetNotice(BOOL show) override;
  CValidateSettingsDlg* GetValidatePopup() override { return m_pValidatePopup; }
  void EnableWhileValidating(BOOL enable) override;

  CSettingsPage* m_pSettingsPage = nullptr;
  CSiteSurveyPage* m_pNetworksPage = nullptr;
  CStatisticsPage* m_pStatisticsPage = nullptr;
  CAboutPage* m_pAboutPage = nullptr;
  CStatusStripDlg* m_pStatusStrip = nullptr;
  CValidateSettingsDlg* m_pValidatePopup = nullptr;
  // The selected adapter's record; a page's adapter choice copies the chosen one here.
  _ADAPTERINFO m_adapterInfo = {};
  // The Settings page's profile combo text, kept across refreshes while its edits are unsaved.
  CString m_strEditedProfileName;
  // Set when "ConnectWizard" started this copy.
  BOOL m_bStartWithWizard = FALSE;

  // Status fields of the poll (UI thread). The reachability thread keeps its own copy of the
  // IP text and the reachable and check-enabled flags (m_reach).
  volatile LONG m_bCheckAvailable = 1;
  CString m_strIp = "0.0.0.0";
  CString m_strPrevIp = "0.0.0.0";
  int m_nAddressTicks = 0;
  int m_nPrevSignalLevel = 0;  // its start value puts the first jitter on the fifth connected tick
  int m_nSignalRepeat = 0;
  _ADAPTER_STATUS* m_pLastStatus = nullptr;
  std::atomic<BYTE> m_bShowNotice{1};
  BYTE m_bRunWizardAfterSetup = 1;
  // The reachability thread, the notice threads (which wait on its stop event) and the sound.
  CReachabilityThread m_reach{this};
  CInternetNotifier m_notifier{this, m_reach.StopEvent()};
  CConnectSound m_sound;
  DWORD m_dwWzcState = 0;  // last Windows-management state read (23 or 24)
  CMenu m_trayMenu;
  char m_szTrayItemText[128] = {};

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  void PostNcDestroy() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // Message map, in order.
  void OnSysCommand(UINT id, LPARAM lParam);
  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void OnTabSelChange(NMHDR* nm, LRESULT* result);
  void OnTimer(UINT_PTR id);
  void OnSysColorChange();
  LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
  LRESULT OnPowerBroadcast(WPARAM event, LPARAM lParam);
  LRESULT OnControlMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnEnableNotificationMenu(WPARAM wParam, LPARAM lParam);
  LRESULT OnReachableChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnNoticeStep(WPARAM step, LPARAM sequence);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  friend void OnAdapterListChanged(CAdapterInfoArray* list, int currentIndex, DWORD event, void* userData);
  void BuildLogo();
  void CreatePages();
  void PlaceStatusStrip();
  void SetupCollapsibleArea();
  void ShowPage(CWnd* page);
  void SetTabButtons(const char* cancelText, BOOL cancelShown, const char* applyText, BOOL applyShown, BOOL findShown);
  void SetFourTabs();
  void SetTwoTabs();
  void ShowNotInsertedNotice();
  void RestoreAndShow();
  void LoadHelpFiles();
  void HandleAdapterEvent(DWORD event);
  void EndRestartPending();
  void StartDeviceRestart();
  void WatchRestart();
  void OnRestartWatchTimer();
  void OnRestartLimitTimer();
  // The setup wizard from its first page (start index 0) or its Windows-choice page alone
  // (1), as g_pSetupWizard while it runs; the object stays for its results until
  // DeleteSetupWizard. *superseded: a later adapter view, run from inside this wizard's loop
  // (a device event, a resume), ended it and has done this view's work.
  INT_PTR RunViewSetupWizard(int startIndex, BOOL* superseded);
  // The poll's: a new wizard at its Windows-choice page alone (g_pWzcChoiceWizard), or the
  // full one; the help page's answer, whether the user chose this utility, and "ControlUtil"
  // written when its box was ticked.
  INT_PTR RunSetupWizard(BOOL choiceOnly, BOOL* helpConnectYes, BOOL* choseUtility = nullptr);
  BOOL SetupHelpConnectYes() const;
  BOOL SetupChoseWindows() const;
  void ApplySetupChoice();
  void DeleteSetupWizard();
  void EndOpenDialogs();
  void EndOtherModalWindows();
  // Both: FALSE when a later adapter view superseded this one while its wizard ran.
  BOOL RunSetupWizardFirstRun(BOOL* firstRun);
  void ReadCountry();
  BOOL ApplyWzcState(BOOL firstRun);
  void LoadProfileList();
  void StartReachabilityThread();
  void OnNotificationMenuCommand();
  void OnPollTimer();
  void OnHandToUtilityTimer();
  void OnAfterFirstRunTimer();
  // The poll's parts (MainDlgPolling.cpp).
  void ApplyManagerChange(DWORD wzcState);
  void RunWindowsChoice();
  void ShowNotConnected(_ADAPTER_STATUS* status);
  void ShowConnected(_ADAPTER_STATUS* status);
  void ShowChannel(const _ADAPTER_STATUS* status, BOOL connected, BOOL htDisplay);
  void ShowInternetLabel();
  void MarkNetworksRow(const _ADAPTER_STATUS* status);
  void SetStripText(int id, const CString& text);
  // The connection wizard's window while one is open; ends it (MainDlgPower.cpp).
  CWnd* ConnectionWizardWnd() const;
  void EndConnectionWizard();
  // The tray menu's notification item (MainDlgTray.cpp).
  void SetNotificationItem(BOOL checked);
  // The notice's steps on the UI thread (MainDlgReachability.cpp).
  void RunInternetNotice();
  BOOL BeginBlink();
  void EndBlink();
  // IReachabilityHost and INoticeHost: called on the reachability and notice threads.
  BOOL IsWizardOpen() override;
  int GetOsKind() override;
  void OnBecameReachable() override;
  BOOL IsNoticeWanted() override;
  BOOL PostNoticeStep(UINT step, UINT sequence) override;

  // Bridges to the pages and dialogs (MainDlgPages.cpp): the one place that names their
  // classes, so the rest of the dialog reaches a page as a window or through these.
  CSkinDialog* Page(int which) const;
  void CreatePage(int which);
  void DeletePages();
  void PagesLoadHelp(const CString& folder);
  void PagesSetBandType(int bandType);
  void PagesRefreshData();
  void SettingsShowProfile(const _TAG_PROPERTY& profile);
  int SettingsValidate(CString* message, BOOL checkName);
  void SettingsCollect(_TAG_PROPERTY* out);
  BOOL SettingsIsDirty();
  void SettingsClearDirty();
  void SettingsUpdateKeyMasks();
  void SettingsStoreProfile();
  BOOL SettingsSaveEnabled();
  void SettingsEnableSave(BOOL enable);
  void SettingsEnableDelete(BOOL enable);
  // The profile combo's text (empty without the page), and adding a name to its list.
  CString SettingsProfileName();
  void SettingsSetProfileName(const CString& name);
  void SettingsAddProfileName(const char* name);
  void SettingsRevert();
  void SettingsAccelerator(UINT command);
  void NetworksStartScan();
  void NetworksConnect();
  void NetworksStopScanTimer();
  void StatisticsAccelerator(UINT command);
  void AboutShowAdapterInfo();
  void AboutSetIpText(const CString& text);
  void AdvancedAccelerator(UINT command);
  void AdHocAccelerator(UINT command);
  BOOL RunSaveChangesPrompt();
  void AttachFindNetworkButton();
  void DeleteFindNetworkButton();
  void StyleFindNetworkButton();
  CWnd* FindNetworkWnd() const;
  void CreateValidatePopup();
  void DeleteValidatePopup();
  void ShowValidatePopup(BOOL hide);

  CAdapterManager m_manager;
  CTabCtrl m_tab;
  CButton m_btnHelp, m_btnApply, m_btnCancelTab, m_btnOK, m_btnCancel, m_btnUnused;
  CImageButton* m_pFindNetwork = nullptr;
  CSetupWizard* m_pSetupWizardObj = nullptr;  // the setup wizard of the current adapter view
  HICON m_hIcon = nullptr;
  CDC m_logoDC;
  CBitmap m_logoBitmap;
  HGDIOBJ m_hLogoOld = nullptr;
  CString m_strTitle;
  CString m_strProductName;
  BOOL m_bRestartPending = FALSE;
  int m_nTabMode = TAB_MODE_NONE;
  int m_nTabClientWidth = 0;
  int m_nBandType = BAND_TYPE_BG;
  BOOL m_bHelpOpen = TRUE;  // the template is laid out expanded; start-up collapses it
  BOOL m_bExited = FALSE;
  BOOL m_bModalRun = FALSE;
  HHOOK m_hTabHook = nullptr;
  CString m_strTrayTip;
  std::vector<std::pair<UINT, HICON>> m_trayIcons;
  BOOL m_bSuspended = FALSE;  // the last power event closed the manager
  // What the background threads read of the window and the manager, set on the UI thread
  // before they start.
  std::atomic<HWND> m_hThreadsWnd{nullptr};
  std::atomic<int> m_nThreadsOsKind{0};
};

// 8 gives 7, any other level gives level + 1: the one-segment flicker of a steady signal.
int JitterSignalLevel(int level);
// The main dialog: set by its OnInitDialog, cleared when it is destroyed.
extern CMainDlg* g_pMainDlg;
// The poll tick counter (process-wide, from 0).
extern DWORD g_dwPollTicks;
// The status's PHY mode is 6 or 7 (802.11n): the channel shows as control and centre.
extern BOOL g_b80211nDisplay;

// The observer registered with the adapter manager (the dialog as user data).
void OnAdapterListChanged(CAdapterInfoArray* list, int currentIndex, DWORD event, void* userData);
// WH_MSGFILTER hook: Tab from a page's last stop to the dialog's first, and on.
LRESULT CALLBACK TabNavigationHookProc(int code, WPARAM wParam, LPARAM lParam);
// The help text of a page: "Settings.rtf", "Networks.rtf", "Statistics.rtf", "About.rtf".
CString HelpFileName(int which);
// On the UI thread: waits 2 s, then runs the connection wizard.
void RunConnectionWizardDelayed(CMainDlg* dlg);
