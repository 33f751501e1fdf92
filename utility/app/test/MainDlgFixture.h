// For the utility's tests: the main dialog started headless on a private machine that the
// built simhost seeds (one KR740D adapter, its networks), driven through the harness and
// the real queue on the virtual clock.
//
//   class MyTest : public wdtest::CMainDlgFixture {};
//   TEST_F(MyTest, Something) {
//     Start();                                   // as "wavedesk" with no command line
//     HWND main = Main();
//     ui.Click(ui.Control(main, 1017));
//   }
//
// Before Start a test may change the machine (Simhost("device unplug 0007"), SetDriverValue,
// InstallBundle, admin off). The "DomainSelected" value is seeded, so no first run is due
// unless a test removes it. Start makes the application object (not its InitInstance),
// registers the program's resources, constructs the dialog (which opens the adapter) and
// creates it hidden, then pumps; timers run as the test advances the virtual clock.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/clock.h"
#include "platform/machine/machine.h"
#include "platform/os/paths.h"
#include "platform/registry/registry.h"
#include "platform/ui/shell/shellapi.h"
#include "platform/ui/test/harness.h"
#include "tests/support/seeded_machine.h"
#include "tests/support/shell.h"
#include "tests/support/simhost_run.h"
#include "tests/support/wait.h"
#include "utility/app/MainDlg.h"
#include "utility/app/UtilityApp.h"
#include "utility/app/test/ModalScript.h"
#include "utility/res/UtilityResources.h"

namespace wdtest {

// The program's module handle in tests, as in the program.
inline HINSTANCE TestInstance() { return reinterpret_cast<HINSTANCE>(0x00400000); }

// Installs a WH_MSGFILTER hook that hands messages to the application object, as the
// program's entry does, so accelerators reach the main dialog through the real queue.
class CScopedAppFilter {
 public:
  explicit CScopedAppFilter(CWinApp* app) {
    s_app = app;
    m_hook = SetWindowsHookExA(WH_MSGFILTER, Hook, nullptr, GetCurrentThreadId());
  }
  ~CScopedAppFilter() {
    UnhookWindowsHookEx(m_hook);
    s_app = nullptr;
  }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM w, LPARAM l) {
    if (code >= 0 && s_app && s_app->ProcessMessageFilter(code, (LPMSG)l)) return 1;
    return CallNextHookEx(nullptr, code, w, l);
  }
  static inline CWinApp* s_app = nullptr;
  HHOOK m_hook = nullptr;
};

class CMainDlgFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SeedForUtility(m_root)) << "simhost init on " << m_root;
    sim::SetMachineRoot(m_root);
    sim::UiResourceSet set;
    FillUtilityResources(&set);
    sim::UiRegisterResources(TestInstance(), set);
    sim::UiTrayClearLog();
  }
  void TearDown() override {
    Stop();
    sim::SetMachineRoot(m_machine.Root());
  }

  // simhost's exit status for the words (quoted where they need it) on this machine.
  int Simhost(const std::string& words) const { return wdtest::Simhost(m_root, words); }
  // As if the user had ticked "Don't show this message again" in an earlier run: no notice
  // comes over the window when a network reaches the Internet, at a moment no test can know
  // (the check and the strip's text go on).
  void TurnOffInternetNotice() const {
    ASSERT_EQ(
        0, Simhost("reg set " + ShellQuote(std::string(kSeededDriverKey) + "\\Profile") + " ShowConnectDlg REG_SZ 0"));
  }
  // The machine's program folder (host path), where the bundle and the help texts go.
  std::string ProgramFolder() const { return m_root + "/c/Program Files/KORVANE/Wavedesk"; }
  // Copies the built English bundle (or a text of the test's own) beside the program.
  void InstallBundle(const std::string& text = "") {
    std::filesystem::create_directories(ProgramFolder());
    std::string to = ProgramFolder() + "/" + kResourceBundleName;
    if (text.empty()) {
      std::filesystem::copy_file(BinaryPath(kResourceBundleName), to,
                                 std::filesystem::copy_options::overwrite_existing);
    } else {
      FILE* f = fopen(to.c_str(), "w");
      ASSERT_NE(f, nullptr);
      fputs(text.c_str(), f);
      fclose(f);
    }
  }
  void InstallHelpFiles() {
    std::filesystem::create_directories(ProgramFolder());
    for (const char* name : {"Settings.rtf", "Networks.rtf", "Statistics.rtf", "About.rtf"})
      std::filesystem::copy_file(BinaryPath(name), ProgramFolder() + "/" + name,
                                 std::filesystem::copy_options::overwrite_existing);
  }

  // Starts the utility as the program's InitInstance does from step 7 on, with the command
  // line word ("", "-HIDE", "ConnectWizard"), and pumps until idle.
  void Start(const char* commandLine = "") {
    Construct(commandLine);
    Create();
  }
  // Start's two halves: the dialog constructed (the adapter manager has opened the adapter),
  // then its window created (OnInitDialog) and pumped. A test may change the machine between
  // them, after the adapter's own opens.
  void Construct(const char* commandLine = "") {
    app = std::make_unique<CUtilityApp>();
    app->m_hInstance = TestInstance();
    app->m_lpCmdLine = commandLine;
    filter = std::make_unique<CScopedAppFilter>(app.get());
    std::string bundlePath;
    if (sim::MapWindowsPath((const char*)CUtilityApp::ResourceBundlePath(), &bundlePath))
      bundle = sim::UiLoadResourceModule(bundlePath);
    if (bundle) AfxSetResourceHandle(bundle);
    app->LoadAcceleratorTable();
    app->InitUiFont();
    g_bStartHidden = IsCommandWord(commandLine, "-HIDE");
    dlg = std::make_unique<CMainDlg>();
    dlg->m_bStartWithWizard = IsCommandWord(commandLine, "ConnectWizard");
    app->m_pMainWnd = dlg.get();
  }
  void Create() {
    ASSERT_TRUE(dlg->CreateHidden());
    ui.PumpUntilIdle();
  }
  // The step of a wait for what other threads deliver: this thread's messages pumped.
  auto Pumping() {
    return [this] { ui.PumpUntilIdle(); };
  }
  void Stop() {
    if (dlg && dlg->m_hWnd) {
      dlg->DeleteTrayIcon();
      dlg->DestroyWindow();
    }
    dlg.reset();
    filter.reset();
    if (app) app->m_pMainWnd = nullptr;
    app.reset();
    if (bundle) {
      AfxSetResourceHandle(nullptr);
      sim::UiFreeResourceModule(bundle);
      bundle = nullptr;
    }
  }
  // Windows' wireless service manages the adapter (bit 0x8000 of its interface's
  // "ControlFlags"), or the utility does; WZCSVC runs on the seeded machine.
  void SetWindowsManages(bool on) {
    std::string key = std::string("SOFTWARE\\Microsoft\\WZCSVC\\Parameters\\Interfaces\\") + kSeededId;
    HKEY h = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr));
    DWORD flags = on ? 0x8000 : 0;
    RegSetValueExA(h, "ControlFlags", 0, REG_DWORD, (const BYTE*)&flags, sizeof flags);
    RegCloseKey(h);
  }
  // The interface's "ControlFlags" (0xFFFFFFFF when it cannot be read).
  DWORD WindowsControlFlags() const {
    std::string key = std::string("SOFTWARE\\Microsoft\\WZCSVC\\Parameters\\Interfaces\\") + kSeededId;
    HKEY h = nullptr;
    DWORD flags = 0xFFFFFFFF, size = sizeof flags;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return flags;
    if (RegQueryValueExA(h, "ControlFlags", nullptr, nullptr, (BYTE*)&flags, &size) != ERROR_SUCCESS)
      flags = 0xFFFFFFFF;
    RegCloseKey(h);
    return flags;
  }
  // Whether the main dialog has the timer set, and its period.
  bool MainTimer(UINT_PTR id, UINT* period = nullptr) const {
    for (const sim::UiTimerState& t : ui.Timers(Main()))
      if (t.id == id) {
        if (period) *period = t.periodMs;
        return true;
      }
    return false;
  }
  HWND Main() const { return dlg ? dlg->m_hWnd : nullptr; }
  // The tray icons of this dialog (the tray host outlives the windows of earlier tests).
  std::vector<sim::UiTrayIcon> TrayIcons() const {
    std::vector<sim::UiTrayIcon> mine;
    for (const sim::UiTrayIcon& icon : sim::UiTrayIcons())
      if (icon.hwnd && icon.hwnd == Main()) mine.push_back(icon);
    return mine;
  }
  // A control of the main dialog or of one of its pages.
  HWND Control(int id) const { return ui.Control(Main(), id); }
  // Writes a PNG of the main window into the build tree (tests/<name>.png) for a person.
  void Snapshot(const std::string& name) const {
    ui.Snapshot(Main(), std::string(WD_BINARY_DIR) + "/tests/" + name + ".png");
  }

  sim::CScopedTestMachine m_machine;
  std::string m_root = m_machine.Root() + "/m";
  CScopedVirtualClock clock;
  sim::CUiHarness ui;
  std::unique_ptr<CUtilityApp> app;
  std::unique_ptr<CScopedAppFilter> filter;
  std::unique_ptr<CMainDlg> dlg;
  HINSTANCE bundle = nullptr;
};

}  // namespace wdtest
