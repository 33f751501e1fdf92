// Power events and the connection wizard's two starts from the main dialog.
//
// Suspend closes the adapter manager (its scan buffers kept) after polling and the
// supplicant stop; resume reopens it and registers the dialog's observer again, since
// closing dropped the observers. A resume that follows no suspend of ours changes nothing:
// reopening an open manager would register the observer a second time, and every device
// event would then reach the dialog twice.
#include <cstring>

#include "platform/base/clock.h"
#include "utility/app/MainDlg.h"
#include "utility/pages/SettingsForm.h"
#include "utility/wizards/ConnectWizard.h"
#include "wlanlib/adapter/OsKindRules.h"

#define DLG_LIB(Name, ...) m_manager.Lib(#Name, Name, ##__VA_ARGS__)

namespace {
constexpr DWORD kPowerSettleMs = 500;
constexpr DWORD kWizardDelayMs = 2000;
}  // namespace

LRESULT CMainDlg::OnPowerBroadcast(WPARAM event, LPARAM) {
  switch (event) {
    case PBT_APMQUERYSUSPEND:
      EnableStatusPolling(FALSE);
      DLG_LIB(WLanStopAuthentication, m_manager.GetHandle());
      Sleep(kPowerSettleMs);
      DeleteTrayIcon();
      m_manager.Close(TRUE);
      m_bSuspended = TRUE;
      break;
    case PBT_APMQUERYSUSPENDFAILED:
    case PBT_APMRESUMESUSPEND:
      if (!m_bSuspended) break;
      m_bSuspended = FALSE;
      Sleep(kPowerSettleMs);
      m_manager.Open(TRUE);
      Sleep(kPowerSettleMs);
      m_manager.AddObserver(OnAdapterListChanged, this);
      if (m_manager.GetAdapterCount() > 0) {
        NetworksStartScan();
        AddTrayIcon(IDI_TRAY_NO_SIGNAL);
        FillAdapterCombos();
      } else {
        EnableStatusPolling(FALSE);
      }
      break;
    default: break;
  }
  return 0;
}

CWnd* CMainDlg::ConnectionWizardWnd() const { return g_pConnectionWizard; }

// First the security notice one of its pages holds open, then the wizard.
void CMainDlg::EndConnectionWizard() {
  CConnectWizard* wizard = g_pConnectionWizard;
  if (!wizard || !wizard->m_hWnd) return;
  if (wizard->m_pSecurityNotice && wizard->m_pSecurityNotice->m_hWnd) wizard->m_pSecurityNotice->EndDialog(0);
  wizard->EndDialog(0);
}

// Button 1071, Alt+Z, timer 17.
void CMainDlg::RunConnectionWizard() {
  if (g_pConnectionWizard) return;  // the one that is open stays the only one
  _TAG_PROPERTY profile;
  memset(&profile, 0, sizeof profile);
  m_manager.InitDefaultProfile(&profile, m_nBandType);
  CConnectWizard wizard(this, &profile);
  SetWizardPointer(g_pConnectionWizard, &wizard);
  ShowWindow(SW_HIDE);
  INT_PTR result = wizard.DoModal();
  if (result != 0) ShowWindow(SW_SHOW);
  SetWizardPointer(g_pConnectionWizard, (CConnectWizard*)nullptr);
  if (result != IDOK) return;
  if (ApplyRestartsDevice(m_manager.GetOsKind(), g_bIsAdmin)) m_bRestartPending = TRUE;
  if (CWnd* settings = Page(PAGE_SETTINGS)) {
    if (!m_bRestartPending) {
      const struct {
        int id;
        const char* text;
      } combos[] = {{IDC_PROFILE_COMBO, profile.Head.szProfileName}, {IDC_SSID_COMBO, profile.Head.szESSID}};
      for (const auto& c : combos) {
        if (settings->SendDlgItemMessage(c.id, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)c.text) == CB_ERR)
          settings->SendDlgItemMessage(c.id, CB_ADDSTRING, 0, (LPARAM)c.text);
        settings->SetDlgItemText(c.id, c.text);
      }
    }
    SettingsEnableSave(FALSE);
  }
  m_manager.PutProfile(profile, TRUE);
  m_manager.SaveProfiles();
  ResetIpState();
  m_manager.ApplyProfile(profile);
  if (m_bRestartPending) WatchRestart();
}

// On the UI thread: the window does not repaint during the wait.
void RunConnectionWizardDelayed(CMainDlg* dlg) {
  if (!dlg) return;
  Sleep(kWizardDelayMs);
  dlg->RunConnectionWizard();
}
