// The program's wizard host, over the main dialog (g_pMainDlg) and the application.
#pragma once
#include "utility/wizards/WizardHost.h"

// One object for the whole run; answers empty values while no main dialog is up.
CWizardHost* ProgramWizardHost();
