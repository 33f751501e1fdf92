// The pages sit below the main window's folder, and the two programs side by side: neither
// include may stand.
#pragma once
#include "utility/app/MainDlg.h"
#include "service/CommandFrame.h"
