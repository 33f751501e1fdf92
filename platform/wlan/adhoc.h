// The ad hoc network manager: create or join 802.11 ad hoc (IBSS) networks.
//
// CoCreateInstance(CLSID_Dot11AdHocManager, ..., IID_IDot11AdHocManager) gives the manager;
// from it the adapters (as ad hoc interfaces, each signed with its WLAN interface GUID), the
// security settings an interface offers and the ad hoc networks in the air. Creating and
// committing a network, or connecting to one, hands SSID, security and key to the adapter's
// driver model, which forms or joins the IBSS: the outcome shows in the network's status.
#pragma once
#include "platform/wlan/combase.h"

typedef enum _DOT11_ADHOC_AUTH_ALGORITHM {
  DOT11_ADHOC_AUTH_ALGO_INVALID = -1,
  DOT11_ADHOC_AUTH_ALGO_80211_OPEN = 1,
  DOT11_ADHOC_AUTH_ALGO_RSNA_PSK = 7
} DOT11_ADHOC_AUTH_ALGORITHM;

typedef enum _DOT11_ADHOC_CIPHER_ALGORITHM {
  DOT11_ADHOC_CIPHER_ALGO_INVALID = -1,
  DOT11_ADHOC_CIPHER_ALGO_NONE = 0x00,
  DOT11_ADHOC_CIPHER_ALGO_CCMP = 0x04,
  DOT11_ADHOC_CIPHER_ALGO_WEP = 0x101
} DOT11_ADHOC_CIPHER_ALGORITHM;

typedef enum _DOT11_ADHOC_NETWORK_CONNECTION_STATUS {
  DOT11_ADHOC_NETWORK_CONNECTION_STATUS_INVALID = 0,
  DOT11_ADHOC_NETWORK_CONNECTION_STATUS_DISCONNECTED = 11,
  DOT11_ADHOC_NETWORK_CONNECTION_STATUS_CONNECTING = 12,
  DOT11_ADHOC_NETWORK_CONNECTION_STATUS_CONNECTED = 13,
  DOT11_ADHOC_NETWORK_CONNECTION_STATUS_FORMED = 14
} DOT11_ADHOC_NETWORK_CONNECTION_STATUS;

extern const CLSID CLSID_Dot11AdHocManager;
extern const IID IID_IDot11AdHocManager;
extern const IID IID_IEnumDot11AdHocInterfaces;
extern const IID IID_IDot11AdHocInterface;
extern const IID IID_IEnumDot11AdHocNetworks;
extern const IID IID_IDot11AdHocNetwork;
extern const IID IID_IEnumDot11AdHocSecuritySettings;
extern const IID IID_IDot11AdHocSecuritySettings;

struct IDot11AdHocInterface;
struct IDot11AdHocNetwork;

struct IDot11AdHocSecuritySettings : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetDot11AuthAlgorithm(DOT11_ADHOC_AUTH_ALGORITHM* pAuth) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDot11CipherAlgorithm(DOT11_ADHOC_CIPHER_ALGORITHM* pCipher) = 0;

 protected:
  ~IDot11AdHocSecuritySettings() = default;
};

// Next: S_OK when cElt items came back, S_FALSE when fewer (the rest null).
struct IEnumDot11AdHocSecuritySettings : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Next(ULONG cElt, IDot11AdHocSecuritySettings** rgElt, ULONG* pcEltFetched) = 0;
  virtual HRESULT STDMETHODCALLTYPE Skip(ULONG cElt) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
  virtual HRESULT STDMETHODCALLTYPE Clone(IEnumDot11AdHocSecuritySettings** ppEnum) = 0;

 protected:
  ~IEnumDot11AdHocSecuritySettings() = default;
};

struct IEnumDot11AdHocNetworks : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Next(ULONG cElt, IDot11AdHocNetwork** rgElt, ULONG* pcEltFetched) = 0;
  virtual HRESULT STDMETHODCALLTYPE Skip(ULONG cElt) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
  virtual HRESULT STDMETHODCALLTYPE Clone(IEnumDot11AdHocNetworks** ppEnum) = 0;

 protected:
  ~IEnumDot11AdHocNetworks() = default;
};

