// The Settings page inside the started utility (the main dialog's fixture) with the few
// moves its tests repeat: the page and its controls, a combo choice as the user makes it,
// typed text, scripted answers to message boxes and simhost's printed output.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/input.h"
#include "utility/app/test/MainDlgFixture.h"
#include "utility/pages/SettingsPage.h"

namespace wdtest {

class CSettingsPageFixture : public CMainDlgFixture {
 protected:
  // Starts the utility and waits until its window shows the Settings tab.
  void StartOnSettings() {
    Start();
    ui.Advance(20);
    ASSERT_NE(Page(), nullptr);
    ASSERT_TRUE(ui.Visible(PageWnd()));
  }
  CSettingsPage* Page() const { return dlg ? dlg->m_pSettingsPage : nullptr; }
  HWND PageWnd() const { return Page() ? Page()->m_hWnd : nullptr; }
  HWND Item(int id) const { return GetDlgItem(PageWnd(), id); }
  bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != 0; }
  std::string Text(int id) const { return ui.Text(Item(id)); }

  // Chooses an item of a page's (or a dialog's) combo as a click in its list does.
  void Choose(HWND dialog, int id, int index) {
    HWND combo = GetDlgItem(dialog, id);
    SendMessageA(combo, CB_SETCURSEL, (WPARAM)index, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)combo);
    ui.PumpUntilIdle();
  }
  void ChooseText(HWND dialog, int id, const char* text) {
    int at = (int)SendMessageA(GetDlgItem(dialog, id), CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
    ASSERT_GE(at, 0) << text;
    Choose(dialog, id, at);
  }
  // Types into a control as a user does: focus, select all, the key strokes.
  void TypeInto(int id, const std::string& text, bool replace = true) {
    HWND h = Item(id);
    char cls[32] = {};
    GetClassNameA(h, cls, sizeof(cls));
    if (std::string(cls) == "ComboBox") {
      COMBOBOXINFO info{};
      info.cbSize = sizeof(info);
      GetComboBoxInfo(h, &info);
      if (info.hwndItem) h = info.hwndItem;
    }
    SetFocus(h);
    ui.PumpUntilIdle();
    if (replace) {
      SendMessageA(h, EM_SETSEL, 0, -1);
      ui.Key(VK_DELETE);
    }
    ui.Type(text);
  }
  // A button's own click (BM_CLICK): what a mouse click or its mnemonic does to it.
  void ClickItem(int id) {
    SendMessageA(Item(id), BM_CLICK, 0, 0);
    ui.PumpUntilIdle();
  }
  // Answers every message box with `answer` (recorded as usual) until reset.
  void AnswerBoxes(int answer) {
    sim::UiSetMessageBoxResponder([answer](const sim::UiMessageBoxRecord&) { return answer; });
  }
  void AnswerBoxesByDefault() {
    sim::UiSetMessageBoxResponder(
        [](const sim::UiMessageBoxRecord& b) { return sim::UiDefaultMessageBoxAnswer(b.type); });
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (auto& b : ui.MessageBoxes()) out.push_back(b.text);
    return out;
  }
  // Runs `act` once with the modal dialog that owner's window is waiting on, when that
  // dialog's loop first goes idle (the modal loop tells its parent with WM_ENTERIDLE). The
  // virtual clock stands still inside a modal loop, so this is how a test answers one.
  void OnIdleOf(HWND owner, std::function<void(HWND dialog)> act) {
    s_act = std::move(act);
    s_owner = owner;
    s_previous = (WNDPROC)SetWindowLongPtrA(owner, GWLP_WNDPROC, (LONG_PTR)&IdleProc);
  }
  static LRESULT CALLBACK IdleProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    WNDPROC previous = s_previous;
    if (m == WM_ENTERIDLE && s_act) {
      auto act = std::move(s_act);
      s_act = nullptr;
      SetWindowLongPtrA(s_owner, GWLP_WNDPROC, (LONG_PTR)previous);
      act((HWND)l);
      return 0;
    }
    return CallWindowProcA(previous, h, m, w, l);
  }
  static inline std::function<void(HWND)> s_act;
  static inline HWND s_owner = nullptr;
  static inline WNDPROC s_previous = nullptr;

  // simhost's standard output for the words on this machine.
  std::string SimhostOutput(const std::string& words) const { return wdtest::SimhostOutput(m_root, words); }
  std::string ProfileKey(const std::string& name = "") const {
    return std::string(kSeededDriverKey) + "\\Profile" + (name.empty() ? "" : "\\" + name);
  }
  // A record as the page would be handed one (the manager's default with a name).
  _TAG_PROPERTY DefaultRecord(const char* name) const {
    _TAG_PROPERTY p;
    g_pAdapterManager->InitDefaultProfile(&p, Page()->GetBandType());
    memset(p.Head.szProfileName, 0, sizeof(p.Head.szProfileName));
    strncpy(p.Head.szProfileName, name, sizeof(p.Head.szProfileName) - 1);
    return p;
  }
};

}  // namespace wdtest
