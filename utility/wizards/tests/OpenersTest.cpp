// The main window's first-run opener with the real setup wizard on the seeded machine: who
// gets the wizard, what "&Agree" leaves in the driver key, and a refusal ending the utility.
#include "platform/registry/registry.h"
#include "platform/ui/msgbox.h"
#include "utility/app/UtilityGlobals.h"
#include "utility/app/test/MainDlgFixture.h"
#include "utility/wizards/SetupPages.h"
#include "utility/wizards/SetupWizard.h"
#include "utility/wizards/WizardIds.h"
#include "utility/wizards/tests/WizardTestRig.h"

namespace {

class FirstRunTest : public wdtest::CMainDlgFixture {
 protected:
  void SetUp() override {
    wdtest::CMainDlgFixture::SetUp();
    g_bFirstRunDone = FALSE;
  }
  void RemoveDomainSelected() {
    ASSERT_EQ(Simhost(std::string("reg delete ") + wdtest::ShellQuote(wdtest::kSeededDriverKey) + " DomainSelected"),
              0);
  }
  std::string DriverKeyExport() {
    std::string out;
    sim::RegExportText(wdtest::kSeededDriverKey, &out);
    return out;
  }
  static CSetupWizard* Wizard() { return g_pSetupWizard; }
  static bool Shown() { return g_pSetupWizard && IsWindowVisible(g_pSetupWizard->m_hWnd); }
  void Press(int id) { ui.Click(ui.Control(g_pSetupWizard->m_hWnd, id)); }
};

TEST_F(FirstRunTest, AnAdministratorWithoutDomainSelectedGetsTheWizardAndAgreeWritesTheCountry) {
  RemoveDomainSelected();
  std::vector<int> pages;
  wiztest::CModalScript script;
  script.Then(Shown)
      .Do([&] {
        pages.push_back((int)Wizard()->GetCurrentPage()->m_nIDTemplate);
        Press(IDC_WIZ_NEXT);  // "&Agree"
      })
      .Do([&] {
        pages.push_back((int)Wizard()->GetCurrentPage()->m_nIDTemplate);
        Press(IDC_WIZ_NEXT);
      })
      .Do([&] {
        pages.push_back((int)Wizard()->GetCurrentPage()->m_nIDTemplate);
        Press(IDC_WIZ_NEXT);  // help page: "Yes (recommended)"
      });
  Start();
  EXPECT_TRUE(script.Done());
  EXPECT_FALSE(dlg->HasExited());
  EXPECT_EQ(g_pSetupWizard, nullptr);
  EXPECT_TRUE(g_bFirstRunDone);
  // The seeded machine is NT 5.1: country, choice, help.
  EXPECT_EQ(pages, (std::vector<int>{IDD_COUNTRY, IDD_WZC_CHOICE, IDD_HELP_CONNECT}));
  std::string reg = DriverKeyExport();
  EXPECT_NE(reg.find("\"DomainSelected\"=dword:00000031"), std::string::npos) << reg;
  EXPECT_NE(reg.find("\"Country\"=\"US\""), std::string::npos) << reg;
  // The driver's own parameter key (seeded as "Ndi"): the two letters without their zero.
  EXPECT_NE(reg.find("\\Ndi\\params\\Country]\n@=hex(1):55,53\n"), std::string::npos) << reg;
  bool recorded = false;
  std::string acl;
  ASSERT_EQ(sim::RegKeySecurity(HKEY_LOCAL_MACHINE, std::string(wdtest::kSeededDriverKey).substr(5) + "\\Profile",
                                &recorded, &acl),
            ERROR_SUCCESS);
  EXPECT_EQ(acl, "D:(A;0x3;0x0003001f;S-1-5-32-545)");
}

TEST_F(FirstRunTest, DisagreeConfirmedEndsTheUtility) {
  RemoveDomainSelected();
  wiztest::CModalScript script;
  script.Then(Shown).Do([&] { Press(IDCANCEL); }).Then([&] {
    HWND warning = ui.FindDialog(289);
    if (!warning || !IsWindowVisible(warning)) return false;
    ui.Click(ui.Control(warning, IDOK));  // "&Yes"
    return true;
  });
  Start();
  EXPECT_TRUE(script.Done());
  EXPECT_TRUE(dlg->HasExited());
  EXPECT_FALSE(g_bFirstRunDone);
  EXPECT_EQ(DriverKeyExport().find("DomainSelected"), std::string::npos);
}

TEST_F(FirstRunTest, NoWizardForANonAdministratorOrWithDomainSelected) {
  for (bool admin : {false, true}) {
    SCOPED_TRACE(admin ? "administrator with DomainSelected" : "not an administrator");
    if (!admin) {
      RemoveDomainSelected();
      ASSERT_EQ(Simhost("admin off"), 0);
    }
    bool opened = false;
    wiztest::CModalScript script;
    script.Then([&] {
      opened |= g_pSetupWizard != nullptr;
      return false;
    });
    Start();
    EXPECT_FALSE(opened);
    EXPECT_FALSE(dlg->HasExited());
    Stop();
    if (!admin) {
      ASSERT_EQ(Simhost("admin on"), 0);
      ASSERT_EQ(
          Simhost(std::string("reg set ") + wdtest::ShellQuote(wdtest::kSeededDriverKey) + " DomainSelected REG_SZ 1"),
          0);
    }
  }
}

}  // namespace
