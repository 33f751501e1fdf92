// The Networks page in the main dialog on a seeded machine, with the vendor scan's results
// scripted from byte fixtures (the rest of the library is real), on the virtual clock.
#include "utility/pages/SiteSurveyPage.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/drivers/radio/radio_testing.h"
#include "utility/app/test/MainDlgFixture.h"
#include "utility/app/test/TextInk.h"
#include "utility/pages/ScanBufferFixtures.h"
#include "utility/pages/SettingsPage.h"
#include "utility/pages/tests/ScriptedScans.h"

namespace {

using namespace scanfix;

Network Net(const char* ssid, BYTE last, unsigned capability = 0x0001, Bytes elements = {}) {
  Network n;
  n.ssid = ssid;
  n.bssid[5] = last;
  n.capability = capability;
  n.elements = std::move(elements);
  return n;
}

// Three networks of the newer layout and one of the legacy layout.
Bytes Neighbourhood() {
  Network adhoc = Net("Peer & Co", 4, 0x0012, Rsn({2}));
  Network legacy = Net("Old Tower", 5, 0x0011, Wpa({1}));
  legacy.layout = SCAN_LAYOUT_LEGACY;
  legacy.channel = 3;
  return Buffer({Entry(Net("Cafe", 1)), Entry(Net("Office", 2, 0x0011, Rsn({1}))),
                 Entry(Net("Home", 3, 0x0011, Rsn({2}))), Entry(adhoc), Entry(legacy)});
}

class NetworksPage : public wdtest::CMainDlgFixture {
 protected:
  void StartWith(const Bytes& buffer) {
    scans.buffer = buffer;
    Start();
    ui.Advance(7000);  // the start-up survey ends
    ASSERT_NE(dlg->m_pNetworksPage, nullptr);
    page = dlg->m_pNetworksPage;
  }
  CSortableList& List() { return page->NetworkList(); }
  int Row(const char* ssidText) {
    for (int i = 0; i < List().GetItemCount(); ++i)
      if (List().GetItemText(i, SURVEY_COL_SSID) == ssidText) return i;
    return -1;
  }
  void Select(int row) {
    ASSERT_GE(row, 0);
    List().SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }

