// The supplicant over the driver model.
//
// The library's state is the binding and the secrets handed to it; the handshake itself is
// the model's association, so a wrong passphrase shows as "not connected" to NdisUIO, the
// packet driver and the WLAN API alike.
#include "platform/drivers/supplicant/supplicant.h"

#include <cstring>
#include <mutex>
#include <string>

#include "platform/base/faults.h"
#include "platform/base/securezero.h"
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

std::mutex g_logLock;
std::vector<sim::SupplicantCall> g_log;

int Logged(const char* call, const std::string& adapter, int result, const std::string& ssid = std::string(),
           bool wpa2 = false) {
  std::lock_guard<std::mutex> lock(g_logLock);
  sim::SupplicantCall c;
  c.call = call;
  c.adapter = adapter;
  c.ssid = ssid;
  c.wpa2 = wpa2;
  c.result = result;
  g_log.push_back(c);
  return result;
}

bool Faulted(const char* call, const std::string& subject) {
  DWORD unused = 0;
  return FaultCheck(call, subject, &unused);
}

void Wipe(std::string& secret) {
  SecureZeroMemory(&secret[0], secret.size());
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
  const char* call = "SetSupplicantAdapter";
  std::string name = deviceName ? deviceName : "";
  if (!deviceName || AnsiCompareNoCase(deviceName, kDevicePrefix, strlen(kDevicePrefix)) != 0)
    return Logged(call, name, 1);
  std::string id = sim::DriverAdapterId(deviceName);
  if (id.empty() || Faulted(call, name) || !sim::DriverAdapterAvailable(id)) return Logged(call, name, 1);
  std::lock_guard<std::mutex> lock(g_supplicant.lock);
  g_supplicant.adapter = id;
  g_supplicant.started = false;
  return Logged(call, name, 0);
}

int SetWpaPskAscii(LPCSTR passphrase, LPCSTR ssid, bool wpa2) {
  const char* call = "SetWpaPskAscii";
  std::lock_guard<std::mutex> lock(g_supplicant.lock);
  std::string shown = ssid ? std::string(ssid, strnlen(ssid, 32)) : std::string();
  if (!passphrase || !ssid || Faulted(call, g_supplicant.adapter))
    return Logged(call, g_supplicant.adapter, 1, shown, wpa2);
  Wipe(g_supplicant.passphrase);
  g_supplicant.passphrase = passphrase;
  g_supplicant.ssid = shown;
  g_supplicant.wpa2 = wpa2;
  return Logged(call, g_supplicant.adapter, 0, shown, wpa2);
}

int StartAuthenticate() {
  const char* call = "StartAuthenticate";
  std::lock_guard<std::mutex> lock(g_supplicant.lock);
  Supplicant& s = g_supplicant;
  if (s.adapter.empty() || s.ssid.empty() || !UsablePassphrase(s.passphrase) || Faulted(call, s.adapter))
    return Logged(call, s.adapter, 1);
  bool known = sim::ModelUpdate(s.adapter, [&](sim::AdapterModel& m) {
    m.infrastructure = Ndis802_11Infrastructure;
    m.authMode = s.wpa2 ? Ndis802_11AuthModeWPA2PSK : Ndis802_11AuthModeWPAPSK;
    m.encryption = s.wpa2 ? Ndis802_11Encryption3Enabled : Ndis802_11Encryption2Enabled;
    m.desiredSsid = s.ssid;
    m.ssidSet = true;
    sim::ModelSetPassphrase(m, s.passphrase);
    m.pskStarted = true;
    sim::ModelBeginAssociation(m);
  });
  if (!known) return Logged(call, s.adapter, 1);
  s.started = true;
  return Logged(call, s.adapter, 0);
}

int StopAuthenticate() {
  const char* call = "StopAuthenticate";
  std::lock_guard<std::mutex> lock(g_supplicant.lock);
  Supplicant& s = g_supplicant;
  if (Faulted(call, s.adapter)) return Logged(call, s.adapter, 1);
  if (s.adapter.empty() || !s.started) return Logged(call, s.adapter, 0);
  s.started = false;
  sim::ModelUpdate(s.adapter, [](sim::AdapterModel& m) {
    if (!m.pskStarted) return;
    m.pskStarted = false;
    sim::ModelSetPassphrase(m, "", 0);
    if (m.state != sim::AssocState::Disconnected) sim::ModelDisassociate(m, "supplicant stopped");
  });
  return Logged(call, s.adapter, 0);
}

int CloseSupplicantAdapter() {
  const char* call = "CloseSupplicantAdapter";
  std::lock_guard<std::mutex> lock(g_supplicant.lock);
  Supplicant& s = g_supplicant;
  std::string was = s.adapter;
  if (s.adapter.empty() || Faulted(call, s.adapter)) return Logged(call, was, 1);
  s.adapter.clear();
  s.started = false;
  Wipe(s.passphrase);
  s.ssid.clear();
  return Logged(call, was, 0);
}

std::vector<sim::SupplicantCall> sim::SupplicantCallLog() {
  std::lock_guard<std::mutex> lock(g_logLock);
  return g_log;
}

void sim::SupplicantClearLog() {
  std::lock_guard<std::mutex> lock(g_logLock);
  g_log.clear();
}

bool sim::SupplicantPassphraseIs(const std::string& passphrase) {
  std::lock_guard<std::mutex> lock(g_supplicant.lock);
  return !g_supplicant.passphrase.empty() && g_supplicant.passphrase == passphrase;
}
