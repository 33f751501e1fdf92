// The real wavedesk under Xvfb and openbox: what the adapter's country and regulatory domain
// change for the user. With the country "GB" the tray menu's "Internet Connected" item is
// greyed and unchecked in the menu the right click shows; elsewhere an administrator may use
// it. An adapter whose driver runs a regulatory domain ("ETSI", "FCC") opens the main window
// at once on a first run, with no country to choose; one on a country gets the selector.
// Snapshots of the menus go to the build tree.
#include <algorithm>
#include <cstdlib>

#include "platform/devices/device_table.h"
#include "utility/app/test/MainDlgOnDisplay.h"

namespace {

const char kTitle[] = "^KORVANE KR740D Airminder$";
const char kCountrySelector[] = "^KORVANE Wireless Adapter Country Selector$";
const char kMenuClass[] = "xdotool search --onlyvisible --class '^#32768$'";

// The menu window's layout (the platform's popup menu): items 18 pixels high from y 2, the
// check mark 7 pixels square from x 8, the text from x 22.
constexpr int kItemTop = 2, kItemHeight = 18, kCheckLeft = 8, kTextLeft = 22;

// An item's text as drawn: anti-aliased, so told apart by how dark its darkest pixels are.
// Menu text is black; greyed text is mid-grey and has no pixel near black.
struct MENU_ITEM_LOOK {
  int dark = 0;   // text pixels near black: a usable item
  int faint = 0;  // text pixels, none of them near black on their own: greyed text
  bool checked = false;
};
bool Dark(uint32_t c) { return ((c >> 16) & 0xFF) < 80 && ((c >> 8) & 0xFF) < 80 && (c & 0xFF) < 80; }

class CountryOnDisplay : public wdtest::CMainDlgOnDisplay {
 protected:
  void SetDriverText(const char* name, const char* text) {
    ASSERT_EQ(0, Simhost(std::string("reg set ") + wdtest::ShellQuote(wdtest::kSeededDriverKey) + " " + name +
                         " REG_SZ " + wdtest::ShellQuote(text)));
  }

