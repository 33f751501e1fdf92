// The utility-wide values (see UtilityGlobals.h).
#include "utility/common/UtilityGlobals.h"

#include "platform/ui/winuser.h"

// Null until the main dialog stores its adapter manager here.
CAdapterManager* g_pAdapterManager = nullptr;
BOOL g_bIsAdmin = FALSE;
// The accelerator context starts at the Settings page's value, 0.
int g_nCurrentTab = CONTEXT_SETTINGS;
// All bytes are zero until something is applied.
_TAG_PROPERTY g_appliedProfile = {};
const char kNullProfileName[] = "This is a null profile for dynamic config.";
BOOL g_bFirstRunDone = FALSE;
// Stays at this default until the About page stores its measured height.
int g_nHelpAreaHeight = kDefaultHelpAreaHeight;
BOOL g_bHelpFilesPending = TRUE;
CArray<CWnd*, CWnd*> g_windowList;
CAdvancedSettingsDlg* g_pAdvancedDlg = nullptr;
CAdHocSettingDlg* g_pAdHocDlg = nullptr;
CSetupWizard* g_pSetupWizard = nullptr;
CInternetConnectedDlg* g_pInternetNoticeDlg = nullptr;
CSetupWizard* g_pWzcChoiceWizard = nullptr;
CConnectWizard* g_pConnectionWizard = nullptr;
BOOL g_bStartHidden = FALSE;
// Any process that registers the same text receives the same message number.
const UINT UTILITY_CONTROL_MESSAGE = RegisterWindowMessageA("KR740D-Net-Brisk");
