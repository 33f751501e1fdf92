// The application object (see UtilityApp.h).
//
// One running copy: the mutex is created in one atomic step that also tells whether it
// already existed, so two copies started at once cannot both go on (an open-then-create
// pair would leave a gap between the two calls). "STOP" is broadcast with a timeout, so a
// window that hangs cannot hang the stopping copy. "UIResource.dll" is read as data from
// the program's own folder only: never run, never looked for along a search path.
#include "utility/app/UtilityApp.h"

#include <cstring>

#include "platform/base/lasterror.h"
#include "platform/base/text.h"
#include "platform/os/osversion.h"
#include "platform/os/paths.h"
#include "platform/ui/resources.h"
#include "platform/winsock/winsock2.h"
#include "utility/app/MainDlg.h"
#include "utility/app/StartupStopWindow.h"
#include "utility/common/UtilityGlobals.h"
#include "utility/controls/HintWnd.h"
#include "utility/pages/AdHocSettingDlg.h"
#include "utility/pages/AdvancedSettingsDlg.h"

const char kUtilityMutexName[] = "Reachon(tm) JORV Wireless Notebook Adapter KR740D";
const char kResourceBundleName[] = "UIResource.dll";

namespace {
CUtilityApp* g_utilityApp = nullptr;
// How long "STOP" waits for each window; a copy that does not answer is skipped.
constexpr UINT kStopBroadcastTimeoutMs = 5000;
}  // namespace

CUtilityApp* UtilityApp() { return g_utilityApp; }

CUtilityApp::CUtilityApp() : CWinApp("Wavedesk") { g_utilityApp = this; }

BOOL IsCommandWord(const char* commandLine, const char* word) {
  return commandLine && AnsiEqualNoCase(commandLine, word);
}

BOOL CUtilityApp::InitInstance() {
  // No language until the resource bundle is read.
  m_dwUiLanguage = 0;
  Enable3dControlsStatic();
  const char* cmd = m_lpCmdLine;
  // STOP asks a running copy to end. Before the single-instance test, so it also runs when no copy is running.
  if (IsCommandWord(cmd, "STOP")) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(HWND_BROADCAST, UTILITY_CONTROL_MESSAGE, 2, 2, SMTO_BLOCK | SMTO_ABORTIFHUNG,
                        kStopBroadcastTimeoutMs, &ignored);
    return TRUE;
  }
  BOOL withWizard = IsCommandWord(cmd, "ConnectWizard");
  // A second copy wakes the first (and passes on a wizard request) and ends. The handle
  // stays open until the process ends.
  HANDLE mutex = CreateMutexA(nullptr, TRUE, kUtilityMutexName);
  if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    PostMessageA(HWND_BROADCAST, UTILITY_CONTROL_MESSAGE, 3, 0);
    if (withWizard) PostMessageA(HWND_BROADCAST, UTILITY_CONTROL_MESSAGE, 0, IDC_FIND_NETWORK);
    return TRUE;
  }
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) {
    MessageBoxA(nullptr, "Init winsock fail", "", MB_OK);
    return FALSE;
  }
  // The language's resource bundle, where there is one, serves the resources.
  std::string bundle;
  if (sim::MapWindowsPath((const char*)ResourceBundlePath(), &bundle))
    m_hResourceModule = sim::UiLoadResourceModule(bundle);
  if (m_hResourceModule) AfxSetResourceHandle(m_hResourceModule);
  LoadAcceleratorTable();
  InitUiFont();
  // The main dialog runs. Its constructor may wait in a message box before the main window
  // exists; the start-up window answers STOP meanwhile.
  {
    CStartupStopWindow startup;
    CMainDlg dlg;
    m_pMainWnd = &dlg;
    startup.HandOverTo(&dlg);
    dlg.m_bStartWithWizard = withWizard;
    g_bStartHidden = IsCommandWord(cmd, "-HIDE");
    if (!startup.StopRequested()) dlg.RunDialog(FALSE);
    startup.HandOverTo(nullptr);
    // The dialog's destructor (end of this block) unhooks the Tab hook, frees the
    // sound, closes the reachability socket and destroys the adapter manager.
    m_pMainWnd = nullptr;
  }
  if (m_hResourceModule) {
    AfxSetResourceHandle(nullptr);
    sim::UiFreeResourceModule(m_hResourceModule);
    m_hResourceModule = nullptr;
  }
  WSACleanup();
  return FALSE;
}

