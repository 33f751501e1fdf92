// The key pages and the save, overwrite and review pages, reached through the real frame:
// passphrase lengths, the hex key page's key switch, the WEP passphrase's keys, the masks,
// the profile name rules and the review's summary.
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/input.h"
#include "utility/app/test/TextInk.h"
#include "utility/common/WepKeys.h"
#include "utility/wizards/ConnectPages.h"
#include "utility/wizards/ConnectWizard.h"
#include "utility/wizards/ProfilePages.h"
#include "utility/wizards/tests/WizardTestRig.h"

namespace wiztest {
namespace {

class KeyPagesTest : public WizardRig {
 protected:
  _TAG_PROPERTY record;

  void SetUp() override {
    SetUpMachine(4);
    manager->InitDefaultProfile(&record, 1);
  }

  // Runs the wizard over one network row: the script starts on the page after the select
  // page (and its security notice).
  INT_PTR RunFrom(const char* ssid, const char* security, CModalScript::Step first) {
    host->AddRow(ssid, security, "70");
    if (first) steps.push_front(first);
    CModalScript script;
    script
        .Then([] {
          return g_pConnectionWizard && IsWindowVisible(g_pConnectionWizard->m_hWnd) &&
                 g_pConnectionWizard->m_pSelectPage->m_list.GetItemCount() > 0;
        })
        .Do([&] { Press(IDC_WIZ_NEXT); })
        .Then([&] {
          auto* w = g_pConnectionWizard;
          if (w->m_pSecurityNotice && w->m_pSecurityNotice->m_hWnd) w->m_pSecurityNotice->EndDialog(IDOK);
          return w->GetCurrentPage() != w->m_pSelectPage;
        });
    for (auto& s : steps) script.Then(s);
    CConnectWizard wizard(nullptr, &record);
    g_pConnectionWizard = &wizard;
    INT_PTR result = wizard.DoModal();
    g_pConnectionWizard = nullptr;
    EXPECT_TRUE(script.Done());
    return result;
  }
  std::deque<CModalScript::Step> steps;