  // The right click on the tray icon's stand-in (the work area's corner, the whole screen
  // here) and the menu window it shows, as a person sees it; Escape closes it again.
  std::vector<MENU_ITEM_LOOK> OpenTrayMenu(const std::string& snapshot) {
    std::vector<MENU_ITEM_LOOK> items;
    const int ix = 1024 - 28 + 13, iy = 768 - 28 + 13;
    if (!wdtest::WaitUntil([&] { return !run.WindowMatching("^tray$").empty(); })) {
      ADD_FAILURE() << "no tray icon; shown: "
                    << run.Output("xdotool search --onlyvisible --name '.*' getwindowname %@");
      return items;
    }
    // A click that comes before the icon's window takes clicks shows nothing: click again.
    std::string menu;
    wdtest::WaitUntil(
        [&] {
          run.Run("xdotool mousemove " + std::to_string(ix) + " " + std::to_string(iy) + " click 3");
          return wdtest::WaitUntil([&] { return !(menu = run.Output(kMenuClass)).empty(); }, 5000);
        },
        60000, 0);
    if (menu.empty()) {
      ADD_FAILURE() << "no menu is shown";
      return items;
    }
    wdtest::CProgramOnDisplay view;
    view.display = run.display;
    view.window = menu.substr(0, menu.find('\n'));
    if (!view.ReadGeometry()) {
      ADD_FAILURE() << "the menu's place cannot be read";
      return items;
    }
    view.Settle(500);  // painted
    std::vector<uint32_t> pixels = view.Grab();
    EXPECT_TRUE(view.Save(snapshot));
    const uint32_t face = wdtest::XPixelOf(GetSysColor(COLOR_MENU));
    auto differs = [&](uint32_t c) {
      int d = 0;
      for (int shift : {16, 8, 0}) d = std::max(d, abs((int)((c >> shift) & 0xFF) - (int)((face >> shift) & 0xFF)));
      return d > 40;
    };
    for (int top = kItemTop; !pixels.empty() && top + kItemHeight <= view.h - 2; top += kItemHeight) {
      MENU_ITEM_LOOK look;
      for (int y = top; y < top + kItemHeight; ++y)
        for (int x = kCheckLeft; x < view.w - 4; ++x) {  // inside the frame's edges
          uint32_t c = pixels[(size_t)y * view.w + x];
          if (x < kCheckLeft + 7) {
            look.checked = look.checked || Dark(c);
          } else if (x >= kTextLeft) {
            look.dark += Dark(c);
            look.faint += differs(c) && !Dark(c);
          }
        }
      items.push_back(look);
    }
    run.Keys("key Escape");
    EXPECT_TRUE(wdtest::WaitUntil([&] { return run.Output(kMenuClass).empty(); }, 10000));
    return items;
  }
};

// The notification item is greyed and unchecked for the country "GB";
// "E&xit" below it stays usable. The "Country" value is read as the user's choice was stored.
TEST_F(CountryOnDisplay, TrayMenuGreysTheNotificationItemForGB) {
  if (!StartDesktop()) GTEST_SKIP() << "no display or window manager could be started";
  const struct {
    const char* country;
    bool greyed;
  } cases[] = {{"GB", true}, {"US", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.country);
    SetDriverText("Country", c.country);
    ASSERT_TRUE(run.StartProgram(m_root, "-HIDE"));
    std::vector<MENU_ITEM_LOOK> items = OpenTrayMenu(std::string("tray-menu-country-") + c.country + "-x11");
    EXPECT_TRUE(run.StopProgram()) << "the program did not end";
    ASSERT_EQ(2u, items.size());
    const MENU_ITEM_LOOK& notification = items[0];
    if (c.greyed) {
      EXPECT_EQ(0, notification.dark) << "greyed";
      EXPECT_GT(notification.faint, 20) << "but shown";
      EXPECT_FALSE(notification.checked);
    } else {
      EXPECT_GT(notification.dark, 20) << "usable";
      EXPECT_TRUE(notification.checked);  // a missing setting counts as on
    }
    EXPECT_GT(items[1].dark, 10) << "Exit is usable";
  }
}

// An adapter whose driver runs a regulatory domain rather than a country: the first run of
// an administrator (no "DomainSelected") asks for no country; the main window shows at once.
// A driver on a country still gets the selector, and STOP ends that run too.
TEST_F(CountryOnDisplay, DriverOnARegulatoryDomainSkipsTheCountrySelector) {
  // The seeded adapter on an Atheros chip, whose driver reports what "ccode" names.
  sim::SimDevice device;
  ASSERT_TRUE(sim::DeviceFind(wdtest::kSeededId, &device));
  device.chip = "atheros";
  ASSERT_TRUE(sim::DeviceAdd(device));
  SetDriverText("NetBrisk", "AS00");
  ASSERT_EQ(0, Simhost(std::string("reg delete ") + wdtest::ShellQuote(wdtest::kSeededDriverKey) + " DomainSelected"));
  if (!StartDesktop()) GTEST_SKIP() << "no display or window manager could be started";
  const struct {
    const char* ccode;
    bool selector;
  } cases[] = {{"ETSI", false}, {"FCC", false}, {"fcc", false}, {"DE", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ccode);
    SetDriverText("ccode", c.ccode);
    ASSERT_EQ(0, Simhost(std::string("device restart ") + wdtest::kSeededIndex));
    ASSERT_TRUE(run.StartProgram(m_root));
    if (c.selector) {
      EXPECT_TRUE(run.FindWindow(kCountrySelector)) << "no country selector";
      EXPECT_TRUE(run.WindowMatching(kTitle).empty()) << "the main window came before the country";
    } else {
      EXPECT_TRUE(run.FindWindow(kTitle)) << "the main window did not show";
      EXPECT_TRUE(run.WindowMatching(kCountrySelector).empty()) << "a country was asked for";
      EXPECT_TRUE(run.WindowMatching("^Error$").empty()) << "the domain was refused";
      EXPECT_TRUE(run.Save(std::string("first-run-domain-") + c.ccode + "-x11"));
    }
    EXPECT_TRUE(run.StopProgram()) << "the program did not end";
    EXPECT_NE(0, Simhost(std::string("reg query ") + wdtest::ShellQuote(wdtest::kSeededDriverKey) + " DomainSelected"))
        << "no country was chosen, none is recorded";
  }
}

}  // namespace