struct IEnumDot11AdHocInterfaces : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Next(ULONG cElt, IDot11AdHocInterface** rgElt, ULONG* pcEltFetched) = 0;
  virtual HRESULT STDMETHODCALLTYPE Skip(ULONG cElt) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
  virtual HRESULT STDMETHODCALLTYPE Clone(IEnumDot11AdHocInterfaces** ppEnum) = 0;

 protected:
  ~IEnumDot11AdHocInterfaces() = default;
};

struct IDot11AdHocNetwork : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetStatus(DOT11_ADHOC_NETWORK_CONNECTION_STATUS* eStatus) = 0;
  // The text is CoTaskMemAlloc'd; the caller frees it with CoTaskMemFree.
  virtual HRESULT STDMETHODCALLTYPE GetSSID(LPWSTR* ppszwSSID) = 0;
  virtual HRESULT STDMETHODCALLTYPE HasProfile(BOOLEAN* pf11d) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetProfileName(LPWSTR* ppszwProfileName) = 0;
  virtual HRESULT STDMETHODCALLTYPE DeleteProfile() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSignalQuality(ULONG* puStrengthValue, ULONG* puStrengthMax) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSecuritySetting(IDot11AdHocSecuritySettings** pAdHocSecuritySetting) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetContextGuid(GUID* pContextGuid) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSignature(GUID* pSignature) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetInterface(IDot11AdHocInterface** pAdHocInterface) = 0;
  virtual HRESULT STDMETHODCALLTYPE Connect(LPCWSTR Passphrase, LONG GeographicalId, BOOLEAN fSaveProfile,
                                            BOOLEAN fMakeSavedProfileUserSpecific) = 0;
  virtual HRESULT STDMETHODCALLTYPE Disconnect() = 0;

 protected:
  ~IDot11AdHocNetwork() = default;
};

struct IDot11AdHocInterface : IUnknown {
  // The WLAN interface GUID of the adapter.
  virtual HRESULT STDMETHODCALLTYPE GetDeviceSignature(GUID* pSignature) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFriendlyName(LPWSTR* ppszName) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsDot11d(BOOLEAN* pf11d) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsAdHocCapable(BOOLEAN* pfAdHocCapable) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsRadioOn(BOOLEAN* pfIsRadioOn) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetActiveNetwork(IDot11AdHocNetwork** ppNetwork) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIEnumSecuritySettings(IEnumDot11AdHocSecuritySettings** ppEnum) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIEnumDot11AdHocNetworks(GUID* pFilterGuid, IEnumDot11AdHocNetworks** ppEnum) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetStatus(DOT11_ADHOC_NETWORK_CONNECTION_STATUS* pState) = 0;

 protected:
  ~IDot11AdHocInterface() = default;
};

struct IDot11AdHocManager : IUnknown {
  // Password: none for open, 5/13 characters or 10/26 hex digits for WEP, 8 to 63
  // characters for WPA2-PSK; anything else is E_INVALIDARG.
  virtual HRESULT STDMETHODCALLTYPE CreateNetwork(LPCWSTR Name, LPCWSTR Password, LONG GeographicalId,
                                                  IDot11AdHocInterface* pInterface,
                                                  IDot11AdHocSecuritySettings* pSecurity, GUID* pContextGuid,
                                                  IDot11AdHocNetwork** pIAdHoc) = 0;
  virtual HRESULT STDMETHODCALLTYPE CommitCreatedNetwork(IDot11AdHocNetwork* pIAdHoc, BOOLEAN fSaveProfile,
                                                         BOOLEAN fMakeSavedProfileUserSpecific) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIEnumDot11AdHocNetworks(GUID* pContextGuid,
                                                               IEnumDot11AdHocNetworks** ppEnum) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIEnumDot11AdHocInterfaces(IEnumDot11AdHocInterfaces** ppEnum) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetNetwork(GUID* NetworkSignature, IDot11AdHocNetwork** pNetwork) = 0;

 protected:
  ~IDot11AdHocManager() = default;
};

namespace sim {
// The manager's class factory (CoCreateInstance's entry for CLSID_Dot11AdHocManager).
HRESULT CreateDot11AdHocManager(REFIID riid, void** ppv);
}  // namespace sim
