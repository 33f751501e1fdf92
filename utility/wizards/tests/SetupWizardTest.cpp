// The setup and country wizard through its real frame and pages: the registry writes of
// "&Agree" read back as `simhost reg export` shows them, the language's preselection, the
// fatal errors, the Windows-choice page, Disagree, and the profile key.
#include "platform/base/faults.h"
#include "platform/os/acl.h"
#include "platform/ui/input.h"
#include "utility/wizards/SetupPages.h"
#include "utility/wizards/SetupWizard.h"
#include "utility/wizards/tests/WizardTestRig.h"

namespace wiztest {
namespace {

class SetupWizardTest : public WizardRig {
 protected:
  std::unique_ptr<CSetupWizard> wizard;

  INT_PTR Run(int startIndex) {
    wizard = std::make_unique<CSetupWizard>(nullptr, nullptr, startIndex);
    host->endOnExit = wizard.get();
    return wizard->DoModal();
  }
  HWND Frame() { return wizard->m_hWnd; }
  bool Shown() { return wizard && wizard->m_hWnd && IsWindowVisible(wizard->m_hWnd); }
  std::string Caption(int id) { return ui->Text(ui->Control(Frame(), id)); }
  bool Visible(int id) { return IsWindowVisible(ui->Control(Frame(), id)) != 0; }
  void Press(int id) { ui->Click(ui->Control(Frame(), id)); }
  std::string Country() {
    char code[8] = {};
    DWORD size = sizeof(code), type = 0;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDriverKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "?";
    LSTATUS rc = RegQueryValueExA(key, "Country", nullptr, &type, (LPBYTE)code, &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? code : "";
  }
  bool ProfileKeyExists() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kDriverKey) + "\\Profile").c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
      return false;
    RegCloseKey(key);
    return true;
  }
};

TEST_F(SetupWizardTest, AgreeWritesTheCountryValuesAsTheDriversReadThem) {
  SetUpMachine(2);
  std::vector<std::string> seen;
  CModalScript script;
  script.Then([&] { return Shown(); })
      .Do([&] {
        seen = {ui->Text(Frame()), Caption(IDC_WIZ_NEXT), Caption(IDCANCEL)};
        EXPECT_FALSE(Visible(IDC_WIZ_BACK));
        EXPECT_TRUE(GetWindowLongPtrA(Frame(), GWL_EXSTYLE) & WS_EX_TOPMOST);
        Snapshot(Frame(), "wizard-country");
        Press(IDC_WIZ_NEXT);
      })
      .Do([&] {
        // OS kind 2: the help page follows; its Next ends the wizard keeping "&Next >".
        EXPECT_EQ(wizard->GetCurrentPage(), (CWizardPage*)wizard->m_pHelpPage);
        EXPECT_EQ(ui->Text(Frame()), "KORVANE Wireless Adapter");
        EXPECT_EQ(Caption(IDC_WIZ_NEXT), "&Next >");
        EXPECT_TRUE(Visible(IDC_WIZ_BACK));
        EXPECT_TRUE(ui->Enabled(ui->Control(Frame(), IDC_WIZ_BACK)));
        EXPECT_FALSE(Visible(IDCANCEL));
        Snapshot(Frame(), "wizard-help-connect");
        ui->Click(ui->Control(wizard->m_pHelpPage->m_hWnd, IDC_RADIO_NO));
        Press(IDC_WIZ_NEXT);
      });
  EXPECT_EQ(Run(0), IDOK);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(seen, (std::vector<std::string>{"KORVANE Wireless Adapter Country Selector", "&Agree", "&Disagree"}));
  EXPECT_EQ(wizard->m_pHelpPage->m_nChoice, 1);
  EXPECT_EQ(host->exits, 0);
  std::string reg = ExportDriverKey();
  EXPECT_NE(reg.find("\"DomainSelected\"=dword:00000031"), std::string::npos) << reg;
  EXPECT_NE(reg.find("\"Country\"=\"US\""), std::string::npos) << reg;
  EXPECT_NE(reg.find("\\NDI\\params\\Country]\n@=hex(1):55,53\n"), std::string::npos) << reg;
  // "Country" holds its terminating zero (3 bytes); the driver's parameter does not (2).
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDriverKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "Country", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_SZ);
  EXPECT_EQ(size, 3u);
  RegCloseKey(key);
}

