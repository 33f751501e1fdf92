// What a driver does when its device arrives: defaults, then the registry parameters.
//
// The vendor classes write their parameters under the adapter's driver key and restart the
// device so that they take effect. Only the values a driver can use as they stand are read
// back here: the network name and type, the ad hoc channel, the thresholds, the radio and
// privacy switches and the country. Key material is stored protected under a per-adapter
// key the library alone holds, so a restarted adapter that needs a WEP key or passphrase
// waits for it to arrive by OID request again.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/drivers/model_internal.h"
#include "platform/registry/registry.h"
#include "platform/net/iphlpapi.h"

namespace sim {

namespace {

const char kClassRoot[] = "SYSTEM\\CurrentControlSet\\Control\\Class\\";

struct Params {
  HKEY key = nullptr;
  bool Read(const char* name, std::string* out) const {
    char buf[260] = {};
    DWORD type = 0, size = sizeof(buf) - 1;
    if (!key || RegQueryValueExA(key, name, nullptr, &type, (BYTE*)buf, &size) != ERROR_SUCCESS) return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
    out->assign(buf, strnlen(buf, size));
    return true;
  }
  bool Number(const char* name, long* out) const {
    std::string text;
    if (!Read(name, &text) || text.empty()) return false;
    char* end = nullptr;
    long v = strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) return false;
    *out = v;
    return true;
  }
};

}  // namespace

void ModelBringUp(AdapterModel& m, const SimDevice& device, ULONGLONG now) {
  AdapterModel fresh;
  fresh.connectionId = m.connectionId;
  fresh.generation = device.generation;
  // Counters belong to the interface, not to the association: they survive a restart.
  memcpy(fresh.counterBase, m.counterBase, sizeof fresh.counterBase);
  if (m.state == AssocState::Connected) ModelDisassociate(m, "the device restarted");
  memcpy(fresh.counterBase, m.counterBase, sizeof fresh.counterBase);
  fresh.countersAtMs = now;
  fresh.stateSinceMs = now;
  m = fresh;
  ModelClearVars(m.connectionId);

  Params p;
  if (device.driverKey.empty() ||
      RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kClassRoot) + device.driverKey).c_str(), 0, KEY_READ, &p.key) !=
          ERROR_SUCCESS)
    return;
  long v = 0;
  std::string text;
  // The vendors name the same parameters differently; the later name of a pair wins.
  if (p.Number("radioEnable", &v) || p.Number("EnableRadio", &v)) m.radioOn = v != 0;
  for (const char* name : {"RTSThreshold", "RtsThresh"})
    if (p.Number(name, &v) && v >= 0 && v <= 2347) m.rtsThreshold = (DWORD)v;
  for (const char* name : {"FragThreshold", "FragThresh"})
    if (p.Number(name, &v) && v >= 256 && v <= 2346) m.fragThreshold = (DWORD)v;
  for (const char* name : {"bssType", "NetworkType"})
    if (p.Number(name, &v)) m.infrastructure = v == 1 ? Ndis802_11Infrastructure : Ndis802_11IBSS;
  if (p.Number("defaultIbssChannel", &v) && RadioChannelFrequencyMhz((DWORD)v)) m.adhocChannel = (DWORD)v;
  if (p.Number("DSFreq", &v) && v > 0 && RadioFrequencyChannel((DWORD)v / 1000))  // kHz
    m.adhocChannel = RadioFrequencyChannel((DWORD)v / 1000);
  // Broadcom keeps the ad hoc channel in "chanspec" (its low byte).
  if (p.Number("chanspec", &v) && RadioChannelFrequencyMhz((DWORD)v & 0xFF)) m.adhocChannel = (DWORD)v & 0xFF;
  // Atheros takes a regulatory domain ("FCC", "ETSI") as well as a country here.
  if (p.Read("ccode", &text) && text.size() >= 2 && text.size() <= 4) m.country = text;
  if (p.Read("Country", &text) && text.size() == 2) m.country = text;
  if (p.Number("privacyInvoked", &v) && v) m.encryption = Ndis802_11WEPEnabled;
  if (p.Number("authType", &v) && v == 5) m.authMode = Ndis802_11AuthModeWPAPSK;
  if (p.Read("ssid", &text) && !text.empty() && text.size() <= 32) {  // "SSID" too: names ignore case
    m.desiredSsid = text;
    m.ssidSet = true;
  }
  RegCloseKey(p.key);
  if (m.ssidSet && m.radioOn) ModelBeginAssociation(m);
}

namespace {
struct PendingAddress {
  std::string id, ip, gateway;
};
// The IP Helper facility writes in a transaction of its own, which cannot open inside the
// model's: changes wait here until the model's transaction is committed.
thread_local std::vector<PendingAddress> t_pending;
}  // namespace

void ModelPublishAddress(const AdapterModel& m) { t_pending.push_back({m.connectionId, m.ip, m.gateway}); }

void ModelFlushAddresses(bool publish) {
  std::vector<PendingAddress> pending;
  pending.swap(t_pending);
  if (!publish) return;
  for (const PendingAddress& p : pending) {
    if (p.ip.empty())
      NetClearAdapterAddress(p.id);
    else
      NetSetAdapterAddress(p.id, p.ip, p.gateway);
  }
}

}  // namespace sim
