// The supplicant over the driver model.
//
// The library's state is the binding and the secrets handed to it; the handshake itself is
// the model's association, so a wrong passphrase shows as "not connected" to NdisUIO, the
// packet driver and the WLAN API alike.
#include "platform/drivers/supplicant/supplicant.h"

#include <cstring>
#include <mutex>
#include <string>

#include "platform/base/text.h"
#include "platform/drivers/driver.h"
#include "platform/drivers/model.h"

namespace {

struct Supplicant {
  std::mutex lock;
  std::string adapter;  // connection id; empty while unbound
  std::string passphrase;
  std::string ssid;
  bool wpa2 = false;
  bool started = false;
};
Supplicant g_supplicant;

void Wipe(std::string& secret) {
  volatile char* p = secret.empty() ? nullptr : &secret[0];
  for (size_t i = 0; i < secret.size(); ++i) p[i] = 0;
  secret.clear();
}

bool UsablePassphrase(const std::string& s) {
  if (s.size() == 64) {
    for (char c : s)
      if (!isxdigit((unsigned char)c)) return false;
    return true;
  }
  if (s.size() < 8 || s.size() > 63) return false;
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

const char kDevicePrefix[] = "\\Device\\";

}  // namespace

int SetSupplicantAdapter(LPCSTR deviceName) {
  if (!deviceName || AnsiCompareNoCase(deviceName, kDevicePrefix, strlen(kDevicePrefix)) != 0) return 1;
  std::string id = sim::DriverAdapterId(deviceName);
  if (id.empty() || !sim::DriverAdapterAvailable(id)) return 1;
  std::lock_guard<std::mutex> lock(g_supplicant.lock);
  g_supplicant.adapter = id;
  g_supplicant.started = false;
  return 0;
}

int SetWpaPskAscii(LPCSTR passphrase, LPCSTR ssid, bool wpa2) {
  if (!passphrase || !ssid) return 1;
  std::lock_guard<std::mutex> lock(g_supplicant.lock);
  Wipe(g_supplicant.passphrase);
  g_supplicant.passphrase = passphrase;
  g_supplicant.ssid.assign(ssid, strnlen(ssid, 32));
  g_supplicant.wpa2 = wpa2;
  return 0;
}

int StartAuthenticate() {
  std::lock_guard<std::mutex> lock(g_supplicant.lock);
  Supplicant& s = g_supplicant;
  if (s.adapter.empty() || s.ssid.empty() || !UsablePassphrase(s.passphrase)) return 1;
  bool known = sim::ModelUpdate(s.adapter, [&](sim::AdapterModel& m) {
    m.infrastructure = Ndis802_11Infrastructure;
    m.authMode = s.wpa2 ? Ndis802_11AuthModeWPA2PSK : Ndis802_11AuthModeWPAPSK;
    m.encryption = s.wpa2 ? Ndis802_11Encryption3Enabled : Ndis802_11Encryption2Enabled;
    m.desiredSsid = s.ssid;
    m.ssidSet = true;
    m.passphrase = s.passphrase;
    m.pskStarted = true;
    sim::ModelBeginAssociation(m);
  });
  if (!known) return 1;
  s.started = true;
  return 0;
}

int StopAuthenticate() {
  std::lock_guard<std::mutex> lock(g_supplicant.lock);
  Supplicant& s = g_supplicant;
  if (s.adapter.empty() || !s.started) return 0;
  s.started = false;
  sim::ModelUpdate(s.adapter, [](sim::AdapterModel& m) {
    if (!m.pskStarted) return;
    m.pskStarted = false;
    Wipe(m.passphrase);
    if (m.state != sim::AssocState::Disconnected) sim::ModelDisassociate(m, "supplicant stopped");
  });
  return 0;
}

int CloseSupplicantAdapter() {
  std::lock_guard<std::mutex> lock(g_supplicant.lock);
  Supplicant& s = g_supplicant;
  if (s.adapter.empty()) return 1;
  s.adapter.clear();
  s.started = false;
  Wipe(s.passphrase);
  s.ssid.clear();
  return 0;
}
