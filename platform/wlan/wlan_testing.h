// Test helpers: WLANProfile documents in the exact shape the services write them, and the
// adapters of a test machine.
#pragma once
#include <string>

#include "platform/devices/device_table.h"
#include "platform/drivers/radio/radio_testing.h"
#include "platform/wlan/wlan_profile.h"

namespace wlantest {

struct DocParts {
  std::string name = "HomeNet";
  std::string nonBroadcast = "true";
  std::string connectionType = "ESS";
  std::string connectionMode = "manual";
  std::string authentication = "WPA2PSK";
  std::string encryption = "AES";
  std::string keyType = "passPhrase";
  std::string keyMaterial = "correct horse";
  std::string keyIndex;  // element left out when empty
};

// The document in the services' exact shape: declaration, start tag, then no white space.
inline std::string Doc(const DocParts& p) {
  std::string d = "<?xml version=\"1.0\"?>\n<WLANProfile xmlns=\"" WLAN_PROFILE_NAMESPACE_V1 "\">\n";
  d += "<name>" + p.name + "</name>";
  d += "<SSIDConfig><SSID><name>" + p.name + "</name></SSID><nonBroadcast>" + p.nonBroadcast +
       "</nonBroadcast></SSIDConfig>";
  d += "<connectionType>" + p.connectionType + "</connectionType><connectionMode>" + p.connectionMode +
       "</connectionMode><autoSwitch>false</autoSwitch>";
  d += "<MSM><security><authEncryption><authentication>" + p.authentication + "</authentication><encryption>" +
       p.encryption + "</encryption><useOneX>false</useOneX></authEncryption><sharedKey><keyType>" + p.keyType +
       "</keyType><protected>false</protected><keyMaterial>" + p.keyMaterial + "</keyMaterial></sharedKey>";
  if (!p.keyIndex.empty()) d += "<keyIndex>" + p.keyIndex + "</keyIndex>";
  d += "</security></MSM></WLANProfile>";
  return d;
}

// A wireless adapter of the network class, present, with class-key index `index` ("0007").
inline sim::SimDevice TestAdapter(const char* index, const char* connectionId, const char* description,
                                  const char* chip) {
  sim::SimDevice d;
  d.instanceId = std::string("PCI\\VEN_14E4&DEV_4329\\") + index;
  d.classGuid = sim::kNetClassGuid;
  d.description = description;
  d.driverKey = std::string(sim::kNetClassGuid) + "\\" + index;
  d.connectionId = connectionId;
  d.chip = chip;
  return d;
}

// The machine the WLAN API clients' tests run on: the KR740D adapter (class key 0007) beside
// an Atheros one (0011), and four networks in the air, "GameRoom" an ad hoc one.
constexpr char kBackendMainId[] = "{6F1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}";
constexpr char kBackendOtherId[] = "{11111111-2222-3333-4444-555555555555}";
inline bool AddBackendMachine(std::string* error) {
  using sim::NetSecurity;
  using sim::TestNetwork;
  if (!sim::DeviceAdd(TestAdapter("0011", kBackendOtherId, "Atheros AR5007 Wireless Network Adapter", "atheros")) ||
      !sim::DeviceAdd(
          TestAdapter("0007", kBackendMainId, "Reachon(tm) JORV Wireless Notebook Adapter KR740D", "broadcom"))) {
    *error = "the adapters were not added";
    return false;
  }
  sim::RadioNetwork game = TestNetwork("GameRoom", 7, NetSecurity::Open, "", 3);
  game.adhoc = true;
  return sim::RadioReplaceAll({TestNetwork("CornerCafe", 1, NetSecurity::Open, "", 1),
                               TestNetwork("HarbourView", 4, NetSecurity::Wpa2Psk, "sea breeze 42", 6),
                               TestNetwork("LibraryGuest", 3, NetSecurity::WpaPsk, "quiet please", 11), game},
                              error);
}

}  // namespace wlantest
