// The NdisUIO device behind CreateFileA (internal to platform/drivers).
#pragma once
#include <memory>

#include "platform/drivers/devio.h"

namespace sim {
// Opens a handle of the NdisUIO device, or nullptr with *error set.
std::shared_ptr<CDeviceFile> NdisUioOpen(DWORD access, DWORD* error);
// Whether the NdisUIO service counts as running (the services facility decides).
bool NdisUioServiceRunning();
}  // namespace sim
