// The main dialog's side of the reachability and notice threads: starting and stopping them,
// what they post to the UI thread (the change to reachable, the notice's steps), the sound
// and the "ShowConnectDlg" setting.
//
// Windows belong to the UI thread: the threads only post; everything that touches the strip,
// the notice or the sound happens here. The threads are stopped and joined before the window
// goes (WM_DESTROY), before ExitUtility returns control to the application (which then
// cleans Winsock up), and before any member is destroyed.
#include <cstdlib>
#include <cstring>

#include "utility/app/MainDlg.h"
#include "utility/app/StatusStripDlg.h"
#include "utility/app/UtilityApp.h"
#include "utility/pages/InternetConnectedDlg.h"

#define DLG_LIB(Name, ...) m_manager.Lib(#Name, Name, ##__VA_ARGS__)

void CMainDlg::StartReachabilityThread() {
  m_hThreadsWnd.store(m_hWnd);
  m_nThreadsOsKind.store((int)m_manager.GetOsKind());
  m_reach.SetIdleWaitMs(INFINITE);
  m_reach.Start();
  SetTimer(TIMER_REACHABILITY, CReachabilityThread::kIdleWaitMs);
}

void CMainDlg::StopBackgroundThreads() {
  m_reach.Stop();
  m_notifier.JoinAll();
  m_hThreadsWnd.store(nullptr);
}

void CMainDlg::OnDestroy() {
  StopBackgroundThreads();
  CSkinDialog::OnDestroy();
}

// ---- called on the reachability and notice threads ----

// The wizard pointers belong to the UI thread; a probe only asks whether one is set.
BOOL CMainDlg::IsWizardOpen() {
  return __atomic_load_n(&g_pSetupWizard, __ATOMIC_ACQUIRE) != nullptr ||
         __atomic_load_n(&g_pConnectionWizard, __ATOMIC_ACQUIRE) != nullptr;
}

int CMainDlg::GetOsKind() { return m_nThreadsOsKind.load(); }

void CMainDlg::OnBecameReachable() {
  if (HWND wnd = m_hThreadsWnd.load()) ::PostMessageA(wnd, WM_REACHABLE_CHANGED, 0, 0);
}

BOOL CMainDlg::IsNoticeWanted() { return m_bShowNotice.load() != 0; }

BOOL CMainDlg::PostNoticeStep(UINT step, UINT sequence) {
  HWND wnd = m_hThreadsWnd.load();
  return wnd && ::PostMessageA(wnd, WM_NOTICE_STEP, step, sequence);
}

// ---- on the UI thread ----

LRESULT CMainDlg::OnReachableChanged(WPARAM, LPARAM) {
  // The address went meanwhile (ResetIpState): the change no longer holds.
  if (!m_reach.IsReachable()) return 0;
  SetStripText(IDC_STRIP_INTERNET, LoadUtilityString(IDS_INTERNET_CONNECTED, "Connected to Internet"));
  PlayConnectSound(kConnectSoundFile);
  m_notifier.Start();
  return 0;
}

LRESULT CMainDlg::OnNoticeStep(WPARAM step, LPARAM sequence) {
  switch (step) {
    case NOTICE_STEP_RUN_NOTICE:
      RunInternetNotice();
      m_notifier.Answer((UINT)sequence, TRUE);
      break;
    case NOTICE_STEP_BLINK_BEGIN: m_notifier.Answer((UINT)sequence, BeginBlink()); break;
    case NOTICE_STEP_SKIN_ON:
    case NOTICE_STEP_SKIN_OFF:
      if (m_pStatusStrip && m_pStatusStrip->m_hWnd) {
        m_pStatusStrip->SetAlternateSkin(step == NOTICE_STEP_SKIN_ON);
        m_pStatusStrip->InvalidateRect(nullptr, TRUE);
      }
      break;
    case NOTICE_STEP_BLINK_END: EndBlink(); break;
    default: break;
  }
  return 0;
}

// The Internet-connected notice, modal, with its animated show.
void CMainDlg::RunInternetNotice() {
  CInternetConnectedDlg notice(this, this);
  g_pInternetNoticeDlg = &notice;
  notice.DoModal();
  g_pInternetNoticeDlg = nullptr;
}

// The caption takes the Internet label's place, font and text while the strip blinks.
BOOL CMainDlg::BeginBlink() {
  CWnd* label = m_pStatusStrip && m_pStatusStrip->m_hWnd ? m_pStatusStrip->GetDlgItem(IDC_STRIP_INTERNET) : nullptr;
  if (!label || !label->IsWindowVisible()) return FALSE;
  LOGFONTA lf;
  memset(&lf, 0, sizeof lf);
  HFONT font = (HFONT)label->SendMessage(WM_GETFONT);
  if (font) GetObjectA(font, sizeof lf, &lf);
  CRect rect;
  label->GetWindowRect(&rect);
  m_pStatusStrip->ScreenToClient(&rect);
  CString text;
  label->GetWindowText(text);
  m_pStatusStrip->SetCaption(TRUE, text, rect, font ? &lf : nullptr);
  label->ShowWindow(SW_HIDE);
  return TRUE;
}

void CMainDlg::EndBlink() {
  if (!m_pStatusStrip || !m_pStatusStrip->m_hWnd) return;
  m_pStatusStrip->SetCaption(FALSE, CString(), CRect(), nullptr);
  m_pStatusStrip->SetAlternateSkin(FALSE);
  if (CWnd* label = m_pStatusStrip->GetDlgItem(IDC_STRIP_INTERNET)) label->ShowWindow(SW_SHOW);
  m_pStatusStrip->InvalidateRect(nullptr, TRUE);
}

void CMainDlg::PlayConnectSound(const char* fileName) { m_sound.Play(fileName); }

// "ShowConnectDlg" under the driver key's "\Profile": missing or unreadable counts as on.
void CMainDlg::ExchangeShowConnectDlg(BOOL load) {
  HADAPTER adapter = m_manager.GetHandle();
  DLG_LIB(WLanSetProfileRootFromAdapter, adapter);
  if (load) {
    char value[50] = {};
    DWORD length = sizeof value - 1;
    BYTE on = 1;
    if (DLG_LIB(WLanGetProfileValue, adapter, "ShowConnectDlg", (void*)value, &length) == WLAN_OK) {
      value[sizeof value - 1] = '\0';
      on = atoi(value) != 0 ? 1 : 0;
    }
    m_bShowNotice.store(on);
  } else {
    DLG_LIB(WLanSetProfileValue, adapter, "ShowConnectDlg", m_bShowNotice.load() ? "1" : "0");
  }
}
