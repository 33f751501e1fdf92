// The Settings page in the started utility: showing and collecting profiles, the enable
// matrix, the key fields, Save and Delete through the real buttons read back from the
// registry, and the main window's Apply and Close over the page.
#include <cstring>

#include "utility/common/WepKeys.h"
#include "utility/pages/SettingsStrings.h"
#include "utility/pages/tests/SettingsPageFixture.h"

namespace {

class SettingsPageTest : public wdtest::CSettingsPageFixture {};

TEST_F(SettingsPageTest, OpensWithSaveAndDeleteGreyAndItsListsFilled) {
  StartOnSettings();
  EXPECT_FALSE(Enabled(IDC_SAVE_PROFILE));
  EXPECT_FALSE(Enabled(IDC_DELETE_PROFILE));
  EXPECT_FALSE(ui.Visible(Item(IDC_CONNECT_NOW)));
  EXPECT_EQ(SendMessageA(Item(IDC_KEY_LENGTH), CB_GETCOUNT, 0, 0), 2);  // no "152 bits"
  EXPECT_EQ(SendMessageA(Item(IDC_WPA_TYPE), CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(Item(IDC_KEY_INDEX), CB_GETCOUNT, 0, 0), 4);
  // The current profile is the default one: infrastructure, security off.
  EXPECT_TRUE(ui.Checked(Item(IDC_INFRASTRUCTURE)));
  EXPECT_TRUE(ui.Checked(Item(IDC_SECURITY_DISABLED)));
  EXPECT_EQ(Text(IDC_PROFILE_COMBO), "Default");
  Snapshot("settings-page");
}

TEST_F(SettingsPageTest, ShowAndCollectBySecurityKindAndName) {
  StartOnSettings();
  // WPA2-PSK stored as 7 shows as WPA2 and is collected as 3 with 7/6.
  _TAG_PROPERTY p = DefaultRecord("Office");
  p.Adv.dwSecurityUse = 7;
  p.Adv.Block.dwAuthenticationType = 7;
  strcpy(p.Sec.szWpaPassphrase, "orchard-apple-pie");
  Page()->ShowProfile(p);
  EXPECT_TRUE(ui.Checked(Item(IDC_SECURITY_WPA)));
  EXPECT_EQ(Text(IDC_WPA_TYPE), "WPA2-PSK[AES]");
  EXPECT_EQ(Text(IDC_WPA_PASSPHRASE), "orchard-apple-pie");
  EXPECT_TRUE(Enabled(IDC_WPA_PASSPHRASE));
  EXPECT_FALSE(Enabled(IDC_KEY_TEXT));
  Page()->CollectProfile();
  EXPECT_EQ(Page()->WorkingProfile().Adv.dwSecurityUse, 3u);
  EXPECT_EQ(Page()->WorkingProfile().Adv.Block.dwAuthenticationType, 7u);
  EXPECT_EQ(Page()->WorkingProfile().Adv.Block.dwEncryptionType, 6u);

  // WepIndex 5 shows key 4 with its own length.
  p = DefaultRecord("Keys");
  p.Adv.dwSecurityUse = 1;
  p.Wep.dwPHUse = 0;
  p.Wep.wWepIndex = 5;
  strcpy(p.Wep.szWepKey[3], "0123456789ABCDEF0123456789");
  p.Wep.wKeyLevel[3] = 1;
  Page()->ShowProfile(p);
  EXPECT_EQ(Text(IDC_KEY_INDEX), "Key 4:");
  EXPECT_EQ(Text(IDC_KEY_TEXT), "0123456789ABCDEF0123456789");
  EXPECT_EQ(Text(IDC_KEY_LENGTH), "128 bits");
  EXPECT_TRUE(ui.Checked(Item(IDC_KEY_MODE_MANUAL)));

  // A name past 40 characters (the dynamic profile's) shows empty, with Save on.
  ClickItem(IDC_SAVE_PROFILE);  // nothing: Save is grey
  EXPECT_FALSE(Enabled(IDC_SAVE_PROFILE));
  Page()->ShowProfile(DefaultRecord(kNullProfileName));
  EXPECT_EQ(Text(IDC_PROFILE_COMBO), "");
  EXPECT_TRUE(Enabled(IDC_SAVE_PROFILE));
}

TEST_F(SettingsPageTest, ChoosingAScannedAdHocWpa2NetworkPreparesTheNullProfile) {
  StartOnSettings();
  HWND ssid = Item(IDC_SSID_COMBO);
  int at = (int)SendMessageA(ssid, CB_ADDSTRING, 0, (LPARAM) "Attic Lab");
  SendMessageA(ssid, CB_SETITEMDATA, (WPARAM)at, (LPARAM)0x80000007);
  Choose(PageWnd(), IDC_SSID_COMBO, at);
  const _TAG_PROPERTY& w = Page()->WorkingProfile();
  EXPECT_EQ(w.Head.wNetworkType, 0);
  EXPECT_EQ(w.Adv.dwSecurityUse, 3u);
  EXPECT_EQ(w.Adv.Block.dwAuthenticationType, 7u);
  EXPECT_EQ(w.Adv.Block.dwEncryptionType, 6u);
  EXPECT_STREQ(w.Head.szProfileName, kNullProfileName);
  EXPECT_STREQ(w.Head.szESSID, "Attic Lab");
  EXPECT_STREQ(g_appliedProfile.Head.szProfileName, kNullProfileName);
  EXPECT_TRUE(ui.Checked(Item(IDC_ADHOC)));
  EXPECT_TRUE(Page()->IsDirty());
  EXPECT_EQ(GetFocus(), Item(IDC_WPA_PASSPHRASE));
}

// Which controls are live, through the page's own radios: {infrastructure, ad hoc} x {off,
// WEP passphrase, WEP manual, WPA}.
TEST_F(SettingsPageTest, EnableMatrixThroughTheRadios) {
  StartOnSettings();
  const int ids[] = {IDC_INITIATE_ADHOC, IDC_SECURITY_WPA, IDC_KEY_MODE_PASSPHRASE, IDC_WEP_PASSPHRASE, IDC_KEY_SIZE,
                     IDC_KEY_INDEX,      IDC_KEY_TEXT,     IDC_KEY_LENGTH,          IDC_WPA_PASSPHRASE, IDC_WPA_TYPE};
  struct Case {
    int network, security, mode;
    const char* expected;
  } cases[] = {
      {IDC_INFRASTRUCTURE, IDC_SECURITY_DISABLED, 0, "-E--------"},
      {IDC_INFRASTRUCTURE, IDC_SECURITY_WEP, IDC_KEY_MODE_PASSPHRASE, "-EEEEE----"},
      {IDC_INFRASTRUCTURE, IDC_SECURITY_WEP, IDC_KEY_MODE_MANUAL, "-EE--EEE--"},
      {IDC_INFRASTRUCTURE, IDC_SECURITY_WPA, 0, "-E------EE"},
      {IDC_ADHOC, IDC_SECURITY_DISABLED, 0, "E---------"},
      {IDC_ADHOC, IDC_SECURITY_WEP, IDC_KEY_MODE_PASSPHRASE, "E-EEEE----"},
      {IDC_ADHOC, IDC_SECURITY_WEP, IDC_KEY_MODE_MANUAL, "E-E--EEE--"},
  };
  for (const Case& c : cases) {
    ClickItem(c.network);
    ClickItem(c.security);
    if (c.mode) ClickItem(c.mode);
    std::string got;
    for (int id : ids) got += Enabled(id) ? 'E' : '-';
    EXPECT_EQ(got, c.expected) << c.network << "/" << c.security << "/" << c.mode;
  }
}

TEST_F(SettingsPageTest, EditingDefaultRenamesItAndAdHocTurnsWpaOff) {
  StartOnSettings();
  ClickItem(IDC_SECURITY_WPA);
  EXPECT_EQ(Text(IDC_PROFILE_COMBO), "New profile");
  EXPECT_TRUE(Enabled(IDC_SAVE_PROFILE));
  EXPECT_TRUE(IsWindowEnabled(Control(IDC_TAB_BUTTON_APPLY)));
  ClickItem(IDC_ADHOC);
  EXPECT_TRUE(ui.Checked(Item(IDC_SECURITY_DISABLED)));
  EXPECT_FALSE(ui.Checked(Item(IDC_SECURITY_WPA)));
  EXPECT_FALSE(Enabled(IDC_SECURITY_WPA));
  EXPECT_TRUE(Enabled(IDC_INITIATE_ADHOC));
  EXPECT_EQ(Page()->WorkingProfile().Head.wNetworkType, 0);
  // Save refuses the placeholder name.
  ClickItem(IDC_SAVE_PROFILE);
  ASSERT_FALSE(ui.MessageBoxes().empty());
  EXPECT_EQ(ui.MessageBoxes().back().text, "Please enter a new profile name!!");
  EXPECT_EQ(ui.MessageBoxes().back().caption, "KORVANE KR740D Airminder");
}

TEST_F(SettingsPageTest, KeyIndexSwitchNeedsAWholeKeyOrNone) {
  StartOnSettings();
  ClickItem(IDC_SECURITY_WEP);
  ClickItem(IDC_KEY_MODE_MANUAL);
  TypeInto(IDC_KEY_TEXT, "12345");
  Choose(PageWnd(), IDC_KEY_INDEX, 1);
  ASSERT_FALSE(ui.MessageBoxes().empty());
  EXPECT_EQ(ui.MessageBoxes().back().text, "Invalid key length, please enter 10 hex digits or leave it blank!!");
  EXPECT_EQ(Text(IDC_KEY_INDEX), "Key 1:");
  EXPECT_EQ(Text(IDC_KEY_TEXT), "12345");
  // Ten digits: the key goes into slot 1 and key 2 (empty) is shown.
  TypeInto(IDC_KEY_TEXT, "ABCDEF0123");
  Choose(PageWnd(), IDC_KEY_INDEX, 1);
  EXPECT_EQ(Text(IDC_KEY_INDEX), "Key 2:");
  EXPECT_EQ(Text(IDC_KEY_TEXT), "");
  EXPECT_STREQ(Page()->WorkingProfile().Wep.szWepKey[0], "ABCDEF0123");
  // Empty never blocks; back on key 1 its key shows (masked in manual mode).
  size_t boxes = ui.MessageBoxes().size();
  Choose(PageWnd(), IDC_KEY_INDEX, 0);
  EXPECT_EQ(ui.MessageBoxes().size(), boxes);
  EXPECT_EQ(Text(IDC_KEY_TEXT), "ABCDEF0123");
  EXPECT_EQ(SendMessageA(Item(IDC_KEY_TEXT), EM_GETPASSWORDCHAR, 0, 0), '*');
  // "g" is no hex digit: refused with a beep.
  sim::UiClearBeeps();
  TypeInto(IDC_KEY_TEXT, "g", false);
  EXPECT_FALSE(sim::UiBeeps().empty());
}

TEST_F(SettingsPageTest, WepPassphraseMakesTheFourKeysAndKeySizeClearsThem) {
  StartOnSettings();
  ClickItem(IDC_SECURITY_WEP);
  ClickItem(IDC_KEY_MODE_PASSPHRASE);
  TypeInto(IDC_WEP_PASSPHRASE, "hello");
  char k[4][kWepKeyTextSize];
  GenerateWepKeysFromPassphrase("hello", k[0], k[1], k[2], k[3], FALSE);
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(Page()->WorkingProfile().Wep.szWepKey[i], k[i]) << i;
  EXPECT_EQ(Text(IDC_KEY_TEXT), k[0]);
  // 128 bits: passphrase, keys and key field cleared, every level 128-bit.
  Choose(PageWnd(), IDC_KEY_SIZE, 1);
  EXPECT_EQ(Text(IDC_WEP_PASSPHRASE), "");
  EXPECT_EQ(Text(IDC_KEY_TEXT), "");
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(Page()->WorkingProfile().Wep.szWepKey[i], "");
    EXPECT_EQ(SendMessageA(Item(kHiddenKeyLevelIds[i]), CB_GETCURSEL, 0, 0), 1);
  }
  EXPECT_EQ(Text(IDC_KEY_LENGTH), "128 bits");
  TypeInto(IDC_WEP_PASSPHRASE, "hello");
  GenerateWepKeysFromPassphrase("hello", k[0], k[1], k[2], k[3], TRUE);
  EXPECT_STREQ(Page()->WorkingProfile().Wep.szWepKey[3], "87BF8014F2949172F79965CB95");
  // Switching the key mode clears them again.
  ClickItem(IDC_KEY_MODE_MANUAL);
  EXPECT_STREQ(Page()->WorkingProfile().Wep.szWepKey[0], "");
  EXPECT_EQ(GetFocus(), Item(IDC_KEY_TEXT));
}

TEST_F(SettingsPageTest, SaveOverwriteAndDeleteThroughTheButtonsReadBackFromTheRegistry) {
  StartOnSettings();
  TypeInto(IDC_PROFILE_COMBO, "Orchard");
  TypeInto(IDC_SSID_COMBO, "Orchard Home");
  ClickItem(IDC_SECURITY_WPA);
  ChooseText(PageWnd(), IDC_WPA_TYPE, "WPA2-PSK[AES]");
  TypeInto(IDC_WPA_PASSPHRASE, "orchard-apple-pie");
  ClickItem(IDC_SAVE_PROFILE);
  EXPECT_TRUE(ui.MessageBoxes().empty()) << ui.MessageBoxes().front().text;
  EXPECT_FALSE(Enabled(IDC_SAVE_PROFILE));
  EXPECT_TRUE(Enabled(IDC_DELETE_PROFILE));
  EXPECT_TRUE(Page()->IsDirty());  // Save leaves the page dirty: Close offers to save again
  std::string stored = SimhostOutput("reg query " + wdtest::ShellQuote(ProfileKey("Orchard")));
  EXPECT_NE(stored.find("Orchard Home"), std::string::npos) << stored;
  EXPECT_NE(stored.find("WPAPassPhrase"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("orchard-apple-pie"), std::string::npos) << "the secret is stored encoded";
  EXPECT_NE(SendMessageA(Item(IDC_PROFILE_COMBO), CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "Orchard"), CB_ERR);

  // Saving the name again asks first; No keeps the stored SSID.
  TypeInto(IDC_SSID_COMBO, "Orchard Two");
  AnswerBoxes(IDNO);
  ClickItem(IDC_SAVE_PROFILE);
  ASSERT_FALSE(ui.MessageBoxes().empty());
  EXPECT_EQ(ui.MessageBoxes().back().text, "The profile already exists! Do you want to overwrite it?");
  EXPECT_EQ(ui.MessageBoxes().back().type, (UINT)(MB_YESNO | MB_ICONINFORMATION));
  EXPECT_NE(SimhostOutput("reg query " + wdtest::ShellQuote(ProfileKey("Orchard"))).find("Orchard Home"),
            std::string::npos);
  AnswerBoxes(IDYES);
  ClickItem(IDC_SAVE_PROFILE);
  EXPECT_NE(SimhostOutput("reg query " + wdtest::ShellQuote(ProfileKey("Orchard"))).find("Orchard Two"),
            std::string::npos);

  // Delete asks, removes the key and the name, and shows the current profile.
  ChooseText(PageWnd(), IDC_PROFILE_COMBO, "Orchard");
  EXPECT_TRUE(Enabled(IDC_DELETE_PROFILE));
  ClickItem(IDC_DELETE_PROFILE);
  EXPECT_EQ(ui.MessageBoxes().back().text, "Do you want to delete this pofile?");
  EXPECT_EQ(SimhostOutput("reg query " + wdtest::ShellQuote(ProfileKey())).find("\\Orchard"), std::string::npos);
  EXPECT_EQ(SendMessageA(Item(IDC_PROFILE_COMBO), CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "Orchard"), CB_ERR);
  EXPECT_FALSE(Enabled(IDC_DELETE_PROFILE));
  EXPECT_FALSE(Enabled(IDC_SAVE_PROFILE));
  EXPECT_EQ(Text(IDC_PROFILE_COMBO), "Default");
  AnswerBoxesByDefault();
}

TEST_F(SettingsPageTest, ApplyWithSaveOnStoresTheNullProfileAndCloseRunsTheSavePrompt) {
  StartOnSettings();
  TypeInto(IDC_PROFILE_COMBO, "Typed");
  TypeInto(IDC_SSID_COMBO, "Harbour Cafe Guest");
  ui.Click(Control(IDC_TAB_BUTTON_APPLY));
  // An administrator's Apply restarts the device: the window takes input again once it is back.
  ASSERT_TRUE(
      wdtest::WaitUntil([&] { return !dlg->IsRestartPending() && IsWindowEnabled(Main()); }, 30000, 2, Pumping()));
  for (auto& text : BoxTexts()) ADD_FAILURE() << text;
  EXPECT_FALSE(Page()->IsDirty());
  EXPECT_STREQ(g_appliedProfile.Head.szProfileName, kNullProfileName);
  EXPECT_NE(SimhostOutput("reg query " + wdtest::ShellQuote(ProfileKey())).find(kNullProfileName), std::string::npos);
  EXPECT_EQ(Text(IDC_PROFILE_COMBO), "Typed");

  // Close while dirty: the prompt, then validation, then the new name is stored.
  TypeInto(IDC_PROFILE_COMBO, "Cafe");
  EXPECT_EQ(Text(IDC_PROFILE_COMBO), "Cafe");
  ASSERT_TRUE(Page()->IsDirty());
  bool prompted = false;
  OnIdleOf(Main(), [&](HWND prompt) {
    prompted = true;
    EXPECT_EQ(ui.Text(GetDlgItem(prompt, IDOK)), "Save");
    ui.Click(GetDlgItem(prompt, IDOK));
  });
  ui.Click(Control(IDOK));
  EXPECT_TRUE(prompted);
  EXPECT_NE(SimhostOutput("reg query " + wdtest::ShellQuote(ProfileKey("Cafe"))).find("Harbour Cafe Guest"),
            std::string::npos);
  EXPECT_FALSE(ui.Visible(Main()));
}

}  // namespace

namespace {

class SettingsPageConnectTest : public wdtest::CSettingsPageFixture {};

// A new profile for the seeded WPA2-PSK network typed on the page, saved and applied: the
// adapter connects and the store holds the passphrase encoded. As a user who is not an
// administrator, Apply takes the OID road (no device restart).
TEST_F(SettingsPageConnectTest, ATypedWpa2ProfileIsSavedEncodedAndConnects) {
  ASSERT_EQ(Simhost("admin off"), 0);
  StartOnSettings();
  TypeInto(IDC_PROFILE_COMBO, "Orchard");
  TypeInto(IDC_SSID_COMBO, "Orchard Home");
  ClickItem(IDC_SECURITY_WPA);
  ChooseText(PageWnd(), IDC_WPA_TYPE, "WPA2-PSK[AES]");
  TypeInto(IDC_WPA_PASSPHRASE, "orchard-apple-pie");
  ClickItem(IDC_SAVE_PROFILE);
  for (auto& text : BoxTexts()) ADD_FAILURE() << text;
  ui.Click(Control(IDC_TAB_BUTTON_APPLY));
  wdtest::WaitUntilAdvancing(
      [&] { return SimhostOutput("adapter show 0007").find("state: connected") != std::string::npos; }, 10000, 100,
      [&](int ms) { ui.Advance(ms); });
  std::string shown = SimhostOutput("adapter show 0007");
  EXPECT_NE(shown.find("state: connected"), std::string::npos) << shown;
  EXPECT_NE(shown.find("ssid: Orchard Home"), std::string::npos) << shown;
  std::string stored = SimhostOutput("reg query " + wdtest::ShellQuote(ProfileKey("Orchard")));
  EXPECT_NE(stored.find("WPAPassPhrase"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("orchard-apple-pie"), std::string::npos) << stored;
  Snapshot("settings-connected");
}

}  // namespace
