// The Ad Hoc and Advanced dialogs opened from the Settings page of the started utility: the
// lists they offer for a record, what OK writes into the page's record, and the rules of
// the band boxes and thresholds.
#include <algorithm>
#include <cstring>

#include "utility/pages/AdHocSettingDlg.h"
#include "utility/pages/AdvancedSettingsDlg.h"
#include "utility/pages/tests/SettingsPageFixture.h"

namespace {

class SettingsDialogsTest : public wdtest::CSettingsPageFixture {
 protected:
  std::vector<std::string> Items(HWND dialog, int id) const {
    std::vector<std::string> out;
    HWND combo = GetDlgItem(dialog, id);
    int n = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
      char text[64] = {};
      SendMessageA(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
      out.push_back(text);
    }
    return out;
  }
  std::string Selected(HWND dialog, int id) const {
    HWND combo = GetDlgItem(dialog, id);
    int at = (int)SendMessageA(combo, CB_GETCURSEL, 0, 0);
    char text[64] = {};
    if (at >= 0) SendMessageA(combo, CB_GETLBTEXT, (WPARAM)at, (LPARAM)text);
    return text;
  }
  // Whether the dialog shows nothing where the control sits: one colour over its place (a
  // drop-down list's closed face only).
  bool BarePlace(HWND dialog, int id) const {
    RECT r;
    GetWindowRect(GetDlgItem(dialog, id), &r);
    MapWindowPoints(nullptr, dialog, (POINT*)&r, 2);
    int bottom = std::min<int>(r.bottom, r.top + 20);
    COLORREF first = ui.Pixel(dialog, r.left, r.top);
    for (int y = r.top; y < bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (ui.Pixel(dialog, x, y) != first) return false;
    return true;
  }
  // Opens a dialog from a page button and runs `act` inside it once it is up.
  void OpenFromPage(int button, std::function<void(HWND)> act) {
    bool ran = false;
    OnIdleOf(PageWnd(), [&](HWND dialog) {
      ran = true;
      act(dialog);
    });
    ClickItem(button);
    EXPECT_TRUE(ran);
  }
  void Press(HWND dialog, int id) {
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
    ui.PumpUntilIdle();
  }
  void AdHocRecord(DWORD macType, DWORD band, DWORD channel) {
    _TAG_PROPERTY p = DefaultRecord("Ad Hoc");
    p.Head.wNetworkType = 0;
    p.Adv.Block.dwMacType = macType;
    p.Adv.Block.dwAdHocBand = band;
    p.Adv.Block.dwAdHocChannel = channel;
    Page()->ShowProfile(p);
  }
};

TEST_F(SettingsDialogsTest, AdHocChannelListsByBandAndRegion) {
  const DWORD channels[] = {1, 2, 6, 11, 13, 14};
  struct Case {
    int band;
    DWORD region;
    size_t count;
    const char* last;
  } cases[] = {
      {0, 0x5553, 7, "14"},        {3, 0x5553, 7, "14"},        {5, 0x5553, 7, "14"},
      {0, 0x4A50, 6, "13"},  // Japan: no channel 14
      {1, 0x5553, 1, "Automatic"}, {2, 0x5553, 1, "Automatic"}, {4, 0x5553, 1, "Automatic"},
  };
  StartOnSettings();  // the string table
  for (const Case& c : cases) {
    auto texts = CAdHocSettingDlg::ChannelTexts(c.band, channels, 6, c.region);
    EXPECT_EQ(texts.size(), c.count) << c.band;
    EXPECT_STREQ(texts.front(), "Automatic");
    EXPECT_STREQ(texts.back(), c.last) << c.band;
  }
}

TEST_F(SettingsDialogsTest, AdHocDialogOffersTheRecordsBandsAndWritesOnOk) {
  StartOnSettings();
  ClickItem(IDC_ADHOC);
  // MIMO only: one 2.4 GHz band with the region's channels.
  AdHocRecord(0x2000, 5, 6);
  Page()->SetDirty(FALSE);
  OpenFromPage(IDC_INITIATE_ADHOC, [&](HWND dlg) {
    EXPECT_EQ(g_nCurrentTab, CONTEXT_ADHOC_DLG);
    EXPECT_NE(g_pAdHocDlg, nullptr);
    EXPECT_EQ(Items(dlg, IDC_ADHOC_BAND), std::vector<std::string>{"2.4GHz(Up to 130Mbps)"});
    EXPECT_GT(Items(dlg, IDC_ADHOC_CHANNEL).size(), 1u);
    EXPECT_EQ(Selected(dlg, IDC_ADHOC_CHANNEL), "6");
    Snapshot("settings-adhoc");
    ui.PumpUntilIdle();
    ui.Snapshot(dlg, std::string(WD_BINARY_DIR) + "/tests/adhoc-dialog.png");
    Press(dlg, IDCANCEL);
  });
  EXPECT_EQ(g_pAdHocDlg, nullptr);
  EXPECT_EQ(g_nCurrentTab, CONTEXT_SETTINGS);
  EXPECT_FALSE(Page()->IsDirty());  // Cancel writes nothing

  // No band bits: nothing to choose; OK keeps the band and sets the channel 0.
  AdHocRecord(0, 3, 11);
  OpenFromPage(IDC_INITIATE_ADHOC, [&](HWND dlg) {
    EXPECT_TRUE(Items(dlg, IDC_ADHOC_BAND).empty());
    EXPECT_EQ(Items(dlg, IDC_ADHOC_CHANNEL), std::vector<std::string>{"Automatic"});
    Press(dlg, IDOK);
  });
  EXPECT_EQ(Page()->WorkingProfile().Adv.Block.dwAdHocBand, 3u);
  EXPECT_EQ(Page()->WorkingProfile().Adv.Block.dwAdHocChannel, 0u);
  EXPECT_EQ(Page()->WorkingProfile().Head.wChannel, 0);
  EXPECT_TRUE(Page()->IsDirty());

  // 2.4 GHz with channel 6, then 5 GHz: "Automatic" is what remains; OK writes band 1.
  AdHocRecord(0x1 | 0x8, 0, 6);
  OpenFromPage(IDC_INITIATE_ADHOC, [&](HWND dlg) {
    EXPECT_EQ(Items(dlg, IDC_ADHOC_BAND), (std::vector<std::string>{"5GHz (802.11a)", "2.4GHz(802.11b/g)"}));
    EXPECT_EQ(Selected(dlg, IDC_ADHOC_BAND), "2.4GHz(802.11b/g)");
    EXPECT_EQ(Selected(dlg, IDC_ADHOC_CHANNEL), "6");
    ChooseText(dlg, IDC_ADHOC_BAND, "5GHz (802.11a)");
    EXPECT_EQ(Selected(dlg, IDC_ADHOC_CHANNEL), "Automatic");
    Press(dlg, IDOK);
  });
  EXPECT_EQ(Page()->WorkingProfile().Adv.Block.dwAdHocBand, 1u);
  EXPECT_EQ(Page()->WorkingProfile().Adv.Block.dwAdHocChannel, 0u);
}

TEST_F(SettingsDialogsTest, AdvancedBandFlagsCorrectionsAndTheLastBox) {
  StartOnSettings();
  struct Case {
    DWORD band;
    BOOL b11, g54, a54, a108;
    DWORD expected;
  } corrections[] = {
      {2, 0, 1, 1, 0, 1}, {2, 0, 1, 0, 0, 0}, {1, 0, 1, 0, 1, 2}, {3, 0, 0, 1, 0, 1}, {0, 0, 1, 0, 0, 0},
      {0, 0, 1, 1, 0, 1}, {0, 1, 0, 0, 0, 0}, {3, 0, 1, 0, 0, 3}, {5, 0, 0, 0, 0, 5},
  };
  for (const Case& c : corrections)
    EXPECT_EQ(CAdvancedSettingsDlg::CorrectAdHocBand(c.band, c.b11, c.g54, c.a54, c.a108), c.expected)
        << c.band << " " << c.b11 << c.g54 << c.a54 << c.a108;

  _TAG_PROPERTY p = DefaultRecord("Office");
  p.Adv.Block.dwMacType = 0x200C;  // 11b + 54g + MIMO
  p.Head.dwFragThreshold = 2346;
  p.Head.dwRTSThreshold = 2345;
  Page()->ShowProfile(p);
  OpenFromPage(IDC_ADVANCED, [&](HWND dlg) {
    EXPECT_EQ(g_nCurrentTab, CONTEXT_ADVANCED_DLG);
    // The boxes this adapter shows: 54g and MIMO (retitled); 11b hidden and unchecked.
    EXPECT_TRUE(ui.Visible(GetDlgItem(dlg, IDC_ADV_54G)));
    EXPECT_TRUE(ui.Visible(GetDlgItem(dlg, IDC_ADV_MIMO)));
    EXPECT_EQ(ui.Text(GetDlgItem(dlg, IDC_ADV_MIMO)), "270Mbps MIMO ( 2.4GHz)");
    for (int id : {IDC_ADV_11B, IDC_ADV_54A, IDC_ADV_108A, IDC_ADV_108G, IDC_ADV_EXTENDED})
      EXPECT_FALSE(ui.Visible(GetDlgItem(dlg, id))) << id;
    // Power saving (list and label) and the threshold states are storage: their places on
    // the dialog are bare.
    ui.PumpUntilIdle();
    for (int id : {IDC_ADV_POWERSAVE, IDC_ADV_POWERSAVE_LABEL, IDC_ADV_FRAG_STATE, IDC_ADV_RTS_STATE})
      EXPECT_TRUE(BarePlace(dlg, id)) << id;
    EXPECT_FALSE(ui.Checked(GetDlgItem(dlg, IDC_ADV_11B)));
    EXPECT_EQ(ui.Text(GetDlgItem(dlg, IDC_ADV_FRAG_VALUE)), "2346");
    EXPECT_EQ(ui.Text(GetDlgItem(dlg, IDC_ADV_FRAG_STATE)), "[Disabled]");
    EXPECT_EQ(ui.Text(GetDlgItem(dlg, IDC_ADV_RTS_VALUE)), "2345");
    EXPECT_EQ(ui.Text(GetDlgItem(dlg, IDC_ADV_RTS_STATE)), "[Enabled]");
    ui.PumpUntilIdle();
    ui.Snapshot(dlg, std::string(WD_BINARY_DIR) + "/tests/advanced-dialog.png");
    // Unchecking both shown boxes re-checks the last one with the message.
    Press(dlg, IDC_ADV_MIMO);
    EXPECT_TRUE(ui.MessageBoxes().empty());
    Press(dlg, IDC_ADV_54G);
    EXPECT_TRUE(ui.Checked(GetDlgItem(dlg, IDC_ADV_54G)));
    ASSERT_FALSE(ui.MessageBoxes().empty());
    EXPECT_EQ(ui.MessageBoxes().back().text, "Please Choose at Least 1 Radio Band!");
    Press(dlg, IDC_ADV_MIMO);
    Press(dlg, IDOK);
  });
  // 54g + MIMO, 11b always cleared.
  EXPECT_EQ(Page()->WorkingProfile().Adv.Block.dwMacType, 0x2008u);
  EXPECT_EQ(Page()->WorkingProfile().Head.dwRTSThreshold, 2345u);
  EXPECT_TRUE(Page()->IsDirty());
}

// The transmit power list with 25 % stored, dropped by F4: the chosen item shows with the
// list's last page full, every row drawn.
TEST_F(SettingsDialogsTest, AdvancedTransmitPowerDropsWithEveryRowDrawn) {
  StartOnSettings();
  _TAG_PROPERTY p = DefaultRecord("Office");
  p.Adv.Block.dwTxPower = 2;  // 25 %
  Page()->ShowProfile(p);
  OpenFromPage(IDC_ADVANCED, [&](HWND dlg) {
    HWND combo = GetDlgItem(dlg, IDC_ADV_TXPOWER);
    ASSERT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    SetFocus(combo);
    ui.Key(VK_F4);
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    ASSERT_TRUE(ui.Visible(info.hwndList));
    int count = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
    int rows = ui.ListRows(info.hwndList);
    int top = (int)SendMessageA(info.hwndList, LB_GETTOPINDEX, 0, 0);
    EXPECT_EQ(top, std::max(0, std::min(2, count - rows)));
    EXPECT_LE(top, 2);
    EXPECT_GT(top + rows, 2) << "the chosen item shows";
    EXPECT_EQ(ui.BlankListRows(info.hwndList), std::vector<int>{});
    ui.Snapshot(info.hwndList, std::string(WD_BINARY_DIR) + "/tests/advanced-txpower-dropped.png");
    ui.Key(VK_ESCAPE);
    Press(dlg, IDCANCEL);
  });
}

// An infrastructure record whose only band is 11b (hidden and unchecked here) cannot leave
// with no band: OK says so and the dialog stays open until a band is checked.
TEST_F(SettingsDialogsTest, AdvancedOkWithoutABandStaysOpen) {
  StartOnSettings();
  _TAG_PROPERTY p = DefaultRecord("Office");
  p.Adv.Block.dwMacType = 0x4;
  Page()->ShowProfile(p);
  OpenFromPage(IDC_ADVANCED, [&](HWND dlg) {
    Press(dlg, IDOK);
    EXPECT_TRUE(IsWindow(dlg) && ui.Visible(dlg));
    ASSERT_FALSE(ui.MessageBoxes().empty());
    EXPECT_EQ(ui.MessageBoxes().back().text, "Please Choose at Least 1 Radio Band!");
    Press(dlg, IDC_ADV_54G);
    Press(dlg, IDOK);
  });
  EXPECT_EQ(Page()->WorkingProfile().Adv.Block.dwMacType, 0x8u);
}

TEST_F(SettingsDialogsTest, AdvancedSlidersDefaultsAndExtendedRange) {
  StartOnSettings();
  _TAG_PROPERTY p = DefaultRecord("Office");
  p.Adv.Block.dwMacType = 0x8 | 0x80000000;  // extended range
  p.Adv.Block.dwTxPower = 3;
  p.Head.dwFragThreshold = 1000;
  Page()->ShowProfile(p);
  OpenFromPage(IDC_ADVANCED, [&](HWND dlg) {
    EXPECT_EQ(Selected(dlg, IDC_ADV_TXPOWER), "12.5%");
    for (int id : {IDC_ADV_FRAG, IDC_ADV_RTS, IDC_ADV_FRAG_LABEL, IDC_ADV_FRAG_VALUE})
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
    // Moving a slider updates its texts.
    SendMessageA(GetDlgItem(dlg, IDC_ADV_FRAG), TBM_SETPOS, TRUE, 2346);
    SendMessageA(dlg, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 2346), (LPARAM)GetDlgItem(dlg, IDC_ADV_FRAG));
    EXPECT_EQ(ui.Text(GetDlgItem(dlg, IDC_ADV_FRAG_STATE)), "[Disabled]");
    // Use Default: the manager's defaults, nothing written yet.
    Press(dlg, IDC_ADV_USE_DEFAULT);
    EXPECT_EQ(Selected(dlg, IDC_ADV_TXPOWER), "100%");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_ADV_FRAG)));
    EXPECT_EQ(ui.Text(GetDlgItem(dlg, IDC_ADV_FRAG_VALUE)), "2346");
    Press(dlg, IDCANCEL);
  });
  EXPECT_EQ(Page()->WorkingProfile().Adv.Block.dwTxPower, 3u);
  EXPECT_EQ(Page()->WorkingProfile().Head.dwFragThreshold, 1000u);
  EXPECT_FALSE(Page()->IsDirty());
}

