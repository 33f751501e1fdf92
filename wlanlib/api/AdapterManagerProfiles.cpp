// The adapter manager's profiles: the list and the current profile, loading them fitted to
// the adapter's region and saving them under its driver key, and the road that takes one
// profile to the adapter: driver values and a device restart on a worker thread, or OID
// requests with the supplicant for the pre-shared-key kinds; "CurrentProfile" last.
#include <cstring>

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/registry/registry.h"
#include "platform/ui/winuser.h"
#include "wlanlib/adapter/OsKindRules.h"
#include "wlanlib/adapter/ScopedRegKey.h"
#include "wlanlib/api/AdapterManager.h"

namespace {

constexpr DWORD kWzcManagedBit = 0x8000;
constexpr DWORD kSupplicantBound = 3;

// AdHocBand -> the band bit SetAdHocBandFlags adds (band 0 sets MACType to 4 instead).
struct AD_HOC_BAND_BIT {
  DWORD band;
  DWORD bit;
};
constexpr AD_HOC_BAND_BIT kAdHocBandBits[] = {{1, 0x1}, {2, 0x2}, {3, 0x8}, {4, 0x10}, {5, 0x2000}};

// One step of the region cascade: when the list is empty the band bit goes, and a profile
// on that ad hoc band moves to the next band with its channels cleared.
struct REGION_STEP {
  int list;  // 0-based index into _CHANNEL_SET::dwCount
  DWORD macBit;
  DWORD fromBand;
  DWORD toBand;
};
constexpr REGION_STEP kRegionSteps[] = {{1, 0x2, 2, 1}, {0, 0x1, 1, 3}, {2, 0x8, 3, 0}};

void CopyName(char* dst, size_t size, const char* src, size_t srcMax) { SafeCopy(dst, size, src, srcMax); }

}  // namespace

// The utility's main dialog owns this flag; the services' builds have their own copy.
BOOL g_bReapplyProfile = TRUE;

void CAdapterManager::InitDefaultProfile(_TAG_PROPERTY* profile, int bandType) {
  _TAG_PROPERTY& p = *profile;
  // The WAPI fields and the certificate path keep what the record held.
  _WAPI_BLOCK wapi = p.Wapi;
  memset(&p, 0, offsetof(_TAG_PROPERTY, Wapi));
  p.Wapi = wapi;
  SafeCopy(p.Head.szProfileName, sizeof(p.Head.szProfileName), m_defaultProfileName);
  SafeCopy(p.Head.szESSID, sizeof(p.Head.szESSID), m_anyNetworkText);
  p.Head.wNetworkType = 1;
  p.Head.dwFragThreshold = 2346;
  p.Head.dwRTSThreshold = 2346;
  p.Ip.dwAutoDhcp = 1;
  p.Ip.dwAutoDns = 1;
  p.Ip.dwSysIpTool = 1;
  _ADVANCED_BLOCK& a = p.Adv.Block;
  a.dwCountryCode = GetRegionCode();
  a.dwEncryptionType = 2;
  a.dwAuthenticationType = 2;
  a.dwScanType = 2;
  a.dwTxRate11g = 1;
  a.dwRateCtrl = 1;
  p.Sec.dwAuthFun = 1;
  p.Sec.dwDynaSecType = 1;
  p.Sec.dwDefaultProfile = 1;
  p.Wep.wWepIndex = 1;
  p.Wep.wWepkeyMode = 1;
  p.Wep.dwPHUse = 1;
  const DWORD* lists = m_channels.dwCount;
  if (bandType == 6) {
    if (lists[1]) {
      a.dwMacType = 2;
      a.dwAdHocBand = 2;
    }
    if (lists[0]) {
      a.dwMacType |= 1;
      if (a.dwAdHocBand == 0) a.dwAdHocBand = 1;
    }
    if (lists[2]) a.dwMacType |= 4 | 8;
  } else if (bandType == 1) {
    if (lists[2]) {
      a.dwMacType = 12;
      a.dwAdHocBand = 0;
    }
    a.dwMacType |= 0x2000;
  }
}

void CAdapterManager::ClearProfiles(int bandType) {
  m_profiles.RemoveAll();
  InitDefaultProfile(&m_currentProfile, bandType);
}

