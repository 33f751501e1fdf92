// The simulated chip drivers behind driver.h: which driver answers a connection id.
//
// Internal to platform/drivers. The device table says which device has the connection id,
// whether it is plugged in and which chip it carries; the chip picks the driver.
#pragma once
#include <memory>
#include <string>

#include "platform/drivers/driver.h"

namespace sim {

// The simulated driver of the device with this connection id, or nullptr with *status set
// (NDIS_STATUS_ADAPTER_NOT_FOUND, NDIS_STATUS_ADAPTER_REMOVED).
std::shared_ptr<IOidDriver> ChipDriverFor(const std::string& connectionId, NDIS_STATUS* status);

}  // namespace sim