  static HWND Frame() { return g_pConnectionWizard->m_hWnd; }
  static int CurrentTemplate() { return (int)g_pConnectionWizard->GetCurrentPage()->m_nIDTemplate; }
  HWND PageControl(int id) { return ui->Control(g_pConnectionWizard->GetCurrentPage()->m_hWnd, id); }
  bool NextEnabled() { return ui->Enabled(ui->Control(Frame(), IDC_WIZ_NEXT)); }
  void Press(int id) { ui->Click(ui->Control(Frame(), id)); }
  void Type(int id, const std::string& text) {
    HWND edit = PageControl(id);
    SetFocus(edit);
    SendMessageA(edit, WM_SETTEXT, 0, (LPARAM) "");
    ui->Type(text);
  }
  void Then(CModalScript::Step s) { steps.push_back(std::move(s)); }
  void Do(std::function<void()> a) {
    steps.push_back([a] {
      a();
      return true;
    });
  }
};

TEST_F(KeyPagesTest, WpaPassphraseOfSevenEightAndSixtyFourCharacters) {
  std::vector<std::string> masks;
  Do([&] {
    ASSERT_EQ(CurrentTemplate(), IDD_WPA_PSK);
    EXPECT_EQ(SendMessageA(PageControl(IDC_WPA_PASSPHRASE), EM_GETPASSWORDCHAR, 0, 0), '*');
    Type(IDC_WPA_PASSPHRASE, "1234567");
    EXPECT_FALSE(NextEnabled());
    // Next is only disabled: its handler still refuses a short passphrase with the message.
    g_pConnectionWizard->GoNext();
    EXPECT_EQ(CurrentTemplate(), IDD_WPA_PSK);
    Type(IDC_WPA_PASSPHRASE, std::string(64, 'k'));
    EXPECT_TRUE(NextEnabled());
    Press(IDC_WIZ_NEXT);
    EXPECT_EQ(CurrentTemplate(), IDD_WPA_PSK);
    // Backspace edits a masked key normally instead of wiping it.
    Type(IDC_WPA_PASSPHRASE, "abcdefghi");
    ui->Key(VK_BACK);
    EXPECT_EQ(ui->Text(PageControl(IDC_WPA_PASSPHRASE)), "abcdefgh");
    Snapshot(Frame(), "wizard-wpa-psk");
    Press(IDC_WIZ_NEXT);
  });
  Do([&] {
    EXPECT_EQ(CurrentTemplate(), IDD_SAVE_PROFILE);
    Press(IDCANCEL);
  });
  EXPECT_EQ(RunFrom("Wpa2Net", "WPA2-PSK", nullptr), IDCANCEL);
  EXPECT_EQ(MessageTexts(),
            (std::vector<std::string>{"Please enter more than 8 characters!",
                                      "Passphase is too long, should be maximum of 63 characters long."}));
  EXPECT_STREQ(record.Sec.szWpaPassphrase, "abcdefgh");
}

TEST_F(KeyPagesTest, HexKeySwitchKeepsAKeyOfTheWrongLengthAndSwitchesOnZeroOrTen) {
  Do([&] {
    ASSERT_EQ(CurrentTemplate(), IDD_WEP_METHOD);
    ui->Click(PageControl(IDC_RADIO_WEP_HEXKEY));
    Press(IDC_WIZ_NEXT);
  });
  Do([&] {
    ASSERT_EQ(CurrentTemplate(), IDD_WEP_HEXKEY);
    CWepHexKeyPage* page = g_pConnectionWizard->m_pWepHexKeyPage;
    // The hex key shows as it is typed; "Hide characters as I type" masks it and back.
    EXPECT_FALSE(ui->Checked(PageControl(IDC_HIDE_CHARS)));
    EXPECT_EQ(SendMessageA(PageControl(IDC_WEP_KEY), EM_GETPASSWORDCHAR, 0, 0), 0);
    ui->Click(PageControl(IDC_HIDE_CHARS));
    EXPECT_EQ(SendMessageA(PageControl(IDC_WEP_KEY), EM_GETPASSWORDCHAR, 0, 0), '*');
    ui->Click(PageControl(IDC_HIDE_CHARS));
    EXPECT_EQ(SendMessageA(PageControl(IDC_WEP_KEY), EM_GETPASSWORDCHAR, 0, 0), 0);
    Type(IDC_WEP_KEY, "12345");
    EXPECT_FALSE(NextEnabled());
    SendMessageA(PageControl(IDC_WEP_KEY_INDEX), CB_SETCURSEL, 1, 0);
    page->OnKeyIndexChange();
    EXPECT_EQ(page->m_nKey, 0);
    EXPECT_EQ(SendMessageA(PageControl(IDC_WEP_KEY_INDEX), CB_GETCURSEL, 0, 0), 0);
    Type(IDC_WEP_KEY, "0123456789");
    EXPECT_TRUE(NextEnabled());
    SendMessageA(PageControl(IDC_WEP_KEY_INDEX), CB_SETCURSEL, 1, 0);
    page->OnKeyIndexChange();
    EXPECT_EQ(page->m_nKey, 1);
    EXPECT_EQ(ui->Text(PageControl(IDC_WEP_KEY)), "");
    // Key 2 at 128 bits; 26 digits.
    SendMessageA(PageControl(IDC_WEP_KEY_LENGTH), CB_SETCURSEL, 1, 0);
    page->OnKeyLengthChange();
    EXPECT_EQ(SendMessageA(PageControl(IDC_WEP_KEY), EM_GETLIMITTEXT, 0, 0), 26);
    Type(IDC_WEP_KEY, "ABCDEFABCDEFABCDEFABCDEF01");
    EXPECT_TRUE(NextEnabled());
    // Back to key 1 (empty from key 2's side would also switch): its digits come back.
    SendMessageA(PageControl(IDC_WEP_KEY_INDEX), CB_SETCURSEL, 0, 0);
    page->OnKeyIndexChange();
    EXPECT_EQ(ui->Text(PageControl(IDC_WEP_KEY)), "0123456789");
    // A key switched with an empty edit also works.
    Type(IDC_WEP_KEY, "");
    SendMessageA(PageControl(IDC_WEP_KEY_INDEX), CB_SETCURSEL, 2, 0);
    page->OnKeyIndexChange();
    EXPECT_EQ(page->m_nKey, 2);
    SendMessageA(PageControl(IDC_WEP_KEY_INDEX), CB_SETCURSEL, 1, 0);
    page->OnKeyIndexChange();
    EXPECT_EQ(page->m_nKey, 1);
    Snapshot(Frame(), "wizard-wep-hexkey");
    Press(IDC_WIZ_NEXT);
  });
  Do([&] {
    EXPECT_EQ(CurrentTemplate(), IDD_SAVE_PROFILE);
    Press(IDCANCEL);
  });
  EXPECT_EQ(RunFrom("WepNet", "WEP", nullptr), IDCANCEL);
  auto boxes = sim::UiMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Invalid key length, please enter 10 hex digits or leave it blank!!");
  EXPECT_EQ(boxes[0].caption, "KORVANE KR740D Airminder");
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, (UINT)MB_ICONINFORMATION);
  // Key 1 was emptied before the last switch; key 2 is the chosen one at 128 bits.
  EXPECT_STREQ(record.Wep.szWepKey[0], "");
  EXPECT_STREQ(record.Wep.szWepKey[1], "ABCDEFABCDEFABCDEFABCDEF01");
  EXPECT_EQ(record.Wep.wWepIndex, 2);
  EXPECT_EQ(record.Wep.wKeyLevel[1], 1);
  EXPECT_EQ(record.Wep.dwPHUse, 0u);
  EXPECT_EQ(record.Wep.wWepkeyMode, 1);
  EXPECT_EQ(record.Adv.dwSecurityUse, 1u);
}

TEST_F(KeyPagesTest, WepPassphraseAt128BitsGivesTheGeneratedKeysAndLevels) {
  Do([&] {
    ASSERT_EQ(CurrentTemplate(), IDD_WEP_METHOD);
    Press(IDC_WIZ_NEXT);  // the passphrase is the initial choice
  });
  Do([&] {
    ASSERT_EQ(CurrentTemplate(), IDD_WEP_PASSPHRASE);
    EXPECT_FALSE(NextEnabled());
    Type(IDC_WEP_PASSPHRASE, "hello");
    // A length change clears the passphrase.
    SendMessageA(PageControl(IDC_WEP_PASS_LENGTH), CB_SETCURSEL, 1, 0);
    SendMessageA(g_pConnectionWizard->GetCurrentPage()->m_hWnd, WM_COMMAND,
                 MAKEWPARAM(IDC_WEP_PASS_LENGTH, CBN_SELCHANGE), (LPARAM)PageControl(IDC_WEP_PASS_LENGTH));
    EXPECT_EQ(ui->Text(PageControl(IDC_WEP_PASSPHRASE)), "");
    EXPECT_FALSE(NextEnabled());
    Type(IDC_WEP_PASSPHRASE, "hello");
    EXPECT_TRUE(NextEnabled());
    Press(IDC_WIZ_NEXT);
  });
  Do([&] { Press(IDCANCEL); });
  EXPECT_EQ(RunFrom("WepNet", "WEP", nullptr), IDCANCEL);
  char keys[4][kWepKeyTextSize];
  GenerateWepKeysFromPassphrase("hello", keys[0], keys[1], keys[2], keys[3], TRUE);
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(record.Wep.szWepKey[i], keys[i]);
    EXPECT_EQ(record.Wep.wKeyLevel[i], 1);
  }
  EXPECT_STREQ(record.Wep.szWepKey[0], "87BF8014F2949172F79965CB95");
  EXPECT_STREQ(record.Wep.szPHSeed, "hello");
  EXPECT_EQ(record.Wep.dwPHUse, 1u);
  EXPECT_EQ(record.Wep.dwPHSeedLen, 1u);
  EXPECT_EQ(record.Wep.wWepIndex, 1);
  EXPECT_EQ(record.Wep.wWepUse, 1);
  EXPECT_EQ(record.Adv.dwSecurityUse, 1u);
}

