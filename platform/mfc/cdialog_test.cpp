// CDialog over the dialog manager and CWinApp's message filter: a modal dialog from a
// template whose keys pass the application's accelerator filter.
#include <gtest/gtest.h>

#include "platform/base/clock.h"
#include "platform/machine/machine.h"
#include "platform/mfc/cdialog.h"
#include "platform/ui/gdi_sim.h"
#include "platform/ui/input.h"

namespace {

// Events the dialog records in order, compared in full at the end of the test.
std::vector<std::string> g_events;

// Template 102 lacks WS_VISIBLE, so a window created from it starts hidden. Accelerator table 230
// maps Alt+N to command 32777.
const char kTemplates[] = R"(
DIALOG 102 0 0 120 60
  STYLE WS_POPUP | WS_CAPTION | DS_MODALFRAME
  CAPTION "Main"
  FONT 8 "Arial"
  CONTROL 1017 "static" "Label" 5 5 100 10 SS_LEFT
END
ACCELERATORS 230
  "N" 32777 VIRTKEY ALT
END
)";

class CTestDlg : public CDialog {
 public:
  // No parent is given, and the main window is this dialog itself, so RunModal finds no owner to
  // disable.
  CTestDlg() : CDialog(102) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // Records visible=0 because OnInitDialog runs during creation, while the window is still
    // hidden.
    g_events.push_back(std::string("init visible=") + (IsWindowVisible() ? "1" : "0"));
    // The timer fires from inside the modal loop, which is expected only after the idle show has
    // made the window visible.
    SetTimer(1, 100, nullptr);
    return TRUE;
  }
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    // HIWORD 1 marks a WM_COMMAND that came from an accelerator; its id becomes the modal result.
    if (HIWORD(w) == 1) {
      g_events.push_back("accelerator " + std::to_string(LOWORD(w)));
      EndDialog(LOWORD(w));
      return TRUE;
    }
    return CDialog::OnCommand(w, l);
  }
  // Injects Alt+N, which the test expects to reach the application's ProcessMessageFilter while
  // the dialog is handling keys.
  void OnTimer(UINT_PTR id) {
    KillTimer(id);
    g_events.push_back(std::string("timer visible=") + (IsWindowVisible() ? "1" : "0"));
    sim::UiInjectKey(VK_MENU, true);
    sim::UiInjectKey('N', true);
    sim::UiInjectKey('N', false);
    sim::UiInjectKey(VK_MENU, false);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
  ON_WM_TIMER()
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
 public:
  HACCEL accel = nullptr;
  INT_PTR result = 0;
  BOOL InitInstance() override {
    accel = LoadAcceleratorsA(m_hInstance, MAKEINTRESOURCE(230));
    CTestDlg dlg;
    // The main window gives ProcessMessageFilter a target for TranslateAccelerator; it is cleared
    // before the dialog object goes out of scope.
    m_pMainWnd = &dlg;
    result = dlg.DoModal();
    m_pMainWnd = nullptr;
    // FALSE sends AfxWinMain to ExitInstance and never to Run.
    return FALSE;
  }
  BOOL ProcessMessageFilter(int code, LPMSG msg) override {
    // TranslateAcceleratorA turns the key into a WM_COMMAND for the dialog, and TRUE consumes the
    // key.
    if (accel && m_pMainWnd && TranslateAcceleratorA(m_pMainWnd->m_hWnd, accel, msg)) return TRUE;
    return CWinApp::ProcessMessageFilter(code, msg);
  }
};

TEST(CDialogTest, ModalDialogShowsOnIdleAndAcceleratorsPassTheAppFilter) {
  sim::CScopedTestMachine machine;
  CScopedVirtualClock clock;
  sim::UiResourceSet set;
  std::string err;
  ASSERT_TRUE(sim::UiParseResources(kTemplates, ".", &set, &err)) << err;
  HINSTANCE inst = (HINSTANCE)0x600000;
  // The resources are registered under the instance that AfxWinMain stores, so
  // LoadAcceleratorsA(m_hInstance) finds table 230.
  sim::UiRegisterResources(inst, set);
  CTestApp app;
  char name[] = "utility";
  char* argv[] = {name};
  // argv holds only the program name, so the command line is empty.
  AfxWinMain(inst, 1, argv);
  EXPECT_EQ(app.result, 32777);
  EXPECT_EQ(g_events, (std::vector<std::string>{"init visible=0", "timer visible=1", "accelerator 32777"}));
}

}  // namespace

namespace {

TEST(CDcTest, Draw3dRectFillSolidRectAndThePrinterFlag) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap bmp;
  ASSERT_TRUE(bmp.CreateBitmap(4, 4, 1, 32, nullptr));
  CBitmap* old = dc.SelectObject(&bmp);
  dc.FillSolidRect(0, 0, 4, 4, RGB(9, 9, 9));
  // Draw3dRect draws a one-pixel frame over the fill: the first colour on the top and left edges,
  // the second on the bottom and right. The top-right corner (3,0) takes the second colour, and
  // the interior keeps the fill.
  dc.Draw3dRect(0, 0, 4, 4, RGB(255, 255, 255), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(0, 3), RGB(0, 0, 0));  // the bottom row takes the second colour
  EXPECT_EQ(dc.GetPixel(3, 0), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(1, 1), RGB(9, 9, 9));
  EXPECT_FALSE(dc.IsPrinting());
  dc.SelectObject(old);
  CDC printer;
  // The printer device context from the simulation is the one expected to report IsPrinting.
  printer.Attach(sim::GdiCreatePrinterDC(8, 8));
  EXPECT_TRUE(printer.IsPrinting());
  printer.DeleteDC();
}

}  // namespace
