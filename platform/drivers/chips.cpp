// Chooses the simulated driver for a connection id from the device table.
#include "platform/drivers/chips.h"

namespace sim {

std::shared_ptr<IOidDriver> ChipDriverFor(const std::string& connectionId, NDIS_STATUS* status) {
  *status = NDIS_STATUS_ADAPTER_NOT_FOUND;
  return nullptr;
}

}  // namespace sim
