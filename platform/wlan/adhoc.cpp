// The ad hoc network manager's objects over the WLAN interfaces and the driver model.
//
// Every object is a snapshot taken when it was handed out (an interface, a network heard in
// the air, a security pair); status questions read the driver model afresh. A network made
// by CreateNetwork exists only in the manager that made it until CommitCreatedNetwork
// starts it on the adapter.
#include "platform/wlan/adhoc.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/drivers/radio/radio.h"
#include "platform/wlan/wlan_internal.h"

const CLSID CLSID_Dot11AdHocManager = {0xDD06A84F, 0x83BD, 0x4D01, {0x8A, 0xB9, 0x23, 0x89, 0xFE, 0xA0, 0x86, 0x9E}};
const IID IID_IDot11AdHocManager = {0x8F10CC26, 0xCF0D, 0x42A0, {0xAC, 0xBE, 0xE2, 0xDE, 0x70, 0x07, 0x38, 0x4D}};
const IID IID_IEnumDot11AdHocNetworks = {0x8F10CC28, 0xCF0D, 0x42A0, {0xAC, 0xBE, 0xE2, 0xDE, 0x70, 0x07, 0x38, 0x4D}};
const IID IID_IDot11AdHocNetwork = {0x8F10CC29, 0xCF0D, 0x42A0, {0xAC, 0xBE, 0xE2, 0xDE, 0x70, 0x07, 0x38, 0x4D}};
const IID IID_IDot11AdHocInterface = {0x8F10CC2B, 0xCF0D, 0x42A0, {0xAC, 0xBE, 0xE2, 0xDE, 0x70, 0x07, 0x38, 0x4D}};
const IID IID_IEnumDot11AdHocInterfaces = {
    0x8F10CC2C, 0xCF0D, 0x42A0, {0xAC, 0xBE, 0xE2, 0xDE, 0x70, 0x07, 0x38, 0x4D}};
const IID IID_IEnumDot11AdHocSecuritySettings = {
    0x8F10CC2D, 0xCF0D, 0x42A0, {0xAC, 0xBE, 0xE2, 0xDE, 0x70, 0x07, 0x38, 0x4D}};
const IID IID_IDot11AdHocSecuritySettings = {
    0x8F10CC2E, 0xCF0D, 0x42A0, {0xAC, 0xBE, 0xE2, 0xDE, 0x70, 0x07, 0x38, 0x4D}};

namespace sim {
namespace {

// Reference counting and QueryInterface for an object that implements one interface.
template <class I>
class CComObject : public I {
 public:
  explicit CComObject(const IID& iid) : m_iid(iid) {}
  virtual ~CComObject() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == m_iid) {
      *ppv = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }

 private:
  const IID& m_iid;
  std::atomic<ULONG> m_refs{1};
};

LPWSTR TaskText(const std::string& ansi) {
  WString wide = AnsiToWide(ansi);
  auto* out = static_cast<LPWSTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(WCHAR)));
  if (!out) return nullptr;
  memcpy(out, wide.data(), wide.size() * sizeof(WCHAR));
  out[wide.size()] = 0;
  return out;
}

std::string Narrow(LPCWSTR text) { return text ? WideToAnsi(text, WideLength(text)) : std::string(); }

// The security pairs an ad hoc network can run, and the radio's name for each.
struct AdhocSecurity {
  DOT11_ADHOC_AUTH_ALGORITHM auth;
  DOT11_ADHOC_CIPHER_ALGORITHM cipher;
  NetSecurity security;
};
const AdhocSecurity kAdhocSecurity[] = {
    {DOT11_ADHOC_AUTH_ALGO_80211_OPEN, DOT11_ADHOC_CIPHER_ALGO_NONE, NetSecurity::Open},
    {DOT11_ADHOC_AUTH_ALGO_80211_OPEN, DOT11_ADHOC_CIPHER_ALGO_WEP, NetSecurity::Wep},
    {DOT11_ADHOC_AUTH_ALGO_RSNA_PSK, DOT11_ADHOC_CIPHER_ALGO_CCMP, NetSecurity::Wpa2Psk},
};

