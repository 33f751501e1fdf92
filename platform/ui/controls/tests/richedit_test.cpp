// The RTF reader on a fixture with each construct it knows, and the rich edit control
// streaming it in, scrolling it and drawing it (snapshot to PNG).
#include <gtest/gtest.h>

#include <string>

#include "platform/machine/machine.h"
#include "platform/ui/controls/richedit.h"
#include "platform/ui/gdi_sim.h"
#include "platform/ui/test/harness.h"

namespace {

// Checks the simulated RTF reader and rich edit control against one fixture that holds a font
// table, a colour table, a style sheet, an info group, a starred group, bold, italic, colour,
// underline, tab, hex and Unicode escapes and escaped braces. RtfRead turns the text into runs,
// each carrying its text and look, and RtfPlainText joins their text. The control tests stream the
// same fixture in through EM_STREAMIN in seven-byte pieces from CStreamSource. They pump the
// harness until idle so the control paints, then read pixels, save PNG snapshots under
// WD_BINARY_DIR and drive typing and scroll messages.
const char kFixture[] =
    "{\\rtf1\\ansi\\deff0"
    "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
    "{\\stylesheet{\\s0 Normal;}}"
    "{\\info{\\title Hidden title}}"
    "{\\*\\generator Some writer;}"
    "\\pard\\f0\\fs20 Plain {\\b bold} {\\i italic}\\par\n"
    "{\\cf1 red}\\tab{\\cf2\\ul blue}\\par\n"
    "caf\\'e9 \\u8364?\\uc2\\u8364xx\\par\n"
    "braces \\{ \\} \\\\ {\\f1 mono}\\par\n"
    "}";

TEST(RtfReaderTest, EachConstructOfTheFixture) {
  // The table, info and starred groups add no text: "Hidden title" and "Some writer" must not
  // appear, and the four paragraph ends show as four newlines.
  std::vector<sim::CRtfRun> runs = sim::RtfRead(kFixture);
  // \u8364 is the euro sign, 0x80 in Windows-1252; its fallback ('?', then "xx" after \uc2) is skipped.
  EXPECT_EQ(sim::RtfPlainText(runs), "Plain bold italic\nred\tblue\ncaf\xE9 \x80\x80\nbraces { } \\ mono\n");
  // Returns the first run whose text matches exactly, or nullptr, so each lookup is asserted
  // non-null before it is dereferenced.
  auto find = [&](const std::string& text) -> const sim::CRtfRun* {
    for (auto& r : runs)
      if (r.text == text) return &r;
    return nullptr;
  };
  const sim::CRtfRun* bold = find("bold");
  ASSERT_NE(bold, nullptr);
  EXPECT_TRUE(bold->bold);
  EXPECT_FALSE(bold->italic);
  // 20 half-points comes from \fs20 on the \pard line, kept inside {\b ...} because that group
  // only adds bold.
  EXPECT_EQ(bold->halfPoints, 20);
  EXPECT_EQ(bold->face, "Arial");
  ASSERT_NE(find("italic"), nullptr);
  EXPECT_TRUE(find("italic")->italic);
  ASSERT_NE(find("red"), nullptr);
  // The colour table opens with an empty entry, so \cf1 is the first listed colour (255,0,0) and
  // \cf2 the second (0,0,255).
  EXPECT_EQ(find("red")->color, RGB(255, 0, 0));
  ASSERT_NE(find("blue"), nullptr);
  EXPECT_EQ(find("blue")->color, RGB(0, 0, 255));
  EXPECT_TRUE(find("blue")->underline);
  ASSERT_NE(find("mono"), nullptr);
  EXPECT_EQ(find("mono")->face, "Courier New");
  // Group ends restore the look: the blank after "bold" is not bold.
  EXPECT_NE(find(" "), nullptr);
  EXPECT_FALSE(find(" ")->bold);
}

TEST(RtfReaderTest, MalformedInputEndsQuietly) {
  const char* cases[] = {
      "{\\rtf1 text \\'", "{\\rtf1 text \\'4",        "{\\rtf1 \\u",          "{\\rtf1 {{{ deep",
      "}}}{\\rtf1 x}",    "{\\rtf1 \\cf99 nocolour}", "{\\rtf1 \\fs-5 size}", "{\\rtf1 \\uc99999\\u65 AB}"};
  for (const char* c : cases) {
    std::vector<sim::CRtfRun> runs = sim::RtfRead(c);
    for (auto& r : runs) EXPECT_GT(r.halfPoints, 0) << c;
  }
  EXPECT_EQ(sim::RtfPlainText(sim::RtfRead("{\\rtf1 \\cf99 nocolour}")), "nocolour");
  // \cf99 has no entry in the table, so the run keeps kAutoColor.
  EXPECT_EQ(sim::RtfRead("{\\rtf1 \\cf99 nocolour}")[0].color, sim::CRtfRun::kAutoColor);
  // A hex escape with only one digit drops that character; the text before it is kept.
  EXPECT_EQ(sim::RtfPlainText(sim::RtfRead("{\\rtf1 text \\'4")), "text ");
}

struct CStreamSource {
  std::string data;
  size_t pos = 0;
  // Follows the EDITSTREAM callback contract: it copies up to size bytes from pos, reports the
  // count in *got and returns 0 for no error. A count of zero once data runs out ends the stream.
  static DWORD CALLBACK Read(DWORD_PTR cookie, LPBYTE buf, LONG size, LONG* got) {
    auto* s = (CStreamSource*)cookie;
    size_t n = std::min((size_t)size, s->data.size() - s->pos);
    n = std::min<size_t>(n, 7);  // small pieces, as a file read might give
    memcpy(buf, s->data.data() + s->pos, n);
    s->pos += n;
    *got = (LONG)n;
    return 0;
  }
};

TEST(RichEditTest, StreamsRtfScrollsAndDraws) {
  sim::CScopedTestMachine machine;
  sim::CScopedTestFont font;
  sim::CUiHarness ui;
  InitCommonControls();
  HWND top =
      CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 240, 120, nullptr, nullptr, nullptr, nullptr);
  HWND re = CreateWindowExA(0, RICHEDIT_CLASSA, "", 0x50B00844, 0, 0, 240, 120, top, (HMENU)1187, nullptr, nullptr);
  ASSERT_NE(re, nullptr);
  CStreamSource src{kFixture};
  EDITSTREAM es{(DWORD_PTR)&src, 0, CStreamSource::Read};
  // EM_STREAMIN returns the bytes it read, so matching strlen shows every seven-byte piece was
  // taken in.
  EXPECT_EQ(SendMessageA(re, EM_STREAMIN, SF_RTF, (LPARAM)&es), (LRESULT)strlen(kFixture));
  EXPECT_EQ(es.dwError, 0u);
  EXPECT_EQ(ui.Text(re).substr(0, 10), "Plain bold");
  ui.PumpUntilIdle();
  // The red run draws red pixels somewhere in the pane.
  bool red = false;
  // An exact match works here because CScopedTestFont is in scope. The test below, without it,
  // counts near-red pixels instead.
  for (int y = 0; y < 120 && !red; ++y)
    for (int x = 0; x < 240 && !red; ++x) red = ui.Pixel(re, x, y) == RGB(255, 0, 0);
  EXPECT_TRUE(red);
  ui.Snapshot(top, std::string(WD_BINARY_DIR) + "/richedit.png");

