// Everything of the UI platform a program includes: windows, drawing, dialogs, resources.
#pragma once
#include "platform/ui/dialogs.h"
#include "platform/ui/resources.h"
#include "platform/ui/wingdi.h"
#include "platform/ui/winuser.h"
