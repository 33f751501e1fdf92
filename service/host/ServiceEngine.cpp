// The engine glue: one adapter manager for the life of the service, and what the service
// does on an arrival that the utility does not.
#include "service/host/ServiceEngine.h"

#include <cstring>

#include "platform/base/text.h"
#include "wlanlib/api/AdapterManager.h"
#include "wlanlib/api/FlatInterface.h"
#include "wlanlib/base/BuildFlavour.h"

namespace {
// The one description whose adapters take the dual-band default profile.
constexpr char kDualBandDescription[] = "Oro Broadcom 802.11a/b/g WLAN";
constexpr int kDualBandKind = 6;
constexpr int kSingleBandKind = 1;
}  // namespace

CServiceEngine::CServiceEngine() : m_manager(new CAdapterManager(nullptr)) {
  // The manager's constructor has opened it (adapters listed, the first one selected).
  // After the manager's own callback, so an arrival is listed and selected before it is
  // configured, and before the server's, so the client hears of a configured adapter.
  WLanRegisterDeviceCallback(DeviceCallback, this);
}

CServiceEngine::~CServiceEngine() {
  WLanUnregisterDeviceCallback(DeviceCallback);
  m_manager.reset();
}

int CServiceEngine::DeviceCallback(DWORD event, const char*, void* self) {
  if (event == WLAN_DEVICE_ARRIVAL) static_cast<CServiceEngine*>(self)->ApplyProfileForAdapter();
  return 1;
}

DWORD CServiceEngine::GetCurrentConnectionId(char* buffer, DWORD size) const {
  if (!buffer || size == 0) return 0;
  buffer[0] = 0;
  if (!m_manager->IsOpen()) return 0;
  const _ADAPTERINFO& current = m_manager->GetCurrentAdapter();
  SafeCopy(buffer, size, current.szConnectionId, sizeof(current.szConnectionId));
  return buffer[0] ? (DWORD)strlen(buffer) + 1 : 0;
}

const _TAG_PROPERTY& CServiceEngine::CurrentProfile() const { return *m_manager->GetCurrentProfile(); }

void CServiceEngine::ApplyProfileForAdapter() {
  CAdapterManager& m = *m_manager;
  if (!m.IsOpen() || m.GetCurrentIndex() < 0 || m.GetCurrentIndex() >= m.GetAdapterCount()) return;
  HADAPTER h = m.GetHandle();

  char listText[sizeof(_ADAPTERINFO::szListText) + 1];
  SafeCopy(listText, sizeof(listText), m.GetCurrentAdapter().szListText, sizeof(_ADAPTERINFO::szListText));
  const char* blank = strchr(listText, ' ');
  const char* description = blank ? blank + 1 : "";
  int kind = strcmp(description, kDualBandDescription) == 0 ? kDualBandKind : kSingleBandKind;

  char name[45] = {};
  DWORD length = 44;
  _TAG_PROPERTY defaults;
  memset(&defaults, 0, sizeof(defaults));
  if (WLanGetCurrentProfile(h, name, &length) != WLAN_OK) {
    m.ClearProfiles(kind);
    m.InitDefaultProfile(&defaults, kind);
    m.PutProfile(defaults, TRUE);
    *m.GetCurrentProfile() = defaults;
  } else {
    WLanSetProfileRootFromAdapter(h);
    m.ClearProfiles(kind);
    m.LoadProfiles();
    m.InitDefaultProfile(&defaults, kind);
    m.PutProfile(defaults, TRUE);  // replaces a stored "Default"
    m.LoadCurrentProfile();
  }
  _TAG_PROPERTY profile = *m.GetCurrentProfile();
  if constexpr (kCurrentServiceBuild)
    PushToAdapter(profile);
  else
    m.ApplyViaDriver(profile);  // the older build continues with the supplicant
}

void CServiceEngine::PushToAdapter(_TAG_PROPERTY& profile) {
  CAdapterManager& m = *m_manager;
  m.ClearAnyNetworkEssid(profile);  // the default SSID text "KORVANE" names no network
  if ((BYTE)profile.Head.wNetworkType == 0) CAdapterManager::SetAdHocBandFlags(profile);
  WLanSetInfrastructureMode(m.GetHandle(), (BYTE)profile.Head.wNetworkType);
  WLanApplyProfile(m.GetHandle(), &profile);
}
