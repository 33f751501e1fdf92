// Test hooks for the WLAN API: answers a real driver could give but the simulated one does
// not (a hardware radio switch that is off, an odd answer size, a beacon with hand-made
// elements), so the code above can be tested on those paths.
//
// Scripts are per process and apply to every interface. Failures of whole calls come from
// the fault rules instead (platform/base/faults.h): every WLAN call asks FaultCheck with its
// own name and the subject "<interface GUID> 0x<opcode, 8 hex digits>" (the opcode part
// only for WlanQueryInterface), and returns the rule's error.
#pragma once
#include <vector>

#include "platform/drivers/radio/radio.h"
#include "platform/wlan/wlanapi.h"

namespace sim {

// One BSS entry: the network's fields fill the entry, `ies` are its element bytes as given
// (the generated ones are not used).
struct ScriptedBss {
  RadioNetwork net;
  std::vector<BYTE> ies;
};
// Replaces the networks WlanGetNetworkBssList reports (filters still apply).
void WlanScriptBssList(const std::vector<ScriptedBss>& entries);
// Replaces the answer to one opcode: `error` when nonzero, else exactly these bytes.
void WlanScriptQuery(WLAN_INTF_OPCODE opcode, DWORD error, const std::vector<BYTE>& answer);
void WlanScriptClear();

class CScopedWlanScript {
 public:
  CScopedWlanScript() = default;
  ~CScopedWlanScript() { WlanScriptClear(); }
  CScopedWlanScript(const CScopedWlanScript&) = delete;
  CScopedWlanScript& operator=(const CScopedWlanScript&) = delete;
};

}  // namespace sim
