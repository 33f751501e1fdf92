// Handlers whose blocks fit none of the shapes of HandlerShapes.h, and the checks on what
// a client may name: services and adapters here, profile names by the profile store's own
// rule (IsValidProfileName) before any library call.
#pragma once
#include "service/handlers/HandlerShapes.h"

namespace handlers {

DWORD HandleOpen(CRequestCall& c);
DWORD HandleClose(CRequestCall& c);
DWORD HandleVersion(CRequestCall& c);
DWORD HandleFirstAdapter(CRequestCall& c);
DWORD HandleNextAdapter(CRequestCall& c);
DWORD HandleFirstAdapterByTable(CRequestCall& c);
DWORD HandleNextAdapterByTable(CRequestCall& c);
DWORD HandleOpenAdapter(CRequestCall& c);
DWORD HandleSsid(CRequestCall& c);
DWORD HandleSetVendorSsid(CRequestCall& c);
DWORD HandleTrafficDeltas(CRequestCall& c);
DWORD HandleSignalQuality(CRequestCall& c);
DWORD HandleCountryTable(CRequestCall& c);
DWORD HandleConnectionState(CRequestCall& c);
DWORD HandleVendorInfo(CRequestCall& c);
DWORD HandleGetAbolt(CRequestCall& c);
DWORD HandleWriteDriverAdvanced(CRequestCall& c);
DWORD HandleFirstProfileName(CRequestCall& c);
DWORD HandleNextProfileName(CRequestCall& c);
DWORD HandleNextProfileNameCounted(CRequestCall& c);
DWORD HandleGetProfileValue(CRequestCall& c);
DWORD HandleSetCurrentProfile(CRequestCall& c);
DWORD HandleSetProfileValue(CRequestCall& c);
DWORD HandleRenameProfile(CRequestCall& c);
DWORD HandleDeleteProfile(CRequestCall& c);
DWORD HandleReadProfile(CRequestCall& c);
DWORD HandleWriteProfile(CRequestCall& c);
DWORD HandleSetProfilePriority(CRequestCall& c);
DWORD HandleSetPreferredNetType(CRequestCall& c);
DWORD HandleChannelList(CRequestCall& c);
DWORD HandleSetVendorData(CRequestCall& c);
DWORD HandleProfileOptions(CRequestCall& c);
DWORD HandleMstcpBindings(CRequestCall& c);
DWORD HandleSampleAverageRssi(CRequestCall& c);
DWORD HandleIpAddress(CRequestCall& c);  // code 73: the result alone
DWORD HandleQueryServiceByName(CRequestCall& c);
DWORD HandleStopServiceByName(CRequestCall& c);
DWORD HandleStartServiceByName(CRequestCall& c);
DWORD HandleQueryOidList(CRequestCall& c);
DWORD HandleSetOidList(CRequestCall& c);
DWORD HandleQueryOid(CRequestCall& c);
DWORD HandleNetCfgInstanceId(CRequestCall& c);
DWORD HandleLibraryOnly(CRequestCall& c);        // 0, or 28 without the library
DWORD HandleFailedWithLibrary(CRequestCall& c);  // 1, or 28 without the library
// The WLAN API backend's rows (28 without the backend), and code 63 with its backend path.
DWORD HandleBssCount(CRequestCall& c);
DWORD HandleVistaConnect(CRequestCall& c);
DWORD HandleConnectTemporaryProfile(CRequestCall& c);
DWORD HandleStartAdHoc(CRequestCall& c);
DWORD HandleDisconnect(CRequestCall& c);
DWORD HandleBuildProfileXml(CRequestCall& c);
DWORD HandleBssidList(CRequestCall& c);
// Code 155: a value set or a key created or deleted, only at or under an enumerated
// adapter's driver key or the product key, never "UtilityPath".
DWORD HandleRegistryRequest(CRequestCall& c);
#ifdef WLANLIB_KR740D
DWORD HandleCloseSupplicant(CRequestCall& c);  // code 124: CloseSupplicantAdapter's result
DWORD HandleCheckAdapterHandle(CRequestCall& c);
DWORD HandleNextScanResult(CRequestCall& c);
DWORD HandleNdisDriverVersion(CRequestCall& c);  // code 158: result 0, u32 version
#endif

}  // namespace handlers
