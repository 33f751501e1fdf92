// The two programs sit side by side: the utility's folders include each other freely for
// now, but none includes the service.
#pragma once
#include "utility/app/MainDlg.h"
#include "service/CommandFrame.h"
