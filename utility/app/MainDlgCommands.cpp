// The main dialog's buttons and commands: Apply, the tab's Cancel/Scan button, Close (OK),
// Esc and the close box (Cancel), the control message of other copies, the accelerators by
// context, and the one way out, ExitUtility.
#include "utility/app/MainDlg.h"
#include "utility/app/UtilityApp.h"
#include "utility/pages/SettingsStrings.h"
#include "wlanlib/adapter/OsKindRules.h"

void CMainDlg::OnApply() {
  // A restart from the last Apply is still running: the restarted adapter is not back yet.
  if (m_bRestartPending && g_bIsAdmin) return;
  // From now on the poll may hand the applied profile to the driver again.
  g_bReapplyProfile = TRUE;
  // On the Networks tab Apply connects to the chosen network; elsewhere but Settings it does nothing.
  if (g_nCurrentTab == CONTEXT_NETWORKS) {
    NetworksConnect();
    return;
  }
  if (g_nCurrentTab != CONTEXT_SETTINGS || !Page(PAGE_SETTINGS)) return;
  // Settings that do not validate are not applied; the user is told why.
  CString message;
  if (SettingsValidate(&message, FALSE) != 0) {
    MessageBox(message, m_strTitle, MB_ICONINFORMATION);
    return;
  }
  BOOL unsaved = SettingsSaveEnabled();
  if (unsaved) m_strEditedProfileName = SettingsProfileName();
  // On the systems where applying restarts the device, wait for it to come back.
  if (ApplyRestartsDevice(m_manager.GetOsKind(), g_bIsAdmin)) m_bRestartPending = TRUE;
  // The record from the page; unsaved edits apply under the null profile's name.
  _TAG_PROPERTY record;
  memset(&record, 0, sizeof(record));
  SettingsCollect(&record);
  SettingsClearDirty();
  if (unsaved) {
    memset(record.Head.szProfileName, 0, sizeof(record.Head.szProfileName));
    strncpy(record.Head.szProfileName, kNullProfileName, sizeof(record.Head.szProfileName) - 1);
  }
  // It becomes the applied profile, and the applied profile cannot be deleted.
  memcpy(&g_appliedProfile, &record, sizeof(record));
  SettingsUpdateKeyMasks();
  SettingsEnableDelete(FALSE);
  // Store it, save the list, forget the old address and apply it to the adapter.
  m_manager.PutProfile(record, TRUE);
  m_manager.SaveProfiles();
  ResetIpState();
  m_manager.ApplyProfile(record);
  if (m_bRestartPending) WatchRestart();
}

void CMainDlg::OnCancelButton() {
  m_manager.QueryTxPowerPercent();
  if (g_nCurrentTab == CONTEXT_NETWORKS) {
    NetworksStartScan();
  } else if (g_nCurrentTab == CONTEXT_SETTINGS) {
    SettingsRevert();
  }
}

// Hides to the tray; the dialog stays alive.
void CMainDlg::OnCancel() {
  if (m_bHelpOpen) {
    m_bHelpOpen = FALSE;
    m_btnHelp.SetWindowText(LoadUtilityString(IDS_HELP_OPEN, "&Help"));
    CollapseAll();
  }
  DefWindowProc(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ShowWindow(SW_HIDE);
  SettingsRevert();
}

void CMainDlg::OnOK() {
  if (SettingsIsDirty() && RunSaveChangesPrompt()) {
    CString message;
    if (SettingsValidate(&message, TRUE) != 0) {
      MessageBox(message, m_strTitle, MB_ICONINFORMATION);
      return;
    }
    CString name = SettingsProfileName();
    if (m_manager.FindProfile(name) < 0) {
      SettingsAddProfileName(name);
    } else if (MessageBox(
                   LoadUtilityString(IDS_PROFILE_EXISTS, "The profile already exists! Do you want to overwrite it?"),
                   m_strTitle, MB_YESNO | MB_ICONINFORMATION) == IDNO) {
      return;
    }
    SettingsStoreProfile();
  }
  OnCancel();
}

LRESULT CMainDlg::OnControlMessage(WPARAM wParam, LPARAM lParam) {
  if (wParam == 2 && lParam == 2) {
    ExitUtility();
  } else if (wParam == 3) {
    if (m_manager.GetAdapterCount() > 0) {
      RestoreAndShow();
    } else {
      SetForegroundWindow();
      ShowNotInsertedNotice();
    }
  } else if (wParam == 0 && lParam == IDC_FIND_NETWORK) {
    RunConnectionWizardDelayed(this);
  }
  return 0;
}

// Removes the tray icon, ends the open modal dialogs in a fixed order, then the main
// dialog through the framework's Cancel (the dialog's own only hides it).
void CMainDlg::ExitUtility() {
  DeleteTrayIcon();
  EndOpenDialogs();
  // Joined before the loop returns: the application cleans Winsock up right after it.
  StopBackgroundThreads();
  m_bExited = TRUE;
  CDialog::OnCancel();
}

void CMainDlg::DispatchAccelerator(UINT command) {
  switch (g_nCurrentTab) {
    case CONTEXT_SETTINGS:
      switch (command) {
        case 32771: OnApply(); return;
        case 32773: OnCancelButton(); return;
        case 32774: OnOK(); return;
        case 32794: RunConnectionWizard(); return;
        case 57670: ToggleHelp(); return;
        default: SettingsAccelerator(command); return;
      }
    case CONTEXT_NETWORKS:
      switch (command) {
        case 32777: OnApply(); return;
        case 32776: OnCancelButton(); return;
        case 32774: OnOK(); return;
        case 32794: RunConnectionWizard(); return;
        case 57670: ToggleHelp(); return;
        default: return;
      }
    case CONTEXT_STATISTICS:
      switch (command) {
        case 32774: OnOK(); return;
        case 57670: ToggleHelp(); return;
        default: StatisticsAccelerator(command); return;
      }
    case CONTEXT_ABOUT:
      if (command == 32774) OnOK();
      if (command == 57670) ToggleHelp();
      return;
    case CONTEXT_ADVANCED_DLG:
      if (g_pAdvancedDlg) AdvancedAccelerator(command);
      return;
    case CONTEXT_ADHOC_DLG:
      if (g_pAdHocDlg) AdHocAccelerator(command);
      return;
    default: return;
  }
}
