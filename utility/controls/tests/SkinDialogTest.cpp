// The dialog base's help area and the off-screen drawing context.
#include <gtest/gtest.h>

#include "platform/mfc/cctrls.h"
#include "utility/controls/OffscreenDC.h"
#include "utility/controls/SkinDialog.h"
#include "utility/controls/tests/ControlsFixture.h"

namespace {

// Dialog 500 stacks a button, a rich edit and a static vertically. Dialog 501 is an empty WS_CHILD
// template used as a page inside 500.
const char kTemplate[] = R"(
DIALOG 500 0 0 200 150
  STYLE WS_POPUP | WS_CAPTION
  FONT 8 "Arial"
  CONTROL 1001 "button" "Close Help" 10 10 60 14 BS_PUSHBUTTON
  CONTROL 1002 "RichEdit20A" "" 10 30 150 40 WS_BORDER
  CONTROL 1003 "static" "Status" 10 80 100 10 SS_LEFT
END
DIALOG 501 0 0 100 60
  STYLE WS_CHILD
  FONT 8 "Arial"
END
)";

// Minimal concrete subclass, so the test can build the dialog base from a template id and an
// optional parent.
class CHelpDlg : public CSkinDialog {
 public:
  explicit CHelpDlg(UINT id, CWnd* parent = nullptr) : CSkinDialog(id, parent) {}
};

// Child windows come back in their parent's client coordinates; popups keep screen coordinates,
// since only WS_CHILD windows are mapped. Both corners are mapped, hence the count of 2.
CRect InParent(HWND child) {
  CRect r;
  GetWindowRect(child, &r);
  HWND parent = GetParent(child);
  if (parent && (GetWindowLongA(child, GWL_STYLE) & WS_CHILD)) MapWindowPoints(nullptr, parent, (LPPOINT)&r, 2);
  return r;
}

class SkinDialogTest : public ControlsTest {};