TEST_F(SetupWizardTest, TheUiLanguagePreselectsTheRegionAndAnUnknownNameWritesUs) {
  struct CASE {
    DWORD language;
    const char* region;
    const char* code;
    bool beep;
  };
  const CASE cases[] = {{UI_LANGUAGE_GERMAN, "Europe", "GB", false},
                        {UI_LANGUAGE_JAPANESE, "Japan", "JP", false},
                        {0x04B00409, "United States", "US", false},
                        {UI_LANGUAGE_NONE, "United States", "US", true}};
  SetUpMachine(2);
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.region);
    host->language = c.language;
    ui->PumpUntilIdle();
    sim::UiClearBeeps();
    std::string selected;
    CModalScript script;
    script.Then([&] { return Shown(); })
        .Do([&] {
          selected = ui->Text(ui->Control(wizard->m_pCountryPage->m_hWnd, IDC_REGION_COMBO));
          Press(IDC_WIZ_NEXT);
        })
        .Do([&] { Press(IDC_WIZ_NEXT); });
    EXPECT_EQ(Run(0), IDOK);
    EXPECT_EQ(selected, c.region);
    EXPECT_EQ(Country(), c.code);
    EXPECT_EQ(!ui->Beeps().empty(), c.beep);
  }
  EXPECT_STREQ(RegionCodeOf("south america"), "BR");
  EXPECT_STREQ(RegionCodeOf("Atlantis"), "US");
}

// The region list dropped by F4 on the first screen shows its chosen region, the last one,
// with every row drawn: no blank row below "United States".
TEST_F(SetupWizardTest, TheRegionListDropsWithTheChosenRegionAndNoBlankRow) {
  SetUpMachine(2);
  host->language = UI_LANGUAGE_NONE;
  ui->PumpUntilIdle();
  int rows = 0, top = -1;
  std::vector<int> blank{-1};
  CModalScript script;
  script.Then([&] { return Shown(); })
      .Do([&] {
        HWND combo = ui->Control(wizard->m_pCountryPage->m_hWnd, IDC_REGION_COMBO);
        SetFocus(combo);
        ui->Key(VK_F4);
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        ASSERT_TRUE(GetComboBoxInfo(combo, &info));
        EXPECT_TRUE(ui->Visible(info.hwndList));
        EXPECT_EQ(ui->Text(combo), "United States");
        rows = ui->ListRows(info.hwndList);
        top = (int)SendMessageA(info.hwndList, LB_GETTOPINDEX, 0, 0);
        blank = ui->BlankListRows(info.hwndList);
        Snapshot(info.hwndList, "wizard-country-dropped");
        ui->Key(VK_ESCAPE);
        Press(IDC_WIZ_NEXT);
      })
      .Do([&] { Press(IDC_WIZ_NEXT); });
  EXPECT_EQ(Run(0), IDOK);
  const int regions = 11;
  EXPECT_GT(rows, 1);
  EXPECT_EQ(top, regions - rows) << "the last page is full, ending with the chosen region";
  EXPECT_EQ(blank, std::vector<int>{});
}

TEST_F(SetupWizardTest, FatalErrorsFiveAndSevenEndTheUtilityAndWriteNothingAfter) {
  SetUpMachine(2);
  struct CASE {
    const char* call;
    const char* subject;
    const char* text;
    bool domainSelected;
  };
  const CASE cases[] = {
      {"RegOpenKeyExA", "\\0007", "Fatal Error(5)! Utility is Terminated!!", false},
      {"RegSetValueExA", "\\Country", "Fatal Error(7)! Utility is Terminated!!", true},
      {"RegSetValueExA", "\\DomainSelected", "Fatal Error(6)! Utility is Terminated!!", false},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.text);
    SHDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(kDriverKey) + "\\NDI").c_str());
    SHDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(kDriverKey) + "\\Profile").c_str());
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDriverKey, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    RegDeleteValueA(key, "DomainSelected");
    RegCloseKey(key);
    sim::UiClearMessageBoxes();
    host->exits = 0;
    std::unique_ptr<CScopedFault> fault;
    CModalScript script;
    script.Then([&] { return Shown(); }).Do([&] {
      fault = std::make_unique<CScopedFault>(c.call, c.subject, 0, ERROR_ACCESS_DENIED);
      Press(IDC_WIZ_NEXT);
    });
    EXPECT_EQ(Run(0), 0);  // the utility's exit ends the wizard with 0
    fault.reset();
    EXPECT_EQ(host->exits, 1);
    auto boxes = sim::UiMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << boxes[0].text << " / " << boxes.back().text;
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, (UINT)MB_ICONINFORMATION);
    std::string reg = ExportDriverKey();
    EXPECT_EQ(reg.find("DomainSelected") != std::string::npos, c.domainSelected) << reg;
    EXPECT_EQ(reg.find("\"Country\""), std::string::npos) << reg;
    EXPECT_EQ(reg.find("NDI\\params\\Country"), std::string::npos) << reg;
  }
}