int CAdapterManager::FindProfile(const char* name) const {
  for (INT_PTR i = 0; i < m_profiles.GetSize(); ++i) {
    char listed[sizeof(m_profiles[i].Head.szProfileName) + 1];
    CopyName(listed, sizeof(listed), m_profiles[i].Head.szProfileName, sizeof(m_profiles[i].Head.szProfileName));
    if (lstrcmpiA(listed, name) == 0) return (int)i;
  }
  return -1;
}

BOOL CAdapterManager::GetProfile(const char* name, _TAG_PROPERTY* out) const {
  int i = FindProfile(name);
  if (i < 0) return FALSE;
  *out = m_profiles[i];
  return TRUE;
}

void CAdapterManager::RemoveProfile(const char* name) {
  int i = FindProfile(name);
  if (i >= 0) m_profiles.RemoveAt(i);
}

BOOL CAdapterManager::PutProfile(const _TAG_PROPERTY& profile, BOOL bReplace) {
  int i = FindProfile(ProfileNameOf(&profile).text);
  if (i < 0) {
    m_profiles.Add(profile);
    return TRUE;
  }
  if (!bReplace) {
    const _PROFILE_HEAD& listed = m_profiles[i].Head;
    bool sameNetwork = strncmp(listed.szESSID, profile.Head.szESSID, sizeof(listed.szESSID)) == 0 &&
                       listed.wNetworkType == profile.Head.wNetworkType;
    if (!sameNetwork) return FALSE;
  }
  m_profiles[i] = profile;
  return TRUE;
}

void CAdapterManager::LoadCurrentProfile() {
  if (!IsOpen()) return;
  char name[45] = {};
  DWORD length = 44;
  if (MGR_LIB(WLanGetCurrentProfile, m_hAdapter, name, &length) != WLAN_OK) return;
  int i = FindProfile(name);
  if (i >= 0) m_currentProfile = m_profiles[i];
}

void CAdapterManager::FitProfileToRegion(_TAG_PROPERTY& profile) const {
  _ADVANCED_BLOCK& a = profile.Adv.Block;
  for (const REGION_STEP& step : kRegionSteps) {
    if (m_channels.dwCount[step.list]) continue;
    a.dwMacType &= ~step.macBit;
    if (a.dwAdHocBand == step.fromBand) {
      a.dwAdHocBand = step.toBand;
      a.dwAdHocChannel = 0;
      profile.Head.wChannel = 0;
    }
  }
  if (a.dwCountryCode != GetRegionCode()) {
    a.dwAdHocChannel = 0;
    profile.Head.wChannel = 0;
    a.dwCountryCode = GetRegionCode();
  }
}

BOOL CAdapterManager::LoadProfiles() {
  MGR_LIB(WLanSetProfileRootFromAdapter, m_hAdapter);
  // The whole list as one look at the machine and one read transaction: a thousand stored
  // profiles otherwise pay two looks for other processes' commits each (the name, then the
  // record), and the list read is one consistent picture of the store.
  CLibraryReadView view(this);
  sim::CRegReadView read;
  char name[261] = {};
  DWORD length = 260;
  if (MGR_LIB(WLanGetFirstProfileName, name, &length) != WLAN_OK) return FALSE;
  // The records are read into their places in a list made to the stored count at once: grown
  // one record at a time, a thousand of them would be moved and faulted in again at every
  // doubling. The count and the names come from the same read (a count that falls short only
  // grows the list); one more place is kept for the fresh default profile the utility lists
  // after them.
  const INT_PTR listed = m_profiles.GetSize();
  m_profiles.SetSize(listed + (INT_PTR)MGR_LIB(WLanGetProfileCount), 1);
  INT_PTR filled = listed;
  do {
    if (filled == m_profiles.GetSize()) m_profiles.SetSize(filled + 1);
    _TAG_PROPERTY& profile = m_profiles[filled];
    memset(&profile, 0, sizeof(profile));  // a place a failed read used before
    if (MGR_LIB(WLanReadProfile, (const char*)name, &profile) == WLAN_OK) {
      FitProfileToRegion(profile);
      ++filled;
    }
    memset(name, 0, sizeof(name));
    length = 260;
  } while (MGR_LIB(WLanGetNextProfileName, name, &length) == WLAN_OK);
  m_profiles.SetSize(filled);
  return TRUE;
}

