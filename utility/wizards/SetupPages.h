// The setup wizard's pages: the country (211), the Windows-choice (273) and the help offer
// (267). The country page writes the regulatory choice under the adapter's driver key on
// "&Agree" and opens the profile key to ordinary users when it initialises.
#pragma once
#include "platform/mfc/cctrls.h"
#include "utility/wizards/WizardPage.h"

// The regions of the country combo and the codes the drivers read.
struct _REGION_CODE {
  UINT nameId;
  const char* name;
  const char* code;
};
extern const _REGION_CODE kRegionCodes[11];
// The code for a region name (compared without case), "US" for an unknown one.
const char* RegionCodeOf(const char* regionName);

class CCountryPage : public CWizardPage {
 public:
  explicit CCountryPage(CWnd* parent);
  CString GetTitle() override;
  int OnLeavePage(void*) override { return ApplyCountry() ? 0 : 1; }
  void OnEnterPage(void*) override {}
  BOOL OnInitDialog() override;
  void OnOK() override;

  bool ApplyCountry();
  // HKLM <driver key>\Profile, readable and writable by ordinary users (not on Windows 9x).
  void CreateProfileKey();

  int m_nRegion = -1;  // combo index, -1 until chosen

 protected:
  CComboBox m_region;
};

class CWzcChoicePage : public CWizardPage {
 public:
  explicit CWzcChoicePage(CWnd* parent);
  CString GetTitle() override;
  int OnLeavePage(void*) override;
  void OnEnterPage(void*) override {}
  BOOL OnInitDialog() override;
  // The framework's own: read the data and end the page's dialog.
  void OnOK() override {
    ReadData();
    EndDialog(IDOK);
  }
  void OnCancel() override {
    ReadData();
    EndDialog(IDCANCEL);
  }

  void UpdateNextCaption();
  void ReadData();

  DWORD m_bDoNotShow = 0;
  DWORD m_nChoice = 0;  // 0 this utility, 1 Windows

 protected:
  void OnRadioClicked() { UpdateNextCaption(); }
  DECLARE_MESSAGE_MAP()
};

class CHelpConnectPage : public CWizardPage {
 public:
  explicit CHelpConnectPage(CWnd* parent);
  int OnLeavePage(void*) override;
  void OnEnterPage(void*) override {}
  BOOL OnInitDialog() override;
  void OnOK() override;

  void ReadData();
  int m_nChoice = 0;  // 0 Yes, 1 No
};
