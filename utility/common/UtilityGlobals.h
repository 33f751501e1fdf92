// The utility-wide values: set by the main dialog (and by whoever opens a modal dialog),
// read by the pages, dialogs and wizards. They sit below every other utility folder, so a
// page or a wizard reads them without including the main dialog. All of them belong to the
// UI thread, except that the reachability thread reads the two wizard pointers to skip its
// probe while one is open.
#pragma once
#include "platform/mfc/carray.h"
#include "wlanlib/api/AdapterManager.h"  // CAdapterManager, _TAG_PROPERTY, g_bReapplyProfile

class CWnd;
class CAdvancedSettingsDlg;
class CAdHocSettingDlg;
class CSetupWizard;
class CInternetConnectedDlg;
class CConnectWizard;

// Accelerator contexts (the value of g_nCurrentTab).
enum {
  CONTEXT_SETTINGS = 0,
  CONTEXT_NETWORKS = 1,
  CONTEXT_STATISTICS = 2,
  CONTEXT_ABOUT = 3,
  CONTEXT_ADVANCED_DLG = 4,  // set by the Advanced dialog while it is open
  CONTEXT_ADHOC_DLG = 5,     // set by the Ad Hoc dialog while it is open
};

// The collapse height of the help area before the About page has measured its own.
constexpr int kDefaultHelpAreaHeight = 126;

extern CAdapterManager* g_pAdapterManager;  // the main dialog's member
extern BOOL g_bIsAdmin;
extern int g_nCurrentTab;
// The profile that Apply, the connection wizard or start-up applied last (the poll re-applies it).
extern _TAG_PROPERTY g_appliedProfile;
// The name of a profile applied without being saved (Apply of unsaved edits, the Networks
// page's Connect).
extern const char kNullProfileName[];
// The first-run setup wizard completed since the utility started.
extern BOOL g_bFirstRunDone;
extern int g_nHelpAreaHeight;
// Set while the help panes have not been loaded yet (the first Help loads them).
extern BOOL g_bHelpFilesPending;
// The windows the Tab-key hook walks: the main dialog, the four pages, the status strip.
extern CArray<CWnd*, CWnd*> g_windowList;
// Set by whoever opens that modal dialog, cleared when it closes; CMainDlg::ExitUtility
// ends each one that is open. g_pWzcChoiceWizard is the setup wizard run at its
// Windows-choice page alone.
extern CAdvancedSettingsDlg* g_pAdvancedDlg;
extern CAdHocSettingDlg* g_pAdHocDlg;
extern CSetupWizard* g_pSetupWizard;
extern CInternetConnectedDlg* g_pInternetNoticeDlg;
extern CSetupWizard* g_pWzcChoiceWizard;
extern CConnectWizard* g_pConnectionWizard;
// The reachability thread also reads g_pSetupWizard and g_pConnectionWizard (an acquire
// load): the UI thread writes every such pointer through this release store.
template <class T>
void SetWizardPointer(T*& slot, T* value) {
  __atomic_store_n(&slot, value, __ATOMIC_RELEASE);
}

// The command line was "-HIDE": start hidden in the tray, no "not inserted" notice.
extern BOOL g_bStartHidden;
// RegisterWindowMessageA("KR740D-Net-Brisk"), registered during static initialisation.
extern const UINT UTILITY_CONTROL_MESSAGE;