namespace {
// The table's commands are dispatched by the main window's context: its tabs, and the
// Advanced and Ad Hoc dialogs while they are open. A key for any other window (a wizard, a
// message box) is that window's own, so its mnemonics and default button work, and no
// command of the main window runs behind it.
bool KeyIsForAcceleratorContext(HWND mainWnd, const MSG* msg) {
  HWND top = msg->hwnd ? GetAncestor(msg->hwnd, GA_ROOT) : nullptr;
  if (!top) return false;
  if (top == mainWnd) return true;
  return (g_pAdvancedDlg && top == g_pAdvancedDlg->m_hWnd) || (g_pAdHocDlg && top == g_pAdHocDlg->m_hWnd);
}
}  // namespace

// Accelerators also work while a modal sub-dialog (Advanced, Ad Hoc) runs its own loop:
// the framework's message-filter hook sees that loop's messages too.
BOOL CUtilityApp::ProcessMessageFilter(int code, LPMSG msg) {
  if (m_hAccel && m_pMainWnd && m_pMainWnd->m_hWnd && KeyIsForAcceleratorContext(m_pMainWnd->m_hWnd, msg) &&
      TranslateAcceleratorA(m_pMainWnd->m_hWnd, m_hAccel, msg))
    return TRUE;
  return CWinApp::ProcessMessageFilter(code, msg);
}

void CUtilityApp::LoadAcceleratorTable() {
  if (m_hAccel) DestroyAcceleratorTable(m_hAccel);
  m_hAccel = LoadAcceleratorsA(m_hInstance, MAKEINTRESOURCE(IDR_ACCELERATORS));
}

CString CUtilityApp::ResourceBundlePath() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof(path));
  if (n == 0 || n >= sizeof(path)) return CString(kResourceBundleName);
  char* slash = strrchr(path, '\\');
  if (slash) slash[1] = '\0';
  return CString(path) + kResourceBundleName;
}

int FindTranslation(const DWORD* table, UINT sizeBytes, WORD langId, DWORD* out, BOOL matchPrimary) {
  UINT count = sizeBytes / sizeof(DWORD);
  for (UINT i = 0; i < count; ++i) {
    WORD lang = LOWORD(table[i]);
    if (lang == langId || (matchPrimary && (lang & 0xFF) == (langId & 0xFF))) {
      *out = table[i];
      return 1;
    }
  }
  return 0;
}

// The bundle's version block is its own VERSION section (a data bundle has no sidecar).
DWORD GetResourceLanguage(const char* fileName) {
  std::string host;
  if (!fileName || !sim::MapWindowsPath(fileName, &host)) return 0;
  std::vector<DWORD> table = sim::UiResourceTranslations(host);
  if (table.empty()) return 0;
  const UINT size = (UINT)(table.size() * sizeof(DWORD));
  const WORD user = GetUserDefaultLangID();
  DWORD found = 0;
  if (FindTranslation(table.data(), size, user, &found, FALSE)) return found;
  if (FindTranslation(table.data(), size, user, &found, TRUE)) return found;
  if (FindTranslation(table.data(), size, 0, &found, TRUE)) return found;
  if (FindTranslation(table.data(), size, 9, &found, TRUE)) return found;
  return table[0];
}

void SetFaceName(LOGFONTA* font, const char* face) {
  // A longer name is cut to the field, never written past it.
  strncpy(font->lfFaceName, face ? face : "", LF_FACESIZE - 1);
  font->lfFaceName[LF_FACESIZE - 1] = '\0';
}

void CUtilityApp::InitUiFont() {
  m_dwUiLanguage = GetResourceLanguage(ResourceBundlePath());
  memset(&m_uiFont, 0, sizeof(m_uiFont));
  m_uiFont.lfWeight = 400;
  if (m_dwUiLanguage == UI_LANGUAGE_JAPANESE || m_dwUiLanguage == UI_LANGUAGE_GERMAN) {
    m_uiFont.lfHeight = m_dwUiLanguage == UI_LANGUAGE_JAPANESE ? -120 : -110;
    m_uiFont.lfCharSet = 128;
    m_uiFont.lfPitchAndFamily = 50;
  } else {
    m_uiFont.lfHeight = -96;
  }
  SetFaceName(&m_uiFont, LoadUtilityString(IDS_UI_FONT_FACE, "Arial"));
  // The hover hints make their font from this one (its height read as tenths of a point).
  CHintWnd::SetUiFont(m_uiFont);
}
