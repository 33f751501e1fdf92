// Every control on one dialog, in Arial (Liberation Sans here), with the program's own
// pictures, written as build-dir/utility-controls.png for a person to look at.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/ui/input.h"
#include "utility/controls/BitmapStatics.h"
#include "utility/controls/CharFilterEdit.h"
#include "utility/controls/ColorControls.h"
#include "utility/controls/FilterCombo.h"
#include "utility/controls/GraphCtrl.h"
#include "utility/controls/HintWnd.h"
#include "utility/controls/ImageButton.h"
#include "utility/controls/LabeledProgress.h"
#include "utility/controls/SkinDialog.h"
#include "utility/controls/SortableList.h"
#include "utility/controls/tests/ControlsFixture.h"

namespace {

// One template holding every custom control; each numbered control is subclassed in OnInitDialog,
// while the -1 labels stay plain statics. The group box caption begins with blanks.
const char kGallery[] = R"(
DIALOG 900 0 0 340 236
  STYLE WS_POPUP | WS_CAPTION | DS_MODALFRAME
  CAPTION "Custom controls"
  FONT 8 "Arial"
  CONTROL -1 "static" "Profile name:" 8 10 50 10 SS_LEFT
  CONTROL 1044 "combobox" "" 62 8 90 60 CBS_DROPDOWN | WS_TABSTOP
  CONTROL -1 "static" "WEP key:" 8 26 50 10 SS_LEFT
  CONTROL 1200 "edit" "" 62 24 90 12 WS_BORDER | WS_TABSTOP
  CONTROL 1108 "button" "      Security" 8 42 144 40 BS_GROUPBOX
  CONTROL 1206 "button" "Disabled" 16 54 60 10 BS_AUTORADIOBUTTON
  CONTROL 1208 "button" "WEP" 16 66 60 10 BS_AUTORADIOBUTTON
  CONTROL 1300 "button" "Notify me" 82 54 62 12 BS_AUTOCHECKBOX | BS_MULTILINE
  CONTROL 1001 "button" "&Apply" 8 88 44 16 BS_PUSHBUTTON
  CONTROL 1002 "button" "Help" 56 88 44 16 BS_PUSHBUTTON
  CONTROL 1003 "button" "Find" 104 88 48 16 BS_PUSHBUTTON
  CONTROL 1141 "static" "" 160 8 20 14 0
  CONTROL 1142 "static" "" 184 10 10 10 0
  CONTROL 1400 "static" "Work-Net 00:11:22:33:44:55" 198 8 134 12 SS_LEFT
  CONTROL 1183 "static" "" 160 26 85 9 0
  CONTROL 1250 "static" "" 250 24 16 16 0
  CONTROL 1251 "static" "" 160 42 172 56 0
  CONTROL 1252 "static" "" 300 100 32 58 0
  CONTROL 1253 "msctls_progress32" "" 160 102 134 12 0
  CONTROL 1254 "SysListView32" "" 8 118 286 80 LVS_REPORT | WS_BORDER
  CONTROL 1255 "static" "Help: choose a network, then Apply." 8 204 324 24 SS_LEFT | WS_BORDER
END
)";

// One member per custom control, each attached to its template control by id. Graph and bar
// receive their colours and settings at construction.
class CGalleryDlg : public CSkinDialog {
 public:
  CGalleryDlg()
      : CSkinDialog(900, nullptr),
        graph(RGB(0, 0, 0), RGB(0, 80, 0)),
        bar(RGB(0, 220, 0), RGB(0, 70, 0), RGB(0, 0, 0), 0, 4, 4, 16, TRUE) {}
  CFilterCombo profile;
  CCharFilterEdit key;
  CGlyphButton security;
  CColorCheck notify;
  CImageButton apply, help, find;
  CMultiImageStatic mode, secure;
  CColorLabel ssid;
  CSegmentMeter signal;
  CMaskedBitmapStatic glyph;
  CGraphCtrl graph;
  CBarMeter bar;
  CLabeledProgress progress;
  CSortableList list;
  CHintWnd hints;