TEST_F(SettingsDialogsTest, AdHocRecordDisablesTheModesAndKeepsItsBand) {
  StartOnSettings();
  ClickItem(IDC_ADHOC);
  AdHocRecord(0x8, 0, 0);
  OpenFromPage(IDC_ADVANCED, [&](HWND dlg) {
    for (int id : {IDC_ADV_54G, IDC_ADV_MIMO, IDC_ADV_MODE_GROUP, IDC_ADV_POWERSAVE})
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
    Press(dlg, IDOK);  // no band box is live: OK is not held back
  });
  EXPECT_EQ(Page()->WorkingProfile().Adv.Block.dwAdHocBand, 0u);
}

class SettingsDialogsUserTest : public SettingsDialogsTest {};

TEST_F(SettingsDialogsUserTest, AUserWhoIsNoAdministratorKeepsTheThresholds) {
  ASSERT_EQ(Simhost("admin off"), 0);
  StartOnSettings();
  ASSERT_FALSE(g_bIsAdmin);
  OpenFromPage(IDC_ADVANCED, [&](HWND dlg) {
    for (int id : {(int)IDC_ADV_FRAG, (int)IDC_ADV_RTS, (int)IDC_ADV_FRAG_LABEL, (int)IDC_ADV_RTS_LABEL, 1016, 1019})
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_ADV_TXPOWER)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_ADV_54G)));
    // Use Default refills the dialog but never opens the thresholds to this user.
    Press(dlg, IDC_ADV_USE_DEFAULT);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_ADV_FRAG)));
    Press(dlg, IDCANCEL);
  });
}

TEST_F(SettingsDialogsTest, AnOlderTemplateWithoutTheMimoBoxEndsAsCancel) {
  // A resource bundle whose Advanced template predates the MIMO box.
  InstallBundle(
      "DIALOG 155 0 0 200 100\n  STYLE WS_POPUP | WS_CAPTION\n  CAPTION \"Advanced Settings\"\n"
      "  CONTROL 1010 \"msctls_trackbar32\" \"\" 10 10 100 16 0\n  CONTROL 1 \"button\" \"OK\" 10 60 50 14 0\nEND\n");
  StartOnSettings();
  _TAG_PROPERTY before = Page()->WorkingProfile();
  ClickItem(IDC_ADVANCED);
  ASSERT_FALSE(ui.MessageBoxes().empty());
  EXPECT_EQ(ui.MessageBoxes().back().text,
            "Your resource version is too old,so the EWC related dialog resource can't be load!");
  EXPECT_EQ(memcmp(&before, &Page()->WorkingProfile(), sizeof(before)), 0);
  EXPECT_FALSE(Page()->IsDirty());
  EXPECT_EQ(g_pAdvancedDlg, nullptr);
}

}  // namespace
