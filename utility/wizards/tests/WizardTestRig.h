// A private machine for the wizards' tests: the program's resources with three small
// stand-in dialogs (security notice, please-wait, disagree warning), a driver key, a real
// adapter manager for the OS kind and the profile list, and a scripted host whose Networks
// list the test fills. A modal wizard is driven by a script: steps that run one after the
// other from a timer inside the wizard's own modal loop, each retried until it says done.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/machine/machine.h"
#include "platform/mfc/cctrls.h"
#include "platform/mfc/cdialog.h"
#include "platform/registry/registry.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "platform/ui/test/harness.h"
#include "utility/app/test/ModalScript.h"
#include "utility/wizards/WizardHost.h"
#include "utility/wizards/WizardIds.h"
#include "wlanlib/api/AdapterManager.h"
#include "wlanlib/core/LibTestSupport.h"

namespace wiztest {

constexpr char kDriverKey[] = "System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007";
// Stand-in templates of the small dialogs the host makes.
constexpr int kNoticeTemplate = 9263;
constexpr int kPleaseWaitTemplate = 9291;
constexpr int kDisagreeTemplate = 9289;

inline const char* StandInTemplates() {
  return R"res(
DIALOG 9263 0 0 160 60
  STYLE WS_POPUP | WS_CAPTION | DS_MODALFRAME
  CAPTION "KORVANE Airminder"
  FONT 8 "Arial"
  CONTROL 1222 "static" "" 8 8 140 10 SS_LEFT
  CONTROL 1 "button" "OK" 55 38 50 14 BS_DEFPUSHBUTTON | WS_TABSTOP
END
DIALOG 9291 0 0 160 40
  STYLE WS_POPUP
  FONT 11 "Arial"
  CONTROL 1182 "static" "Please wait..." 8 8 140 12 SS_LEFT
END
DIALOG 9289 0 0 200 60
  STYLE WS_POPUP | WS_CAPTION | DS_MODALFRAME
  CAPTION "Warning"
  FONT 8 "Arial"
  CONTROL -1 "static" "By disagreeing, you are canceling the installation. Are you sure you want to cancel?" 8 8 184 20 SS_LEFT
  CONTROL 1 "button" "&Yes" 40 38 50 14 BS_DEFPUSHBUTTON | WS_TABSTOP
  CONTROL 2 "button" "&No" 110 38 50 14 WS_TABSTOP
END
)res";
}

// A security notice that remembers its kind; the other two are plain.
class CStandInNotice : public CDialog {
 public:
  CStandInNotice(CWnd* parent, int kind) : CDialog(kNoticeTemplate, parent), m_nKind(kind) {}
  void OnCancel() override {}
  int m_nKind;
};

// The survey's list window: 7 columns like the Networks page; StartSurvey disables it and
// a timer of its parent enables it again after scanMs, as the Networks page does.
class CTestWizardHost : public CWizardHost {
 public:
  CString title = "KORVANE KR740D Airminder";
  CString product = "KORVANE KR740D";
  CString driverKey = kDriverKey;
  CAdapterManager* manager = nullptr;
  DWORD language = UI_LANGUAGE_NONE;
  DWORD hiddenMask = 0;
  int surveys = 0;
  int exits = 0;
  UINT scanMs = 1500;
  std::vector<int> noticeKinds;
  CDialog* endOnExit = nullptr;  // the main window ends this wizard with 0 on exit
  std::function<void()> onExit;

  CTestWizardHost();
  ~CTestWizardHost() override;
  // A Networks row: SSID, security text, signal, mode.
  void AddRow(const char* ssid, const char* security, const char* signal, const char* mode = "Infrastructure");

  CString GetMainTitle() override { return title; }
  CString GetProductName() override { return product; }
  CString GetDriverKeyPath() override { return driverKey; }
  void ExitUtility() override;
  CAdapterManager* GetAdapterManager() override { return manager; }
  DWORD GetUiLanguage() override { return language; }
  HFONT GetUiFont() override { return nullptr; }
  void StartSurvey() override;
  CListCtrl* GetSurveyList() override { return &m_list; }
  DWORD GetHiddenSecurityMask() override { return hiddenMask; }
  CDialog* NewSecurityNotice(CWnd* parent, int kind) override {
    noticeKinds.push_back(kind);
    return new CStandInNotice(parent, kind);
  }
  CDialog* NewPleaseWait(CWnd* parent) override { return new CDialog(kPleaseWaitTemplate, parent); }
  CDialog* NewDisagreeWarning() override { return new CDialog(kDisagreeTemplate, nullptr); }

  HWND m_surveyParent = nullptr;
  CListCtrl m_list;
};

using wdtest::CModalScript;

class WizardRig : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  CScopedVirtualClock clock;
  std::unique_ptr<sim::CUiHarness> ui;
  std::unique_ptr<CAdapterManager> manager;
  std::unique_ptr<CTestWizardHost> host;

  // kind: 1 Windows 9x, 2 NT 5.0, 4 NT 5.1.
  void SetUpMachine(int osKind = 4);
  void TearDown() override;
  // The driver key's values as `simhost reg export` shows them.
  std::string ExportDriverKey();
  // A stored profile for FindProfile.
  void AddStoredProfile(const char* name);
  std::vector<std::string> MessageTexts();
  void Snapshot(HWND hwnd, const std::string& name);
};

}  // namespace wiztest
