// Tab selection, the two tab sets and the help area of the main dialog.
//
// The help area's state is a flag of the dialog, not the help button's text: a resource
// bundle may word "&Help" and "Close &Help" differently, and must not end the utility.
#include "platform/os/paths.h"
#include "platform/ui/controls/commctrl.h"
#include "utility/app/MainDlg.h"
#include "utility/app/UtilityApp.h"

#ifndef TCM_SETMINTABWIDTH
// Defined here only when the included headers lack it; SetFourTabs and SetTwoTabs send it to give
// every tab a minimum width.
#define TCM_SETMINTABWIDTH (TCM_FIRST + 49)
#endif

namespace {
// Indexed by the PAGE_ values, so the order here must follow them; HelpFileName is the only reader
// and checks the range.
const char* const kHelpFiles[PAGE_COUNT] = {"Settings.rtf", "Networks.rtf", "Statistics.rtf", "About.rtf"};
}

// The buttons of the row whose meaning follows the tab; IDOK is "&Close" everywhere.
void CMainDlg::SetTabButtons(const char* cancelText, BOOL cancelShown, const char* applyText, BOOL applyShown,
                             BOOL findShown) {
  // A null text keeps the button's current caption, which is what Statistics and About rely on
  // since they hide the button anyway.
  if (cancelText) m_btnCancelTab.SetWindowText(cancelText);
  m_btnCancelTab.ShowWindow(cancelShown ? SW_SHOW : SW_HIDE);
  m_btnOK.SetWindowText("&Close");
  m_btnOK.ShowWindow(SW_SHOW);
  if (applyText) m_btnApply.SetWindowText(applyText);
  m_btnApply.ShowWindow(applyShown ? SW_SHOW : SW_HIDE);
  // The find button may not exist; then only the other buttons change.
  if (CWnd* find = FindNetworkWnd()) find->ShowWindow(findShown ? SW_SHOW : SW_HIDE);
  m_btnUnused.ShowWindow(SW_HIDE);
}

void CMainDlg::ShowPage(CWnd* page) {
  // Exactly the page passed is shown and every other page hidden; a null page hides them all.
  for (int which = 0; which < PAGE_COUNT; ++which)
    if (CWnd* p = Page(which)) p->ShowWindow(p == page ? SW_SHOW : SW_HIDE);
}

void CMainDlg::SelectSettingsTab(int index) {
  m_tab.SetCurSel(index);
  SetTabButtons("Cance&l", TRUE, "&Apply", TRUE, TRUE);
  // Settings is the only selector that explicitly re-enables IDOK.
  m_btnOK.EnableWindow(TRUE);
  ShowPage(Page(PAGE_SETTINGS));
  g_nCurrentTab = CONTEXT_SETTINGS;
}

void CMainDlg::SelectNetworksTab(int index) {
  m_tab.SetCurSel(index);
  SetTabButtons("&Scan", TRUE, "Co&nnect", TRUE, TRUE);
  ShowPage(Page(PAGE_NETWORKS));
  g_nCurrentTab = CONTEXT_NETWORKS;
}

void CMainDlg::SelectStatisticsTab(int index) {
  m_tab.SetCurSel(index);
  SetTabButtons(nullptr, FALSE, nullptr, FALSE, FALSE);
  ShowPage(Page(PAGE_STATISTICS));
  g_nCurrentTab = CONTEXT_STATISTICS;
  // With every row button except Close hidden, focus goes to the tab control; TRUE in lParam makes
  // wParam a window handle, not a direction.
  SendMessage(WM_NEXTDLGCTL, (WPARAM)m_tab.m_hWnd, TRUE);
}

void CMainDlg::SelectAboutTab(int index) {
  m_tab.SetCurSel(index);
  SetTabButtons(nullptr, FALSE, nullptr, FALSE, FALSE);
  ShowPage(Page(PAGE_ABOUT));
  g_nCurrentTab = CONTEXT_ABOUT;
  SendMessage(WM_NEXTDLGCTL, (WPARAM)m_tab.m_hWnd, TRUE);
}

// Two-tab mode has no Settings page to open, so it starts on Statistics.
void CMainDlg::SelectFirstTab() {
  if (m_nTabMode == TAB_MODE_TWO)
    SelectStatisticsTab(0);
  else
    SelectSettingsTab(0);
}