// Every listed profile is written first; only then are the stored names that are no longer
// listed deleted, so an interruption loses nothing and profiles the loader skipped survive
// unless the list replaced them.
BOOL CAdapterManager::SaveProfiles() {
  MGR_LIB(WLanSetProfileRootFromAdapter, m_hAdapter);
  BOOL ok = TRUE;
  for (INT_PTR i = 0; i < m_profiles.GetSize(); ++i)
    if (MGR_LIB(WLanWriteProfile, (const char*)ProfileNameOf(&m_profiles[i]).text, &m_profiles[i]) != WLAN_OK)
      ok = FALSE;
  CStringArray stale;
  char name[261] = {};
  DWORD length = 260;
  if (MGR_LIB(WLanGetFirstProfileName, name, &length) == WLAN_OK) {
    do {
      if (FindProfile(name) < 0) stale.Add(name);
      memset(name, 0, sizeof(name));
      length = 260;
    } while (MGR_LIB(WLanGetNextProfileName, name, &length) == WLAN_OK);
  }
  for (INT_PTR i = 0; i < stale.GetSize(); ++i)
    if (MGR_LIB(WLanDeleteProfile, (const char*)stale[i]) != WLAN_OK) ok = FALSE;
  return ok;
}

// "Any (First available network)" goes to the driver as an empty ESSID.
void CAdapterManager::ClearAnyNetworkEssid(_TAG_PROPERTY& profile) const {
  char essid[sizeof(profile.Head.szESSID) + 1];
  SafeCopy(essid, sizeof(essid), profile.Head.szESSID, sizeof(profile.Head.szESSID));
  if (lstrcmpiA(essid, m_anyNetworkText) == 0) memset(profile.Head.szESSID, 0, sizeof(profile.Head.szESSID));
}

void CAdapterManager::SetAdHocBandFlags(_TAG_PROPERTY& profile) {
  if (profile.Head.wNetworkType != 0) return;
  _ADVANCED_BLOCK& a = profile.Adv.Block;
  if (a.dwAdHocBand == 0) {
    a.dwMacType = 4;
    return;
  }
  for (const AD_HOC_BAND_BIT& row : kAdHocBandBits)
    if (row.band == a.dwAdHocBand) a.dwMacType |= row.bit;
}

BOOL CAdapterManager::ApplyProfile(const _TAG_PROPERTY& listedOrNew) {
  // The caller's record (often a listed profile) keeps its ESSID: the road works on a copy.
  _TAG_PROPERTY profile = listedOrNew;
  ClearAnyNetworkEssid(profile);
  SetAdHocBandFlags(profile);
  int i = FindProfile(ProfileNameOf(&profile).text);
  if (i >= 0) m_currentProfile = m_profiles[i];
  profile.Adv.Block.dwCountryCode = GetRegionCode();
  profile.Wep.dwPHUse = 0;
  ApplyProfileRecord(profile);
  return TRUE;
}

void CAdapterManager::ApplyProfileRecord(_TAG_PROPERTY& profile) {
  const bool restartAllowed = ApplyRestartsDevice(m_dwOsKind, m_bIsAdmin);
  if (m_current.dwChipKind == CHIP_BROADCOM) {
    if (restartAllowed) {
      MGR_LIB(WLanWriteDriverVendorSettings, m_hAdapter, profile.Adv.Block);
      RestartAdapterAsync();
    } else {
      ApplyViaDriver(profile);
    }
  } else {
    if (m_bIsAdmin) {
      MGR_LIB(WLanWriteDriverProfile, m_hAdapter, profile.Head);
      MGR_LIB(WLanWriteDriverSecurity, m_hAdapter, (const _TAG_PROPERTY*)&profile);
    }
    if (restartAllowed)
      RestartAdapterAsync();
    else
      ApplyViaDriver(profile);
  }
  MGR_LIB(WLanSetCurrentProfile, m_hAdapter, (const _TAG_PROPERTY*)&profile);
}

