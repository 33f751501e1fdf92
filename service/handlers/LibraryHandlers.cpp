// Handlers whose blocks fit no shape: the library's open and close, enumeration, the
// profile-name requests, the restricted requests, and records with two outputs.
#include "service/handlers/LibraryHandlers.h"

#include "platform/base/text.h"
#include "wlanlib/core/ProfileStore.h"
#include "wlanlib/packetdriver/SupplicantControl.h"

namespace handlers {

namespace {
DWORD Enumerated(CRequestCall& c, DWORD (*F)(_ADAPTERINFO*)) {
  _ADAPTERINFO info;
  memset(&info, 0, sizeof(info));
  DWORD result = F(&info);
  OutRecord(c, 1, info);
  return result;
}

DWORD EnumeratedByTable(CRequestCall& c, DWORD (*F)(_ADAPTERINFO*, const _DRIVER_TABLE_ENTRY*, DWORD)) {
  DWORD rows = c.InLength(0) / sizeof(_DRIVER_TABLE_ENTRY);
  std::vector<_DRIVER_TABLE_ENTRY> table(rows ? rows : 1);
  memcpy(table.data(), c.In(0), rows * sizeof(_DRIVER_TABLE_ENTRY));
  _ADAPTERINFO info;
  memset(&info, 0, sizeof(info));
  DWORD result = F(&info, table.data(), rows);
  OutRecord(c, 1, info);
  return result;
}

// Block 1 the name's length (with the NUL, as the flat function counts it), block 2 the name.
DWORD ProfileName(CRequestCall& c, DWORD (*F)(char*, DWORD*), DWORD size, bool withNul) {
  CScratch buffer;
  DWORD length = size > kCommandSlotSize ? kCommandSlotSize : size;
  DWORD result = F(buffer.text(), &length);
  std::string name = buffer.Terminated();
  if (withNul) {
    c.OutDword(1, (DWORD)name.size() + 1);
    c.OutText(2, name.c_str());
  } else {
    c.OutDword(1, (DWORD)name.size());
    memcpy(c.Out(2, (DWORD)name.size()), name.data(), name.size());
  }
  return result;
}
}  // namespace

// A second open keeps the objects the engine and the server hold (WLanOpen does).
DWORD HandleOpen(CRequestCall&) { return WLanOpen(nullptr, 0); }
DWORD HandleClose(CRequestCall&) { return WLanClose(); }

DWORD HandleVersion(CRequestCall& c) {
  return WithLibrary([&](CWlanLibMain&) -> DWORD {
    char version[sizeof(WLAN_LIBRARY_VERSION)] = {};
    DWORD result = WLanGetVersion(version);
    c.OutText(1, version);
    return result;
  });
}

DWORD HandleFirstAdapter(CRequestCall& c) { return Enumerated(c, WLanGetFirstAdapter); }
DWORD HandleNextAdapter(CRequestCall& c) { return Enumerated(c, WLanGetNextAdapter); }
DWORD HandleFirstAdapterByTable(CRequestCall& c) { return EnumeratedByTable(c, WLanGetFirstAdapterByDriverTable); }
DWORD HandleNextAdapterByTable(CRequestCall& c) { return EnumeratedByTable(c, WLanGetNextAdapterByDriverTable); }

// Only an adapter the library lists is opened, from the library's own record: the
// client's record names the adapter, never the driver key the library would open.
namespace {
DWORD OpenListedAdapter(CWlanLibMain& lib, CRequestCall& c) {
  _ADAPTERINFO wanted = InRecord<_ADAPTERINFO>(c, 0);
  wanted.szConnectionId[sizeof(wanted.szConnectionId) - 1] = 0;
  DWORD savedCursor = g_nAdapterEnumIndex;  // the engine shares the cursor
  _ADAPTERINFO info;
  bool found = false;
  for (DWORD first = 1; !found && lib.EnumAdapter(&info, first) == WLAN_OK; first = 0)
    found = strncmp(info.szConnectionId, wanted.szConnectionId, sizeof(info.szConnectionId)) == 0;
  g_nAdapterEnumIndex = savedCursor;
  if (!found) return WLAN_FAILED;
  HADAPTER handle = WLanOpenAdapter(info);
  if (!handle) return WLAN_FAILED;
  c.OutDword(1, handle);
  return WLAN_OK;
}
}  // namespace

DWORD HandleOpenAdapter(CRequestCall& c) {
  return WithLibrary([&](CWlanLibMain& lib) { return OpenListedAdapter(lib, c); }, WLAN_FAILED);
}

DWORD HandleSsid(CRequestCall& c) {
  CScratch buffer;
  DWORD result = WLanGetSsid(c.Handle(), buffer.text(), c.Size(1));
  memcpy(c.Out(1, 40), buffer.bytes.data(), 40);
  return result;
}

DWORD HandleSetVendorSsid(CRequestCall& c) {
  std::string ssid = c.Text(1);
  if (ssid.size() > 32) return 9;
  return WLanSetVendorSsid(c.Handle(), ssid.c_str());
}

DWORD HandleTrafficDeltas(CRequestCall& c) {
  DWORD a = 0, b = 0;
  DWORD result = WLanGetTrafficDeltas(c.Handle(), &a, &b);
  c.OutDword(1, a);
  c.OutDword(2, b);
  return result;
}

DWORD HandleSignalQuality(CRequestCall& c) {
  WORD quality = 0, strength = 0;
  DWORD result = WLanGetSignalQuality(c.Handle(), &quality, &strength);
  // Block 1 is the strength the WLAN API cannot give (0xFFFF), block 2 the quality.
  OutRecord<WORD>(c, 1, 0xFFFF);
  OutRecord<WORD>(c, 2, quality);
  return result;
}

DWORD HandleCountryTable(CRequestCall& c) {
  CCountryTable* table = nullptr;
  DWORD result = WLanGetCountryTable(c.Handle(), &table);
  if (result != WLAN_OK || !table) return result ? result : (DWORD)WLAN_FAILED;
  size_t rows = std::min<size_t>((size_t)table->GetSize(), kCommandSlotSize / sizeof(_TblDomCtry));
  BYTE* out = c.Out(1, (DWORD)(rows * sizeof(_TblDomCtry)));
  for (size_t i = 0; i < rows; ++i) {
    _TblDomCtry row = table->GetAt((INT_PTR)i);
    row.dwTypeInfo = 0;  // meaningless outside this process
    memcpy(out + i * sizeof(row), &row, sizeof(row));
  }
  return result;
}

DWORD HandleConnectionState(CRequestCall& c) {
  DWORD state = 0;
  // The client's value is the length the adapter's query may write: never past the word.
  DWORD result = WLanGetConnectionState(c.Handle(), &state, std::min<DWORD>(c.Dword(1), sizeof(state)));
  c.OutDword(1, state);
  return result;
}

DWORD HandleVendorInfo(CRequestCall& c) {
  CScratch buffer;
  DWORD count = 0;
  DWORD result = WLanQueryVendorInfo(c.Handle(), buffer.bytes.data(), c.Size(1), &count);
  *c.Out(1, 1) = buffer.bytes[0];
  c.OutDword(2, count);
  return result;
}

DWORD HandleGetAbolt(CRequestCall& c) {
  CScratch buffer;
  DWORD length = c.Size(1);
  DWORD result = WLanGetAbolt(c.Handle(), buffer.text(), &length);
  memcpy(c.Out(1, 4), buffer.bytes.data(), 4);
  return result;
}

DWORD HandleWriteDriverAdvanced(CRequestCall& c) {
  return WLanWriteDriverAdvanced(c.Handle(), InRecord<_ADVANCED_BLOCK>(c, 1), c.Dword(2));
}

DWORD HandleFirstProfileName(CRequestCall& c) { return ProfileName(c, WLanGetFirstProfileName, c.Dword(0), true); }
DWORD HandleNextProfileName(CRequestCall& c) { return ProfileName(c, WLanGetNextProfileName, c.Dword(0), true); }
DWORD HandleNextProfileNameCounted(CRequestCall& c) {
  return ProfileName(c, WLanGetNextProfileName2, c.Dword(1), false);
}

DWORD HandleGetProfileValue(CRequestCall& c) {
  std::string name = c.Text(1);
  if (!IsValidProfileName(name.c_str())) return WLAN_FAILED;
  CScratch buffer;
  DWORD length = kCommandSlotSize;
  DWORD result = WLanGetProfileValue(c.Handle(), name.c_str(), buffer.bytes.data(), &length);
  if (length > kCommandSlotSize) length = kCommandSlotSize;
  c.OutDword(1, length);
  memcpy(c.Out(2, length), buffer.bytes.data(), length);
  return result;
}

DWORD HandleSetCurrentProfile(CRequestCall& c) {
  _TAG_PROPERTY profile;
  memset(&profile, 0, sizeof(profile));
  SafeCopy(profile.Head.szProfileName, sizeof(profile.Head.szProfileName), c.Text(1).c_str());
  return WLanSetCurrentProfile(c.Handle(), &profile);
}

DWORD HandleSetProfileValue(CRequestCall& c) {
  std::string name = c.Text(1);
  if (!IsValidProfileName(name.c_str())) return WLAN_FAILED;
  std::string value = c.Text(2);  // may be a secret's stored text or a secret itself
  DWORD result = WLanSetProfileValue(c.Handle(), name.c_str(), value.c_str());
  SecureZeroMemory(&value[0], value.size());
  return result;
}

DWORD HandleRenameProfile(CRequestCall& c) {
  std::string from = c.Text(0), to = c.Text(1);
  if (!IsValidProfileName(from.c_str()) || !IsValidProfileName(to.c_str())) return WLAN_FAILED;
  return WLanRenameProfile(from.c_str(), to.c_str());
}

DWORD HandleDeleteProfile(CRequestCall& c) {
  std::string name = c.Text(0);
  return IsValidProfileName(name.c_str()) ? WLanDeleteProfile(name.c_str()) : (DWORD)WLAN_FAILED;
}

// The operation fills the client's buffer in the service; the reply carries the result
// alone, as the protocol has always answered this code.
DWORD HandleIpAddress(CRequestCall& c) {
  _IP_BLOCK block = InRecord<_IP_BLOCK>(c, 1);
  return WLanGetIpAddress(c.Handle(), &block);
}

DWORD HandleReadProfile(CRequestCall& c) {
  std::string name = c.Text(0);
  if (!IsValidProfileName(name.c_str())) return WLAN_FAILED;
  CWipedRecord<_TAG_PROPERTY> profile;  // decoded secrets
  DWORD result = WLanReadProfile(name.c_str(), &profile.value);
  OutRecord(c, 1, profile.value);
  return result;
}

DWORD HandleWriteProfile(CRequestCall& c) {
  std::string name = c.Text(0);
  if (!IsValidProfileName(name.c_str())) return WLAN_FAILED;
  CWipedRecord<_TAG_PROPERTY> profile(InRecord<_TAG_PROPERTY>(c, 1));
  return WLanWriteProfile(name.c_str(), &profile.value);
}

DWORD HandleSetProfilePriority(CRequestCall& c) {
  DWORD size = std::min(c.Dword(1), c.InLength(0));
  return WLanSetProfilePriority(c.In(0), size);
}

DWORD HandleSetPreferredNetType(CRequestCall& c) { return WLanSetPreferredNetType(c.Dword(0)); }

DWORD HandleChannelList(CRequestCall& c) {
  _CHANNEL_SET set;
  memset(&set, 0, sizeof(set));
  DWORD result = WLanGetChannelList(c.Handle(), c.Dword(1), &set);
  OutRecord(c, 1, set);
  return result;
}

DWORD HandleSetVendorData(CRequestCall& c) {
  DWORD length = std::min(c.Dword(2), c.InLength(1));
  return WLanSetVendorData(c.Handle(), c.In(1), length);
}

DWORD HandleProfileOptions(CRequestCall& c) {
  CWipedRecord<_TAG_PROPERTY> profile;
  DWORD options[15] = {};
  DWORD result = WLanGetProfileOptions(c.Handle(), profile.value, options);
  OutRecord(c, 1, profile.value);
  memcpy(c.Out(2, sizeof(options)), options, sizeof(options));
  return result;
}

DWORD HandleMstcpBindings(CRequestCall& c) {
  char deviceId[MAX_PATH] = {}, bindings[MAX_PATH] = {};
  DWORD result = WLanGetMstcpBindings(c.Handle(), deviceId, sizeof(deviceId) - 1, bindings, sizeof(bindings) - 1);
  c.OutText(1, deviceId);
  c.OutText(2, bindings);
  return result;
}

DWORD HandleSampleAverageRssi(CRequestCall& c) {
  DWORD above = 0;
  LONG average = 0;
  DWORD result = WLanSampleAverageRssi(c.Handle(), (LONG)c.Dword(1), (LONG)c.Dword(2), &above, &average);
  c.OutDword(1, above);
  c.OutDword(2, (DWORD)average);
  return result;
}

DWORD HandleQueryServiceByName(CRequestCall& c) {
  std::string name = c.Text(0);
  return WithLibrary([&](CWlanLibMain&) -> DWORD {
    return CWlanLibMain::IsAllowedServiceName(name.c_str()) ? WLanQueryServiceByName(name.c_str()) : 26;
  });
}
DWORD HandleStopServiceByName(CRequestCall& c) {
  std::string name = c.Text(0);
  return WithLibrary([&](CWlanLibMain&) -> DWORD {
    return CWlanLibMain::IsAllowedServiceName(name.c_str()) ? WLanStopServiceByName(name.c_str()) : (DWORD)WLAN_FAILED;
  });
}
DWORD HandleStartServiceByName(CRequestCall& c) {
  std::string name = c.Text(0);
  return WithLibrary([&](CWlanLibMain&) -> DWORD {
    return CWlanLibMain::IsAllowedServiceName(name.c_str()) ? WLanStartServiceByName(name.c_str()) : (DWORD)WLAN_FAILED;
  });
}

// The request carries no list to query: the handle is checked and nothing is asked.
DWORD HandleQueryOidList(CRequestCall& c) { return WLanValidateAdapter(c.Handle(), 0); }

// Nodes from block 1 (OID, length at most 4, inline value). Only the nodes the block holds
// are set: the zeros past its end would each be a set of OID 0.
DWORD HandleSetOidList(CRequestCall& c) {
  size_t count = c.InLength(1) / sizeof(_OID_LIST_WIRE);
  if (count == 0) return WLanValidateAdapter(c.Handle(), 0);
  std::vector<_OID_LIST_ENTRY> nodes(count);
  for (size_t i = 0; i < count; ++i) {
    _OID_LIST_WIRE wire;
    memcpy(&wire, c.In(1) + i * sizeof(wire), sizeof(wire));
    nodes[i] = _OID_LIST_ENTRY{wire.dwOid, std::min<DWORD>(wire.dwLength, 4),      wire.dwData, 0,
                               nullptr,    i + 1 < count ? &nodes[i + 1] : nullptr};
  }
  // The reply is the result alone: 0 once every node was tried.
  return WLanSetOidList(c.Handle(), nodes.data());
}

// The library answers the byte count in place of a result, so 5 could be either: the handle
// is checked first, and the reply carries a result in block 0 and the returned bytes in
// block 1 (its length is the count).
DWORD HandleQueryOid(CRequestCall& c) {
  DWORD valid = WLanValidateAdapter(c.Handle(), 0);
  if (valid != WLAN_OK) return valid;
  CScratch buffer;
  DWORD length = std::min<DWORD>(c.Dword(2), kCommandSlotSize);
  DWORD bytes = WLanQueryOid(c.Handle(), c.Dword(1), buffer.bytes.data(), length);
  if (bytes == 0 || bytes > length) return WLAN_FAILED;
  memcpy(c.Out(1, bytes), buffer.bytes.data(), bytes);
  return WLAN_OK;
}

DWORD HandleNetCfgInstanceId(CRequestCall& c) {
  CScratch buffer;
  DWORD length = c.Size(1);
  DWORD result = WLanGetNetCfgInstanceId(c.Handle(), buffer.text(), &length);
  c.OutText(1, buffer.Terminated().c_str());
  return result;
}

DWORD HandleLibraryOnly(CRequestCall&) {
  return WithLibrary([](CWlanLibMain&) -> DWORD { return WLAN_OK; });
}
DWORD HandleFailedWithLibrary(CRequestCall&) {
  return WithLibrary([](CWlanLibMain&) -> DWORD { return WLAN_FAILED; });
}

#ifdef WLANLIB_KR740D
// Clients read a word after the result whatever the check says.
// The supplicant lives outside the library object: its binding is closed whether or not
// the library is open.
DWORD HandleCloseSupplicant(CRequestCall&) { return SupplicantClose(); }

DWORD HandleCheckAdapterHandle(CRequestCall& c) {
  DWORD result = WLanCheckAdapterHandle(c.Handle(), nullptr);
  c.OutDword(1, 0);
  return result;
}

// The reply's length in block 1 and the one-entry result set in block 2; length 0 ends a walk.
DWORD HandleNextScanResult(CRequestCall& c) {
  CScratch buffer;
  DWORD length = 0;
  DWORD result = WLanGetNextScanResult(c.Handle(), &length, buffer.bytes.data(), kCommandSlotSize);
  if (result != WLAN_OK) return result;
  if (length > kCommandSlotSize) length = kCommandSlotSize;
  c.OutDword(1, length);
  memcpy(c.Out(2, length), buffer.bytes.data(), length);
  return result;
}

// The version read from the driver when an adapter was last opened (0 before any open).
DWORD HandleNdisDriverVersion(CRequestCall& c) {
  return WithLibrary([&](CWlanLibMain&) -> DWORD {
    c.OutDword(1, g_dwAdapterDriverVersion);
    return WLAN_OK;
  });
}
#endif

}  // namespace handlers