  // The base initialisation runs first so the template's controls exist before each
  // SubclassDlgItem attaches a member by id.
  BOOL OnInitDialog() override {
    CSkinDialog::OnInitDialog();
    profile.SubclassDlgItem(1044, this);
    profile.EnableEditFilter();
    profile.SetRefusedChars("\\");
    profile.EnableSearch(TRUE);
    for (const char* name : {"Home", "Office", "Cafe"}) profile.AddString(name);
    profile.SetWindowText("Home");
    key.SubclassDlgItem(1200, this);
    // The key edit accepts hex digits only, and the text set next uses only those.
    key.SetAllowedChars("0123456789abcdefABCDEF");
    key.SetWindowText("0a1b2c3d4e");
    key.SetPasswordChar('*');
    security.SubclassDlgItem(1108, this);
    security.CreateGlyph(200, 201, GetSysColor(COLOR_BTNFACE), 5, 0);
    notify.SubclassDlgItem(1300, this);
    notify.SetBkColor(RGB(230, 236, 255));
    notify.SetTextColor(RGB(0, 0, 128));
    apply.SubclassDlgItem(1001, this);
    help.SubclassDlgItem(1002, this);
    find.SubclassDlgItem(1003, this);
    // Find gets a bitmap, help gets custom colours and apply keeps the defaults, so the snapshot
    // shows three button looks.
    find.SetBitmaps(204, RGB(0, 0, 0));
    help.SetColor(CImageButton::BTNST_COLOR_BK_OUT, RGB(51, 0, 102));
    help.SetColor(CImageButton::BTNST_COLOR_FG_OUT, RGB(255, 255, 255));
    mode.SubclassDlgItem(1141, this);
    // One colour passed with every image pair below and used as the SSID label's background.
    const COLORREF strip = RGB(51, 0, 102);
    mode.AddImage(195, 196, strip);
    mode.AddImage(193, 194, strip);
    mode.AddImage(221, 196, strip);
    // Index 0 shows the first pair added.
    mode.SelectImage(0);
    secure.SubclassDlgItem(1142, this);
    secure.AddImage(197, 198, strip);
    secure.AddImage(214, 218, strip);
    secure.AddImage(219, 220, strip);
    secure.SelectImage(0);
    signal.SubclassDlgItem(1183, this);
    signal.AddSegmentSet(191, 199, 192, strip, 8);
    signal.AddImage(217, 192, strip);
    signal.SetLevel(0, 5);
    glyph.SubclassDlgItem(1250, this);
    glyph.LoadBitmaps(202, 203, GetSysColor(COLOR_BTNFACE));
    graph.AddSeries(RGB(255, 220, 0));
    graph.AddSeries(RGB(0, 200, 255));
    graph.SubclassDlgItem(1251, this);
    graph.m_bScale = TRUE;
    // Twenty sample values cycled three times over the 60 steps. Series 1 reads the table shifted
    // by 7 and halved: at i = 0, series 0 gets 40 and series 1 gets 52 / 2 = 26.
    int values[] = {40, 45, 55, 62, 70, 66, 58, 52, 60, 72, 80, 78, 74, 69, 71, 76, 82, 85, 83, 80};
    for (int i = 0; i < 60; ++i) {
      graph.AddValue(0, values[i % 20], TRUE);
      graph.AddValue(1, values[(i + 7) % 20] / 2, FALSE);
      graph.Redraw();
    }
    bar.SubclassDlgItem(1252, this);
    bar.SetValue(72);
    progress.SubclassDlgItem(1253, this);
    progress.SetRange32(0, 100);
    progress.SetBarColor(RGB(0, 120, 215));
    progress.SetBkColor(RGB(255, 255, 255));
    progress.SetPos(64);
    list.SubclassDlgItem(1254, this);
    // Columns given as name,width pairs separated by semicolons: SSID 120 wide, Type 60, and so
    // on.
    list.SetColumns("SSID,120;Type,60;Ch,50;Security,70;Signal,50");
    list.OwnerDrawHeader();
    const char* rows[][5] = {{"HomeNet", "AP", "6  (G)", "WPA2-PSK", "82"},
                             {"Office-5G", "AP", "36  (A)", "WPA2", "64"},
                             {"Cafe Free", "AP", "11  (G)", "None", "47"},
                             {"Lab-Turbo", "AP", "152  (T)", "WEP", "9"}};
    for (auto& r : rows) {
      CStringArray t;
      for (const char* s : r) t.Add(s);
      list.AddItem(0, t);
    }
    // Sorted on the third column, the channel texts.
    list.SortByColumn(2, TRUE);
    ssid.SubclassDlgItem(1400, this);
    ssid.SetBkColor(strip);
    ssid.SetTextColor(RGB(255, 255, 255));
    CColorLabel::SetLabelText(&ssid, "Work-Net 00:11:22:33:44:55");
    // The hint window is tied to the dialog here; the test adds the hint and moves the mouse
    // later.
    hints.SetOwner(this);
    return TRUE;
  }
};

class SnapshotTest : public ControlsTest {};

TEST_F(SnapshotTest, EveryControlOnOneDialog) {
  // The glyphs, and the strip's pictures with the main window's resources.
  std::stringstream text;
  // Both resource scripts go ahead of the gallery template, so one registration covers the
  // pictures and the dialog. The newline keeps the files apart.
  for (const char* file : {"controls.res", "main.res"}) {
    std::ifstream in(std::string(WD_SOURCE_DIR) + "/utility/res/" + file);
    text << in.rdbuf() << "\n";
  }
  text << kGallery;
  RegisterFrom(std::string(WD_SOURCE_DIR) + "/utility/res", text.str());
  CGalleryDlg dlg;
  ASSERT_TRUE(dlg.Create(900));
  // Placed at a fixed screen position before showing.
  dlg.SetWindowPos(nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  dlg.ShowWindow(SW_SHOW);
  ui.PumpUntilIdle();
  // A hovered button and a hint over the list, as a user would see them.
  CRect r;
  dlg.apply.GetWindowRect(&r);
  // The cursor sits on Apply's centre, so the snapshot shows its hover look.
  sim::UiInjectMouse(WM_MOUSEMOVE, r.CenterPoint());
  ui.PumpUntilIdle();
  CStringArray lines;
  lines.Add("Signal strength of the network,");
  lines.Add("in percent of the best reception.");
  // A two-line hint on control 1252, the bar meter, with black text on a pale background.
  dlg.hints.AddHint(1252, lines, RGB(255, 255, 225), RGB(0, 0, 0));
  CRect b;
  dlg.bar.GetWindowRect(&b);
  dlg.ScreenToClient(&b);
  // A point 4 right of and 20 below the bar's top-left corner in dialog client coordinates, which
  // falls inside the bar, so hint 1252 becomes the shown one.
  dlg.hints.TrackMouse(CPoint(b.left + 4, b.top + 20));
  EXPECT_EQ(dlg.hints.GetShownId(), 1252u);
  std::string path = std::string(WD_BINARY_DIR) + "/utility-controls.png";
  // Writes the dialog's image as a PNG in the build directory.
  ASSERT_TRUE(ui.Snapshot(dlg, path));
  dlg.DestroyWindow();
}

}  // namespace
