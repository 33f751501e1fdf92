// Test helpers: WLANProfile documents in the exact shape the services write them, and the
// adapters of a test machine.
#pragma once
#include <string>

#include "platform/devices/device_table.h"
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

}  // namespace wlantest