TEST_F(SetupWizardTest, WindowsChoiceOnOsKind4FinishesAtTheChoicePage) {
  SetUpMachine(4);
  std::vector<std::string> captions;
  CModalScript script;
  script.Then([&] { return Shown(); }).Do([&] { Press(IDC_WIZ_NEXT); }).Do([&] {
    ASSERT_EQ(wizard->GetCurrentPage(), (CWizardPage*)wizard->m_pChoicePage);
    captions.push_back(Caption(IDC_WIZ_NEXT));
    EXPECT_EQ(ui->Text(Frame()), "KORVANE Wireless Adapter");
    EXPECT_FALSE(IsWindowVisible(ui->Control(wizard->m_pChoicePage->m_hWnd, IDC_DONT_SHOW)));
    Snapshot(Frame(), "wizard-wzc-choice");
    ui->Click(ui->Control(wizard->m_pChoicePage->m_hWnd, IDC_RADIO_WINDOWS));
    captions.push_back(Caption(IDC_WIZ_NEXT));
    ui->Click(ui->Control(wizard->m_pChoicePage->m_hWnd, IDC_RADIO_UTILITY));
    captions.push_back(Caption(IDC_WIZ_NEXT));
    // Back to the country page and forward again: the choice is kept.
    Press(IDC_WIZ_BACK);
    captions.push_back(Caption(IDC_WIZ_NEXT));
    Press(IDC_WIZ_NEXT);
    ui->Click(ui->Control(wizard->m_pChoicePage->m_hWnd, IDC_RADIO_WINDOWS));
    captions.push_back(Caption(IDC_WIZ_NEXT));
    Press(IDC_WIZ_NEXT);
  });
  EXPECT_EQ(Run(0), IDOK);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(captions, (std::vector<std::string>{"&Next >", "Finish(&N)", "&Next >", "&Agree", "Finish(&N)"}));
  EXPECT_EQ(wizard->m_pChoicePage->m_nChoice, 1u);
  EXPECT_EQ(wizard->m_pChoicePage->m_bDoNotShow, 0u);
}

TEST_F(SetupWizardTest, ChoiceOnlyWizardHasOkInCancelsPlaceAndNoBack) {
  SetUpMachine(4);
  RECT cancelRect{}, nextRect{};
  std::vector<std::string> captions;
  CModalScript script;
  script.Then([&] { return Shown(); }).Do([&] {
    EXPECT_EQ(wizard->GetCurrentPage(), (CWizardPage*)wizard->m_pChoicePage);
    EXPECT_FALSE(Visible(IDC_WIZ_BACK));
    GetWindowRect(ui->Control(Frame(), IDCANCEL), &cancelRect);
    GetWindowRect(ui->Control(Frame(), IDC_WIZ_NEXT), &nextRect);
    captions.push_back(Caption(IDC_WIZ_NEXT));
    ui->Click(ui->Control(wizard->m_pChoicePage->m_hWnd, IDC_RADIO_WINDOWS));
    captions.push_back(Caption(IDC_WIZ_NEXT));
    Press(IDC_WIZ_NEXT);
  });
  EXPECT_EQ(Run(1), IDOK);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(captions, (std::vector<std::string>{"&OK", "&OK"}));
  EXPECT_EQ(nextRect.left, cancelRect.left);
  EXPECT_EQ(nextRect.top, cancelRect.top);
  EXPECT_EQ(wizard->m_pChoicePage->m_nChoice, 1u);
  // Nothing was agreed: no country is written.
  EXPECT_EQ(ExportDriverKey().find("DomainSelected"), std::string::npos);
}

