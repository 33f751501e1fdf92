// The connection wizard through its real frame and pages, run modally on the virtual clock
// and driven by a script from inside its own loop: the page graph by security kind, the
// frame's buttons, the select page's scan cycle, and the hidden SSID page's radios.
#include <cstring>

#include "utility/wizards/ConnectPages.h"
#include "utility/wizards/ConnectWizard.h"
#include "utility/wizards/ProfilePages.h"
#include "utility/wizards/tests/WizardTestRig.h"

namespace wiztest {
namespace {

class ConnectWizardTest : public WizardRig {
 protected:
  _TAG_PROPERTY record;

  void SetUp() override {
    SetUpMachine(4);
    manager->InitDefaultProfile(&record, 1);
  }

  INT_PTR Run() {
    CConnectWizard wizard(nullptr, &record);
    g_pConnectionWizard = &wizard;
    INT_PTR result = wizard.DoModal();
    g_pConnectionWizard = nullptr;
    return result;
  }

  static HWND Frame() { return g_pConnectionWizard ? g_pConnectionWizard->m_hWnd : nullptr; }
  static int CurrentTemplate() {
    CWizardPage* page = g_pConnectionWizard ? g_pConnectionWizard->GetCurrentPage() : nullptr;
    return page ? (int)page->m_nIDTemplate : 0;
  }
  HWND PageControl(int id) { return ui->Control(g_pConnectionWizard->GetCurrentPage()->m_hWnd, id); }
  std::string NextText() { return ui->Text(ui->Control(Frame(), IDC_WIZ_NEXT)); }
  bool NextEnabled() { return ui->Enabled(ui->Control(Frame(), IDC_WIZ_NEXT)); }
  void Press(int id) { ui->Click(ui->Control(Frame(), id)); }
  // The frame appears once the select page's first scan is done.
  static bool FrameShown() { return Frame() && IsWindowVisible(Frame()); }
  // Shown with the list filled (the fill follows the frame by a few ticks).
  static bool Ready() { return FrameShown() && g_pConnectionWizard->m_pSelectPage->m_list.GetItemCount() > 0; }
  // OK on the security notice when one shows.
  static bool AnswerNotice() {
    auto* wizard = g_pConnectionWizard;
    if (!wizard->m_pSecurityNotice || !wizard->m_pSecurityNotice->m_hWnd) return false;
    wizard->m_pSecurityNotice->EndDialog(IDOK);
    return true;
  }
  void Type(int id, const char* text) {
    HWND edit = PageControl(id);
    SetFocus(edit);
    SendMessageA(edit, WM_SETTEXT, 0, (LPARAM) "");
    ui->Type(text);
  }
};

// ---- the page graph by security kind ------------------------------------------------------

struct GRAPH_CASE {
  const char* ssid;
  const char* security;
  int nextTemplate;
  int noticeKind;  // 0: no notice
  DWORD securityUse, authenticationType, encryptionType;
  WORD wepUse;
  const char* essid;
};

TEST_F(ConnectWizardTest, TheSelectedRowsKindChoosesTheNextPageAndTheFieldsWritten) {
  // The default profile's values stay where a page writes nothing.
  const DWORD defUse = record.Adv.dwSecurityUse, defAuth = record.Adv.Block.dwAuthenticationType,
              defEnc = record.Adv.Block.dwEncryptionType;
  const WORD defWep = record.Wep.wWepUse;
  const GRAPH_CASE cases[] = {
      {"Open&&Free", "None", IDD_SAVE_PROFILE, 0, 0, defAuth, defEnc, 0, "Open&Free"},
      {"WepNet", "WEP", IDD_WEP_METHOD, 1, 1, defAuth, defEnc, 1, "WepNet"},
      {"WpaNet", "WPA-PSK", IDD_WPA_PSK, 3, 3, 4, 4, defWep, "WpaNet"},
      {"Wpa2Net", "wpa2-psk", IDD_WPA_PSK, 7, 7, 7, 6, defWep, "Wpa2Net"},
      {"Corp", "WPA", IDD_HIDDEN_SSID, 0, defUse, defAuth, defEnc, defWep, "Corp"},
      {"Corp2", "WPA2", IDD_HIDDEN_SSID, 0, defUse, defAuth, defEnc, defWep, "Corp2"},
      {"", "WPA2-PSK", IDD_HIDDEN_SSID, 0, 0, defAuth, defEnc, defWep, ""},
  };
  for (const GRAPH_CASE& c : cases) {
    SCOPED_TRACE(std::string("row ") + c.ssid + " / " + c.security);
    manager->InitDefaultProfile(&record, 1);
    strcpy(record.Wep.szWepKey[0], "0123456789");
    host = std::make_unique<CTestWizardHost>();
    host->manager = manager.get();
    host->hiddenMask = 8;
    SetWizardHost(host.get());
    host->AddRow(c.ssid, c.security, "70");
    int landed = 0;
    std::string hiddenSsid;
    CModalScript script;
    script.Then(Ready)
        .Do([&] { Press(IDC_WIZ_NEXT); })
        .Then([&] { return c.noticeKind == 0 || AnswerNotice(); })
        .Then([&] { return CurrentTemplate() != IDD_SELECT_NETWORK; })
        .Do([&] {
          landed = CurrentTemplate();
          if (landed == IDD_HIDDEN_SSID) hiddenSsid = ui->Text(PageControl(IDC_HIDDEN_SSID));
          Press(IDCANCEL);
        });
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(landed, c.nextTemplate);
    EXPECT_EQ(host->noticeKinds, c.noticeKind ? std::vector<int>{c.noticeKind} : std::vector<int>{});
    EXPECT_STREQ(record.Head.szESSID, c.essid);
    EXPECT_EQ(record.Adv.dwSecurityUse, c.securityUse);
    EXPECT_EQ(record.Adv.Block.dwAuthenticationType, c.authenticationType);
    EXPECT_EQ(record.Adv.Block.dwEncryptionType, c.encryptionType);
    EXPECT_EQ(record.Wep.wWepUse, c.wepUse);
    if (c.nextTemplate == IDD_WPA_PSK) {
      EXPECT_EQ(record.Sec.dwPassphraseEnable, 1u);
      EXPECT_EQ(record.Sec.dwAuthFun, 0u);
    }
    // Kinds 0 and 1 clear the keys; the others leave them.
    bool cleared = c.nextTemplate == IDD_SAVE_PROFILE || c.nextTemplate == IDD_WEP_METHOD;
    EXPECT_EQ(record.Wep.szWepKey[0][0] == 0, cleared);
    if (c.nextTemplate == IDD_HIDDEN_SSID) {
      EXPECT_EQ(hiddenSsid, c.essid);
    }
  }
}

// ---- the frame's buttons ------------------------------------------------------------------

TEST_F(ConnectWizardTest, FinishBackAndPageLevelOkCancelThroughTheFrame) {
  host->AddRow("Cafe", "None", "80");
  std::vector<std::string> seen;
  CModalScript script;
  script.Then(Ready)
      .Do([&] {
        EXPECT_FALSE(ui->Enabled(ui->Control(Frame(), IDC_WIZ_BACK)));
        // Enter and Esc reaching the page itself end nothing.
        SendMessageA(g_pConnectionWizard->GetCurrentPage()->m_hWnd, WM_COMMAND, IDOK, 0);
        SendMessageA(g_pConnectionWizard->GetCurrentPage()->m_hWnd, WM_COMMAND, IDCANCEL, 0);
        SendMessageA(Frame(), WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(FrameShown());
        Press(IDC_WIZ_NEXT);
      })
      .Do([&] {
        EXPECT_EQ(CurrentTemplate(), IDD_SAVE_PROFILE);
        Type(IDC_PROFILE_NAME, "Office");
        Press(IDC_WIZ_NEXT);
      })
      .Do([&] {
        EXPECT_EQ(CurrentTemplate(), IDD_REVIEW);
        seen.push_back(NextText());
        Snapshot(Frame(), "wizard-review");
        Press(IDC_WIZ_BACK);
      })
      .Do([&] {
        // Back runs no entry logic: the name stays as typed.
        EXPECT_EQ(CurrentTemplate(), IDD_SAVE_PROFILE);
        EXPECT_EQ(ui->Text(PageControl(IDC_PROFILE_NAME)), "Office");
        seen.push_back(NextText());
        Type(IDC_PROFILE_NAME, "Office2");
        Press(IDC_WIZ_NEXT);
      })
      .Do([&] {
        seen.push_back(NextText());
        EXPECT_EQ(ui->Text(PageControl(IDC_REVIEW_PROFILE)), "Office2");
        Press(IDC_WIZ_NEXT);
      });
  EXPECT_EQ(Run(), IDOK);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(seen, (std::vector<std::string>{"Finish(&N)", "&Next >", "Finish(&N)"}));
  EXPECT_STREQ(record.Head.szProfileName, "Office2");
  EXPECT_STREQ(record.Head.szESSID, "Cafe");
}

// The banner above the step list, the corner picture below it, a check beside each step done,
// and the review page's frame as an image button.
TEST_F(ConnectWizardTest, PagesDrawTheirPicturesAndChecksBesideTheStepsDone) {
  host->AddRow("Cafe", "None", "80");
  // Whether anything but the page's white shows in a rectangle of the current page.
  auto inked = [&](CRect r) {
    HWND page = g_pConnectionWizard->GetCurrentPage()->m_hWnd;
    UpdateWindow(page);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if ((ui->Pixel(page, x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
    return false;
  };
  auto dialogRect = [&](int l, int t, int r, int b) {
    CRect rect(l, t, r, b);
    g_pConnectionWizard->GetCurrentPage()->MapDialogRect(&rect);
    return rect;
  };
  // Left of step n's number.
  auto checkArea = [&](int step) {
    CRect number;
    HWND page = g_pConnectionWizard->GetCurrentPage()->m_hWnd;
    GetWindowRect(ui->Control(page, IDC_STEP_NUMBER1 + step - 1), &number);
    MapWindowPoints(nullptr, page, (POINT*)&number, 2);
    return CRect(0, number.top, number.left, number.bottom);
  };
  std::vector<bool> checks;
  CModalScript script;
  script.Then(Ready)
      .Do([&] {
        EXPECT_TRUE(inked(dialogRect(8, 4, 92, 30)));      // banner
        EXPECT_TRUE(inked(dialogRect(52, 110, 92, 158)));  // corner picture
        for (int step = 1; step <= 4; ++step) checks.push_back(inked(checkArea(step)));
        Press(IDC_WIZ_NEXT);
      })
      .Do([&] {
        Type(IDC_PROFILE_NAME, "Office");
        Press(IDC_WIZ_NEXT);
      })
      .Do([&] {
        EXPECT_EQ(CurrentTemplate(), IDD_REVIEW);
        for (int step = 1; step <= 4; ++step) checks.push_back(inked(checkArea(step)));
        HWND frame = PageControl(IDC_REVIEW_FRAME);
        EXPECT_EQ(CWnd::FromHandlePermanent(frame), &g_pConnectionWizard->m_pReviewPage->m_frame);
        EXPECT_EQ(GetWindowLongA(frame, GWL_STYLE) & 0xF, BS_OWNERDRAW);
        Snapshot(Frame(), "wizard-review-pictures");
        Press(IDCANCEL);
      });
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_TRUE(script.Done());
  // Select page: no step done; review page: steps 1 to 3 done.
  EXPECT_EQ(checks, (std::vector<bool>{false, false, false, false, true, true, true, false}));
}

TEST_F(ConnectWizardTest, NoSelectionKeepsTheSelectPageAndEscCancels) {
  host->AddRow("Cafe", "None", "80");
  CModalScript script;
  script.Then(Ready).Do([&] {
    g_pConnectionWizard->m_pSelectPage->m_list.SetItemState(0, 0, LVIS_SELECTED);
    Press(IDC_WIZ_NEXT);
    EXPECT_EQ(CurrentTemplate(), IDD_SELECT_NETWORK);
    EXPECT_TRUE(MessageTexts().empty());
    ui->Key(VK_ESCAPE);
  });
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_TRUE(script.Done());
}

// The first page starts with Back disabled: the focus rests on "&Next>", the default
// button, so Enter moves on once a network is chosen.
TEST_F(ConnectWizardTest, TheFirstPageFocusesNextAndEnterMovesOn) {
  host->AddRow("Cafe", "None", "80");
  int focused = 0, landed = 0, ticks = 0;
  CModalScript script;
  script.Then(Ready)
      .Do([&] {
        focused = GetDlgCtrlID(GetFocus());
        EXPECT_FALSE(ui->Enabled(ui->Control(Frame(), IDC_WIZ_BACK)));
        ui->Key(VK_RETURN);
      })
      // Enter's click arrives within a few ticks; a wizard that stays says so below.
      .Then([&] { return CurrentTemplate() != IDD_SELECT_NETWORK || ++ticks > 20; })
      .Do([&] {
        landed = CurrentTemplate();
        Press(IDCANCEL);
      });
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(focused, IDC_WIZ_NEXT);
  EXPECT_EQ(landed, IDD_SAVE_PROFILE);
}

TEST_F(ConnectWizardTest, EndedByTheMainWindowWhileTheNoticeShowsStaysAndWritesNothing) {
  host->AddRow("Wpa2Net", "WPA2-PSK", "70");
  _TAG_PROPERTY before = record;
  CModalScript script;
  script.Then(Ready).Do([&] { Press(IDC_WIZ_NEXT); }).Then([&] {
    auto* wizard = g_pConnectionWizard;
    if (!wizard->m_pSecurityNotice || !wizard->m_pSecurityNotice->m_hWnd) return false;
    // What the main window's exit does: the notice first, then the wizard.
    wizard->m_pSecurityNotice->EndDialog(0);
    wizard->EndDialog(0);
    g_pConnectionWizard = nullptr;
    return true;
  });
  CConnectWizard wizard(nullptr, &record);
  g_pConnectionWizard = &wizard;
  EXPECT_EQ(wizard.DoModal(), 0);
  g_pConnectionWizard = nullptr;
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(memcmp(&before, &record, sizeof(record)), 0);
}

// ---- the select page's scan-and-fill cycle ------------------------------------------------

TEST_F(ConnectWizardTest, FirstScanRunsBehindThePopupThenFillsStrongestFirstWithoutAdHoc) {
  host->scanMs = 2500;
  host->AddRow("Weak", "WPA2-PSK", "9");
  host->AddRow("Party", "None", "99", "ad-hoc");
  host->AddRow("Strong", "WEP", "88");
  host->AddRow("Middle", "WPA", "10");
  std::vector<std::string> labels;
  bool popupWhileHidden = false;
  CModalScript script(50);
  script
      .Do([&] {
        HWND popup = ui->FindDialog(kPleaseWaitTemplate);
        popupWhileHidden = popup && IsWindowVisible(popup) && !FrameShown();
        EXPECT_EQ(host->surveys, 1);
      })
      .Then([&] {
        std::string label = ui->Text(ui->Control(g_pConnectionWizard->m_pSelectPage->m_hWnd, IDC_SCAN_STATUS));
        if (labels.empty() || labels.back() != label) labels.push_back(label);
        return FrameShown();
      })
      .Then([&] { return g_pConnectionWizard->m_pSelectPage->m_list.GetItemCount() > 0; })
      .Do([&] {
        CSortableList& list = g_pConnectionWizard->m_pSelectPage->m_list;
        EXPECT_FALSE(IsWindowVisible(ui->FindDialog(kPleaseWaitTemplate)));
        EXPECT_TRUE(list.IsWindowEnabled());
        ASSERT_EQ(list.GetItemCount(), 3);
        const char* order[] = {"Strong", "Middle", "Weak"};
        const DWORD kinds[] = {1, 4, 7};
        for (int i = 0; i < 3; ++i) {
          EXPECT_EQ(std::string(list.GetItemText(i, 0)), order[i]);
          EXPECT_EQ(list.GetItemData(i), kinds[i]);
        }
        EXPECT_EQ(std::string(list.GetItemText(0, 1)), "88");
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
        EXPECT_FALSE(IsWindowVisible(ui->Control(g_pConnectionWizard->m_pSelectPage->m_hWnd, IDC_SCAN_STATUS)));
        Snapshot(Frame(), "wizard-select-network");
        // A double click on a row goes next: "Strong" is WEP, so its notice shows.
        CRect r;
        list.GetItemRect(0, &r, LVIR_BOUNDS);
        POINT p{r.left + 10, (r.top + r.bottom) / 2};
        ui->ClickAt(list.m_hWnd, p);
        ui->ClickAt(list.m_hWnd, p);
      })
      .Then(AnswerNotice)
      .Then([&] { return CurrentTemplate() == IDD_WEP_METHOD; })
      .Do([&] { Press(IDCANCEL); });
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_TRUE(script.Done());
  EXPECT_TRUE(popupWhileHidden);
  ASSERT_GE(labels.size(), 3u);
  EXPECT_EQ(labels[0], "Re-Scanning...");
  EXPECT_EQ(labels[1], "Re-Scanning(6)... ");
  EXPECT_EQ(labels[2], "Re-Scanning(5)... ");
  EXPECT_EQ(labels.back(), "Re-scan Completed!");
}

// ---- the hidden SSID page -----------------------------------------------------------------

struct PACKING_CASE {
  DWORD mask;
  std::vector<std::pair<UINT, int>> shown;  // radio, slot
};

TEST_F(ConnectWizardTest, HiddenSsidRadiosArePackedByTheHiddenNetworksMask) {
  const PACKING_CASE cases[] = {
      {2, {{IDC_RADIO_WEP, 0}}},
      {1, {{IDC_RADIO_NONE, 0}}},
      {9, {{IDC_RADIO_WPA2PSK, 0}, {IDC_RADIO_NONE, 1}}},
      {15, {{IDC_RADIO_WPA2PSK, 0}, {IDC_RADIO_WPAPSK, 1}, {IDC_RADIO_WEP, 2}, {IDC_RADIO_NONE, 3}}},
      {6, {{IDC_RADIO_WPAPSK, 0}, {IDC_RADIO_WEP, 1}}},
  };
  host->AddRow("", "None", "50");
  CModalScript script;
  script.Then(Ready).Do([&] {
    CHiddenSsidPage* page = g_pConnectionWizard->m_pHiddenPage;
    for (const PACKING_CASE& c : cases) {
      SCOPED_TRACE("mask " + std::to_string(c.mask));
      host->hiddenMask = c.mask;
      page->ShowSupportedSecurity();
      page->ShowWindow(SW_SHOW);
      int visible = 0;
      for (UINT id : {IDC_RADIO_WPA2PSK, IDC_RADIO_WPAPSK, IDC_RADIO_WEP, IDC_RADIO_NONE})
        visible += IsWindowVisible(GetDlgItem(page->m_hWnd, id)) ? 1 : 0;
      EXPECT_EQ(visible, (int)c.shown.size());
      for (auto& s : c.shown) {
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(page->m_hWnd, s.first))) << s.first;
        EXPECT_EQ(page->SlotOfRadio(s.first), s.second) << s.first;
      }
      page->ShowWindow(SW_HIDE);
    }
    Press(IDCANCEL);
  });
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_TRUE(script.Done());
}

struct RADIO_CASE {
  DWORD securityUse, authenticationType;
  UINT radio;
  DWORD mask;
  bool nextEnabled;
};

TEST_F(ConnectWizardTest, HiddenSsidRadioFromSecurityUseAndNextOnlyWhileItShows) {
  const RADIO_CASE cases[] = {
      {0, 4, IDC_RADIO_NONE, 1, true},    {1, 4, IDC_RADIO_WEP, 2, true},     {3, 4, IDC_RADIO_WPAPSK, 4, true},
      {4, 0, IDC_RADIO_WPAPSK, 4, true},  {3, 7, IDC_RADIO_WPA2PSK, 8, true}, {7, 7, IDC_RADIO_WPA2PSK, 8, true},
      {3, 4, IDC_RADIO_WPAPSK, 8, false},  // the chosen radio is hidden
  };
  host->AddRow("", "None", "50");
  host->hiddenMask = 15;
  CModalScript script;
  script.Then(Ready).Do([&] { Press(IDC_WIZ_NEXT); }).Do([&] {
    ASSERT_EQ(CurrentTemplate(), IDD_HIDDEN_SSID);
    CHiddenSsidPage* page = g_pConnectionWizard->m_pHiddenPage;
    for (const RADIO_CASE& c : cases) {
      SCOPED_TRACE("SecurityUse " + std::to_string(c.securityUse) + " auth " + std::to_string(c.authenticationType));
      host->hiddenMask = c.mask;
      page->ShowSupportedSecurity();
      _TAG_PROPERTY p = record;
      p.Adv.dwSecurityUse = c.securityUse;
      p.Adv.Block.dwAuthenticationType = c.authenticationType;
      strcpy(p.Head.szESSID, "Hidden1");
      page->OnEnterPage(&p);
      EXPECT_TRUE(page->IsDlgButtonChecked(c.radio));
      EXPECT_EQ(NextEnabled(), c.nextEnabled);
    }
    // An empty SSID disables Next; typing one enables it again.
    host->hiddenMask = 4 | 8;
    page->ShowSupportedSecurity();
    page->SetDlgItemText(IDC_HIDDEN_SSID, "");
    EXPECT_FALSE(NextEnabled());
    page->SetDlgItemText(IDC_HIDDEN_SSID, "x");
    EXPECT_TRUE(NextEnabled());
    Press(IDCANCEL);
  });
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_TRUE(script.Done());
}

// The hidden SSID page with the keyboard alone, where the group's tab-stop radio (WPA-PSK)
// is not offered: the name typed into the edit that has the focus, Tab into the radios (the
// checked one that shows), Up to WPA2-PSK, Enter for Next. The passphrase page follows.
TEST_F(ConnectWizardTest, TheHiddenSsidPageIsFinishedWithTheKeyboardAlone) {
  host->AddRow("", "None", "50");
  host->hiddenMask = 8 | 1;  // WPA2-PSK and no security
  int focusAfterTab = 0, focusAfterUp = 0, landed = 0, ticks = 0;
  CModalScript script;
  script.Then(Ready)
      .Do([&] { Press(IDC_WIZ_NEXT); })
      .Do([&] {
        ASSERT_EQ(CurrentTemplate(), IDD_HIDDEN_SSID);
        ui->Type("Secret Lab");
        ui->Key(VK_TAB);
        focusAfterTab = GetDlgCtrlID(GetFocus());
        ui->Key(VK_UP);
        focusAfterUp = GetDlgCtrlID(GetFocus());
        ui->Key(VK_RETURN);
      })
      .Then([&] { return CurrentTemplate() != IDD_HIDDEN_SSID || ++ticks > 20; })
      .Do([&] {
        landed = CurrentTemplate();
        Press(IDCANCEL);
      });
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(focusAfterTab, IDC_RADIO_NONE) << "Tab did not reach the shown radios";
  EXPECT_EQ(focusAfterUp, IDC_RADIO_WPA2PSK);
  EXPECT_EQ(landed, IDD_WPA_PSK) << "the page was not left by Next";
  EXPECT_STREQ(record.Head.szESSID, "Secret Lab");
  EXPECT_EQ(record.Adv.Block.dwAuthenticationType, 7u);
}

TEST_F(ConnectWizardTest, HiddenWpa2PskTypedByHandKeepsSecurityUse3AndReviewsAsWpa2Psk) {
  host->AddRow("", "None", "50");
  host->hiddenMask = 8 | 1;
  std::string review;
  CModalScript script;
  script.Then(Ready)
      .Do([&] { Press(IDC_WIZ_NEXT); })
      .Do([&] {
        ASSERT_EQ(CurrentTemplate(), IDD_HIDDEN_SSID);
        EXPECT_EQ(ui->Text(PageControl(IDC_HIDDEN_SSID)), "");
        EXPECT_FALSE(NextEnabled());
        Snapshot(Frame(), "wizard-hidden-ssid");
        Type(IDC_HIDDEN_SSID, "Secret Lab");
        ui->Click(PageControl(IDC_RADIO_WPA2PSK));
        EXPECT_TRUE(NextEnabled());
        Press(IDC_WIZ_NEXT);
      })
      .Do([&] {
        ASSERT_EQ(CurrentTemplate(), IDD_WPA_PSK);
        EXPECT_EQ(ui->Text(PageControl(IDC_WPA_PROMPT)), "Enter the WPA2-PSK passphrase.");
        Type(IDC_WPA_PASSPHRASE, "labsecret");
        Press(IDC_WIZ_NEXT);
      })
      .Do([&] {
        ASSERT_EQ(CurrentTemplate(), IDD_SAVE_PROFILE);
        ui->Click(PageControl(IDC_RADIO_NO));
        Press(IDC_WIZ_NEXT);
      })
      .Do([&] {
        review = ui->Text(PageControl(IDC_REVIEW_SECURITY));
        Press(IDC_WIZ_NEXT);
      });
  EXPECT_EQ(Run(), IDOK);
  EXPECT_TRUE(script.Done());
  EXPECT_STREQ(record.Head.szESSID, "Secret Lab");
  EXPECT_EQ(record.Adv.dwSecurityUse, 3u);
  EXPECT_EQ(record.Adv.Block.dwAuthenticationType, 7u);
  EXPECT_EQ(record.Adv.Block.dwEncryptionType, 6u);
  EXPECT_STREQ(record.Sec.szWpaPassphrase, "labsecret");
  EXPECT_STREQ(record.Head.szProfileName, NULL_PROFILE_NAME);
  EXPECT_EQ(review, " WPA2-PSK");
}

}  // namespace
}  // namespace wiztest