// ---- save, overwrite, review --------------------------------------------------------------

TEST_F(KeyPagesTest, SaveNamesBackslashPromptAndOverwriteWithoutRegardToCase) {
  AddStoredProfile("home");
  std::vector<std::string> steps1227;
  Do([&] {
    ASSERT_EQ(CurrentTemplate(), IDD_SAVE_PROFILE);
    steps1227.push_back(ui->Text(PageControl(IDC_STEP_SECURITY)));
    EXPECT_EQ(ui->Text(PageControl(IDC_PROFILE_NAME)), "<Enter a Profile name here>");
    Snapshot(Frame(), "wizard-save-profile");
    // Typed, the backslash is refused with a beep; set by other means, the page refuses it.
    sim::UiClearBeeps();
    Type(IDC_PROFILE_NAME, "a\\b");
    EXPECT_EQ(ui->Text(PageControl(IDC_PROFILE_NAME)), "ab");
    EXPECT_FALSE(ui->Beeps().empty());
    SendMessageA(PageControl(IDC_PROFILE_NAME), WM_SETTEXT, 0, (LPARAM) "a\\b");
    Press(IDC_WIZ_NEXT);
    EXPECT_EQ(CurrentTemplate(), IDD_SAVE_PROFILE);
    Type(IDC_PROFILE_NAME, "HOME");
    Press(IDC_WIZ_NEXT);
  });
  Do([&] {
    ASSERT_EQ(CurrentTemplate(), IDD_OVERWRITE);
    steps1227.push_back(ui->Text(PageControl(IDC_STEP_SECURITY)));
    EXPECT_TRUE(ui->Checked(PageControl(IDC_RADIO_YES)));
    Snapshot(Frame(), "wizard-overwrite");
    ui->Click(PageControl(IDC_RADIO_NO));
    Press(IDC_WIZ_NEXT);
  });
  Do([&] {
    // "No" shows the save page again, from its prompt, and Back still leads where the user came.
    ASSERT_EQ(CurrentTemplate(), IDD_SAVE_PROFILE);
    EXPECT_EQ(ui->Text(PageControl(IDC_PROFILE_NAME)), "<Enter a Profile name here>");
    EXPECT_EQ(g_pConnectionWizard->m_pSavePage->GetPrevPage(), (CWizardPage*)g_pConnectionWizard->m_pWpaPskPage);
    // The untouched prompt becomes "Profile".
    Press(IDC_WIZ_NEXT);
  });
  Do([&] {
    ASSERT_EQ(CurrentTemplate(), IDD_REVIEW);
    EXPECT_EQ(ui->Text(PageControl(IDC_REVIEW_PROFILE)), "Profile");
    Press(IDCANCEL);
  });
  EXPECT_EQ(RunFrom("Wpa2Net", "WPA2-PSK",
                    [&] {
                      Type(IDC_WPA_PASSPHRASE, "passphrase1");
                      Press(IDC_WIZ_NEXT);
                      return true;
                    }),
            IDCANCEL);
  auto boxes = sim::UiMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "You can not save a profile name which include the character ' \\'.");
  EXPECT_EQ(boxes[0].caption, "KORVANE KR740D Airminder");
  EXPECT_STREQ(record.Head.szProfileName, "Profile");
  // SecurityUse 7: the security step without " (none)".
  EXPECT_EQ(steps1227, (std::vector<std::string>{"Applying Security", "Applying Security"}));
}