void CMainDlg::OnTabSelChange(NMHDR*, LRESULT* result) {
  int index = m_tab.GetCurSel();
  // Two-tab indices 0 and 1 mean Statistics and About; any other index, such as -1 when nothing is
  // selected, changes nothing.
  if (m_nTabMode == TAB_MODE_TWO) {
    if (index == 0) SelectStatisticsTab(0);
    if (index == 1) SelectAboutTab(1);
  } else {
    switch (index) {
      case 0: SelectSettingsTab(0); break;
      case 1: SelectNetworksTab(1); break;
      case 2: SelectStatisticsTab(2); break;
      case 3: SelectAboutTab(3); break;
      default: break;
    }
  }
  if (result) *result = 0;
}

void CMainDlg::SetFourTabs() {
  m_tab.DeleteAllItems();
  m_tab.InsertItem(0, LoadUtilityString(IDS_TAB_SETTINGS, "Settings"));
  m_tab.InsertItem(1, LoadUtilityString(IDS_TAB_NETWORKS, "Networks"));
  m_tab.InsertItem(2, LoadUtilityString(IDS_TAB_STATISTICS, "Statistics"));
  m_tab.InsertItem(3, LoadUtilityString(IDS_TAB_ABOUT, "About"));
  SelectSettingsTab(0);
  // Each tab gets a quarter of the client width less one: a width of 400 gives 99.
  m_tab.SendMessage(TCM_SETMINTABWIDTH, 0, m_nTabClientWidth / 4 - 1);
}

void CMainDlg::SetTwoTabs() {
  m_tab.DeleteAllItems();
  m_tab.InsertItem(0, LoadUtilityString(IDS_TAB_STATISTICS, "Statistics"));
  m_tab.InsertItem(1, LoadUtilityString(IDS_TAB_ABOUT, "About"));
  SelectStatisticsTab(0);
  // Half the width less two: a width of 400 gives 198.
  m_tab.SendMessage(TCM_SETMINTABWIDTH, 0, m_nTabClientWidth / 2 - 2);
}

void CMainDlg::ToggleHelp() {
  if (!m_bHelpOpen) {
    // The help files are read once, on the first opening, under a global flag shared by every
    // caller.
    if (g_bHelpFilesPending) {
      LoadHelpFiles();
      g_bHelpFilesPending = FALSE;
    }
    ExpandAll();
    m_bHelpOpen = TRUE;
    m_btnHelp.SetWindowText(LoadUtilityString(IDS_HELP_CLOSE, "Close &Help"));
  } else {
    m_bHelpOpen = FALSE;
    m_btnHelp.SetWindowText(LoadUtilityString(IDS_HELP_OPEN, "&Help"));
    CollapseAll();
  }
}

// The help texts lie in the program file's folder (its module path up to the last backslash).
void CMainDlg::LoadHelpFiles() {
  // On truncation GetModuleFileNameA returns the full buffer size, so the folder stays empty and
  // PagesLoadHelp receives an empty path.
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof(path));
  CString folder;
  if (n > 0 && n < sizeof(path)) {
    CString module(path);
    int slash = module.ReverseFind('\\');
    // The backslash is kept: a module path of "D:\Tools\app.exe" yields "D:\Tools\".
    folder = slash >= 0 ? module.Left(slash + 1) : CString();
  }
  PagesLoadHelp(folder);
}

// An index outside 0..PAGE_COUNT-1 yields an empty name.
CString HelpFileName(int which) { return which >= 0 && which < PAGE_COUNT ? kHelpFiles[which] : ""; }

void CMainDlg::ExpandAll() {
  // The main dialog expands first, then each existing page in the order listed; pages not yet
  // created are skipped.
  Expand();
  for (int which : {PAGE_ABOUT, PAGE_SETTINGS, PAGE_STATISTICS, PAGE_NETWORKS})
    if (CSkinDialog* p = Page(which)) p->Expand();
}

void CMainDlg::CollapseAll() {
  Collapse();
  for (int which : {PAGE_ABOUT, PAGE_SETTINGS, PAGE_STATISTICS, PAGE_NETWORKS})
    if (CSkinDialog* p = Page(which)) p->Collapse();
}
