// The UI language from the resource bundle's version block, the UI font it selects, and the
// beeps a utility without a language sounds. The machine is an English system (0x0409).
#include "platform/ui/input.h"
#include "utility/app/test/MainDlgFixture.h"
#include "utility/controls/HintWnd.h"
#include "utility/pages/SettingsPage.h"

namespace {

using wdtest::CMainDlgFixture;

struct LANGUAGE_CASE {
  const char* name;
  const char* version;  // the bundle's VERSION lines ("" none; nullptr: no bundle file)
  DWORD language;
};

class UiLanguage : public CMainDlgFixture, public ::testing::WithParamInterface<LANGUAGE_CASE> {};

TEST_P(UiLanguage, TranslationRules) {
  const LANGUAGE_CASE& c = GetParam();
  if (c.version) {
    std::string text = "STRINGTABLE\n  303 \"Arial\"\nEND\n";
    if (*c.version) text += std::string("VERSION\n") + c.version + "END\n";
    InstallBundle(text);
  }
  EXPECT_EQ(GetResourceLanguage(CUtilityApp::ResourceBundlePath()), c.language);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UiLanguage,
    ::testing::Values(
        LANGUAGE_CASE{"ExactUserLanguage", "  TRANSLATION 0x0411 1200\n  TRANSLATION 0x0409 1200\n", 0x04B00409},
        LANGUAGE_CASE{"SamePrimaryLanguage", "  TRANSLATION 0x0411 1200\n  TRANSLATION 0x0809 1200\n", 0x04B00809},
        LANGUAGE_CASE{"Neutral", "  TRANSLATION 0x0411 1200\n  TRANSLATION 0x0000 1200\n", 0x04B00000},
        LANGUAGE_CASE{"GermanOnlyIsTheFirstEntry", "  TRANSLATION 0x0407 1200\n", 0x04B00407},
        LANGUAGE_CASE{"NoVersionBlock", "", 0}, LANGUAGE_CASE{"NoBundle", nullptr, 0}),
    [](const ::testing::TestParamInfo<LANGUAGE_CASE>& i) { return std::string(i.param.name); });

class UiFont : public CMainDlgFixture {
 protected:
  LOGFONTA FontFor(const std::string& bundle) {
    if (!bundle.empty()) InstallBundle(bundle);
    Start();
    return app->GetUiFont();
  }
};

// A German-only bundle on an English system: the German rule, with the Japanese charset.
TEST_F(UiFont, GermanBundleOnAnEnglishSystemGivesTheGermanFont) {
  LOGFONTA lf = FontFor("STRINGTABLE\n  303 \"Tahoma\"\nEND\nVERSION\n  TRANSLATION 0x0407 1200\nEND\n");
  EXPECT_EQ(app->GetUiLanguage(), (DWORD)UI_LANGUAGE_GERMAN);
  EXPECT_EQ(lf.lfHeight, -110);
  EXPECT_EQ(lf.lfWeight, 400);
  EXPECT_EQ(lf.lfCharSet, 128);
  EXPECT_EQ(lf.lfPitchAndFamily, 50);
  EXPECT_STREQ(lf.lfFaceName, "Tahoma");
}

TEST_F(UiFont, WithoutABundleTheOtherRuleAndTheProgramsFace) {
  LOGFONTA lf = FontFor("");
  EXPECT_EQ(app->GetUiLanguage(), 0u);
  EXPECT_EQ(lf.lfHeight, -96);
  EXPECT_EQ(lf.lfCharSet, 0);
  EXPECT_EQ(lf.lfPitchAndFamily, 0);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
}

// A face name longer than the field is cut at 31 characters, never written past it.
TEST_F(UiFont, ALongFaceNameIsCutToTheField) {
  const std::string face(40, 'F');
  LOGFONTA lf = FontFor("STRINGTABLE\n  303 \"" + face + "\"\nEND\nVERSION\n  TRANSLATION 0x0411 1200\nEND\n");
  EXPECT_EQ(app->GetUiLanguage(), (DWORD)UI_LANGUAGE_JAPANESE);
  EXPECT_EQ(lf.lfHeight, -120);
  EXPECT_EQ(std::string(lf.lfFaceName), face.substr(0, 31));
}

// The hover hints draw in the UI font of the bundle's language (11 points German, 12 points
// Japanese), as a box that fits the line in that font.
class HintFont : public CMainDlgFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  // The width of a box for the line in the font (its height read as tenths of a point).
  int BoxWidthIn(const LOGFONTA& lf, const CString& line) {
    CClientDC dc(dlg->m_pSettingsPage);
    CFont font;
    font.CreatePointFontIndirect(&lf, &dc);
    CGdiObject* old = dc.SelectObject(&font);
    int width = (int)dc.GetTextExtent(line).cx + 12;
    dc.SelectObject(old);
    return width;
  }
};