  surveytest::CScriptedScans scans;
  CSiteSurveyPage* page = nullptr;
};

TEST_F(NetworksPage, SurveyRebuildsAtTwoFourAndSixSecondsAndEnablesAtSix) {
  StartWith(Neighbourhood());
  page->StartScan();
  scans.Clear();
  EXPECT_EQ(List().GetItemCount(), 0);
  EXPECT_EQ(page->GetStatusText(), "<<< Scanning >>>");
  const struct {
    DWORD at;  // ms after StartScan
    int refreshes;
    bool enabled;
  } steps[] = {{2050, 0, false}, {2150, 1, false}, {4050, 1, false},
               {4150, 2, false}, {6050, 2, false}, {6150, 3, true}};
  DWORD now = 0;
  for (const auto& s : steps) {
    ui.Advance(s.at - now);
    now = s.at;
    EXPECT_EQ(scans.Calls("WLanGetScanResults"), s.refreshes) << s.at;
    EXPECT_EQ(ui.Enabled(List().m_hWnd), s.enabled) << s.at;
  }
  EXPECT_FALSE(page->IsScanning());
  EXPECT_EQ(page->GetStatusText(), "<<< Scan Completed >>>");
  // Each BSSID once, though three refreshes read it.
  EXPECT_EQ(List().GetItemCount(), 5);
  ui.Advance(3000);
  EXPECT_EQ(scans.Calls("WLanGetScanResults"), 3);
}

TEST_F(NetworksPage, StartScanDuringASurveyRestartsIt) {
  StartWith(Neighbourhood());
  page->StartScan();
  ui.Advance(3000);
  scans.Clear();
  page->StartScan();
  EXPECT_EQ(List().GetItemCount(), 0);
  ui.Advance(6050);
  EXPECT_EQ(scans.Calls("WLanGetScanResults"), 2);
  EXPECT_FALSE(ui.Enabled(List().m_hWnd));
  ui.Advance(100);
  EXPECT_EQ(scans.Calls("WLanGetScanResults"), 3);
  EXPECT_TRUE(ui.Enabled(List().m_hWnd));
}

TEST_F(NetworksPage, RescansWhileThereIsNoBufferOrNoEntry) {
  StartWith(Neighbourhood());
  const struct {
    const char* name;
    Bytes buffer;
  } cases[] = {{"NoBuffer", Bytes()}, {"NoEntry", Buffer({})}};
  for (const auto& c : cases) {
    scans.buffer = c.buffer;
    scans.Clear();
    page->RefreshNetworkList();
    EXPECT_EQ(scans.Calls("WLanGetScanResults"), 21) << c.name;
    EXPECT_EQ(scans.Calls("WLanStartScan"), 21) << c.name;
  }
}

TEST_F(NetworksPage, RowsShowEveryColumnForBothLayouts) {
  StartWith(Neighbourhood());
  ASSERT_EQ(List().GetItemCount(), 5);
  const struct {
    const char* ssid;
    const char* channel;
    const char* security;
    const char* bssid;
    const char* mode;
  } rows[] = {
      {"Cafe", "6  (G)", "none", "00-11-22-33-44-01", "Access Point"},
      {"Office", "6  (G)", "WPA2", "00-11-22-33-44-02", "Access Point"},
      {"Home", "6  (G)", "WPA2-PSK", "00-11-22-33-44-03", "Access Point"},
      {"Peer && Co", "6  (G)", "WPA2-PSK", "00-11-22-33-44-04", "Ad-Hoc"},
      {"Old Tower", "3  (G)", "WPA", "00-11-22-33-44-05", "Access Point"},
  };
  for (const auto& r : rows) {
    int i = Row(r.ssid);
    ASSERT_GE(i, 0) << r.ssid;
    EXPECT_EQ(List().GetItemText(i, SURVEY_COL_CHANNEL), r.channel) << r.ssid;
    EXPECT_EQ(List().GetItemText(i, SURVEY_COL_SECURITY), r.security) << r.ssid;
    EXPECT_EQ(List().GetItemText(i, SURVEY_COL_SIGNAL), "91 %") << r.ssid;
    EXPECT_EQ(List().GetItemText(i, SURVEY_COL_BSSID), r.bssid) << r.ssid;
    EXPECT_EQ(List().GetItemText(i, SURVEY_COL_MODE), r.mode) << r.ssid;
  }
  // Sorted by name.
  EXPECT_EQ(List().GetItemText(0, SURVEY_COL_SSID), "Cafe");
  // Without a connection every row is marked at once: the single-selection list shows its
  // last row selected and focused.
  EXPECT_EQ(List().GetSelectedCount(), 1u);
  EXPECT_EQ(List().GetNextItem(-1, LVNI_SELECTED), 4);
  EXPECT_EQ(List().GetNextItem(-1, LVNI_FOCUSED), 4);
  dlg->SelectNetworksTab(1);
  ui.PumpUntilIdle();
  Snapshot("networks-page-fixtures");
}

TEST_F(NetworksPage, RefreshFeedsTheSettingsSsidListWithKindsAndStartScanEmptiesIt) {
  StartWith(Neighbourhood());
  CComboBox& ssids = dlg->m_pSettingsPage->SsidCombo();
  const struct {
    const char* ssid;
    DWORD data;
  } items[] = {{"Cafe", 0}, {"Office", 6}, {"Home", 7}, {"Peer & Co", 0x80000007}, {"Old Tower", 4}};
  for (const auto& it : items) {
    int i = ssids.FindStringExact(-1, it.ssid);
    ASSERT_NE(i, CB_ERR) << it.ssid;
    EXPECT_EQ((DWORD)ssids.GetItemData(i), it.data) << it.ssid;
  }
  ssids.SetWindowText("typed name");
  page->StartScan();
  EXPECT_EQ(ssids.GetCount(), 0);
  EXPECT_EQ(ui.Text(ssids.m_hWnd), "typed name");
}

// Names differing only by case are one name to the Settings list, the first one met (its
// kind too), over the survey's three refreshes; the Networks list keeps every BSSID.
TEST_F(NetworksPage, SettingsSsidListHoldsTheListsNamesOnceWhateverTheirCase) {
  StartWith(Buffer({Entry(Net("Harbour", 1)), Entry(Net("HARBOUR", 2, 0x0011, Rsn({2}))),
                    Entry(Net("harbour", 3, 0x0012)), Entry(Net("Quay", 4, 0x0011)), Entry(Net("QUAY", 5)),
                    Entry(Net("Harbour", 6, 0x0011, Rsn({1}))), Entry(Net("Harbour", 1))}));
  CComboBox& ssids = dlg->m_pSettingsPage->SsidCombo();
  ASSERT_EQ(List().GetItemCount(), 6);
  std::vector<std::string> items;
  for (int i = 0; i < ssids.GetCount(); ++i) {
    CString text;
    ssids.GetLBText(i, text);
    items.push_back(text.Str());
  }
  std::sort(items.begin(), items.end());
  EXPECT_EQ(items, (std::vector<std::string>{"Harbour", "Quay"}));
  EXPECT_EQ((DWORD)ssids.GetItemData(ssids.FindStringExact(-1, "Harbour")), 0u);
  EXPECT_EQ((DWORD)ssids.GetItemData(ssids.FindStringExact(-1, "Quay")), 1u);
  for (int row = 0; row < List().GetItemCount(); ++row) {
    CString ssid = List().GetItemText(row, SURVEY_COL_SSID);
    int at = ssids.FindStringExact(-1, ssid);
    ASSERT_NE(at, CB_ERR) << ssid.Str();
    CString item;
    ssids.GetLBText(at, item);
    EXPECT_EQ(item.CompareNoCase(ssid), 0) << ssid.Str();
  }
  // A later survey meets the names again: still once each.
  page->StartScan();
  ui.Advance(7000);
  EXPECT_EQ(ssids.GetCount(), 2);
}

TEST_F(NetworksPage, HiddenNetworksGiveRowsAndTheMaskAfterTheLastRefresh) {
  Network hiddenWep = Net("", 7, 0x0011);
  Network hiddenPsk = Net("", 8, 0x0011, Wpa({2}));
  StartWith(Buffer({Entry(Net("Cafe", 1)), Entry(hiddenWep), Entry(hiddenPsk)}));
  EXPECT_EQ(List().GetItemCount(), 3);
  // Listed since the first refresh of the survey, still counted by its last.
  EXPECT_EQ(page->GetHiddenSecurityMask(), (DWORD)(HIDDEN_MASK_WEP | HIDDEN_MASK_WPA));
}

// Connect's profile from a row's texts, before the page hands it on.
TEST(SurveyConnectProfile, FieldsByRowTexts) {
  const struct {
    const char* security;
    const char* mode;
    const char* channel;
    DWORD securityUse, auth, enc;
    WORD wepUse, networkType;
    DWORD adHocBand;
  } cases[] = {
      {"none", "Access Point", "6  (G)", 0, 0, 0, 0, 1, 9},    {"WEP", "Access Point", "6  (G)", 1, 0, 0, 1, 1, 9},
      {"WPA-PSK", "Access Point", "6  (G)", 3, 4, 4, 0, 1, 9}, {"wpa", "Access Point", "6  (G)", 3, 4, 4, 0, 1, 9},
      {"WPA2", "Access Point", "6  (G)", 3, 7, 6, 0, 1, 9},    {"WPA2-PSK", "ad-hoc", "36  (A)", 3, 7, 6, 0, 0, 1},
      {"none", "Ad-Hoc", "11  (B)", 0, 0, 0, 0, 0, 0},         {"none", "Ad-Hoc", "6  (N)", 0, 0, 0, 0, 0, 9},
  };
  for (const auto& c : cases) {
    _TAG_PROPERTY p = {};
    p.Adv.Block.dwAdHocBand = 9;  // untouched unless the mark names a band
    p.Head.wChannel = 5;
    p.Adv.Block.dwAdHocChannel = 5;
    FillProfileFromSurveyRow(&p, "Tom && Jerry", c.channel, c.security, c.mode);
    SCOPED_TRACE(std::string(c.security) + " " + c.mode);
    EXPECT_STREQ(p.Head.szESSID, "Tom & Jerry");
    EXPECT_STREQ(p.Head.szProfileName, "This is a null profile for dynamic config.");
    EXPECT_EQ(p.Adv.dwSecurityUse, c.securityUse);
    EXPECT_EQ(p.Adv.Block.dwAuthenticationType, c.auth);
    EXPECT_EQ(p.Adv.Block.dwEncryptionType, c.enc);
    EXPECT_EQ(p.Wep.wWepUse, c.wepUse);
    EXPECT_EQ(p.Head.wNetworkType, c.networkType);
    EXPECT_EQ(p.Adv.Block.dwAdHocBand, c.adHocBand);
    EXPECT_EQ(p.Head.wChannel, 0);
    EXPECT_EQ(p.Adv.Block.dwAdHocChannel, 0u);
    if (c.securityUse == 3) {
      EXPECT_EQ(p.Sec.dwPassphraseEnable, 1u);
      EXPECT_EQ(p.Sec.dwAuthFun, (DWORD)AUTHFUN_PASSPHRASE);
    }
  }
}

TEST_F(NetworksPage, ConnectToASecuredRowHandsItToTheSettingsKeyField) {
  StartWith(Neighbourhood());
  const struct {
    const char* ssid;
    int keyField;
  } cases[] = {{"Home", 1200}, {"Old Tower", 1200}};
  for (const auto& c : cases) {
    dlg->SelectNetworksTab(1);
    Select(Row(c.ssid));
    dlg->m_pSettingsPage->SetDirty(FALSE);
    scans.Clear();
    page->ClickConnect();
    ui.PumpUntilIdle();
    SCOPED_TRACE(c.ssid);
    EXPECT_TRUE(ui.Visible(dlg->m_pSettingsPage->m_hWnd));
    EXPECT_EQ(GetFocus(), ui.Control(dlg->m_pSettingsPage->m_hWnd, c.keyField));
    EXPECT_TRUE(dlg->m_pSettingsPage->IsDirty());
    EXPECT_STREQ(dlg->m_pSettingsPage->WorkingProfile().Head.szESSID, c.ssid);
    EXPECT_EQ(scans.Calls("WLanWriteProfile"), 0);  // nothing stored before the key
  }
}

TEST_F(NetworksPage, ConnectToAWepRowFocusesThePassphrase) {
  StartWith(Buffer({Entry(Net("Lantern", 9, 0x0011))}));
  dlg->SelectNetworksTab(1);
  Select(Row("Lantern"));
  page->ClickConnect();
  ui.PumpUntilIdle();
  EXPECT_EQ(GetFocus(), ui.Control(dlg->m_pSettingsPage->m_hWnd, 1051));
  EXPECT_EQ(dlg->m_pSettingsPage->WorkingProfile().Adv.dwSecurityUse, (DWORD)SECURITY_USE_WEP);
}

TEST_F(NetworksPage, ConnectToAnOpenRowStoresThenApplies) {
  StartWith(Neighbourhood());
  dlg->SelectNetworksTab(1);
  Select(Row("Cafe"));
  scans.Clear();
  page->ClickConnect();
  const std::vector<std::string>& order = scans.Order();
  auto first = [&](const char* name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
  ASSERT_NE(first("WLanWriteProfile"), (long)order.size());
  // Stored (the list written) before anything of the apply reaches the driver.
  for (const char* apply : {"WLanWriteDriverVendorSettings", "WLanWriteDriverProfile", "WLanSetProfile", "WLanConnect"})
    EXPECT_LT(first("WLanWriteProfile"), first(apply)) << apply;
  EXPECT_GE(g_pAdapterManager->FindProfile("This is a null profile for dynamic config."), 0);
  EXPECT_STREQ(g_appliedProfile.Head.szESSID, "Cafe");
  // An administrator on OS kind 4: the apply restarts the device.
  EXPECT_TRUE(dlg->IsRestartPending());
  EXPECT_TRUE(ui.Visible(dlg->m_pSettingsPage->m_hWnd));
}

TEST_F(NetworksPage, ConnectDoesNothingWithoutASelection) {
  StartWith(Neighbourhood());
  dlg->SelectNetworksTab(1);
  // The main dialog marks a row after each refresh; the user may still leave none selected.
  List().SetItemState(-1, 0, LVIS_SELECTED);
  scans.Clear();
  page->ClickConnect();
  EXPECT_EQ(scans.Calls("WLanWriteProfile"), 0);
  EXPECT_TRUE(ui.Visible(page->m_hWnd));
}

// While Windows manages the adapter the main window shows two tabs: Connect does nothing.
TEST_F(NetworksPage, ConnectDoesNothingWhileWindowsManagesTheAdapter) {
  ASSERT_EQ(Simhost("admin off"), 0);
  ASSERT_EQ(Simhost(std::string("reg set 'HKLM\\SOFTWARE\\Microsoft\\WZCSVC\\Parameters\\Interfaces\\") +
                    wdtest::kSeededId + "' ControlFlags REG_DWORD 0x8000"),
            0);
  StartWith(Neighbourhood());
  ASSERT_EQ(dlg->GetTabMode(), TAB_MODE_TWO);
  Select(Row("Cafe"));
  scans.Clear();
  page->ClickConnect();
  EXPECT_EQ(scans.Calls("WLanWriteProfile"), 0);
  EXPECT_EQ(g_pAdapterManager->FindProfile("This is a null profile for dynamic config."), -1);
}

// The seeded machine's own radio, no script: what a user sees after a survey.
TEST_F(NetworksPage, SeededNetworksWithTheirSecurityChannelAndSignal) {
  scans.scripted = false;
  StartWith(Bytes());
  const struct {
    const char* ssid;
    const char* channel;
    const char* security;
    const char* mode;
  } seeded[] = {
      {"Harbour Cafe Guest", "1  (G)", "none", "Access Point"},
      {"Lantern House", "6  (G)", "WEP", "Access Point"},
      {"Quarry Lane", "11  (G)", "WPA-PSK", "Access Point"},
      {"Orchard Home", "6  (G)", "WPA2-PSK", "Access Point"},
      {"Meridian Corp", "1  (G)", "WPA2", "Access Point"},
      {"", "3  (G)", "WPA2-PSK", "Access Point"},
      {"Picnic Share", "10  (B)", "none", "Ad-Hoc"},
  };
  for (const auto& n : seeded) {
    int i = Row(n.ssid);
    ASSERT_GE(i, 0) << n.ssid;
    EXPECT_EQ(List().GetItemText(i, SURVEY_COL_SECURITY), n.security) << n.ssid;
    EXPECT_EQ(List().GetItemText(i, SURVEY_COL_MODE), n.mode) << n.ssid;
    CString channel = List().GetItemText(i, SURVEY_COL_CHANNEL);
    EXPECT_TRUE(channel == n.channel || channel.Find("(N)") > 0) << n.ssid << ": " << channel.GetString();
    int signal = atoi(List().GetItemText(i, SURVEY_COL_SIGNAL));
    EXPECT_GT(signal, 0) << n.ssid;
    EXPECT_LE(signal, 100) << n.ssid;
  }
  EXPECT_EQ(page->GetHiddenSecurityMask(), (DWORD)HIDDEN_MASK_WPA2);
  EXPECT_EQ(page->GetStatusText(), "<<< Scan Completed >>>");
  dlg->SelectNetworksTab(1);
  ui.PumpUntilIdle();
  Snapshot("networks-page-seeded");
}

// The driver's scan reply fills the adapter manager's 15,884-byte buffer with whole entries
// only: with 131 networks in range the survey lists the ones that fit, each once, and the
// rest never show.
TEST_F(NetworksPage, ABufferFullOfNetworksListsTheEntriesThatFitAndNoMore) {
  scans.scripted = false;
  std::vector<sim::RadioNetwork> air;
  for (int i = 0; i < 131; ++i) {
    char ssid[16];
    snprintf(ssid, sizeof(ssid), "Flat %03d", i);
    air.push_back(sim::TestNetwork(ssid, 0, sim::NetSecurity::Open, "", 1 + i % 11, -40 - i % 40));
  }
  std::string error;
  ASSERT_TRUE(sim::RadioReplaceAll(air, &error)) << error;
  StartWith(Bytes());
  std::set<std::string> listed;
  for (int i = 0; i < List().GetItemCount(); ++i) {
    std::string ssid = List().GetItemText(i, SURVEY_COL_SSID).GetString();
    EXPECT_EQ(ssid.rfind("Flat ", 0), 0u) << ssid;
    listed.insert(ssid);
  }
  EXPECT_EQ((int)listed.size(), List().GetItemCount()) << "a network listed twice";
  EXPECT_GE(listed.size(), 85u);  // 94 open networks fit today
  EXPECT_LE(listed.size(), 95u) << "more than the buffer holds";
  EXPECT_EQ(page->GetStatusText(), "<<< Scan Completed >>>");
}

}  // namespace

// Read by pixels beside the same texts drawn alone in the fonts the list draws them in: each
// row's mode and each column's title (the sort arrow beside it) show to their last letter,
// the list scrolled to its right end where the last column lies beyond the client. The
// widest address there is widens its column, and the other columns leave the last no room.
TEST_F(NetworksPage, TheModesAndTheColumnTitlesShowToTheirLastLetter) {
  Network wide = Net("Wide", 0xDD);
  memset(wide.bssid, 0xDD, sizeof wide.bssid);
  StartWith(Buffer({Entry(Net("Cafe", 1)), Entry(Net("Office", 2, 0x0011, Rsn({1}))), Entry(wide),
                    Entry(Net("Peer & Co", 4, 0x0012, Rsn({2})))}));
  dlg->SelectNetworksTab(1);
  ui.PumpUntilIdle();
  HWND list = List().m_hWnd;
  SendMessageA(list, LVM_SCROLL, 10000, 0);
  ui.PumpUntilIdle();
  CFont cellFont;
  cellFont.CreatePointFont(96, "Arial");
  COLORREF window = GetSysColor(COLOR_WINDOW), text = GetSysColor(COLOR_BTNTEXT);
  auto listPixel = [&](int x, int y) { return ui.Pixel(list, x, y); };
  int checked = 0;
  for (int i = 0; i < List().GetItemCount(); ++i) {
    if (List().GetItemState(i, LVIS_SELECTED)) continue;  // drawn in the selection's colours
    RECT row;
    List().GetItemRect(i, &row, LVIR_BOUNDS);
    int left = row.left;
    for (int c = 0; c < SURVEY_COL_MODE; ++c) left += List().GetColumnWidth(c);
    RECT cell = {left, row.top, left + List().GetColumnWidth(SURVEY_COL_MODE), row.bottom};
    CString mode = List().GetItemText(i, SURVEY_COL_MODE);
    int wanted = wdtest::ReferenceInkWidth((HFONT)cellFont.m_hObject, mode, text, window);
    EXPECT_EQ(wanted, wdtest::InkSpan(listPixel, cell, window).Width()) << (LPCTSTR)mode << " in row " << i;
    ++checked;
  }
  EXPECT_GT(checked, 0);

  SendMessageA(list, LVM_SCROLL, (WPARAM)-10000, 0);
  ui.PumpUntilIdle();
  HWND header = (HWND)SendMessageA(list, LVM_GETHEADER, 0, 0);
  CFont headerFont;
  headerFont.CreatePointFont(96, CSortArrowHeader::GetFaceName());
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  RECT client;
  GetClientRect(list, &client);
  for (int c = 0; c < SURVEY_COLUMNS; ++c) {
    RECT title;
    std::string name;
    ASSERT_TRUE(wdtest::HeaderTitle(header, c, &title, &name));
    if (title.right > client.right) continue;  // beyond the client, looked at in the rows above
    int wanted = wdtest::ReferenceInkWidth((HFONT)headerFont.m_hObject, name.c_str(), text, face);
    EXPECT_EQ(wanted, wdtest::InkSpan([&](int x, int y) { return ui.Pixel(header, x, y); }, title, face).Width())
        << name;
  }
  Snapshot("networks-page-titles-and-modes");
}