bool PasswordFits(NetSecurity security, const std::string& password) {
  switch (security) {
    case NetSecurity::Open: return password.empty();
    case NetSecurity::Wep: return RadioKeyValid(NetSecurity::Wep, password);
    case NetSecurity::Wpa2Psk: return password.size() >= 8 && password.size() <= 63;
    default: return false;
  }
}

class CSecurity final : public CComObject<IDot11AdHocSecuritySettings> {
 public:
  explicit CSecurity(const AdhocSecurity& s) : CComObject(IID_IDot11AdHocSecuritySettings), m_s(s) {}
  HRESULT STDMETHODCALLTYPE GetDot11AuthAlgorithm(DOT11_ADHOC_AUTH_ALGORITHM* p) override {
    if (!p) return E_POINTER;
    *p = m_s.auth;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDot11CipherAlgorithm(DOT11_ADHOC_CIPHER_ALGORITHM* p) override {
    if (!p) return E_POINTER;
    *p = m_s.cipher;
    return S_OK;
  }
  const AdhocSecurity& Setting() const { return m_s; }

 private:
  AdhocSecurity m_s;
};

CSecurity* SecurityFor(NetSecurity security) {
  for (const AdhocSecurity& s : kAdhocSecurity)
    if (s.security == security) return new CSecurity(s);
  return new CSecurity({DOT11_ADHOC_AUTH_ALGO_INVALID, DOT11_ADHOC_CIPHER_ALGO_INVALID, security});
}

// An enumerator over a snapshot of objects; it holds one reference to each.
template <class IEnum, class IItem>
class CEnum final : public CComObject<IEnum> {
 public:
  CEnum(const IID& iid, std::vector<IItem*> items) : CComObject<IEnum>(iid), m_iid(iid), m_items(std::move(items)) {}
  ~CEnum() override {
    for (IItem* item : m_items) item->Release();
  }
  HRESULT STDMETHODCALLTYPE Next(ULONG count, IItem** out, ULONG* fetched) override {
    if (!out || (!fetched && count != 1)) return E_POINTER;
    ULONG n = 0;
    for (; n < count && m_pos < m_items.size(); ++n, ++m_pos) {
      out[n] = m_items[m_pos];
      out[n]->AddRef();
    }
    for (ULONG i = n; i < count; ++i) out[i] = nullptr;
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    size_t left = m_items.size() - m_pos;
    m_pos += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    m_pos = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnum** out) override {
    if (!out) return E_POINTER;
    for (IItem* item : m_items) item->AddRef();
    auto* copy = new CEnum(m_iid, m_items);
    copy->m_pos = m_pos;
    *out = copy;
    return S_OK;
  }

 private:
  const IID& m_iid;
  std::vector<IItem*> m_items;
  size_t m_pos = 0;
};

// Starts the adapter on an IBSS: forming one (create) or joining the one in the air.
bool StartIbss(const std::string& connectionId, const std::string& ssid, NetSecurity security, const std::string& key,
               DWORD wepSlot) {
  return ModelUpdate(connectionId, [&](AdapterModel& m) {
    if (m.state != AssocState::Disconnected) ModelDisassociate(m, "an ad hoc network was asked for");
    m.infrastructure = Ndis802_11IBSS;
    m.authMode = security == NetSecurity::Wpa2Psk ? Ndis802_11AuthModeWPA2PSK : Ndis802_11AuthModeOpen;
    m.encryption = security == NetSecurity::Wpa2Psk ? Ndis802_11Encryption3Enabled
                   : security == NetSecurity::Wep   ? Ndis802_11Encryption1Enabled
                                                    : Ndis802_11EncryptionDisabled;
    for (ModelWepKey& k : m.wepKeys) k = ModelWepKey();
    sim::ModelSetPassphrase(m, "", 0);
    m.pskStarted = false;
    if (security == NetSecurity::Wep) {
      std::vector<BYTE> bytes = RadioWepKeyBytes(key);
      ModelWepKey& k = m.wepKeys[wepSlot & 3];
      k.length = DWORD(bytes.size() < sizeof k.material ? bytes.size() : sizeof k.material);
      memcpy(k.material, bytes.data(), k.length);
      m.wepTxIndex = wepSlot & 3;
    } else if (security == NetSecurity::Wpa2Psk) {
      sim::ModelSetPassphrase(m, key);
      m.pskStarted = true;
    }
    m.desiredSsid = ssid;
    m.ssidSet = true;
    ModelBeginAssociation(m);
  });
}

DOT11_ADHOC_NETWORK_CONNECTION_STATUS StatusOn(const std::string& connectionId, const std::string* ssid) {
  AdapterModel m;
  if (!ModelRead(connectionId, &m) || m.infrastructure != Ndis802_11IBSS || (ssid && m.desiredSsid != *ssid))
    return DOT11_ADHOC_NETWORK_CONNECTION_STATUS_DISCONNECTED;
  switch (wlan::InterfaceState(m)) {
    case wlan_interface_state_associating: return DOT11_ADHOC_NETWORK_CONNECTION_STATUS_CONNECTING;
    case wlan_interface_state_connected: return DOT11_ADHOC_NETWORK_CONNECTION_STATUS_CONNECTED;
    case wlan_interface_state_ad_hoc_network_formed: return DOT11_ADHOC_NETWORK_CONNECTION_STATUS_FORMED;
    default: return DOT11_ADHOC_NETWORK_CONNECTION_STATUS_DISCONNECTED;
  }
}

class CInterface;
IDot11AdHocInterface* NewInterface(const SimDevice& device);

class CNetwork final : public CComObject<IDot11AdHocNetwork> {
 public:
  CNetwork(const std::string& connectionId, const RadioNetwork& net, const void* creator)
      : CComObject(IID_IDot11AdHocNetwork), m_connectionId(connectionId), m_net(net), m_creator(creator) {}

