// Reaches sideways: IP Helper and the windowing layer sit side by side.
#pragma once
#include "platform/devices/device_table.h"
#include "platform/ui/window.h"
