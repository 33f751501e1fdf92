// Ending the modal windows of the UI thread from outside their loops: an exit or a "STOP"
// must not wait for someone to answer a message box that holds every loop under it.
#pragma once
#include "platform/ui/winuser.h"

// Ends every dialog and message box of the calling thread that runs a modal loop, except
// the window named: dialogs with Cancel, message boxes with their least harmful answer
// (Cancel, else No, else OK).
void EndModalWindowsOfThread(HWND except);
