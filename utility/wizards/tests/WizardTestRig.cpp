// The wizards' test rig (see WizardTestRig.h).
#include "utility/wizards/tests/WizardTestRig.h"

#include "platform/ui/gdi_sim.h"
#include "utility/res/UtilityResources.h"

namespace wiztest {
namespace {

constexpr int kSurveyListId = 1220;
constexpr UINT_PTR kScanDoneTimer = 1;

LRESULT CALLBACK SurveyParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_TIMER && w == kScanDoneTimer) {
    KillTimer(h, kScanDoneTimer);
    EnableWindow(GetDlgItem(h, kSurveyListId), TRUE);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

}  // namespace

CTestWizardHost::CTestWizardHost() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = SurveyParentProc;
  wc.lpszClassName = "WizTestSurvey";
  RegisterClassA(&wc);
  m_surveyParent =
      CreateWindowExA(0, "WizTestSurvey", "", WS_POPUP, 0, 0, 400, 200, nullptr, nullptr, nullptr, nullptr);
  m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 200), CWnd::FromHandle(m_surveyParent),
                kSurveyListId);
  const char* columns[] = {"SSID", "BSSID", "Channel", "Security", "Signal", "Rate", "Mode"};
  for (int i = 0; i < 7; ++i) m_list.InsertColumn(i, columns[i], LVCFMT_LEFT, 50);
}

CTestWizardHost::~CTestWizardHost() {
  m_list.DestroyWindow();
  if (m_surveyParent) DestroyWindow(m_surveyParent);
}

void CTestWizardHost::AddRow(const char* ssid, const char* security, const char* signal, const char* mode) {
  int row = m_list.InsertItem(m_list.GetItemCount(), ssid);
  m_list.SetItemText(row, 3, security);
  m_list.SetItemText(row, 4, signal);
  m_list.SetItemText(row, 6, mode);
}

void CTestWizardHost::ExitUtility() {
  ++exits;
  if (onExit) onExit();
  if (endOnExit && endOnExit->m_hWnd) endOnExit->EndDialog(0);
}

void CTestWizardHost::StartSurvey() {
  ++surveys;
  m_list.EnableWindow(FALSE);
  SetTimer(m_surveyParent, kScanDoneTimer, scanMs, nullptr);
}

void WizardRig::SetUpMachine(int osKind) {
  if (osKind == 1)
    ASSERT_TRUE(SetTestWindows(1, 4, 90));
  else if (osKind == 2)
    ASSERT_TRUE(SetTestWindows(2, 5, 0));
  else
    ASSERT_TRUE(SetTestWindows(2, 5, 1));
  sim::UiResourceSet set;
  FillUtilityResources(&set);
  sim::UiResourceSet standIns;
  std::string error;
  ASSERT_TRUE(sim::UiParseResources(StandInTemplates(), ".", &standIns, &error)) << error;
  for (auto& d : standIns.dialogs) set.dialogs[d.first] = d.second;
  for (auto& s : standIns.strings) set.strings.insert(s);
  sim::UiRegisterResources((HINSTANCE)0x710000, set);
  std::string text = std::string("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\") + kDriverKey + "]\n\"DriverDesc\"=\"KR740D\"\n";
  ASSERT_TRUE(sim::RegImportText(text, &error)) << error;
  ui = std::make_unique<sim::CUiHarness>();
  manager = std::make_unique<CAdapterManager>();
  host = std::make_unique<CTestWizardHost>();
  host->manager = manager.get();
  SetWizardHost(host.get());
  sim::UiClearMessageBoxes();
}

void WizardRig::TearDown() {
  SetWizardHost(nullptr);
  host.reset();
  manager.reset();
  ui.reset();
}

std::string WizardRig::ExportDriverKey() {
  std::string out;
  sim::RegExportText(std::string("HKLM\\") + kDriverKey, &out);
  return out;
}

void WizardRig::AddStoredProfile(const char* name) {
  _TAG_PROPERTY p;
  manager->InitDefaultProfile(&p, 1);
  lstrcpynA(p.Head.szProfileName, name, sizeof(p.Head.szProfileName));
  lstrcpynA(p.Head.szESSID, "StoredNet", sizeof(p.Head.szESSID));
  manager->PutProfile(p, TRUE);
}

std::vector<std::string> WizardRig::MessageTexts() {
  std::vector<std::string> texts;
  for (auto& b : sim::UiMessageBoxes()) texts.push_back(b.text);
  return texts;
}

void WizardRig::Snapshot(HWND hwnd, const std::string& name) {
  ui->Snapshot(hwnd, std::string(WD_BINARY_DIR) + "/" + name + ".png");
}

}  // namespace wiztest