struct REVIEW_CASE {
  const char* name;
  DWORD securityUse, authenticationType;
  const char* profileLabel;
  const char* securityLabel;
  const char* stepSave;
  const char* stepSecurity;
};

TEST_F(KeyPagesTest, ReviewSummaryByNameAndSecurityAndAltTogglesIt) {
  const REVIEW_CASE cases[] = {
      {"Office", 3, 7, "Office", " WPA2-PSK", "Saving Profile", "Applying Security"},
      {"Office", 3, 4, "Office", " WPA-PSK", "Saving Profile", "Applying Security"},
      {"Office", 7, 7, "Office", " WPA2-PSK", "Saving Profile", "Applying Security"},
      {"Office", 1, 0, "Office", " WEP", "Saving Profile", "Applying Security"},
      {"this is a NULL profile for dynamic config.", 0, 0, "No Profile", "Disabled", "Saving Profile (no save)",
       "Applying Security (none)"},
  };
  Do([&] {
    CReviewPage* page = g_pConnectionWizard->m_pReviewPage;
    for (const REVIEW_CASE& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.securityUse));
      _TAG_PROPERTY p = record;
      strcpy(p.Head.szProfileName, c.name);
      strcpy(p.Head.szESSID, "R&D");
      p.Adv.dwSecurityUse = c.securityUse;
      p.Adv.Block.dwAuthenticationType = c.authenticationType;
      page->OnEnterPage(&p);
      EXPECT_EQ(ui->Text(GetDlgItem(page->m_hWnd, IDC_REVIEW_PROFILE)), c.profileLabel);
      EXPECT_EQ(ui->Text(GetDlgItem(page->m_hWnd, IDC_REVIEW_SSID)), "R&D");
      EXPECT_EQ(ui->Text(GetDlgItem(page->m_hWnd, IDC_REVIEW_SECURITY)), c.securityLabel);
      EXPECT_EQ(ui->Text(GetDlgItem(page->m_hWnd, IDC_STEP_SAVE)), c.stepSave);
      EXPECT_EQ(ui->Text(GetDlgItem(page->m_hWnd, IDC_STEP_SECURITY)), c.stepSecurity);
    }
  });
  Do([&] {
    ASSERT_EQ(CurrentTemplate(), IDD_SAVE_PROFILE);  // the open network's save page
    ui->Click(PageControl(IDC_RADIO_NO));
    EXPECT_FALSE(ui->Enabled(PageControl(IDC_PROFILE_NAME)));
    EXPECT_TRUE(NextEnabled());
    Press(IDC_WIZ_NEXT);
  });
  Do([&] {
    ASSERT_EQ(CurrentTemplate(), IDD_REVIEW);
    EXPECT_EQ(ui->Text(PageControl(IDC_REVIEW_PROFILE)), "No Profile");
    EXPECT_EQ(ui->Text(PageControl(IDC_STEP_SAVE)), "Saving Profile (no save)");
    // Alt or F10 reach the frame as SC_KEYMENU; the frame passes it on to the page, which
    // hides the summary, and shows it again the second time.
    SendMessageA(Frame(), WM_SYSCOMMAND, SC_KEYMENU, 0);
  });
  Do([&] {
    EXPECT_FALSE(IsWindowVisible(PageControl(IDC_REVIEW_SECURITY)));
    EXPECT_FALSE(IsWindowVisible(PageControl(IDC_REVIEW_CAPTION1)));
    EXPECT_FALSE(g_pConnectionWizard->m_pReviewPage->m_bSummaryShown);
    SendMessageA(Frame(), WM_SYSCOMMAND, SC_KEYMENU, 0);
  });
  Do([&] {
    EXPECT_TRUE(IsWindowVisible(PageControl(IDC_REVIEW_SECURITY)));
    Press(IDC_WIZ_NEXT);
  });
  EXPECT_EQ(RunFrom("Open", "None", nullptr), IDOK);
  EXPECT_STREQ(record.Head.szProfileName, NULL_PROFILE_NAME);
}

