// The NDIS device-interface class GUIDs the programs register for and enumerate.
#pragma once

#include "platform/base/wintypes.h"

// {AD498944-762F-11D0-8DCB-00C04FC3358C}: the interface class of network adapters.
inline constexpr GUID GUID_NDIS_LAN_CLASS = {
    0xAD498944, 0x762F, 0x11D0, {0x8D, 0xCB, 0x00, 0xC0, 0x4F, 0xC3, 0x35, 0x8C}};