void CAdapterManager::ApplyViaDriver(_TAG_PROPERTY& profile) {
  ClearAnyNetworkEssid(profile);
  SetAdHocBandFlags(profile);
  MGR_LIB(WLanStopAuthentication, m_hAdapter);
  MGR_LIB(WLanSetInfrastructureMode, m_hAdapter, (BYTE)profile.Head.wNetworkType);
  const DWORD securityUse = profile.Adv.dwSecurityUse;
  if (securityUse == SECURITY_USE_NONE) {
    MGR_LIB(WLanSetAuthMode, m_hAdapter, (DWORD)0);
    MGR_LIB(WLanSetEncryptionStatus, m_hAdapter, (DWORD)0);
  } else if (securityUse == SECURITY_USE_WEP) {
    MGR_LIB(WLanSetAuthMode, m_hAdapter, profile.Adv.Block.dwWepAuthenMode);
    MGR_LIB(WLanSetEncryptionStatus, m_hAdapter, (DWORD)1);
  }
  MGR_LIB(WLanApplyProfile, m_hAdapter, (const _TAG_PROPERTY*)&profile);
  if constexpr (!kCurrentServiceBuild) {
    if (securityUse == SECURITY_USE_WPA_PSK || securityUse == SECURITY_USE_WPA2_PSK) ApplyWpaPsk(profile);
  }
}

void CAdapterManager::ApplyWpaPsk(const _TAG_PROPERTY& profile) {
  DWORD bound = MGR_LIB(WLanBindSupplicant, m_hAdapter);
  if (bound != kSupplicantBound) {
    Sleep(500);
    bound = MGR_LIB(WLanBindSupplicant, m_hAdapter);
  }
  if (bound != kSupplicantBound) {
    g_bReapplyProfile = FALSE;
    CString text;
    text.Format(
        "The supplicant support has not been installed correctly.  You need to run setup again to fix this "
        "problem.  If instead you continue, 802.1x and WPA will be disabled.(%d)",
        (int)bound);
    MessageBoxA(nullptr, text, "KORVANE Airwise Settings", MB_OK | MB_ICONWARNING);
    return;
  }
  MGR_LIB(WLanStopAuthentication, m_hAdapter);
  Sleep(100);
  MGR_LIB(WLanSetInfrastructureMode, m_hAdapter, (BYTE)1);
  Sleep(100);
  MGR_LIB(WLanSetAuthMode, m_hAdapter, profile.Adv.Block.dwAuthenticationType);
  Sleep(100);
  MGR_LIB(WLanSetEncryptionStatus, m_hAdapter, profile.Adv.Block.dwEncryptionType);
  Sleep(100);
  char essid[sizeof(profile.Head.szESSID) + 1];
  SafeCopy(essid, sizeof(essid), profile.Head.szESSID, sizeof(profile.Head.szESSID));
  MGR_LIB(WLanSetVendorSsid, m_hAdapter, (const char*)essid);
  MGR_LIB(WLanStartWpaPsk, m_hAdapter, &profile);
}

// ---- the restart worker ----------------------------------------------------------------

DWORD WINAPI RestartAdapterThread(LPVOID param) {
  CAdapterManager* self = (CAdapterManager*)param;
  // The one library call of this thread, under the manager's library lock.
  DWORD result = self->Lib("WLanRestartDevice", WLanRestartDevice, self->m_hRestartAdapter);
  InterlockedExchange(&self->m_dwRestartResult, (LONG)result);
  if (result != WLAN_OK) {
    // No removal and arrival follow: the adapter stays open under its old selection.
    CAdapterManager::CLibraryLock lock(self);
    self->m_preferredName.Empty();
  }
  InterlockedExchange(&self->m_bRestartPending, 0);
  return 1;
}

void CAdapterManager::RestartAdapterAsync() {
  WaitForRestart();
  m_preferredName = m_current.szListText;
  m_hRestartAdapter = m_hAdapter;
  InterlockedExchange(&m_bRestartPending, 1);
  m_hRestartThread = CreateThread(nullptr, 0, RestartAdapterThread, this, 0, nullptr);
  if (!m_hRestartThread) {
    m_preferredName.Empty();
    InterlockedExchange(&m_dwRestartResult, WLAN_FAILED);
    InterlockedExchange(&m_bRestartPending, 0);
  }
}

BOOL CAdapterManager::IsRestartPending() const { return m_bRestartPending != 0; }
DWORD CAdapterManager::GetRestartResult() const { return (DWORD)m_dwRestartResult; }

