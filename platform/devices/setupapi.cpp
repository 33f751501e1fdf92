// SetupAPI over the devices table (see setupapi.h).
//
// An HDEVINFO is an id from a handle table, never a pointer; SP_DEVINFO_DATA.Reserved
// holds the device's index in its set, and DevInst a number that names the device's row
// only for this set's life.
#include "platform/devices/setupapi.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/faults.h"
#include "platform/base/handle_table.h"
#include "platform/base/lasterror.h"
#include "platform/base/text.h"
#include "platform/devices/device_table.h"
#include "platform/os/os_facts.h"
#include "platform/os/rpc.h"
#include "platform/registry/registry.h"

namespace {

struct PropChange {
  bool set = false;
  SP_PROPCHANGE_PARAMS params = {};
};

struct DeviceSet {
  std::vector<std::string> instanceIds;
  std::vector<PropChange> perDevice;
  PropChange setWide;
};

CHandleTable<std::shared_ptr<DeviceSet>>& Sets() {
  static auto* t = new CHandleTable<std::shared_ptr<DeviceSet>>;
  return *t;
}

std::shared_ptr<DeviceSet> LookupSet(HDEVINFO h) {
  std::shared_ptr<DeviceSet> set;
  uintptr_t id = reinterpret_cast<uintptr_t>(h);
  if (id == 0 || id > 0xFFFFFFFFu || !Sets().Lookup(static_cast<uint32_t>(id), &set)) return nullptr;
  return set;
}

bool Fail(DWORD err) {
  SetLastError(err);
  return false;
}

// Resolves (set, data) to the device index; sets the error and returns false otherwise.
bool ResolveDevice(HDEVINFO h, PSP_DEVINFO_DATA data, std::shared_ptr<DeviceSet>* set, size_t* index) {
  *set = LookupSet(h);
  if (!*set) return Fail(ERROR_INVALID_HANDLE);
  if (!data || data->cbSize != sizeof(SP_DEVINFO_DATA)) return Fail(ERROR_INVALID_USER_BUFFER);
  if (data->Reserved >= (*set)->instanceIds.size()) return Fail(ERROR_INVALID_PARAMETER);
  *index = data->Reserved;
  return true;
}

// A property as the device currently has it; false when it has none.
bool PropertyOf(const sim::SimDevice& d, DWORD property, DWORD* type, std::string* value) {
  *type = REG_SZ;
  switch (property) {
    case SPDRP_DEVICEDESC: *value = d.description; break;
    case SPDRP_FRIENDLYNAME: *value = d.friendlyName; break;
    case SPDRP_DRIVER: *value = d.driverKey; break;
    case SPDRP_CLASSGUID: *value = d.classGuid; break;
    case SPDRP_CLASS: *value = AnsiEqualNoCase(d.classGuid, sim::kNetClassGuid) ? "Net" : ""; break;
    case SPDRP_HARDWAREID: {
      // The instance id without its instance part, as one REG_MULTI_SZ item.
      size_t cut = d.instanceId.rfind('\\');
      *value = d.instanceId.substr(0, cut);
      if (value->empty()) return false;
      value->push_back('\0');
      *type = REG_MULTI_SZ;
      return true;
    }
    default: return false;
  }
  return !value->empty();
}

bool DoStateChange(const sim::SimDevice& d, const SP_PROPCHANGE_PARAMS& p) {
  DWORD err = 0;
  if (FaultCheck("SetupDiChangeState", d.instanceId, &err)) return Fail(err);
  if (!sim::OsIsAdmin()) return Fail(ERROR_ACCESS_DENIED);
  switch (p.StateChange) {
    case DICS_PROPCHANGE:
      if (!d.present) return Fail(ERROR_NO_SUCH_DEVINST);
      return sim::DeviceRestart(d.instanceId, false) ? true : Fail(ERROR_NO_SUCH_DEVINST);
    case DICS_ENABLE:
    case DICS_START: return sim::DeviceSetPresent(d.instanceId, true) ? true : Fail(ERROR_NO_SUCH_DEVINST);
    case DICS_DISABLE:
    case DICS_STOP: return sim::DeviceSetPresent(d.instanceId, false) ? true : Fail(ERROR_NO_SUCH_DEVINST);
    default: return Fail(ERROR_INVALID_PARAMETER);
  }
}

}  // namespace

HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, PCSTR enumerator, HWND parent, DWORD flags) {
  DWORD err = 0;
  if (FaultCheck("SetupDiGetClassDevsA", "", &err)) {
    SetLastError(err);
    return INVALID_HANDLE_VALUE;
  }
  bool all = (flags & DIGCF_ALLCLASSES) != 0;
  if (!all && !classGuid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string wanted = (!all && classGuid) ? sim::GuidToText(*classGuid) : "";
  auto set = std::make_shared<DeviceSet>();
  for (const sim::SimDevice& d : sim::DeviceList()) {
    if ((flags & DIGCF_PRESENT) && !d.present) continue;
    if (!all && !AnsiEqualNoCase(d.classGuid, wanted)) continue;
    if (enumerator && *enumerator) {
      size_t n = strlen(enumerator);
      if (d.instanceId.size() <= n || d.instanceId[n] != '\\' ||
          AnsiCompareNoCase(d.instanceId.c_str(), enumerator, n) != 0)
        continue;
    }
    set->instanceIds.push_back(d.instanceId);
  }
  set->perDevice.resize(set->instanceIds.size());
  return reinterpret_cast<HDEVINFO>(static_cast<uintptr_t>(Sets().Add(set)));
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO h) {
  uintptr_t id = reinterpret_cast<uintptr_t>(h);
  if (!LookupSet(h) || !Sets().Remove(static_cast<uint32_t>(id))) return Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}

BOOL SetupDiEnumDeviceInfo(HDEVINFO h, DWORD index, PSP_DEVINFO_DATA data) {
  std::shared_ptr<DeviceSet> set = LookupSet(h);
  if (!set) return Fail(ERROR_INVALID_HANDLE);
  if (!data || data->cbSize != sizeof(SP_DEVINFO_DATA)) return Fail(ERROR_INVALID_USER_BUFFER);
  if (index >= set->instanceIds.size()) return Fail(ERROR_NO_MORE_ITEMS);
  sim::SimDevice d;
  memset(&data->ClassGuid, 0, sizeof(data->ClassGuid));
  if (sim::DeviceFind(set->instanceIds[index], &d)) sim::GuidFromText(d.classGuid, &data->ClassGuid);
  data->DevInst = index + 1;
  data->Reserved = index;
  return TRUE;
}

BOOL SetupDiGetDeviceRegistryPropertyA(HDEVINFO h, PSP_DEVINFO_DATA data, DWORD property, PDWORD regType, PBYTE buffer,
                                       DWORD size, PDWORD required) {
  std::shared_ptr<DeviceSet> set;
  size_t index = 0;
  if (!ResolveDevice(h, data, &set, &index)) return FALSE;
  DWORD err = 0;
  if (FaultCheck("SetupDiGetDeviceRegistryPropertyA", set->instanceIds[index], &err)) return Fail(err);
  if (property >= SPDRP_MAXIMUM_PROPERTY) return Fail(ERROR_INVALID_REG_PROPERTY);
  sim::SimDevice d;
  if (!sim::DeviceFind(set->instanceIds[index], &d)) return Fail(ERROR_NO_SUCH_DEVINST);
  DWORD type = REG_SZ;
  std::string value;
  if (!PropertyOf(d, property, &type, &value)) return Fail(ERROR_INVALID_DATA);
  DWORD needed = static_cast<DWORD>(value.size() + 1);
  if (required) *required = needed;
  if (regType) *regType = type;
  if (!buffer || size < needed) return Fail(ERROR_INSUFFICIENT_BUFFER);
  memcpy(buffer, value.c_str(), needed);
  return TRUE;
}

BOOL SetupDiGetDeviceInstanceIdA(HDEVINFO h, PSP_DEVINFO_DATA data, PSTR buffer, DWORD size, PDWORD required) {
  std::shared_ptr<DeviceSet> set;
  size_t index = 0;
  if (!ResolveDevice(h, data, &set, &index)) return FALSE;
  const std::string& id = set->instanceIds[index];
  DWORD needed = static_cast<DWORD>(id.size() + 1);
  if (required) *required = needed;
  if (!buffer || size < needed) return Fail(ERROR_INSUFFICIENT_BUFFER);
  memcpy(buffer, id.c_str(), needed);
  return TRUE;
}

BOOL SetupDiSetClassInstallParamsA(HDEVINFO h, PSP_DEVINFO_DATA data, PSP_CLASSINSTALL_HEADER params, DWORD size) {
  std::shared_ptr<DeviceSet> set = LookupSet(h);
  if (!set) return Fail(ERROR_INVALID_HANDLE);
  PropChange* slot = &set->setWide;
  if (data) {
    size_t index = 0;
    if (!ResolveDevice(h, data, &set, &index)) return FALSE;
    slot = &set->perDevice[index];
  }
  if (!params) {  // clears them, as on Windows
    slot->set = false;
    return TRUE;
  }
  if (params->cbSize != sizeof(SP_CLASSINSTALL_HEADER)) return Fail(ERROR_INVALID_USER_BUFFER);
  if (params->InstallFunction != DIF_PROPERTYCHANGE) return Fail(ERROR_INVALID_PARAMETER);
  if (size != sizeof(SP_PROPCHANGE_PARAMS)) return Fail(ERROR_INVALID_PARAMETER);
  const auto* p = reinterpret_cast<const SP_PROPCHANGE_PARAMS*>(params);
  if (p->Scope != DICS_FLAG_GLOBAL && p->Scope != DICS_FLAG_CONFIGSPECIFIC) return Fail(ERROR_INVALID_FLAGS);
  slot->params = *p;
  slot->set = true;
  return TRUE;
}

BOOL SetupDiChangeState(HDEVINFO h, PSP_DEVINFO_DATA data) {
  std::shared_ptr<DeviceSet> set;
  size_t index = 0;
  if (!ResolveDevice(h, data, &set, &index)) return FALSE;
  const PropChange& pc = set->perDevice[index].set ? set->perDevice[index] : set->setWide;
  if (!pc.set) return Fail(ERROR_NO_CLASSINSTALL_PARAMS);
  sim::SimDevice d;
  if (!sim::DeviceFind(set->instanceIds[index], &d)) return Fail(ERROR_NO_SUCH_DEVINST);
  return DoStateChange(d, pc.params) ? TRUE : FALSE;
}

BOOL SetupDiCallClassInstaller(DI_FUNCTION function, HDEVINFO h, PSP_DEVINFO_DATA data) {
  if (function != DIF_PROPERTYCHANGE) return Fail(ERROR_DI_DO_DEFAULT);
  return SetupDiChangeState(h, data);
}
