// The Wavedesk program: its resources, a presenter (a real X window when there is a
// display, else headless), and the application object's one run.
#include <cstdio>
#include <string>

#include "platform/machine/machine.h"
#include "platform/mfc/cdialog.h"
#include "platform/ui/resources.h"
#include "utility/app/UtilityApp.h"
#include "utility/res/UtilityResources.h"
#include "platform/ui/x11/x11.h"

namespace {
CUtilityApp theApp;
// The program's own module handle, as a 32-bit program's image base.
HINSTANCE const kProgramInstance = reinterpret_cast<HINSTANCE>(0x00400000);

// The boxes the program shows on a damaged machine name no cause: the line the other
// programs print says what it is and how to mend it.
void ReportADamagedMachine() {
  std::string why;
  if (sim::MachineExists() && !sim::MachineCheckIntegrity(&why))
    fprintf(stderr, "wavedesk: %s\n", sim::MachineDamagedLine(why).c_str());
}
}  // namespace

int main(int argc, char** argv) {
  ReportADamagedMachine();
  RegisterUtilityResources(kProgramInstance);
  sim::UiStartDefaultPresenter();
  return AfxWinMain(kProgramInstance, argc, argv);
}
