// A private machine with a few wireless adapters for the adapter manager's tests: their
// driver class keys, their connection keys with "PnpInstanceID", present devices and a
// scripted driver each, and a record of every flat call the manager makes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/devices/device_table.h"
#include "platform/drivers/scripted_driver.h"
#include "platform/drivers/w32n/w32n.h"
#include "platform/machine/machine.h"
#include "platform/registry/registry.h"
#include "platform/ui/msgbox.h"
#include "wlanlib/api/AdapterManager.h"
#include "wlanlib/core/AdapterEnum.h"
#include "wlanlib/core/LibTestSupport.h"

namespace mgrtest {

constexpr char kIdA[] = "{6B3F2A51-9C4E-4D8A-B1F7-3E2C5D9A0B74}";
constexpr char kIdB[] = "{7C4F3B62-0D5F-4E9B-A2C8-4F3D6E0B1C85}";
constexpr char kIdC[] = "{8D5A4C73-1E6A-4FAC-B3D9-5A4E7F1C2D96}";
constexpr char kBroadcomDesc[] = "Oro Broadcom 802.11a/b/g WLAN";
// An accepted device id for the adapter at a class key index (device ids are unique).
inline std::string PnpA(const char* index) {
  return std::string("PCI\\VEN_14E4&DEV_4329&SUBSYS_F03014E4&REV_01\\4&1A2B3C4D&0&") + index;
}

struct RIG_ADAPTER {
  std::string id;
  std::string index;  // class key index, "0007"
  std::string description;
  std::string vendorCode;  // "BR00" Broadcom, "AS00" Atheros, "RL00" Ralink, "IL00" Intersil
  std::string pnpId;       // empty: no connection key
};

inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
// Calls the test answers itself: name -> (result, value written to the first output).
struct STAND_IN {
  DWORD result;
  std::vector<BYTE> output;  // copied to the first output when not empty
};
inline std::map<std::string, STAND_IN>& StandIns() {
  static std::map<std::string, STAND_IN> standIns;
  return standIns;
}
inline void StandIn(const char* name, DWORD result) { StandIns()[name] = {result, {}}; }
inline void StandIn(const char* name, DWORD result, DWORD value) {
  // The byte-sized outputs of the family.
  size_t size = strcmp(name, "WLanGetNetworkMode") == 0 || strcmp(name, "WLanGetChannel") == 0 ? 1 : sizeof(DWORD);
  StandIns()[name] = {result, std::vector<BYTE>((const BYTE*)&value, (const BYTE*)&value + size)};
}
template <class T>
void StandInRecord(const char* name, DWORD result, const T& record) {
  StandIns()[name] = {result, std::vector<BYTE>((const BYTE*)&record, (const BYTE*)&record + sizeof(T))};
}
// Records the first output's bytes each time the named call is made (the call still runs).
inline std::map<std::string, std::pair<size_t, std::vector<std::vector<BYTE>>>>& Captures() {
  static std::map<std::string, std::pair<size_t, std::vector<std::vector<BYTE>>>> captures;
  return captures;
}
inline void Capture(const char* name, size_t size) { Captures()[name] = {size, {}}; }

inline BOOL RecordCall(const char* name, void* output, DWORD* result, void*) {
  Calls().push_back(name);
  auto cap = Captures().find(name);
  if (cap != Captures().end() && output)
    cap->second.second.emplace_back((const BYTE*)output, (const BYTE*)output + cap->second.first);
  auto it = StandIns().find(name);
  if (it == StandIns().end()) return FALSE;
  *result = it->second.result;
  if (output && !it->second.output.empty()) memcpy(output, it->second.output.data(), it->second.output.size());
  return TRUE;
}

class CManagerRig : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
  CScopedVirtualClock clock;
  CScopedStandInTransport transport;
  std::vector<std::unique_ptr<sim::CScopedTestDriver>> drivers;
  std::map<std::string, std::shared_ptr<sim::CScriptedOidDriver>> fakes;
  std::map<std::string, sim::SimDevice> devices;