// The pointer resting on each value of the summary (its hint shows there) and on the frame
// around them, then leaving: the summary is drawn as before, nothing of the frame's hover
// look stays over it.
TEST_F(KeyPagesTest, TheReviewSummaryStaysDrawnAfterThePointerRestsOnItAndLeaves) {
  std::vector<std::string> changed;
  Do([&] {
    ASSERT_EQ(CurrentTemplate(), IDD_SAVE_PROFILE);
    Type(IDC_PROFILE_NAME, "Office");
    Press(IDC_WIZ_NEXT);
  });
  Do([&] {
    ASSERT_EQ(CurrentTemplate(), IDD_REVIEW);
    HWND page = g_pConnectionWizard->GetCurrentPage()->m_hWnd;
    CRect frame;
    GetWindowRect(PageControl(IDC_REVIEW_FRAME), &frame);
    CRect area = frame;
    MapWindowPoints(nullptr, page, (POINT*)&area, 2);
    auto picture = [&] {
      ui->PumpUntilIdle();
      std::vector<COLORREF> px;
      for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) px.push_back(ui->Pixel(page, x, y));
      return px;
    };
    auto centre = [&](int id) {
      CRect r;
      GetWindowRect(PageControl(id), &r);
      return r.CenterPoint();
    };
    const POINT below = {frame.CenterPoint().x, frame.bottom + 12};  // the page under the frame
    const std::vector<COLORREF> before = picture();
    struct {
      const char* name;
      POINT at;
    } rests[] = {
        {"profile", centre(IDC_REVIEW_PROFILE)},
        {"ssid", centre(IDC_REVIEW_SSID)},
        {"security", centre(IDC_REVIEW_SECURITY)},
        {"frame", {frame.right - 4, frame.bottom - 4}},
    };
    for (auto& rest : rests) {
      sim::UiInjectMouse(WM_MOUSEMOVE, rest.at);
      ui->PumpUntilIdle();
      sim::UiInjectMouse(WM_MOUSEMOVE, below);
      if (picture() != before) changed.push_back(rest.name);
    }
    Snapshot(Frame(), "wizard-review-after-hover");
    Press(IDCANCEL);
  });
  EXPECT_EQ(RunFrom("Open", "None", nullptr), IDCANCEL);
  EXPECT_EQ(changed, std::vector<std::string>{});
}