TEST_P(HintFont, TheHintsBoxFitsItsLineInTheUiFont) {
  InstallBundle(std::string("STRINGTABLE\n  303 \"Arial\"\nEND\nVERSION\n  TRANSLATION ") + GetParam() +
                " 1200\nEND\n");
  Start();
  ui.Advance(20);
  CSettingsPage* page = dlg->m_pSettingsPage;
  ASSERT_TRUE(ui.Visible(page->m_hWnd));
  const CString line = "Enter the name of the profile, then its network.";
  LOGFONTA english{};
  english.lfHeight = -96;
  strcpy(english.lfFaceName, "Arial");
  int wanted = BoxWidthIn(app->GetUiFont(), line);
  ASSERT_GT(wanted, BoxWidthIn(english, line) + 4) << "the UI font must be larger than the one without a language";

  const COLORREF back = RGB(255, 255, 225);
  CHintWnd hints;
  hints.SetOwner(page);
  CStringArray lines;
  lines.Add(line);
  hints.AddHint(IDC_PROFILE_COMBO, lines, back, RGB(0, 0, 0));
  CRect combo;
  page->GetDlgItem(IDC_PROFILE_COMBO)->GetWindowRect(&combo);
  page->ScreenToClient(&combo);
  hints.TrackMouse(CPoint(combo.left + 4, combo.top + 4));
  // The box as drawn: its fill on the row above the text, inside the 2-pixel etched edge.
  CRect box = hints.GetShownRect();
  ASSERT_FALSE(box.IsRectEmpty());
  int row = box.top + 3, filled = 0;
  for (int x = box.left; x < box.left + 2 * wanted; ++x) filled += ui.Pixel(page->m_hWnd, x, row) == back;
  EXPECT_EQ(wanted - 4, filled);
}

INSTANTIATE_TEST_SUITE_P(Languages, HintFont, ::testing::Values("0x0407", "0x0411"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           return std::string(i.param) == "0x0407" ? "German" : "Japanese";
                         });

class Beeps : public CMainDlgFixture {
 protected:
  size_t DefaultBeeps() const {
    size_t n = 0;
    for (UINT b : ui.Beeps()) n += b == 0xFFFFFFFFu;
    return n;
  }
};

// Without a language the main dialog, the strip and the Settings, Networks and About pages
// beep as they start; the installed English bundle gives a language, the program's texts,
// and silence.
TEST_F(Beeps, TheEnglishBundleEndsTheStartBeeps) {
  Start();
  ui.Advance(20);
  EXPECT_EQ(app->GetUiLanguage(), 0u);
  EXPECT_EQ(DefaultBeeps(), 5u);
  Stop();
  sim::UiClearBeeps();
  InstallBundle();
  Start();
  ui.Advance(20);
  EXPECT_EQ(app->GetUiLanguage(), 0x04B00409u);
  EXPECT_EQ(DefaultBeeps(), 0u);
  EXPECT_NE(bundle, nullptr);
  EXPECT_EQ(ui.Text(Main()), "KORVANE KR740D Airminder");
  EXPECT_EQ(ui.Text(Control(IDOK)), "&Close");
}

}  // namespace