  void SetUp() override {
    ASSERT_TRUE(PutRunningNdisUio());
    SetOsKind(OS_KIND_NT_MINOR_1_2);
    sim::UiSetMessageBoxResponder(
        [](const sim::UiMessageBoxRecord& b) { return sim::UiDefaultMessageBoxAnswer(b.type); });
    Calls().clear();
    StandIns().clear();
    Captures().clear();
    CAdapterManager::SetFlatTrace(RecordCall, nullptr);
  }
  void TearDown() override {
    CAdapterManager::SetFlatTrace(nullptr, nullptr);
    sim::UiSetMessageBoxResponder(nullptr);
  }

  // Windows 98 for OS_KIND_WIN9X, 2000 for OS_KIND_NT5_0, else XP (OS_KIND_NT_MINOR_1_2).
  void SetOsKind(int kind) {
    if (kind == OS_KIND_WIN9X)
      ASSERT_TRUE(SetTestWindows(1, 4, 90));
    else if (kind == OS_KIND_NT5_0)
      ASSERT_TRUE(SetTestWindows(2, 5, 0));
    else
      ASSERT_TRUE(SetTestWindows(2, 5, 1));
  }

  static RIG_ADAPTER Broadcom(const char* id, const char* index) {
    return {id, index, kBroadcomDesc, "BR00", PnpA(index)};
  }

  // scripted: a scripted driver answers; otherwise the simulated chip's own driver does.
  void Add(const RIG_ADAPTER& a, bool present = true, bool scripted = true) {
    // The driver values under the class key, and under the packet-driver library's own
    // registry path where the packet-driver builds look.
    std::string values = "\"DriverDesc\"=\"" + a.description + "\"\n\"NetBrisk\"=\"" + a.vendorCode +
                         "\"\n\"NetCfgInstanceID\"=\"" + a.id + "\"\n";
    std::string text =
        "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\" + std::string(kNetClassKey) + "\\" + a.index + "]\n" + values;
    if constexpr (kPacketDriverTransport)
      text += "\n[HKEY_LOCAL_MACHINE\\" + std::string(W32N_GetNetCardRegistryPath()) + "\\" + a.index + "]\n" + values;
    if (!a.pnpId.empty()) {
      std::string pnp;
      for (char c : a.pnpId) pnp += c == '\\' ? std::string("\\\\") : std::string(1, c);
      text +=
          "\n[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Network\\"
          "{4D36E972-E325-11CE-BFC1-08002BE10318}\\" +
          a.id + "\\Connection]\n\"PnpInstanceID\"=\"" + pnp + "\"\n";
    }
    std::string error;
    ASSERT_TRUE(sim::RegImportText(text, &error)) << error;
    sim::SimDevice d;
    d.instanceId = a.pnpId.empty() ? "PCI\\VEN_14E4&DEV_4329\\" + a.index : a.pnpId;
    d.classGuid = sim::kNetClassGuid;
    d.description = a.description;
    d.driverKey = std::string(sim::kNetClassGuid) + "\\" + a.index;
    d.connectionId = a.id;
    d.chip = "broadcom";
    d.mac[5] = (BYTE)atoi(a.index.c_str());
    d.present = present;
    ASSERT_TRUE(sim::DeviceAdd(d));
    devices[a.id] = d;
    if (!scripted) return;
    auto fake = std::make_shared<sim::CScriptedOidDriver>();
    fakes[a.id] = fake;
    drivers.push_back(std::make_unique<sim::CScopedTestDriver>(a.id.c_str(), fake));
  }

  std::string NameOf(const char* id) { return sim::DeviceInterfaceName(devices[id]); }

  // The record enumeration gives an adapter, for IsSupportedAdapter.
  static _ADAPTERINFO Record(const char* id, const char* description, DWORD chip = 5) {
    _ADAPTERINFO info;
    memset(&info, 0, sizeof(info));
    snprintf(info.szListText, sizeof(info.szListText), "[1] %s", description);
    strcpy(info.szConnectionId, id);
    info.dwChipKind = chip;
    return info;
  }

  static size_t CountOf(const std::vector<std::string>& calls, const char* name) {
    size_t n = 0;
    for (const std::string& c : calls) n += c == name;
    return n;
  }
};

}  // namespace mgrtest