// The step list of an open, unsaved connection, whose longest texts are "Applying Security
// (none)" and "Saving Profile (no save)": each step's ink (number and text) lies in its own
// row, as tall as the text drawn alone in the label's font and width (nothing cut), with a
// gap above the next step's row.
TEST_F(KeyPagesTest, EveryStepOfTheListKeepsItsTextInItsOwnRow) {
  std::vector<std::string> crowded;
  auto readSteps = [&](const char* pageName, int current) {
    CWizardPage* page = g_pConnectionWizard->GetCurrentPage();
    UpdateWindow(page->m_hWnd);
    auto place = [&](int id) {
      CRect r;
      GetWindowRect(PageControl(id), &r);
      MapWindowPoints(nullptr, page->m_hWnd, (POINT*)&r, 2);
      return r;
    };
    auto pixel = [&](int x, int y) { return ui->Pixel(page->m_hWnd, x, y); };
    for (int step = 1; step <= 4; ++step) {
      CRect number = place(IDC_STEP_NUMBER1 + step - 1), text = place(IDC_STEP_SELECT + step - 1);
      // The row runs from the step's top to the next step's top (the last: to its label's end).
      int rowEnd = step < 4 ? place(IDC_STEP_SELECT + step).top : text.bottom;
      RECT row = {number.left, text.top, text.right, rowEnd};
      HWND label = PageControl(IDC_STEP_SELECT + step - 1);
      std::string words = ui->Text(label);
      COLORREF color = step == current ? 0xFF0000 : 0xDCDCDC;  // the current step blue, the others grey
      wdtest::REFERENCE_INK wanted = wdtest::ReferenceInk((HFONT)SendMessageA(label, WM_GETFONT, 0, 0), words.c_str(),
                                                          color, 0xFFFFFF, text.Width());
      wdtest::INK_SPAN rows = wdtest::InkRowSpan(pixel, row, 0xFFFFFF);
      const int gap = 3;  // pixels of white at least between one step and the next
      if (rows.Width() != wanted.height || rows.last >= row.bottom - row.top - gap)
        crowded.push_back(std::string(pageName) + ": " + words + " (ink rows " + std::to_string(rows.first) + "-" +
                          std::to_string(rows.last) + " of " + std::to_string(row.bottom - row.top) + ", wanted " +
                          std::to_string(wanted.height) + " high)");
    }
  };
  Do([&] {
    ASSERT_EQ(CurrentTemplate(), IDD_SAVE_PROFILE);
    ASSERT_EQ(ui->Text(PageControl(IDC_STEP_SECURITY)), "Applying Security (none)");
    readSteps("save", 3);
    ui->Click(PageControl(IDC_RADIO_NO));
    Press(IDC_WIZ_NEXT);
  });
  Do([&] {
    ASSERT_EQ(CurrentTemplate(), IDD_REVIEW);
    ASSERT_EQ(ui->Text(PageControl(IDC_STEP_SAVE)), "Saving Profile (no save)");
    readSteps("review", 4);
    Snapshot(Frame(), "wizard-review-step-list");
    Press(IDCANCEL);
  });
  EXPECT_EQ(RunFrom("Open", "None", nullptr), IDCANCEL);
  EXPECT_EQ(crowded, std::vector<std::string>{});
}

}  // namespace
}  // namespace wiztest
