// Creating or joining an ad hoc network through the COM ad hoc network manager.
//
// The operation never reports success without a network: an interface that is missing,
// off or not ad hoc capable, a security kind it does not offer, or a network to join that
// is not in the air each leave an error, and only the security setting asked for is used.
#include "wlanlib/core/VistaWlanHelper.h"

#ifndef WLANLIB_UTILITY

#include <cstring>

#include "platform/wlan/adhoc.h"

namespace {

// Releases a COM object when the operation ends.
template <class T>
class CComRef {
 public:
  CComRef() = default;
  ~CComRef() { Reset(); }
  CComRef(const CComRef&) = delete;
  CComRef& operator=(const CComRef&) = delete;
  T** Out() {
    Reset();
    return &m_p;
  }
  void Reset() {
    if (m_p) m_p->Release();
    m_p = nullptr;
  }
  T* operator->() const { return m_p; }
  T* Get() const { return m_p; }

 private:
  T* m_p = nullptr;
};

struct AdHocSecurity {
  DWORD security;
  DOT11_ADHOC_AUTH_ALGORITHM auth;
  DOT11_ADHOC_CIPHER_ALGORITHM cipher;
};
const AdHocSecurity kAdHocSecurities[] = {
    {VISTA_ADHOC_OPEN, DOT11_ADHOC_AUTH_ALGO_80211_OPEN, DOT11_ADHOC_CIPHER_ALGO_NONE},
    {VISTA_ADHOC_WEP, DOT11_ADHOC_AUTH_ALGO_80211_OPEN, DOT11_ADHOC_CIPHER_ALGO_WEP},
    {VISTA_ADHOC_WPA2PSK, DOT11_ADHOC_AUTH_ALGO_RSNA_PSK, DOT11_ADHOC_CIPHER_ALGO_CCMP},
};

const size_t kMaxSecuritySettings = 32;

// Widens character by character up to the terminator within the field.
void WidenField(const char* field, size_t size, WCHAR* out) {
  size_t n = strnlen(field, size);
  for (size_t i = 0; i < n; ++i) out[i] = WCHAR(BYTE(field[i]));
  out[n] = 0;
}

bool SameGuid(const GUID& a, const GUID& b) { return memcmp(&a, &b, sizeof(GUID)) == 0; }

bool SameText(const WCHAR* a, const WCHAR* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

}  // namespace

void CVistaWlanHelper::StartAdHoc(const _VISTA_ADHOC_REQUEST& request) {
  WCHAR ssid[sizeof(request.szSsid) + 1];
  WCHAR key[sizeof(request.szKey) + 1];
  WidenField(request.szSsid, sizeof(request.szSsid), ssid);
  WidenField(request.szKey, sizeof(request.szKey), key);

  Disconnect();

  HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (hr == S_OK || hr == S_FALSE) m_comInitialised = true;

  // Every COM call's result goes through here; the first failure ends the operation.
  auto failed = [this](HRESULT result) {
    m_lastError = HresultToLastError(result);
    return result < 0;
  };

  [&] {
    CComRef<IDot11AdHocManager> manager;
    if (failed(CoCreateInstance(CLSID_Dot11AdHocManager, nullptr, CLSCTX_INPROC_SERVER, IID_IDot11AdHocManager,
                                reinterpret_cast<void**>(manager.Out()))))
      return;

    CComRef<IEnumDot11AdHocInterfaces> interfaces;
    if (failed(manager->GetIEnumDot11AdHocInterfaces(interfaces.Out()))) return;
    CComRef<IDot11AdHocInterface> adHocInterface;
    interfaces->Reset();
    for (;;) {
      CComRef<IDot11AdHocInterface> candidate;
      ULONG fetched = 0;
      if (interfaces->Next(1, candidate.Out(), &fetched) != S_OK || fetched != 1) break;
      GUID signature;
      if (candidate->GetDeviceSignature(&signature) == S_OK && SameGuid(signature, m_interfaceGuid)) {
        *adHocInterface.Out() = candidate.Get();
        candidate->AddRef();
        break;
      }
    }
    interfaces->Reset();
    if (!adHocInterface.Get()) {
      m_lastError = ERROR_NOT_FOUND;
      return;
    }
    BOOLEAN radioOn = FALSE, capable = FALSE;
    if (failed(adHocInterface->IsRadioOn(&radioOn)) || failed(adHocInterface->IsAdHocCapable(&capable))) return;
    if (!radioOn || !capable) {
      m_lastError = ERROR_NOT_READY;
      return;
    }

    const AdHocSecurity* wanted = nullptr;
    for (const AdHocSecurity& row : kAdHocSecurities)
      if (row.security == request.dwSecurity) wanted = &row;
    if (!wanted) {
      m_lastError = ERROR_INVALID_PARAMETER;
      return;
    }

    // The settings offered, at most as many as the interface reported ad hoc pairs.
    size_t limit = m_adHocPairs ? m_adHocPairs->dwNumberOfItems : 0;
    if (limit > kMaxSecuritySettings) limit = kMaxSecuritySettings;
    CComRef<IEnumDot11AdHocSecuritySettings> settings;
    if (failed(adHocInterface->GetIEnumSecuritySettings(settings.Out()))) return;
    settings->Reset();
    CComRef<IDot11AdHocSecuritySettings> chosen;
    for (size_t i = 0; i < limit && !chosen.Get(); ++i) {
      CComRef<IDot11AdHocSecuritySettings> setting;
      ULONG fetched = 0;
      if (settings->Next(1, setting.Out(), &fetched) != S_OK || fetched != 1) break;
      DOT11_ADHOC_AUTH_ALGORITHM auth = DOT11_ADHOC_AUTH_ALGO_INVALID;
      DOT11_ADHOC_CIPHER_ALGORITHM cipher = DOT11_ADHOC_CIPHER_ALGO_INVALID;
      if (setting->GetDot11AuthAlgorithm(&auth) != S_OK || setting->GetDot11CipherAlgorithm(&cipher) != S_OK) continue;
      if (auth == wanted->auth && cipher == wanted->cipher) {
        *chosen.Out() = setting.Get();
        setting->AddRef();
      }
    }
    settings->Reset();
    if (!chosen.Get()) {
      m_lastError = ERROR_NOT_SUPPORTED;
      return;
    }

    if (request.dwMode == VISTA_ADHOC_CREATE) {
      CComRef<IDot11AdHocNetwork> network;
      if (failed(manager->CreateNetwork(ssid, key, 0, adHocInterface.Get(), chosen.Get(), nullptr, network.Out())))
        return;
      failed(manager->CommitCreatedNetwork(network.Get(), FALSE, TRUE));
      return;
    }
    if (request.dwMode != VISTA_ADHOC_JOIN) {
      m_lastError = ERROR_INVALID_PARAMETER;
      return;
    }
    // The chosen interface's own networks: the manager's list names each network once,
    // through whichever adapter heard it first, and joining that would use another adapter.
    CComRef<IEnumDot11AdHocNetworks> networks;
    if (failed(adHocInterface->GetIEnumDot11AdHocNetworks(nullptr, networks.Out()))) return;
    networks->Reset();
    m_lastError = ERROR_NOT_FOUND;
    for (;;) {
      CComRef<IDot11AdHocNetwork> network;
      ULONG fetched = 0;
      if (networks->Next(1, network.Out(), &fetched) != S_OK || fetched != 1) break;
      LPWSTR name = nullptr;
      HRESULT named = network->GetSSID(&name);
      if (named < 0) {
        if (name) CoTaskMemFree(name);
        break;
      }
      const bool match = name && SameText(name, ssid);
      if (name) CoTaskMemFree(name);
      if (!match) continue;
      networks->Reset();
      failed(network->Connect(key, 0, FALSE, TRUE));
      break;
    }
  }();

  memset(key, 0, sizeof(key));
}

#endif  // !WLANLIB_UTILITY
