// CUtilityApp: the utility's one application object. Its InitInstance is the whole life of
// the program: the command line, the single running copy, Winsock, the resource bundle and
// its UI language, the UI font, then the main dialog run modally, hidden, as the main loop.
// It also owns the accelerator table that the main dialog dispatches by context.
#pragma once
#include "platform/mfc/cdialog.h"
#include "platform/ui/wingdi.h"
#include "utility/common/SharedStringIds.h"
#include "utility/common/UiLanguage.h"
#include "utility/common/UtilityString.h"

#define IDR_ACCELERATORS 230

extern const char kUtilityMutexName[];
extern const char kResourceBundleName[];

class CUtilityApp : public CWinApp {
 public:
  CUtilityApp();
  BOOL InitInstance() override;
  BOOL ProcessMessageFilter(int code, LPMSG msg) override;

  // Table 230 from the program itself: a resource bundle never supplies accelerators.
  void LoadAcceleratorTable();
  // Fills the UI language and the UI font from the bundle (0 and the "other" rule without one).
  void InitUiFont();
  DWORD GetUiLanguage() const { return m_dwUiLanguage; }
  const LOGFONTA& GetUiFont() const { return m_uiFont; }
  HACCEL GetAccelerators() const { return m_hAccel; }
  // The bundle's Windows path: "UIResource.dll" in the program's own folder.
  static CString ResourceBundlePath();

 private:
  HACCEL m_hAccel = nullptr;
  DWORD m_dwUiLanguage = 0;
  LOGFONTA m_uiFont = {};
  HINSTANCE m_hResourceModule = nullptr;
};

// The application object, when one runs (nullptr in tests that drive the dialog alone).
CUtilityApp* UtilityApp();

// The whole command line is the word, compared without case ("stop", "Stop", "STOP").
BOOL IsCommandWord(const char* commandLine, const char* word);
// The translation value of a bundle's version block (Windows path), or 0.
DWORD GetResourceLanguage(const char* fileName);
// One rule of the search: an entry whose language id is langId (or, with matchPrimary, whose
// low byte is langId's). 1 and *out when found.
int FindTranslation(const DWORD* table, UINT sizeBytes, WORD langId, DWORD* out, BOOL matchPrimary);
// The face name for string 303, cut to what LOGFONT's field holds (31 characters).
void SetFaceName(LOGFONTA* font, const char* face);
