// The device setup class GUIDs the programs enumerate by.
#pragma once

#include "platform/base/wintypes.h"

// {4D36E972-E325-11CE-BFC1-08002BE10318}: the setup class of network adapters.
inline constexpr GUID GUID_DEVCLASS_NET = {
    0x4D36E972, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
