// The small dialogs and the animated modal run, driven through the real queue: the notice's
// lines by security kind, which dialogs Escape closes, how the animated run shows and ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/sync.h"
#include "platform/machine/machine.h"
#include "platform/ui/controls/commctrl.h"
#include "platform/ui/input.h"
#include "platform/ui/test/harness.h"
#include "utility/pages/AnimatedDialog.h"
#include "utility/pages/DisagreeWarningDlg.h"
#include "utility/pages/PleaseWaitDlg.h"
#include "utility/pages/SaveChangesDlg.h"
#include "utility/pages/SecurityNoticeDlg.h"

void SmallDialogsResources(sim::UiResourceSet* out);

namespace {

struct AnimateCall {
  HWND hwnd;
  DWORD time, flags;
};
std::vector<AnimateCall> g_animations;
void RecordAnimation(HWND hwnd, DWORD time, DWORD flags) { g_animations.push_back({hwnd, time, flags}); }

// Runs `act` once, from inside a modal loop, as soon as a visible dialog of the template
// exists (a thread timer polls for it).
std::function<void(HWND)> g_act;
int g_actTemplate = 0;
void CALLBACK ActWhenShown(HWND, UINT, UINT_PTR timer, DWORD) {
  sim::CUiHarness probe;
  HWND dlg = probe.FindDialog(g_actTemplate);
  // Shown and holding the keyboard: what a user sees before pressing a key.
  if (!dlg || !IsWindowVisible(dlg) || !g_act) return;
  HWND focus = GetFocus();
  if (!focus || (focus != dlg && !IsChild(dlg, focus))) return;
  auto act = g_act;
  g_act = nullptr;
  KillTimer(nullptr, timer);
  act(dlg);
}
INT_PTR RunModal(CDialog& dialog, int templateId, std::function<void(HWND)> act) {
  g_act = std::move(act);
  g_actTemplate = templateId;
  SetTimer(nullptr, 0, 5, ActWhenShown);
  return dialog.DoModal();
}
void PressKey(UINT vk) {
  sim::UiInjectKey(vk, true);
  sim::UiInjectKey(vk, false);
}

class SmallDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::UiRegisterControls();
    sim::UiResourceSet set;
    SmallDialogsResources(&set);
    sim::UiRegisterResources((HINSTANCE)0x520000, set);
    g_animations.clear();
    SetAnimateTrace(RecordAnimation);
  }
  void TearDown() override { SetAnimateTrace(nullptr); }
  sim::CScopedTestMachine machine;
  sim::CUiHarness ui;
};

