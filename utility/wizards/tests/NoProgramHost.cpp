// Until the program's host is built with the main dialog, only a test's host serves.
#include "utility/wizards/WizardHost.h"

CWizardHost* ProgramWizardHost() { return nullptr; }
