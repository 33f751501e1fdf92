// What the wizards need from the rest of the utility: the main window's texts, driver key
// and exit, the adapter manager, the UI language, the Networks page's survey, and the small
// dialogs they run. Gathered in one class so a wizard test can put a scripted host behind
// the pages; the program's host (utility/app/ProgramWizardHost.cpp) forwards to the main
// dialog and its pages.
#pragma once
#include "platform/mfc/cctrls.h"
#include "platform/mfc/cdialog.h"

#include "utility/common/UiLanguage.h"

class CAdapterManager;

class CWizardHost {
 public:
  virtual ~CWizardHost() = default;

  // The main window.
  virtual CString GetMainTitle() = 0;      // the title text message boxes are captioned with
  virtual CString GetProductName() = 0;    // the product name of the selected adapter
  virtual CString GetDriverKeyPath() = 0;  // HKLM-relative driver class key of the adapter
  virtual void ExitUtility() = 0;
  virtual CAdapterManager* GetAdapterManager() = 0;
  virtual DWORD GetUiLanguage() = 0;
  virtual HFONT GetUiFont() = 0;  // the application's UI font (nullptr: the template's)

  // The Networks page: its scan, its list (columns SSID 0, Security 3, Signal 4, Mode 6),
  // which it disables while it scans, and the security kinds seen among hidden networks.
  virtual void StartSurvey() = 0;
  virtual CListCtrl* GetSurveyList() = 0;
  virtual DWORD GetHiddenSecurityMask() = 0;

  // The small dialogs, made for the wizard to run and delete.
  virtual CDialog* NewSecurityNotice(CWnd* parent, int kind) = 0;
  virtual CDialog* NewPleaseWait(CWnd* parent) = 0;
  virtual CDialog* NewDisagreeWarning() = 0;
};

// The host the wizards use: the one a test installs, else the program's own, which the
// main dialog installs when it is constructed (nullptr before).
CWizardHost* WizardHost();
void SetWizardHost(CWizardHost* host);
void SetProgramWizardHost(CWizardHost* host);

// A string-table text (empty when the id is missing).
CString WizardString(UINT id);
// A message box over the wizard, captioned with the main window's title.
int WizardMessage(const char* text, UINT type = MB_OK);
// A message box with its own caption ("Warning", "Error").
int WizardBox(const char* text, const char* caption, UINT type);