  HRESULT STDMETHODCALLTYPE GetStatus(DOT11_ADHOC_NETWORK_CONNECTION_STATUS* p) override {
    if (!p) return E_POINTER;
    *p = m_creator && !m_committed ? DOT11_ADHOC_NETWORK_CONNECTION_STATUS_DISCONNECTED
                                   : StatusOn(m_connectionId, &m_net.ssid);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSSID(LPWSTR* p) override {
    if (!p) return E_POINTER;
    *p = TaskText(m_net.ssid);
    return *p ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE HasProfile(BOOLEAN* p) override {
    if (!p) return E_POINTER;
    *p = FALSE;  // no profile store on this machine
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetProfileName(LPWSTR* p) override {
    if (!p) return E_POINTER;
    *p = nullptr;
    return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  }
  HRESULT STDMETHODCALLTYPE DeleteProfile() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetSignalQuality(ULONG* value, ULONG* max) override {
    if (!value || !max) return E_POINTER;
    *value = wlan::LinkQuality(m_net.rssi);
    *max = 100;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSecuritySetting(IDot11AdHocSecuritySettings** p) override {
    if (!p) return E_POINTER;
    *p = SecurityFor(m_net.security);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetContextGuid(GUID* p) override {
    if (!p) return E_POINTER;
    memset(p, 0, sizeof *p);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSignature(GUID* p) override {
    if (!p) return E_POINTER;
    *p = Signature();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetInterface(IDot11AdHocInterface** p) override {
    if (!p) return E_POINTER;
    *p = nullptr;
    SimDevice device;
    GUID guid;
    if (!wlan::ParseGuid(m_connectionId, &guid) || !wlan::FindInterface(&guid, &device))
      return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    *p = NewInterface(device);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Connect(LPCWSTR passphrase, LONG, BOOLEAN, BOOLEAN) override {
    std::string key = Narrow(passphrase);
    if (!PasswordFits(m_net.security, key)) return E_INVALIDARG;
    DWORD slot = m_net.wepIndex >= 1 && m_net.wepIndex <= 4 ? m_net.wepIndex - 1 : 0;
    if (!StartIbss(m_connectionId, m_net.ssid, m_net.security, key, slot)) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Disconnect() override {
    ModelUpdate(m_connectionId, [&](AdapterModel& m) {
      if (m.infrastructure != Ndis802_11IBSS || m.desiredSsid != m_net.ssid) return;
      if (m.state != AssocState::Disconnected) ModelDisassociate(m, "left the ad hoc network");
      m.ssidSet = false;
    });
    return S_OK;
  }

  // For the manager's commit.
  const void* Creator() const { return m_creator; }
  bool Committed() const { return m_committed; }
  HRESULT Commit() {
    if (!StartIbss(m_connectionId, m_net.ssid, m_net.security, m_key, 0)) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    m_committed = true;
    return S_OK;
  }
  void SetKey(const std::string& key) { m_key = key; }
  GUID Signature() const {
    // Stable for one SSID and BSSID: the same network gets the same signature every time.
    GUID g = {};
    DWORD h = 2166136261u;
    for (unsigned char c : m_net.ssid) h = (h ^ c) * 16777619u;
    g.Data1 = h;
    g.Data2 = 0xAD;
    g.Data3 = 0x40;
    g.Data4[0] = 0x80;
    memcpy(g.Data4 + 2, m_net.bssid, 6);
    return g;
  }

 private:
  std::string m_connectionId;
  RadioNetwork m_net;
  const void* m_creator;  // the manager that created it, or null for a network in the air
  bool m_committed = false;
  std::string m_key;  // a created network's password until commit
};

std::vector<IDot11AdHocNetwork*> NetworksHeardBy(const std::string& connectionId) {
  std::vector<IDot11AdHocNetwork*> out;
  for (const RadioNetwork& net : ModelNetworksInRange(connectionId))
    if (net.adhoc) out.push_back(new CNetwork(connectionId, net, nullptr));
  return out;
}

class CInterface final : public CComObject<IDot11AdHocInterface> {
 public:
  explicit CInterface(const SimDevice& d) : CComObject(IID_IDot11AdHocInterface), m_device(d) {
    wlan::ParseGuid(d.connectionId, &m_guid);
  }
  HRESULT STDMETHODCALLTYPE GetDeviceSignature(GUID* p) override {
    if (!p) return E_POINTER;
    *p = m_guid;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetFriendlyName(LPWSTR* p) override {
    if (!p) return E_POINTER;
    *p = TaskText(m_device.friendlyName.empty() ? m_device.description : m_device.friendlyName);
    return *p ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE IsDot11d(BOOLEAN* p) override {
    if (!p) return E_POINTER;
    *p = FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE IsAdHocCapable(BOOLEAN* p) override {
    if (!p) return E_POINTER;
    *p = TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE IsRadioOn(BOOLEAN* p) override {
    if (!p) return E_POINTER;
    AdapterModel m;
    *p = ModelRead(m_device.connectionId, &m) && m.radioOn;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetActiveNetwork(IDot11AdHocNetwork** p) override {
    if (!p) return E_POINTER;
    *p = nullptr;
    AdapterModel m;
    if (!ModelRead(m_device.connectionId, &m) || m.infrastructure != Ndis802_11IBSS || m.state != AssocState::Connected)
      return S_OK;
    RadioNetwork net;
    if (!RadioFindByBssid(m.bssid, &net)) {  // one this adapter formed
      net.ssid = m.ssid;
      memcpy(net.bssid, m.bssid, 6);
      net.adhoc = true;
      net.security = m.security;
      net.rssi = m.rssi;
    }
    *p = new CNetwork(m_device.connectionId, net, nullptr);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetIEnumSecuritySettings(IEnumDot11AdHocSecuritySettings** p) override {
    if (!p) return E_POINTER;
    std::vector<IDot11AdHocSecuritySettings*> items;
    for (const AdhocSecurity& s : kAdhocSecurity) items.push_back(new CSecurity(s));
    *p = new CEnum<IEnumDot11AdHocSecuritySettings, IDot11AdHocSecuritySettings>(IID_IEnumDot11AdHocSecuritySettings,
                                                                                 items);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetIEnumDot11AdHocNetworks(GUID*, IEnumDot11AdHocNetworks** p) override {
    if (!p) return E_POINTER;
    *p = new CEnum<IEnumDot11AdHocNetworks, IDot11AdHocNetwork>(IID_IEnumDot11AdHocNetworks,
                                                                NetworksHeardBy(m_device.connectionId));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetStatus(DOT11_ADHOC_NETWORK_CONNECTION_STATUS* p) override {
    if (!p) return E_POINTER;
    *p = StatusOn(m_device.connectionId, nullptr);
    return S_OK;
  }
  const SimDevice& Device() const { return m_device; }

 private:
  SimDevice m_device;
  GUID m_guid = {};
};

IDot11AdHocInterface* NewInterface(const SimDevice& device) { return new CInterface(device); }

class CManager final : public CComObject<IDot11AdHocManager> {
 public:
  CManager() : CComObject(IID_IDot11AdHocManager) {}

  HRESULT STDMETHODCALLTYPE CreateNetwork(LPCWSTR name, LPCWSTR password, LONG, IDot11AdHocInterface* pInterface,
                                          IDot11AdHocSecuritySettings* pSecurity, GUID*,
                                          IDot11AdHocNetwork** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!name || !pInterface || !pSecurity) return E_INVALIDARG;
    std::string ssid = Narrow(name);
    if (ssid.empty() || ssid.size() > DOT11_SSID_MAX_LENGTH) return E_INVALIDARG;
    GUID guid;
    SimDevice device;
    if (FAILED(pInterface->GetDeviceSignature(&guid)) || !wlan::FindInterface(&guid, &device))
      return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    DOT11_ADHOC_AUTH_ALGORITHM auth;
    DOT11_ADHOC_CIPHER_ALGORITHM cipher;
    if (FAILED(pSecurity->GetDot11AuthAlgorithm(&auth)) || FAILED(pSecurity->GetDot11CipherAlgorithm(&cipher)))
      return E_INVALIDARG;
    const AdhocSecurity* setting = nullptr;
    for (const AdhocSecurity& s : kAdhocSecurity)
      if (s.auth == auth && s.cipher == cipher) setting = &s;
    if (!setting) return E_INVALIDARG;
    std::string key = Narrow(password);
    if (!PasswordFits(setting->security, key)) return E_INVALIDARG;

    RadioNetwork net;
    net.ssid = ssid;
    net.adhoc = true;
    net.security = setting->security;
    auto* network = new CNetwork(device.connectionId, net, this);
    network->SetKey(key);
    *out = network;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CommitCreatedNetwork(IDot11AdHocNetwork* pIAdHoc, BOOLEAN, BOOLEAN) override {
    // Only a network this manager created, and only once.
    auto* network = dynamic_cast<CNetwork*>(pIAdHoc);
    if (!network || network->Creator() != this || network->Committed()) return E_INVALIDARG;
    return network->Commit();
  }
  HRESULT STDMETHODCALLTYPE GetIEnumDot11AdHocNetworks(GUID*, IEnumDot11AdHocNetworks** p) override {
    if (!p) return E_POINTER;
    *p = new CEnum<IEnumDot11AdHocNetworks, IDot11AdHocNetwork>(IID_IEnumDot11AdHocNetworks, AllNetworks());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetIEnumDot11AdHocInterfaces(IEnumDot11AdHocInterfaces** p) override {
    if (!p) return E_POINTER;
    std::vector<IDot11AdHocInterface*> items;
    for (const SimDevice& d : wlan::Interfaces()) items.push_back(new CInterface(d));
    *p = new CEnum<IEnumDot11AdHocInterfaces, IDot11AdHocInterface>(IID_IEnumDot11AdHocInterfaces, items);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetNetwork(GUID* signature, IDot11AdHocNetwork** p) override {
    if (!signature || !p) return E_POINTER;
    *p = nullptr;
    for (IDot11AdHocNetwork* n : AllNetworks()) {
      if (!*p && static_cast<CNetwork*>(n)->Signature() == *signature)
        *p = n;
      else
        n->Release();
    }
    return *p ? S_OK : HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  }

 private:
  // Every ad hoc network any adapter hears, each once.
  static std::vector<IDot11AdHocNetwork*> AllNetworks() {
    std::vector<IDot11AdHocNetwork*> out;
    for (const SimDevice& d : wlan::Interfaces())
      for (IDot11AdHocNetwork* n : NetworksHeardBy(d.connectionId)) {
        bool seen = false;
        for (IDot11AdHocNetwork* o : out)
          seen = seen || static_cast<CNetwork*>(o)->Signature() == static_cast<CNetwork*>(n)->Signature();
        if (seen)
          n->Release();
        else
          out.push_back(n);
      }
    return out;
  }
};

}  // namespace

HRESULT CreateDot11AdHocManager(REFIID riid, void** ppv) {
  auto* manager = new CManager();
  HRESULT hr = manager->QueryInterface(riid, ppv);
  manager->Release();
  return hr;
}

}  // namespace sim