  // Read-only: typing changes nothing. Scrolling stops at the last line.
  SetFocus(re);
  ui.Type("zz");
  EXPECT_EQ(ui.Text(re).substr(0, 5), "Plain");
  int lines = (int)SendMessageA(re, EM_GETLINECOUNT, 0, 0);
  // The fixture's four paragraphs give at least four lines.
  EXPECT_GE(lines, 4);
  SendMessageA(re, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(SendMessageA(re, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  SendMessageA(re, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(SendMessageA(re, EM_GETFIRSTVISIBLELINE, 0, 0), lines - 1);
  // Scrolling 1000 lines down clamps to the same last line.
  SendMessageA(re, EM_LINESCROLL, 0, 1000);
  EXPECT_EQ(SendMessageA(re, EM_GETFIRSTVISIBLELINE, 0, 0), lines - 1);
  DestroyWindow(top);
}

// No CScopedTestFont here, so the control draws in its ordinary face, where glyph edges blend.
TEST(RichEditTest, ReadableSnapshotInTheDialogFace) {
  sim::CScopedTestMachine machine;
  sim::CUiHarness ui;
  InitCommonControls();
  HWND top =
      CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 160, nullptr, nullptr, nullptr, nullptr);
  HWND re = CreateWindowExA(0, RICHEDIT_CLASSA, "", 0x50B00844, 0, 0, 320, 160, top, (HMENU)1187, nullptr, nullptr);
  ASSERT_NE(re, nullptr);
  CStreamSource src{kFixture};
  EDITSTREAM es{(DWORD_PTR)&src, 0, CStreamSource::Read};
  SendMessageA(re, EM_STREAMIN, SF_RTF, (LPARAM)&es);
  ui.PumpUntilIdle();
  int reddish = 0;  // antialiased glyphs: count pixels clearly toward red
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 320; ++x) {
      COLORREF c = ui.Pixel(re, x, y);
      // Each comparison adds 1 or 0. A pixel counts when red is above 200 and green and blue are
      // both below 120.
      reddish += GetRValue(c) > 200 && GetGValue(c) < 120 && GetBValue(c) < 120;
    }
  EXPECT_GT(reddish, 5);
  ui.Snapshot(top, std::string(WD_BINARY_DIR) + "/richedit_readable.png");
  DestroyWindow(top);
}

}  // namespace