TEST_F(SmallDialogsTest, SecurityNoticeLinesByKind) {
  struct Case {
    int kind;
    const char* lines[3];
  } cases[] = {
      {1,
       {"WEP security has been detected on this", "network.You will be prompted for the",
        "required passphrase or Hex key."}},
      {3,
       {"WPA-PSK security has been detected", "on this network. You will be prompted", "for the required passphrase."}},
      {7,
       {"WPA2-PSK security has been detected", "on this network. You will be prompted",
        "for the required passphrase."}},
      {4, {"", "", ""}},
      {6, {"", "", ""}},
      {0, {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CSecurityNoticeDlg notice(nullptr, c.kind);
    std::vector<std::string> seen;
    bool stillOpenAfterEscape = false;
    INT_PTR result = RunModal(notice, IDD_SECURITY_NOTICE, [&](HWND dlg) {
      for (int id = 1222; id <= 1224; ++id) seen.push_back(ui.Text(ui.Control(dlg, id)));
      // Escape does nothing here; only OK closes the notice.
      PressKey(VK_ESCAPE);
      ui.PumpUntilIdle();
      stillOpenAfterEscape = IsWindowVisible(dlg) != 0;
      ui.Click(ui.Control(dlg, IDOK));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(stillOpenAfterEscape);
    ASSERT_EQ(seen.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(seen[(size_t)i], c.lines[i]);
  }
}

TEST_F(SmallDialogsTest, EscapeOnThePromptsMeansTheSecondButton) {
  CSaveChangesDlg save(nullptr);
  std::string texts;
  EXPECT_EQ(RunModal(save, IDD_SAVE_CHANGES,
                     [&](HWND dlg) {
                       texts = ui.Text(ui.Control(dlg, IDOK)) + "/" + ui.Text(ui.Control(dlg, IDCANCEL));
                       PressKey(VK_ESCAPE);
                     }),
            IDCANCEL);
  EXPECT_EQ(texts, "Save/Cancel changes");
  CSaveChangesDlg saveAgain(nullptr);
  EXPECT_EQ(RunModal(saveAgain, IDD_SAVE_CHANGES, [&](HWND dlg) { PressKey(VK_RETURN); }), IDOK);
  CDisagreeWarningDlg warning(nullptr);
  EXPECT_EQ(RunModal(warning, IDD_DISAGREE_WARNING, [&](HWND dlg) { ui.Click(ui.Control(dlg, IDOK)); }), IDOK);
}

// A dialog of the animated run with the Ad Hoc dialog's fade on its buttons.
class CFadingDialog : public CAnimatedDialog {
 public:
  CFadingDialog() : CAnimatedDialog(IDD_SAVE_CHANGES, nullptr) {}
  void OnOK() override { FadeOutAndEnd(IDOK); }
  void OnCancel() override { FadeOutAndEnd(IDCANCEL); }
};

TEST_F(SmallDialogsTest, AnimatedRunShowsOnFirstIdleAndFadesOnClose) {
  CFadingDialog dlg;
  HWND window = nullptr;
  bool visible = false;
  EXPECT_EQ(RunModal(dlg, IDD_SAVE_CHANGES,
                     [&](HWND h) {
                       window = h;
                       visible = IsWindowVisible(h) != 0;
                       ui.Click(ui.Control(h, IDCANCEL));
                     }),
            IDCANCEL);
  EXPECT_TRUE(visible);
  EXPECT_EQ(dlg.ShownBy(), CAnimatedDialog::SHOWN_ANIMATED);
  ASSERT_EQ(g_animations.size(), 2u);
  EXPECT_EQ(g_animations[0].hwnd, window);
  EXPECT_EQ(g_animations[0].time, 200u);
  EXPECT_EQ(g_animations[0].flags, (DWORD)AW_CENTER);
  EXPECT_EQ(g_animations[1].time, 200u);
  EXPECT_EQ(g_animations[1].flags, (DWORD)(AW_BLEND | AW_HIDE));
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(SmallDialogsTest, AnimatedRunShowsAtOnceForASystemTimerOrKey) {
  for (UINT early : {(UINT)WM_SYSTIMER, (UINT)WM_SYSKEYDOWN}) {
    SCOPED_TRACE(early);
    g_animations.clear();
    CFadingDialog dlg;
    // Waiting before the loop first goes idle (the peek makes sure the thread has its queue).
    MSG peek;
    PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE);
    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), early, 0, 0));
    EXPECT_EQ(RunModal(dlg, IDD_SAVE_CHANGES, [&](HWND h) { ui.Click(ui.Control(h, IDOK)); }), IDOK);
    EXPECT_EQ(dlg.ShownBy(), CAnimatedDialog::SHOWN_AT_ONCE);
    ASSERT_EQ(g_animations.size(), 1u);  // only the fade out
    EXPECT_EQ(g_animations[0].flags, (DWORD)(AW_BLEND | AW_HIDE));
  }
}

TEST_F(SmallDialogsTest, OwnerIsDisabledDuringTheRunAndActiveAfter) {
  HWND owner = CreateWindowExA(0, "Static", "owner", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, nullptr, nullptr, nullptr,
                               nullptr);
  CWnd ownerWnd;
  ownerWnd.Attach(owner);
  class COwned : public CAnimatedDialog {
   public:
    explicit COwned(CWnd* parent) : CAnimatedDialog(IDD_DISAGREE_WARNING, parent) {}
  } dlg(&ownerWnd);
  bool ownerEnabledDuring = true;
  RunModal(dlg, IDD_DISAGREE_WARNING, [&](HWND h) {
    ownerEnabledDuring = IsWindowEnabled(owner) != 0;
    ui.Click(ui.Control(h, IDCANCEL));
  });
  EXPECT_FALSE(ownerEnabledDuring);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  ownerWnd.Detach();
  DestroyWindow(owner);
}

TEST_F(SmallDialogsTest, PleaseWaitPopupPaintsWhiteOnItsColourAndSnapshots) {
  HWND owner =
      CreateWindowExA(0, "Static", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  CWnd ownerWnd;
  ownerWnd.Attach(owner);
  CPleaseWaitDlg wait(&ownerWnd);
  wait.ShowPopup();
  ui.PumpUntilIdle();
  HWND popup = ui.FindDialog(IDD_PLEASE_WAIT);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(ui.Text(ui.Control(popup, 1182)), "Please wait...");
  EXPECT_EQ(ui.Text(ui.Control(popup, 1183)), "This could take up to 15 seconds.");
  EXPECT_EQ(ui.Pixel(popup, 2, 2) & 0xFFFFFF, kPopupBackground & 0xFFFFFF);
  // The labels answer their colour request with the popup's brush.
  EXPECT_EQ(ui.Pixel(ui.Control(popup, 1183), 1, 1) & 0xFFFFFF, kPopupBackground & 0xFFFFFF);
  // Their text is white on it.
  HWND label = ui.Control(popup, 1183);
  RECT r;
  GetClientRect(label, &r);
  int white = 0;
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) white += (ui.Pixel(label, x, y) & 0xFFFFFF) == 0xFFFFFF;
  EXPECT_GT(white, 20);
  EXPECT_TRUE(ui.Snapshot(popup, std::string(WD_BINARY_DIR) + "/please-wait.png"));
  wait.HidePopup();
  EXPECT_FALSE(IsWindowVisible(popup));
  wait.DestroyWindow();
  ownerWnd.Detach();
  DestroyWindow(owner);
}

TEST_F(SmallDialogsTest, NoticeSnapshot) {
  CSecurityNoticeDlg notice(nullptr, 7);
  RunModal(notice, IDD_SECURITY_NOTICE, [&](HWND dlg) {
    ui.PumpUntilIdle();
    EXPECT_TRUE(ui.Snapshot(dlg, std::string(WD_BINARY_DIR) + "/security-notice.png"));
    ui.Click(ui.Control(dlg, IDOK));
  });
}

}  // namespace