TEST_F(SetupWizardTest, DisagreeThenNoStaysThenYesEndsWithCancel) {
  SetUpMachine(2);
  int stillOnCountry = 0;
  CModalScript script;
  script.Then([&] { return Shown(); })
      .Do([&] { Press(IDCANCEL); })
      .Then([&] {
        HWND warning = ui->FindDialog(kDisagreeTemplate);
        if (!warning || !IsWindowVisible(warning)) return false;
        ui->Click(ui->Control(warning, IDCANCEL));  // "&No"
        return true;
      })
      .Then([&] {
        if (ui->FindDialog(kDisagreeTemplate)) return false;
        stillOnCountry = wizard->GetCurrentPage() == (CWizardPage*)wizard->m_pCountryPage && Shown();
        ui->Key(VK_ESCAPE);  // any IDCANCEL reaching the frame asks too
        return true;
      })
      .Then([&] {
        HWND warning = ui->FindDialog(kDisagreeTemplate);
        if (!warning || !IsWindowVisible(warning)) return false;
        ui->Click(ui->Control(warning, IDOK));  // "&Yes"
        return true;
      });
  EXPECT_EQ(Run(0), IDCANCEL);
  EXPECT_TRUE(script.Done());
  EXPECT_TRUE(stillOnCountry);
  EXPECT_EQ(ExportDriverKey().find("DomainSelected"), std::string::npos);
}

TEST_F(SetupWizardTest, CountryPagesOwnOkAppliesAndEndsThePage) {
  SetUpMachine(2);
  CModalScript script;
  script.Then([&] { return Shown(); })
      .Do([&] {
        // Enter inside the page applies the country there and then.
        SendMessageA(wizard->m_pCountryPage->m_hWnd, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(Country(), "US");
        Press(IDC_WIZ_NEXT);
      })
      .Do([&] { Press(IDC_WIZ_NEXT); });
  EXPECT_EQ(Run(0), IDOK);
  EXPECT_EQ(Country(), "US");
}

TEST_F(SetupWizardTest, TheProfileKeyIsMadeForUsersExceptOnWindows9x) {
  for (int osKind : {2, 1}) {
    SCOPED_TRACE("OS kind " + std::to_string(osKind));
    SetUpMachine(osKind);
    SHDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(kDriverKey) + "\\Profile").c_str());
    CModalScript script;
    script.Then([&] { return Shown(); }).Do([&] { Press(IDCANCEL); }).Then([&] {
      HWND warning = ui->FindDialog(kDisagreeTemplate);
      if (!warning) return false;
      ui->Click(ui->Control(warning, IDOK));
      return true;
    });
    EXPECT_EQ(Run(0), IDCANCEL);
    EXPECT_EQ(ProfileKeyExists(), osKind != 1);
    EXPECT_TRUE(sim::UiMessageBoxes().empty());
    if (osKind != 1) {
      bool recorded = false;
      std::string bytes;
      ASSERT_EQ(sim::RegKeySecurity(HKEY_LOCAL_MACHINE, std::string(kDriverKey) + "\\Profile", &recorded, &bytes),
                ERROR_SUCCESS);
      EXPECT_TRUE(recorded);
      // One entry: BUILTIN\Users may read, write and delete, inherited by every profile key.
      EXPECT_EQ(bytes, "D:(A;0x3;0x0003001f;S-1-5-32-545)");
    }
    TearDown();
  }
}

TEST_F(SetupWizardTest, AnExistingProfileKeyGetsTheUsersListToo) {
  SetUpMachine(2);
  std::string error;
  ASSERT_TRUE(
      sim::RegImportText(std::string("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\") + kDriverKey + "\\Profile]\n", &error));
  CModalScript script;
  script.Then([&] { return Shown(); }).Do([&] { Press(IDC_WIZ_NEXT); }).Do([&] { Press(IDC_WIZ_NEXT); });
  EXPECT_EQ(Run(0), IDOK);
  EXPECT_TRUE(sim::UiMessageBoxes().empty());
  bool recorded = false;
  std::string bytes;
  ASSERT_EQ(sim::RegKeySecurity(HKEY_LOCAL_MACHINE, std::string(kDriverKey) + "\\Profile", &recorded, &bytes),
            ERROR_SUCCESS);
  EXPECT_EQ(bytes, "D:(A;0x3;0x0003001f;S-1-5-32-545)");
}

TEST_F(SetupWizardTest, AFailedProfileKeyWarnsAndTheWizardGoesOn) {
  SetUpMachine(2);
  CScopedFault fault("RegCreateKeyExA", "\\Profile", 0, ERROR_ACCESS_DENIED);
  CModalScript script;
  script.Then([&] { return Shown(); }).Do([&] { Press(IDC_WIZ_NEXT); }).Do([&] { Press(IDC_WIZ_NEXT); });
  EXPECT_EQ(Run(0), IDOK);
  auto boxes = sim::UiMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "Warning(3)! Fail to create non-administrator profiles storage.\r\n Non-administrator will not be able to "
            "save profile(s)!!");
  EXPECT_EQ(boxes[0].caption, "Warning");
  EXPECT_EQ(Country(), "US");
}

}  // namespace
}  // namespace wiztest