void CAdapterManager::WaitForRestart() {
  if (!m_hRestartThread) return;
  WaitForSingleObject(m_hRestartThread, INFINITE);
  CloseHandle(m_hRestartThread);
  m_hRestartThread = nullptr;
}

// ---- per-adapter utility settings and the hand-over to Windows --------------------------

void CAdapterManager::SetInternetNotification(BOOL on) {
  MGR_LIB(WLanSetProfileRootFromAdapter, m_hAdapter);
  MGR_LIB(WLanSetProfileValue, m_hAdapter, "EnableInternetConnection", on ? "1" : "0");
}

BOOL CAdapterManager::IsInternetNotificationOn() {
  MGR_LIB(WLanSetProfileRootFromAdapter, m_hAdapter);
  char value[5] = {};
  DWORD length = 4;
  if (MGR_LIB(WLanGetProfileValue, m_hAdapter, "EnableInternetConnection", (void*)value, &length) != WLAN_OK)
    return TRUE;
  return value[0] == '1';
}

BOOL CAdapterManager::IsControlUtilSet() {
  char path[sizeof(m_current.szClassKeyPath) + 1];
  SafeCopy(path, sizeof(path), m_current.szClassKeyPath, sizeof(m_current.szClassKeyPath));
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, path, KEY_READ) != ERROR_SUCCESS) return FALSE;
  BYTE value[4];
  DWORD size = sizeof(value);
  return key.Query("ControlUtil", value, &size) == ERROR_SUCCESS;
}

void CAdapterManager::SetControlUtil() {
  char path[sizeof(m_current.szClassKeyPath) + 1];
  SafeCopy(path, sizeof(path), m_current.szClassKeyPath, sizeof(m_current.szClassKeyPath));
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, path, KEY_READ | KEY_WRITE) != ERROR_SUCCESS) return;
  DWORD one = 1;
  RegSetValueExA(key.Get(), "ControlUtil", 0, REG_DWORD, (const BYTE*)&one, sizeof(one));
}

void CAdapterManager::SetWzcEnabled(BOOL on) {
  if (m_dwOsKind != OS_KIND_NT_MINOR_1_2) return;
  char id[sizeof(m_current.szConnectionId) + 1];
  SafeCopy(id, sizeof(id), m_current.szConnectionId, sizeof(m_current.szConnectionId));
  CString path = CString("SOFTWARE\\Microsoft\\WZCSVC\\Parameters\\Interfaces\\") + id;
  MGR_LIB(WLanStopWirelessService);
  Sleep(500);
  CScopedRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, path, KEY_ALL_ACCESS) == ERROR_SUCCESS) {
    DWORD flags = 0, size = sizeof(flags);
    if (key.Query("ControlFlags", &flags, &size) == ERROR_SUCCESS && size == sizeof(flags)) {
      flags = on ? (flags | kWzcManagedBit) : (flags & ~kWzcManagedBit);
      RegSetValueExA(key.Get(), "ControlFlags", 0, REG_DWORD, (const BYTE*)&flags, sizeof(flags));
    }
  }
  MGR_LIB(WLanStartWirelessService);
}

DWORD CAdapterManager::GetWzcState() {
  if (m_dwOsKind == OS_KIND_NT5_0) return WLAN_UTILITY_MANAGES;
  CLibraryReadView view(this);
  // Asked every poll tick: the answer is the machine's, so it stands while the machine does.
  uint64_t stamp = sim::MachineChangeStamp();
  if (m_wzcAnswer.stamp == stamp && m_wzcAnswer.adapter == m_hAdapter) return m_wzcAnswer.state;
  DWORD state;
  DWORD service = MGR_LIB(WLanQueryWirelessService);
  if (service == WLAN_FAILED || service == WLAN_SERVICE_STOPPED) {
    state = WLAN_UTILITY_MANAGES;
  } else {
    state = MGR_LIB(WLanQueryWlansvcControl, m_hAdapter);
    if (state == WLAN_KEY_NOT_OPENED || state == WLAN_VALUE_NOT_FOUND) state = WLAN_WINDOWS_MANAGES;
  }
  m_wzcAnswer = {stamp, m_hAdapter, state};
  return state;
}
