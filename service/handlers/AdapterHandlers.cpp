// The handlers of the codes that map straight onto one flat function, bound to their rows,
// and the table of this build that the server answers with.
//
// A binding names the shape (HandlerShapes.h) and the flat function; the few codes whose
// blocks do not fit a shape have a small function of their own in LibraryHandlers.cpp.
#include "service/handlers/HandlerTable.h"

#include "service/handlers/HandlerShapes.h"
#include "service/handlers/LibraryHandlers.h"

using namespace handlers;

namespace {

// Functions whose arguments differ from a shape's by a type only.
DWORD DriverPath(HADAPTER h, char* text, DWORD) { return WLanGetDriverPath(h, text); }
DWORD Validate(HADAPTER h) { return WLanValidateAdapter(h, 0); }
DWORD SetTxPowerQuery(HADAPTER h, DWORD value) { return WLanGetTxPowerPercent(h, value); }

constexpr _HANDLER_BINDING kBindings[] = {
    {1, HandleOpen},
    {2, HandleClose},
    {3, HandleVersion},
    {4, HandleFirstAdapter},
    {5, HandleNextAdapter},
    {6, HandleFirstAdapterByTable},
    {7, HandleNextAdapterByTable},
    {8, HandleOpenAdapter},
    {9, HandleOnly<WLanCloseAdapter>},
    {12, TextArgument<WLanAddAdapterFilter>},
    {13, TextArgument<WLanRemoveAdapterFilter>},
    {14, HandleSlotText<DriverPath>},
    {15, HandleSizedText<WLanGetDriverVersion>},
    {16, HandleSlotText<WLanGetDriverDate>},
    {17, HandleOut<ULONGLONG, WLanGetDriverFileTime>},
    {18, HandleOut<BYTE, WLanGetNetworkMode>},
    {19, HandleValue<BYTE, WLanSetInfrastructureMode>},
    {20, HandleOut<DWORD, WLanGetRadioState>},
    {21, HandleSsid},
    {22, HandleSetVendorSsid},
    {23, HandleOutBytes<6, WLanGetBssid>},
    {24, HandleOut<BYTE, WLanGetChannel>},
    {25, HandleValue<DWORD, WLanSetChannel>},
    {26, HandleOut<DWORD, WLanGetFragmentationThreshold>},
    {27, HandleValue<DWORD, WLanSetFragmentationThreshold>},
    {28, HandleOut<DWORD, WLanGetRtsThreshold>},
    {29, HandleValue<DWORD, WLanSetRtsThreshold>},
    {30, HandleSizedText<WLanGetCurrentRateText>},
    {31, HandleOut<DWORD, WLanGetLinkSpeed>},
    {32, HandleValue<DWORD, WLanSetTxRate>},
    {33, HandleLabels<9, WLanGetRateList11a>},
    {34, HandleLabels<5, WLanGetRateList11b>},
    {35, HandleLabels<20, WLanGetRateList11g>},
    {36, HandleSizedText<WLanGetLinkSpeedText>},
    {37, HandleOut<DWORD, WLanGetEncryptionStatus>},
    {38, HandleValue<DWORD, WLanSetPowerMode>},
    {39, HandleOut<DWORD, WLanGetPowerMode>},
    {40, HandleSizedBuffer<WLanQueryVendorIoctl>},
    {41, HandleLabels<10, WLanGetPowerSaveList>},
    {42, HandleOut<LONG, WLanGetRssi>},
    {43, HandleTrafficDeltas},
    {44, HandleOut<_TRAFFIC_STATS, WLanGetStatistics>},
    {45, HandleSignalQuality},
    {46, HandleSizedText<WLanGetFirmwareVersion>},
    {47, HandleSizedText<WLanGetCountryName>},
    {48, HandleOut<_ALLOWED_CHANNELS, WLanGetAllowedChannels>},
    {49, HandleOut<DWORD, WLanGetRegulatoryDomain>},
    {50, HandleCountryTable},
    {51, HandleValue<DWORD, WLanSetCountryCode>},
    {52, HandleOutBytes<6, WLanGetMacAddress>},
    {53, HandleConnectionState},
    {54, HandleOut<DWORD, WLanGetMediaConnectStatus>},
    {55, HandleValue<DWORD, WLanSetRadioState>},
    {56, HandleOnly<Validate>},
    {57, HandleInRecord<_PROFILE_HEAD, WLanConnect>},
    {58, HandleInRecord<_WEP_BLOCK, WLanApplyWepSettings>},
    {59, HandleInRecord<_ADVANCED_BLOCK, WLanApplyAdvancedSettings>},
    {60, HandleOnly<WLanStartScan>},
    {61, HandleOnly<WLanStartBssidListScan>},
    {62, HandleSizedBuffer<WLanGetScanResults>},
    {63, HandleBssidList},
    {64, HandleVendorInfo},
    {65, HandleInRecord<_PROFILE_HEAD, WLanWriteDriverProfile>},
    {66, HandleInRecord<_WEP_BLOCK, WLanWriteDriverWepKeys>},
    {67, HandleInRecord<_ADVANCED_BLOCK, WLanWriteDriverVendorSettings>},
    {68, HandleInText<WLanSetAbolt>},
    {69, HandleGetAbolt},
    {70, HandleWriteDriverAdvanced},
    {71, HandleOut<_IP_BLOCK, WLanGetTcpIpSettings>},
    {72, HandleInRecord<_IP_BLOCK, WLanSetTcpIpSettings>},
    {73, HandleOut<_IP_BLOCK, WLanGetIpAddress>},
    {74, HandleInRecord<_LEAP_BLOCK, WLanWriteDriverLeapCredentials>},
    {75, HandleOnly<WLanRestartRadio>},
    {76, HandleOnly<WLanRestartDevice>},
    {77, NoArguments<WLanGetProfileCount>},
    {78, HandleFirstProfileName},
    {79, HandleNextProfileName},
    {80, HandleCountedText<44, WLanGetDriverProfile>},
    {81, HandleCountedText<260, WLanGetCurrentProfile>},
    {82, HandleGetProfileValue},
    {83, HandleSetCurrentProfile},
    {84, HandleSetProfileValue},
    {85, HandleCountedText<kCommandSlotSize, WLanGetDefaultSsid>},
    {86, HandleOut<_ADVANCED_BLOCK, WLanReadDriverAdvanced>},
    {87, HandleOut<_LEAP_BLOCK, WLanReadDriverLeapCredentials>},
    {88, HandleRenameProfile},
    {89, HandleDeleteProfile},
    {90, NoArguments<WLanDeleteAllProfiles>},
    {91, HandleReadProfile},
    {92, HandleWriteProfile},
    {93, HandleNextProfileNameCounted},
    {94, HandleSetProfilePriority},
    {95, NoArguments<WLanDeleteProfilePriority>},
    {96, HandleSetPreferredNetType},
    {97, OutArgument<DWORD, WLanGetPreferredNetType>},
    {98, HandleSizedBuffer<WLanQueryVendorTable>},
    {99, HandleChannelList},
    {100, NoArguments<WLanGetOsClass>},
    {101, HandleOnly<WLanQueryWlansvcControl>},
    {102, NoArguments<WLanQueryWirelessService>},
    {103, NoArguments<WLanStopWirelessService>},
    {104, NoArguments<WLanStartWirelessService>},
    {105, HandleInPointer<_TAG_PROPERTY, WLanApplyProfile>},
    {106, HandleSetVendorData},
    {107, HandleProfileOptions},
    {108, HandleOut<DWORD, WLanGetDynamicConfig>},
    {109, HandleInText<WLanHasEnumBinding>},
    {110, HandleMstcpBindings},
    {111, HandleOnly<WLanSetProfileRootFromAdapter>},
    {112, TextArgument<WLanSetProfileRoot>},
    {113, HandleOut<DWORD, WLanGetSupportedBands>},
    {114, HandleLabels<5, WLanGetPreambleList>},
    {115, HandleLabels<8, WLanGetTxPowerList>},
    {116, HandleLabels<4, WLanGetKeyLengthHexList>},
    {117, HandleLabels<4, WLanGetKeyLengthCharList>},
    {118, HandleOnly<WLanRunVendorCommand>},
    {119, HandleOut<DWORD, WLanGetWirelessMode>},
    {120, HandleValue<DWORD, WLanSetAntennaSwitch>},
    {121, HandleSampleAverageRssi},
    {122, HandleOut<_LINK_STATUS, WLanGetLinkStatus>},
    {123, HandleInText<WLanWriteDriverPassphrase>},
#ifdef WLANLIB_KR740D
    {124, NoArguments<WLanSupplicantStub>},
    {125, NoArguments<WLanReserved125>},
    {126, HandleLibraryOnly},
    {127, HandleOnly<WLanBindSupplicant>},
    {128, HandleOnly<WLanReserved128>},
    {129, HandleLibraryOnly},
    {130, HandleInPointer<_TAG_PROPERTY, WLanStartWpaPsk>},
    {131, HandleOnly<WLanStopAuthentication>},
    {132, HandleOut<DWORD, WLanGetAuthMode>},
    {133, HandleValue<DWORD, WLanSetAuthMode>},
    {134, HandleValue<DWORD, WLanSetEncryptionStatus>},
    {135, HandleOnly<WLanReloadDefaults>},
#endif
    {136, HandleInPointer<_TAG_PROPERTY, WLanWriteDriverSecurity>},
    {137, HandleQueryServiceByName},
    {138, HandleStopServiceByName},
    {139, HandleStartServiceByName},
    {140, HandleQueryOidList},
    {141, HandleSetOidList},
    {142, HandleQueryOid},
    {143, HandleOnly<WLanApplyLeapCredentials>},
#ifdef WLANLIB_KR740D
    {144, HandleRecordInPlace<WLanSendPacket>},
    {145, HandleRecordInPlace<WLanReadPacket>},
    {146, HandleOnly<WLanDisableLoopback>},
#endif
    {147, HandleNetCfgInstanceId},
    {148, HandleOut<_CHANSPEC_INFO, WLanGetChanspec>},
    {149, HandleOut<DWORD, WLanGetNRate>},
    {150, HandleValue<DWORD, WLanSetNRate>},
    {151, HandleValue<BYTE, WLanSetNMode>},
    {152, HandleOut<DWORD, WLanGetNMode>},
    {153, HandleOnly<WLanSetWpaPskMode>},
    {154, HandleValue<DWORD, SetTxPowerQuery>},
    {155, HandleRegistryRequest},
#ifdef WLANLIB_KR740D
    {156, HandleCheckAdapterHandle},
    {157, HandleNextScanResult},
    {158, HandleNdisDriverVersion},
#else
    {156, HandleBssCount},
    {157, HandleFailedWithLibrary},
    {158, HandleLibraryOnly},
#endif
    {160, HandleVistaConnect},
    {162, HandleConnectTemporaryProfile},
    {163, HandleStartAdHoc},
    {164, HandleBssCount},
    {165, HandleDisconnect},
    {166, HandleBuildProfileXml},
};

}  // namespace

const _HANDLER_BINDING* BuildHandlerBindings(size_t* count) {
  *count = sizeof(kBindings) / sizeof(kBindings[0]);
  return kBindings;
}

CRequestTable BindHandlers(const CRequestTable& base, const _HANDLER_BINDING* bindings, size_t count) {
  CRequestTable table = base;
  for (size_t i = 0; i < count; ++i)
    if (bindings[i].dwCode < table.size()) table[bindings[i].dwCode].pfnHandler = bindings[i].pfnHandler;
  return table;
}

const CRequestTable& HandledRequestTable() {
#ifdef WLANLIB_KR740D
  const CRequestTable& base = Kr740dRequestTable();
#else
  const CRequestTable& base = ZmtRequestTable();
#endif
  static const CRequestTable table = [&] {
    size_t count = 0;
    const _HANDLER_BINDING* bindings = BuildHandlerBindings(&count);
    return BindHandlers(base, bindings, count);
  }();
  return table;
}
