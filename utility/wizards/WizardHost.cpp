// The wizards' host pointer and the texts and message boxes every page uses.
#include "utility/wizards/WizardHost.h"

#include "platform/ui/resources.h"

namespace {
// A host a test installs, which takes precedence over the program's own.
CWizardHost* g_host = nullptr;
CWizardHost* g_programHost = nullptr;

// Message boxes are owned by this thread's active window, else by the main window, else by none.
HWND MessageOwner() {
  HWND active = ::GetActiveWindow();
  if (active) return active;
  CWnd* main = AfxGetMainWnd();
  return main ? main->m_hWnd : nullptr;
}
}  // namespace

CWizardHost* WizardHost() { return g_host ? g_host : g_programHost; }
void SetWizardHost(CWizardHost* host) { g_host = host; }
void SetProgramWizardHost(CWizardHost* host) { g_programHost = host; }

// Text longer than 1023 characters is cut to fit the buffer with its terminator.
CString WizardString(UINT id) {
  char text[1024];
  ::LoadStringA(nullptr, id, text, sizeof(text));
  return text;
}

int WizardMessage(const char* text, UINT type) {
  // The caption comes from WizardHost(), so a host must be installed before the first message.
  return ::MessageBoxA(MessageOwner(), text, WizardHost()->GetMainTitle(), type);
}

int WizardBox(const char* text, const char* caption, UINT type) {
  return ::MessageBoxA(MessageOwner(), text, caption, type);
}
