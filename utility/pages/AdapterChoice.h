// The adapter choice every tab page offers in its combo (Settings 1118, Networks 1175,
// Statistics 1123, About 1176): selecting another adapter there selects it in the adapter
// manager, gives every page's combo the same index, rebuilds the adapter view, starts a
// survey, resets the statistics and disables the Settings page's Delete and Save.
#pragma once
#include "platform/mfc/cwnd.h"
#include "utility/pages/PageHost.h"

// The four pages' adapter combos.
extern const int kAdapterComboIds[4];

// The handler of a page's combo selection change. setCaption: the main window's caption
// becomes the chosen text (every page but Settings).
void OnPageAdapterChoice(CPageHost* host, CWnd* page, int comboId, BOOL setCaption);