TEST_F(SkinDialogTest, ExpandAndCollapseMoveAndStretchTheRegisteredControls) {
  Register(kTemplate);
  AfxSetResourceHandle(inst);
  CHelpDlg dlg(500);
  ASSERT_TRUE(dlg.Create(500));
  dlg.SetWindowPos(nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  HWND button = ui.Control(dlg, 1001), help = ui.Control(dlg, 1002), status = ui.Control(dlg, 1003);
  CWnd* moved = CWnd::FromHandle(status);
  CWnd* stretched = CWnd::FromHandle(help);
  // Status is registered to move and help to stretch; the button is left out to show that
  // unregistered controls stay put.
  dlg.AddMovedControl(moved);
  dlg.AddStretchedControl(stretched);
  // Each Expand adds 126 to status's top and bottom, to help's bottom and to the dialog's bottom;
  // for example, status top s0.top becomes s0.top + 126.
  dlg.SetCollapseHeight(126);
  const CRect b0 = InParent(button), h0 = InParent(help), s0 = InParent(status);
  CRect w0;
  dlg.GetWindowRect(&w0);

  dlg.Expand();
  CRect w1;
  dlg.GetWindowRect(&w1);
  EXPECT_EQ(InParent(status), CRect(s0.left, s0.top + 126, s0.right, s0.bottom + 126));
  EXPECT_EQ(InParent(help), CRect(h0.left, h0.top, h0.right, h0.bottom + 126));
  EXPECT_EQ(InParent(button), b0);  // not registered: stays
  EXPECT_EQ(w1, CRect(w0.left, w0.top, w0.right, w0.bottom + 126));

  dlg.Expand();  // no state kept: a second Expand moves again
  // Two Expands add 2 × 126 = 252.
  EXPECT_EQ(InParent(status).top, s0.top + 252);
  // Two Collapses undo both Expands, bringing every rectangle back to its start.
  dlg.Collapse();
  dlg.Collapse();
  EXPECT_EQ(InParent(status), s0);
  EXPECT_EQ(InParent(help), h0);
  CRect w2;
  dlg.GetWindowRect(&w2);
  EXPECT_EQ(w2, w0);

  dlg.SetCaptionText("Airminder");
  EXPECT_EQ(ui.Text(dlg), "Airminder");
  dlg.DestroyWindow();
  // Cleared so later tests don't load resources from this registration's instance.
  AfxSetResourceHandle(nullptr);
}

TEST_F(SkinDialogTest, ZeroHeightRepaintsOnlyAndAChildPageKeepsItsPlaceInItsParent) {
  Register(kTemplate);
  AfxSetResourceHandle(inst);
  CHelpDlg main(500);
  ASSERT_TRUE(main.Create(500));
  main.ShowWindow(SW_SHOW);
  CHelpDlg page(501, &main);
  // The page is a child of main, so InParent reports it in main's client area, starting from the
  // (7, 9) set next.
  ASSERT_TRUE(page.Create(501, &main));
  page.SetWindowPos(nullptr, 7, 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  page.ShowWindow(SW_SHOW);
  // Pending paints are handled first so the update region is empty; the GetUpdateRect check after
  // Expand then shows only the repaint Expand caused.
  ui.PumpUntilIdle();

  const CRect p0 = InParent(page);
  page.Expand();  // height 0: nothing moves, but the page is repainted
  EXPECT_EQ(InParent(page), p0);
  EXPECT_TRUE(GetUpdateRect(page, nullptr, FALSE));
  ui.PumpUntilIdle();

  page.SetCollapseHeight(20);
  page.Expand();  // no registered controls: only the page's own height changes
  EXPECT_EQ(InParent(page), CRect(p0.left, p0.top, p0.right, p0.bottom + 20));
  page.DestroyWindow();
  main.DestroyWindow();
  AfxSetResourceHandle(nullptr);
}

TEST(OffscreenDCTest, DrawsOffscreenUntilDestroyedAndStraightOntoAPrinter) {
  CDC target;
  ASSERT_TRUE(target.CreateCompatibleDC(nullptr));
  CBitmap page;
  ASSERT_TRUE(page.CreateBitmap(40, 30, 1, 32, nullptr));
  HGDIOBJ old = target.SelectObject((HGDIOBJ)page.m_hObject);
  target.FillSolidRect(0, 0, 40, 30, RGB(255, 255, 255));
  // This clip box, (10, 5)-(30, 25), is the area the off-screen context reports as its target
  // clip.
  target.IntersectClipRect(10, 5, 30, 25);
  {
    COffscreenDC off(&target);
    EXPECT_TRUE(off.IsOffscreen());
    EXPECT_EQ(off.GetTargetClip(), CRect(10, 5, 30, 25));
    // Fills pixels 12..15 by 6..9. The target still shows white until the off-screen context is
    // destroyed.
    off.FillSolidRect(12, 6, 4, 4, RGB(200, 0, 0));  // target coordinates
    EXPECT_EQ(target.GetPixel(12, 6), RGB(255, 255, 255));
  }
  // On destruction the buffer is copied onto the target; (15, 9) is the last pixel of the 4×4
  // fill.
  EXPECT_EQ(target.GetPixel(12, 6), RGB(200, 0, 0));
  EXPECT_EQ(target.GetPixel(15, 9), RGB(200, 0, 0));
  EXPECT_EQ(target.GetPixel(16, 10), RGB(0, 0, 0));  // the rest of the clip box: the fresh bitmap
  target.SelectClipRgn(nullptr);
  EXPECT_EQ(target.GetPixel(5, 5), RGB(255, 255, 255));  // outside the clip box: untouched
  target.SelectObject(old);
  target.DeleteDC();

  CDC printer;
  // For a printer the wrapper draws straight onto the printer's own handle, with no buffer.
  printer.Attach(sim::GdiCreatePrinterDC(20, 20));
  {
    COffscreenDC off(&printer);
    EXPECT_FALSE(off.IsOffscreen());
    EXPECT_EQ(off.m_hDC, printer.m_hDC);
    off.FillSolidRect(1, 1, 2, 2, RGB(0, 0, 255));
    EXPECT_EQ(printer.GetPixel(1, 1), RGB(0, 0, 255));  // at once, not at the end
  }
  EXPECT_NE(printer.m_hDC, nullptr);  // the shared handle stays the printer's
  printer.DeleteDC();
}

}  // namespace
