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
void SayTheMachineIsDamaged(const std::string& why) {
  fprintf(stderr, "wavedesk: %s\n", sim::MachineDamagedLine(why).c_str());
}

// A machine that does not open is named at once. Damage inside it is named where a read
// first meets it: the whole check at every start would read every page of the database,
// which with many stored profiles is a good part of the start.
void ReportADamagedMachine() {
  sim::MachineSetDamageHandler(SayTheMachineIsDamaged);
  if (sim::MachineExists() && !sim::MachineDb()) SayTheMachineIsDamaged(sim::MachineLastError());
}
}  // namespace

int main(int argc, char** argv) {
  ReportADamagedMachine();
  RegisterUtilityResources(kProgramInstance);
  // A display that was asked for and cannot be opened ends the program, as it ends any X
  // program: running on unseen would leave a copy no one can reach holding the one-copy
  // name, so every later start would only wake it.
  if (!sim::UiStartDefaultPresenter() && sim::UiWantedDisplay()) {
    fprintf(stderr, "wavedesk: cannot open the display %s\n", sim::UiWantedDisplay());
    return 1;
  }
  return AfxWinMain(kProgramInstance, argc, argv);
}
