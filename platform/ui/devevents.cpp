// Device arrivals and removals for windows: the devices facility hands each event for a
// registered window to this sink, which posts WM_DEVICECHANGE to the window's thread. The
// record travels with the posted message and lives until that message has been dispatched,
// so the handler may read it in place as on Windows.
#include <memory>
#include <mutex>
#include <vector>

#include "platform/devices/dbt.h"
#include "platform/ui/ui_internal.h"

namespace sim {

void UiConnectDeviceEvents() {
  static std::once_flag once;
  std::call_once(once, [] {
    UiSetDeviceEventSink([](HWND window, DWORD eventType, const std::vector<BYTE>& record) {
      auto copy = std::make_shared<std::vector<BYTE>>(record);
      // Room for a terminator past the record, in case a reader runs off a name.
      copy->push_back(0);
      copy->push_back(0);
      UiPostKeep(window, WM_DEVICECHANGE, eventType, (LPARAM)copy->data(), copy);
    });
  });
}

}  // namespace sim
