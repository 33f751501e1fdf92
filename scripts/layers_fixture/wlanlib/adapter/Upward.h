// A header that reaches up a layer: include_layers_finds_an_upward_include expects the check
// to name it.
#pragma once
#include "platform/base/wintypes.h"
#include "wlanlib/base/ResultCodes.h"
#include "wlanlib/core/WlanLibMain.h"
