// The 167 request codes, one row per code in code order: the flat interface's family and
// how the services answer each code.
//
// This list is the only place a code is described. FlatInterface.h expands it into the
// flat functions' declarations and code table, FlatInterface.cpp and FlatAware.cpp into
// their bodies, the family's tests into one call per function, and the services into
// their request table (service/handlers/ServiceRequestTable.cpp), so a function, its code
// and its handler cannot drift apart. Define the row macros before including it; it
// undefines them at its end:
//
//   WLAN_LIB(code, Name, request, (params), call)      forwards to the library object (`lib.` in call)
//   WLAN_ADAPTER(code, Name, request, (params), call)  the same, first parameter the adapter handle:
//                                                       the member answers 5 for an unknown handle
//   WLAN_AWARE(code, Name, request, (params), call)    an adapter row the services answer through the
//                                                       WLAN API backend; expanded in FlatAware.cpp
//   WLAN_OWN(code, Name, request, ret, (params))       body written by hand, library object required
//   WLAN_OWN_ADAPTER(code, Name, request, ret, (params))  the same, taking the adapter handle
//   WLAN_FREE(code, Name, request, ret, (params))      needs no library object (codes 0-3)
//   WLAN_REQUEST(code, request)                        a code with no flat function in this build
//
// `request` says how the services answer the code; the request table expands it, everything
// else drops it unread:
//
//   SERVED(blocks, secrecy, handler)           the handler answers; blocks is the exact input
//                                              block count or ANY; SECRET blocks are never printed
//   SERVED_AS("name", blocks, secrecy, handler)  the same under another name than the function's
//   ECHOED, ECHOED_AS("name")                  no handler: the request is answered with itself
//   DROPPED, DROPPED_AS("name")                no reply at all
//   OLDER_SERVICE(blocks, secrecy, handler)    served by the older service only (its supplicant and
//   OLDER_SERVICE_AS("name", ...)              packet codes); the current one echoes it unnamed
//   UTILITY_ONLY                               a row of the utility's family: no service has it
//
// The name a service prints for a code is the function's, unless the row names another.
// The handlers are service/handlers' shapes and functions; a code whose row is SERVED
// without one fails the services' build.
//
// Per-build rows are chosen by the flavour define, as everywhere in the library: the
// utility's family has codes 48 and 49 the other way round, only the utility writes its
// software information (155) where the services take their registry request, only the
// older service checks handles and walks scan results (156, 157) and answers 158 with the
// driver's NDIS version. Codes 126, 129 and 158-166 have no function in any build.

#ifdef WLANLIB_KR740D
#define OLDER_SERVICE(...) SERVED(__VA_ARGS__)
// In the older service's build, both OLDER_SERVICE forms pass their whole argument list unchanged
// to the plain SERVED forms, so the older service answers these codes through their handlers. The
// variadic form is needed because the named variant carries one more argument than SERVED. For
// example, code 124's OLDER_SERVICE_AS("CloseSupplicantAdapter", ANY, PLAIN,
// HandleCloseSupplicant) becomes SERVED_AS("CloseSupplicantAdapter", ANY, PLAIN,
// HandleCloseSupplicant), so HandleCloseSupplicant answers and the service prints that name. Rows
// 125, 126 and 129 keep their "(none)" name even here. A consumer whose row macros drop `request`
// never has to define SERVED or SERVED_AS, because the expanded tokens are thrown away with the
// argument.
#define OLDER_SERVICE_AS(...) SERVED_AS(__VA_ARGS__)
#else
// Outside the older service's build, every OLDER_SERVICE argument is discarded: the block count,
// the secrecy and the handler. Each such row then reads as ECHOED_AS("(none)"). For example, code
// 132's OLDER_SERVICE(1, PLAIN, HandleOut<DWORD, WLanGetAuthMode>) becomes ECHOED_AS("(none)"), so
// the current service answers the request with itself and prints no function name. Because the
// handler tokens vanish in this build, the current service's request table never names
// HandleOut<DWORD, WLanGetAuthMode> or the other older-service handlers. The row macro itself is
// not affected, so WLanGetAuthMode is still declared and forwarded like any other WLAN_ADAPTER
// row.
#define OLDER_SERVICE(...) ECHOED_AS("(none)")
// The named form also drops the name it is given, not only the handler. Codes 124 and 128
// therefore print "(none)" in the current service rather than "CloseSupplicantAdapter" or
// "WLanStopAuthentication". Both forms must expand to the same echo, because the request table
// sees one uniform answer for every older-service code in this build. Both macros are undefined at
// the end of the list with the row macros. This matters because the list is included once per
// expansion, and each including file chooses its branch again from the flavour define.
#define OLDER_SERVICE_AS(...) ECHOED_AS("(none)")
#endif

// clang-format off
WLAN_FREE(0, WLanNop, ECHOED, DWORD, ())
WLAN_FREE(1, WLanOpen, SERVED(ANY, PLAIN, HandleOpen), DWORD, (HINSTANCE instance, DWORD reserved))
WLAN_FREE(2, WLanClose, SERVED(ANY, PLAIN, HandleClose), DWORD, ())
WLAN_FREE(3, WLanGetVersion, SERVED(ANY, PLAIN, HandleVersion), DWORD, (char* version))
WLAN_LIB(4, WLanGetFirstAdapter, SERVED(ANY, PLAIN, HandleFirstAdapter), (_ADAPTERINFO* info), lib.EnumAdapter(info, 1))
WLAN_LIB(5, WLanGetNextAdapter, SERVED(ANY, PLAIN, HandleNextAdapter), (_ADAPTERINFO* info), lib.EnumAdapter(info, 0))
WLAN_LIB(6, WLanGetFirstAdapterByDriverTable, SERVED(2, PLAIN, HandleFirstAdapterByTable),
         (_ADAPTERINFO* info, const _DRIVER_TABLE_ENTRY* table, DWORD count),
         lib.EnumAdapterByDriverTable(info, 1, table, count))
WLAN_LIB(7, WLanGetNextAdapterByDriverTable, SERVED(2, PLAIN, HandleNextAdapterByTable),
         (_ADAPTERINFO* info, const _DRIVER_TABLE_ENTRY* table, DWORD count),
         lib.EnumAdapterByDriverTable(info, 0, table, count))
WLAN_OWN(8, WLanOpenAdapter, SERVED(ANY, PLAIN, HandleOpenAdapter), HADAPTER, (_ADAPTERINFO info))
WLAN_ADAPTER(9, WLanCloseAdapter, SERVED(1, PLAIN, HandleOnly<WLanCloseAdapter>), (HADAPTER h), lib.CloseAdapter(h))
WLAN_LIB(10, WLanRegisterDeviceCallback, DROPPED,
         (PFN_DEVICE_CALLBACK callback, void* context), lib.RegisterDeviceCallback(callback, context))
WLAN_LIB(11, WLanUnregisterDeviceCallback, DROPPED,
         (PFN_DEVICE_CALLBACK callback), lib.UnregisterDeviceCallback(callback))
WLAN_LIB(12, WLanAddAdapterFilter, SERVED(1, PLAIN, TextArgument<WLanAddAdapterFilter>),
         (const char* description), lib.AddAdapterFilter(description))
WLAN_LIB(13, WLanRemoveAdapterFilter, SERVED(1, PLAIN, TextArgument<WLanRemoveAdapterFilter>),
         (const char* description), lib.RemoveAdapterFilter(description))
WLAN_ADAPTER(14, WLanGetDriverPath, SERVED(1, PLAIN, HandleSlotText<DriverPath>),
             (HADAPTER h, char* path), lib.GetDriverPath(h, path))
WLAN_ADAPTER(15, WLanGetDriverVersion, SERVED(2, PLAIN, HandleSizedText<WLanGetDriverVersion>),
             (HADAPTER h, char* text, DWORD size), lib.GetDriverVersion(h, text, size))
WLAN_ADAPTER(16, WLanGetDriverDate, SERVED(1, PLAIN, HandleSlotText<WLanGetDriverDate>),
             (HADAPTER h, char* text, DWORD size), lib.GetDriverDate(h, text, size))
WLAN_ADAPTER(17, WLanGetDriverFileTime, SERVED(1, PLAIN, HandleOut<ULONGLONG, WLanGetDriverFileTime>),
             (HADAPTER h, ULONGLONG* fileTime), lib.GetDriverFileTime(h, fileTime))
WLAN_AWARE(18, WLanGetNetworkMode, SERVED(1, PLAIN, HandleOut<BYTE, WLanGetNetworkMode>),
           (HADAPTER h, BYTE* mode), lib.GetNetworkMode(h, mode))
WLAN_ADAPTER(19, WLanSetInfrastructureMode, SERVED(2, PLAIN, HandleValue<BYTE, WLanSetInfrastructureMode>),
             (HADAPTER h, BYTE mode), lib.SetInfrastructureMode(h, mode))
WLAN_AWARE(20, WLanGetRadioState, SERVED(1, PLAIN, HandleOut<DWORD, WLanGetRadioState>),
           (HADAPTER h, DWORD* state), lib.GetRadioState(h, state))
WLAN_AWARE(21, WLanGetSsid, SERVED(2, PLAIN, HandleSsid),
           (HADAPTER h, char* ssid, DWORD size), lib.GetSsid(h, ssid, size))
WLAN_ADAPTER(22, WLanSetVendorSsid, SERVED(2, PLAIN, HandleSetVendorSsid),
             (HADAPTER h, const char* ssid), lib.SetVendorSsid(h, ssid))
WLAN_AWARE(23, WLanGetBssid, SERVED(1, PLAIN, HandleOutBytes<6, WLanGetBssid>),
           (HADAPTER h, BYTE* bssid), lib.GetBssid(h, bssid))
WLAN_AWARE(24, WLanGetChannel, SERVED(1, PLAIN, HandleOut<BYTE, WLanGetChannel>),
           (HADAPTER h, BYTE* channel), lib.GetChannel(h, channel))
WLAN_ADAPTER(25, WLanSetChannel, SERVED(2, PLAIN, HandleValue<DWORD, WLanSetChannel>),
             (HADAPTER h, DWORD channel), lib.SetChannel(h, channel))
WLAN_ADAPTER(26, WLanGetFragmentationThreshold, SERVED(1, PLAIN, HandleOut<DWORD, WLanGetFragmentationThreshold>),
             (HADAPTER h, DWORD* value), lib.GetFragmentationThreshold(h, value))
WLAN_ADAPTER(27, WLanSetFragmentationThreshold, SERVED(2, PLAIN, HandleValue<DWORD, WLanSetFragmentationThreshold>),
             (HADAPTER h, DWORD value), lib.SetFragmentationThreshold(h, value))
WLAN_ADAPTER(28, WLanGetRtsThreshold, SERVED(1, PLAIN, HandleOut<DWORD, WLanGetRtsThreshold>),
             (HADAPTER h, DWORD* value), lib.GetRtsThreshold(h, value))
WLAN_ADAPTER(29, WLanSetRtsThreshold, SERVED(2, PLAIN, HandleValue<DWORD, WLanSetRtsThreshold>),
             (HADAPTER h, DWORD value), lib.SetRtsThreshold(h, value))
WLAN_ADAPTER(30, WLanGetCurrentRateText, SERVED(2, PLAIN, HandleSizedText<WLanGetCurrentRateText>),
             (HADAPTER h, char* text, DWORD size), lib.GetCurrentRateText(h, text, size))
WLAN_ADAPTER(31, WLanGetLinkSpeed, SERVED(1, PLAIN, HandleOut<DWORD, WLanGetLinkSpeed>),
             (HADAPTER h, DWORD* speed), lib.GetLinkSpeed(h, speed))
WLAN_ADAPTER(32, WLanSetTxRate, SERVED(2, PLAIN, HandleValue<DWORD, WLanSetTxRate>),
             (HADAPTER h, DWORD rateIndex), lib.SetTxRate(h, rateIndex))
WLAN_ADAPTER(33, WLanGetRateList11a, SERVED(1, PLAIN, HandleLabels<9, WLanGetRateList11a>),
             (HADAPTER h, _LABEL_ENTRY** list), lib.GetRateList11a(h, list))
WLAN_ADAPTER(34, WLanGetRateList11b, SERVED(1, PLAIN, HandleLabels<5, WLanGetRateList11b>),
             (HADAPTER h, _LABEL_ENTRY** list), lib.GetRateList11b(h, list))
WLAN_ADAPTER(35, WLanGetRateList11g, SERVED(1, PLAIN, HandleLabels<20, WLanGetRateList11g>),
             (HADAPTER h, _LABEL_ENTRY** list), lib.GetRateList11g(h, list))
WLAN_ADAPTER(36, WLanGetLinkSpeedText, SERVED(2, PLAIN, HandleSizedText<WLanGetLinkSpeedText>),
             (HADAPTER h, char* text, DWORD size), lib.GetLinkSpeedText(h, text, size))
WLAN_ADAPTER(37, WLanGetEncryptionStatus, SERVED(1, PLAIN, HandleOut<DWORD, WLanGetEncryptionStatus>),
             (HADAPTER h, DWORD* status), lib.GetEncryptionStatus(h, status))
WLAN_ADAPTER(38, WLanSetPowerMode, SERVED(2, PLAIN, HandleValue<DWORD, WLanSetPowerMode>),
             (HADAPTER h, DWORD mode), lib.SetPowerMode(h, mode))
WLAN_ADAPTER(39, WLanGetPowerMode, SERVED(1, PLAIN, HandleOut<DWORD, WLanGetPowerMode>),
             (HADAPTER h, DWORD* mode), lib.GetPowerMode(h, mode))
WLAN_ADAPTER(40, WLanQueryVendorIoctl, SERVED(2, PLAIN, HandleSizedBuffer<WLanQueryVendorIoctl>),
             (HADAPTER h, void* buffer, DWORD size), lib.QueryVendorIoctl(h, buffer, size))
WLAN_ADAPTER(41, WLanGetPowerSaveList, SERVED(1, PLAIN, HandleLabels<10, WLanGetPowerSaveList>),
             (HADAPTER h, _LABEL_ENTRY** list), lib.GetPowerSaveList(h, list))
WLAN_ADAPTER(42, WLanGetRssi, SERVED(1, PLAIN, HandleOut<LONG, WLanGetRssi>),
             (HADAPTER h, LONG* rssi), lib.GetRssi(h, rssi))
WLAN_ADAPTER(43, WLanGetTrafficDeltas, SERVED(1, PLAIN, HandleTrafficDeltas),
             (HADAPTER h, DWORD* deltaA, DWORD* deltaB), lib.GetTrafficDeltas(h, deltaA, deltaB))
WLAN_ADAPTER(44, WLanGetStatistics, SERVED(1, PLAIN, HandleOut<_TRAFFIC_STATS, WLanGetStatistics>),
             (HADAPTER h, _TRAFFIC_STATS* stats), lib.GetStatistics(h, stats))
WLAN_OWN_ADAPTER(45, WLanGetSignalQuality, SERVED(1, PLAIN, HandleSignalQuality),
                 DWORD, (HADAPTER h, WORD* quality, WORD* strength))
WLAN_ADAPTER(46, WLanGetFirmwareVersion, SERVED(2, PLAIN, HandleSizedText<WLanGetFirmwareVersion>),
             (HADAPTER h, char* text, DWORD size), lib.GetFirmwareVersion(h, text, size))
WLAN_ADAPTER(47, WLanGetCountryName, SERVED(2, PLAIN, HandleSizedText<WLanGetCountryName>),
             (HADAPTER h, char* text, DWORD size), lib.GetCountryName(h, text, size))
#ifdef WLANLIB_UTILITY
WLAN_ADAPTER(48, WLanGetRegulatoryDomain, UTILITY_ONLY, (HADAPTER h, DWORD* domain), lib.GetRegulatoryDomain(h, domain))
WLAN_ADAPTER(49, WLanGetAllowedChannels, UTILITY_ONLY,
             (HADAPTER h, _ALLOWED_CHANNELS* channels), lib.GetAllowedChannels(h, channels))
#else
WLAN_ADAPTER(48, WLanGetAllowedChannels, SERVED(1, PLAIN, HandleOut<_ALLOWED_CHANNELS, WLanGetAllowedChannels>),
             (HADAPTER h, _ALLOWED_CHANNELS* channels), lib.GetAllowedChannels(h, channels))
WLAN_ADAPTER(49, WLanGetRegulatoryDomain, SERVED(1, PLAIN, HandleOut<DWORD, WLanGetRegulatoryDomain>),
             (HADAPTER h, DWORD* domain), lib.GetRegulatoryDomain(h, domain))
#endif
WLAN_ADAPTER(50, WLanGetCountryTable, SERVED(1, PLAIN, HandleCountryTable),
             (HADAPTER h, CCountryTable** table), lib.GetCountryTable(h, table))
WLAN_ADAPTER(51, WLanSetCountryCode, SERVED(2, PLAIN, HandleValue<DWORD, WLanSetCountryCode>),
             (HADAPTER h, DWORD code), lib.SetCountryCode(h, code))
WLAN_ADAPTER(52, WLanGetMacAddress, SERVED(1, PLAIN, HandleOutBytes<6, WLanGetMacAddress>),
             (HADAPTER h, BYTE* mac), lib.GetMacAddress(h, mac))
WLAN_AWARE(53, WLanGetConnectionState, SERVED(2, PLAIN, HandleConnectionState),
           (HADAPTER h, DWORD* state, DWORD size), lib.GetConnectionState(h, state, size))
WLAN_ADAPTER(54, WLanGetMediaConnectStatus, SERVED(1, PLAIN, HandleOut<DWORD, WLanGetMediaConnectStatus>),
             (HADAPTER h, DWORD* status), lib.GetMediaConnectStatus(h, status))
WLAN_ADAPTER(55, WLanSetRadioState, SERVED(2, PLAIN, HandleValue<DWORD, WLanSetRadioState>),
             (HADAPTER h, DWORD on), lib.SetRadioState(h, on))
WLAN_ADAPTER(56, WLanValidateAdapter, SERVED(2, PLAIN, HandleOnly<Validate>),
             (HADAPTER h, DWORD unused), lib.ValidateAdapter(h))
WLAN_ADAPTER(57, WLanConnect, SERVED(2, PLAIN, HandleInRecord<_PROFILE_HEAD, WLanConnect>),
             (HADAPTER h, _PROFILE_HEAD head), lib.Connect(h, head))
WLAN_ADAPTER(58, WLanApplyWepSettings, SERVED(2, SECRET, HandleInRecord<_WEP_BLOCK, WLanApplyWepSettings>),
             (HADAPTER h, _WEP_BLOCK wep), lib.ApplyWepSettings(h, wep))
WLAN_ADAPTER(59, WLanApplyAdvancedSettings, SERVED(2, PLAIN, HandleInRecord<_ADVANCED_BLOCK, WLanApplyAdvancedSettings>),
             (HADAPTER h, _ADVANCED_BLOCK advanced), lib.ApplyAdvancedSettings(h, advanced))
WLAN_AWARE(60, WLanStartScan, SERVED(1, PLAIN, HandleOnly<WLanStartScan>), (HADAPTER h), lib.StartScan(h))
WLAN_AWARE(61, WLanStartBssidListScan, SERVED(1, PLAIN, HandleOnly<WLanStartBssidListScan>),
           (HADAPTER h), lib.StartBssidListScan(h))
WLAN_ADAPTER(62, WLanGetScanResults, SERVED(2, PLAIN, HandleSizedBuffer<WLanGetScanResults>),
             (HADAPTER h, void* buffer, DWORD size), lib.GetScanResults(h, buffer, size))
WLAN_ADAPTER(63, WLanGetBssidList, SERVED(2, PLAIN, HandleBssidList),
             (HADAPTER h, void* buffer, DWORD size), lib.GetBssidList(h, buffer, size))
WLAN_ADAPTER(64, WLanQueryVendorInfo, SERVED(2, PLAIN, HandleVendorInfo),
             (HADAPTER h, void* buffer, DWORD size, DWORD* count), lib.QueryVendorInfo(h, buffer, size, count))
WLAN_ADAPTER(65, WLanWriteDriverProfile, SERVED(2, PLAIN, HandleInRecord<_PROFILE_HEAD, WLanWriteDriverProfile>),
             (HADAPTER h, _PROFILE_HEAD head), lib.WriteDriverProfile(h, head))
WLAN_ADAPTER(66, WLanWriteDriverWepKeys, SERVED(2, SECRET, HandleInRecord<_WEP_BLOCK, WLanWriteDriverWepKeys>),
             (HADAPTER h, _WEP_BLOCK wep), lib.WriteDriverWepKeys(h, wep))
WLAN_ADAPTER(67, WLanWriteDriverVendorSettings,
             SERVED(2, PLAIN, HandleInRecord<_ADVANCED_BLOCK, WLanWriteDriverVendorSettings>),
             (HADAPTER h, _ADVANCED_BLOCK advanced), lib.WriteDriverVendorSettings(h, advanced))
WLAN_ADAPTER(68, WLanSetAbolt, SERVED(2, PLAIN, HandleInText<WLanSetAbolt>),
             (HADAPTER h, const char* text), lib.SetAbolt(h, text))
WLAN_ADAPTER(69, WLanGetAbolt, SERVED(2, PLAIN, HandleGetAbolt),
             (HADAPTER h, char* buffer, DWORD* length), lib.GetAbolt(h, buffer, length))
WLAN_ADAPTER(70, WLanWriteDriverAdvanced, SERVED(3, PLAIN, HandleWriteDriverAdvanced),
             (HADAPTER h, _ADVANCED_BLOCK advanced, DWORD securityUse),
             lib.WriteDriverAdvanced(h, WithSecurityUse(advanced, securityUse)))
WLAN_ADAPTER(71, WLanGetTcpIpSettings, SERVED(1, PLAIN, HandleOut<_IP_BLOCK, WLanGetTcpIpSettings>),
             (HADAPTER h, _IP_BLOCK* ip), lib.GetTcpIpSettings(h, ip))
WLAN_ADAPTER(72, WLanSetTcpIpSettings, SERVED(2, PLAIN, HandleInRecord<_IP_BLOCK, WLanSetTcpIpSettings>),
             (HADAPTER h, _IP_BLOCK ip), lib.SetTcpIpSettings(h, ip))
WLAN_ADAPTER(73, WLanGetIpAddress, SERVED(2, PLAIN, HandleIpAddress),
             (HADAPTER h, _IP_BLOCK* ip), lib.GetIpAddress(h, ip))
WLAN_ADAPTER(74, WLanWriteDriverLeapCredentials,
             SERVED(2, SECRET, HandleInRecord<_LEAP_BLOCK, WLanWriteDriverLeapCredentials>),
             (HADAPTER h, _LEAP_BLOCK leap), lib.WriteDriverLeapCredentials(h, leap))
WLAN_ADAPTER(75, WLanRestartRadio, SERVED(1, PLAIN, HandleOnly<WLanRestartRadio>), (HADAPTER h), lib.RestartRadio(h))
WLAN_ADAPTER(76, WLanRestartDevice, SERVED(1, PLAIN, HandleOnly<WLanRestartDevice>), (HADAPTER h), lib.RestartDevice(h))
WLAN_LIB(77, WLanGetProfileCount, SERVED(ANY, PLAIN, NoArguments<WLanGetProfileCount>), (), lib.GetProfileCount())
WLAN_OWN(78, WLanGetFirstProfileName, SERVED(ANY, PLAIN, HandleFirstProfileName), DWORD, (char* name, DWORD* length))
WLAN_OWN(79, WLanGetNextProfileName, SERVED(ANY, PLAIN, HandleNextProfileName), DWORD, (char* name, DWORD* length))
WLAN_ADAPTER(80, WLanGetDriverProfile, SERVED(1, PLAIN, HandleCountedText<44, WLanGetDriverProfile>),
             (HADAPTER h, char* buffer, DWORD* length), lib.GetDriverProfile(h, buffer, length))
WLAN_ADAPTER(81, WLanGetCurrentProfile, SERVED(1, PLAIN, HandleCountedText<260, WLanGetCurrentProfile>),
             (HADAPTER h, char* buffer, DWORD* length), lib.GetCurrentProfile(h, buffer, length))
WLAN_ADAPTER(82, WLanGetProfileValue, SERVED(2, SECRET, HandleGetProfileValue),
             (HADAPTER h, const char* name, void* buffer, DWORD* length), lib.GetProfileValue(h, name, buffer, length))
WLAN_ADAPTER(83, WLanSetCurrentProfile, SERVED(2, PLAIN, HandleSetCurrentProfile),
             (HADAPTER h, const _TAG_PROPERTY* profile), lib.SetCurrentProfile(h, ProfileNameOf(profile).text))
WLAN_ADAPTER(84, WLanSetProfileValue, SERVED(3, SECRET, HandleSetProfileValue),
             (HADAPTER h, const char* name, const char* text), lib.SetProfileValue(h, name, text))
WLAN_ADAPTER(85, WLanGetDefaultSsid, SERVED(1, PLAIN, HandleCountedText<kCommandSlotSize, WLanGetDefaultSsid>),
             (HADAPTER h, char* buffer, DWORD* length), lib.GetDefaultSsid(h, buffer, length))
WLAN_ADAPTER(86, WLanReadDriverAdvanced, SERVED(1, PLAIN, HandleOut<_ADVANCED_BLOCK, WLanReadDriverAdvanced>),
             (HADAPTER h, _ADVANCED_BLOCK* advanced), lib.ReadDriverAdvanced(h, advanced))
WLAN_ADAPTER(87, WLanReadDriverLeapCredentials, SERVED(1, SECRET, HandleOut<_LEAP_BLOCK, WLanReadDriverLeapCredentials>),
             (HADAPTER h, _LEAP_BLOCK* leap), lib.ReadDriverLeapCredentials(h, leap))
WLAN_LIB(88, WLanRenameProfile, SERVED(2, PLAIN, HandleRenameProfile),
         (const char* oldName, const char* newName), lib.RenameProfile(oldName, newName))
WLAN_LIB(89, WLanDeleteProfile, SERVED(1, PLAIN, HandleDeleteProfile), (const char* name), lib.DeleteProfile(name))
WLAN_LIB(90, WLanDeleteAllProfiles, SERVED(ANY, PLAIN, NoArguments<WLanDeleteAllProfiles>), (), lib.DeleteAllProfiles())
WLAN_LIB(91, WLanReadProfile, SERVED(1, SECRET, HandleReadProfile),
         (const char* name, _TAG_PROPERTY* profile), lib.ReadProfile(name, profile))
WLAN_LIB(92, WLanWriteProfile, SERVED(2, SECRET, HandleWriteProfile),
         (const char* name, const _TAG_PROPERTY* profile), lib.WriteProfile(name, profile))
// The family's second entry of WLanGetNextProfileName, under an identifier of its own.
WLAN_OWN(93, WLanGetNextProfileName2, SERVED_AS("WLanGetNextProfileName", ANY, PLAIN, HandleNextProfileNameCounted),
         DWORD, (char* name, DWORD* length))
WLAN_LIB(94, WLanSetProfilePriority, SERVED(2, PLAIN, HandleSetProfilePriority),
         (const void* data, DWORD size), lib.SetProfilePriority(data, size))
WLAN_LIB(95, WLanDeleteProfilePriority, SERVED(ANY, PLAIN, NoArguments<WLanDeleteProfilePriority>),
         (), lib.DeleteProfilePriority())
WLAN_LIB(96, WLanSetPreferredNetType, SERVED(1, PLAIN, HandleSetPreferredNetType),
         (DWORD value), lib.SetPreferredNetType(value))
WLAN_LIB(97, WLanGetPreferredNetType, SERVED(ANY, PLAIN, OutArgument<DWORD, WLanGetPreferredNetType>),
         (DWORD* value), lib.GetPreferredNetType(value))
WLAN_ADAPTER(98, WLanQueryVendorTable, SERVED(2, PLAIN, HandleSizedBuffer<WLanQueryVendorTable>),
             (HADAPTER h, void* buffer, DWORD size), lib.QueryVendorTable(h, buffer, size))
WLAN_ADAPTER(99, WLanGetChannelList, SERVED(2, PLAIN, HandleChannelList),
             (HADAPTER h, DWORD countryCode, CHANNEL_SET_RECORD* set), lib.GetChannelList(h, countryCode, set))
WLAN_LIB(100, WLanGetOsClass, SERVED(ANY, PLAIN, NoArguments<WLanGetOsClass>), (), lib.GetOsClass())
WLAN_ADAPTER(101, WLanQueryWlansvcControl, SERVED(1, PLAIN, HandleOnly<WLanQueryWlansvcControl>),
             (HADAPTER h), lib.QueryWlansvcControl(h))
WLAN_LIB(102, WLanQueryWirelessService, SERVED(ANY, PLAIN, NoArguments<WLanQueryWirelessService>),
         (), lib.QueryWirelessService())
WLAN_LIB(103, WLanStopWirelessService, SERVED(ANY, PLAIN, NoArguments<WLanStopWirelessService>),
         (), lib.StopWirelessService())
WLAN_LIB(104, WLanStartWirelessService, SERVED(ANY, PLAIN, NoArguments<WLanStartWirelessService>),
         (), lib.StartWirelessService())
WLAN_ADAPTER(105, WLanApplyProfile, SERVED(2, SECRET, HandleInPointer<_TAG_PROPERTY, WLanApplyProfile>),
             (HADAPTER h, const _TAG_PROPERTY* profile), lib.ApplyProfile(h, profile))
WLAN_ADAPTER(106, WLanSetVendorData, SERVED(3, PLAIN, HandleSetVendorData),
             (HADAPTER h, const void* data, DWORD length), lib.SetVendorData(h, data, length))
WLAN_ADAPTER(107, WLanGetProfileOptions, SERVED(1, SECRET, HandleProfileOptions),
             (HADAPTER h, _TAG_PROPERTY profile, DWORD* options15), lib.GetProfileOptions(h, profile, options15))
WLAN_ADAPTER(108, WLanGetDynamicConfig, SERVED(1, PLAIN, HandleOut<DWORD, WLanGetDynamicConfig>),
             (HADAPTER h, DWORD* value), lib.GetDynamicConfig(h, value))
WLAN_ADAPTER(109, WLanHasEnumBinding, SERVED(2, PLAIN, HandleInText<WLanHasEnumBinding>),
             (HADAPTER h, const char* binding), lib.HasEnumBinding(h, binding))
WLAN_ADAPTER(110, WLanGetMstcpBindings, SERVED(1, PLAIN, HandleMstcpBindings),
             (HADAPTER h, char* deviceId, DWORD deviceIdSize, char* bindings, DWORD bindingsSize),
             lib.GetMstcpBindings(h, deviceId, deviceIdSize, bindings, bindingsSize))
WLAN_ADAPTER(111, WLanSetProfileRootFromAdapter, SERVED(1, PLAIN, HandleOnly<WLanSetProfileRootFromAdapter>),
             (HADAPTER h), lib.SetProfileRootFromAdapter(h))
WLAN_OWN(112, WLanSetProfileRoot, SERVED(1, PLAIN, TextArgument<WLanSetProfileRoot>), DWORD, (const char* name))
WLAN_ADAPTER(113, WLanGetSupportedBands, SERVED(1, PLAIN, HandleOut<DWORD, WLanGetSupportedBands>),
             (HADAPTER h, DWORD* bands), lib.GetSupportedBands(h, bands))
WLAN_ADAPTER(114, WLanGetPreambleList, SERVED(1, PLAIN, HandleLabels<5, WLanGetPreambleList>),
             (HADAPTER h, _LABEL_ENTRY** list), lib.GetPreambleList(h, list))
WLAN_ADAPTER(115, WLanGetTxPowerList, SERVED(1, PLAIN, HandleLabels<8, WLanGetTxPowerList>),
             (HADAPTER h, _LABEL_ENTRY** list), lib.GetTxPowerList(h, list))
WLAN_ADAPTER(116, WLanGetKeyLengthHexList, SERVED(1, PLAIN, HandleLabels<4, WLanGetKeyLengthHexList>),
             (HADAPTER h, _LABEL_ENTRY** list), lib.GetKeyLengthHexList(h, list))
WLAN_ADAPTER(117, WLanGetKeyLengthCharList, SERVED(1, PLAIN, HandleLabels<4, WLanGetKeyLengthCharList>),
             (HADAPTER h, _LABEL_ENTRY** list), lib.GetKeyLengthCharList(h, list))
WLAN_ADAPTER(118, WLanRunVendorCommand, SERVED(1, PLAIN, HandleOnly<WLanRunVendorCommand>),
             (HADAPTER h), lib.RunVendorCommand(h))
WLAN_ADAPTER(119, WLanGetWirelessMode, SERVED(1, PLAIN, HandleOut<DWORD, WLanGetWirelessMode>),
             (HADAPTER h, DWORD* mode), lib.GetWirelessMode(h, mode))
WLAN_ADAPTER(120, WLanSetAntennaSwitch, SERVED(2, PLAIN, HandleValue<DWORD, WLanSetAntennaSwitch>),
             (HADAPTER h, DWORD value), lib.SetAntennaSwitch(h, value))
WLAN_ADAPTER(121, WLanSampleAverageRssi, SERVED(3, PLAIN, HandleSampleAverageRssi),
             (HADAPTER h, LONG threshold, LONG count, DWORD* above, LONG* average),
             lib.SampleAverageRssi(h, threshold, count, above, average))
WLAN_ADAPTER(122, WLanGetLinkStatus, SERVED(1, PLAIN, HandleOut<_LINK_STATUS, WLanGetLinkStatus>),
             (HADAPTER h, _LINK_STATUS* status), lib.GetLinkStatus(h, status))
WLAN_ADAPTER(123, WLanWriteDriverPassphrase, SERVED(2, SECRET, HandleInText<WLanWriteDriverPassphrase>),
             (HADAPTER h, const char* passphrase), lib.WriteDriverPassphrase(h, passphrase))
// The family's entries of 124 and 128 do nothing; the older service answers those codes
// with the supplicant's close and stop.
WLAN_OWN(124, WLanSupplicantStub, OLDER_SERVICE_AS("CloseSupplicantAdapter", ANY, PLAIN, HandleCloseSupplicant),
         DWORD, ())
WLAN_OWN(125, WLanReserved125, OLDER_SERVICE_AS("(none)", ANY, PLAIN, NoArguments<WLanReserved125>), DWORD, ())
WLAN_REQUEST(126, OLDER_SERVICE_AS("(none)", ANY, PLAIN, HandleLibraryOnly))
WLAN_OWN_ADAPTER(127, WLanBindSupplicant, OLDER_SERVICE(1, PLAIN, HandleOnly<WLanBindSupplicant>), DWORD, (HADAPTER h))
WLAN_OWN(128, WLanReserved128, OLDER_SERVICE_AS("WLanStopAuthentication", ANY, PLAIN, HandleOnly<WLanStopAuthentication>),
         DWORD, (HADAPTER h))
WLAN_REQUEST(129, OLDER_SERVICE_AS("(none)", 1, PLAIN, HandleLibraryOnly))
WLAN_OWN(130, WLanStartWpaPsk, OLDER_SERVICE(2, SECRET, HandleInPointer<_TAG_PROPERTY, WLanStartWpaPsk>),
         DWORD, (HADAPTER h, const _TAG_PROPERTY* profile))
WLAN_OWN(131, WLanStopAuthentication, OLDER_SERVICE(1, PLAIN, HandleOnly<WLanStopAuthentication>), DWORD, (HADAPTER h))
WLAN_ADAPTER(132, WLanGetAuthMode, OLDER_SERVICE(1, PLAIN, HandleOut<DWORD, WLanGetAuthMode>),
             (HADAPTER h, DWORD* mode), lib.GetAuthMode(h, mode))
WLAN_ADAPTER(133, WLanSetAuthMode, OLDER_SERVICE(2, PLAIN, HandleValue<DWORD, WLanSetAuthMode>),
             (HADAPTER h, DWORD mode), lib.SetAuthMode(h, mode))
WLAN_ADAPTER(134, WLanSetEncryptionStatus, OLDER_SERVICE(2, PLAIN, HandleValue<DWORD, WLanSetEncryptionStatus>),
             (HADAPTER h, DWORD status), lib.SetEncryptionStatus(h, status))
WLAN_ADAPTER(135, WLanReloadDefaults, OLDER_SERVICE(1, PLAIN, HandleOnly<WLanReloadDefaults>),
             (HADAPTER h), lib.ReloadDefaults(h))
WLAN_ADAPTER(136, WLanWriteDriverSecurity, SERVED(2, SECRET, HandleInPointer<_TAG_PROPERTY, WLanWriteDriverSecurity>),
             (HADAPTER h, const _TAG_PROPERTY* profile), lib.WriteDriverSecurity(h, profile))
WLAN_LIB(137, WLanQueryServiceByName, SERVED(1, PLAIN, HandleQueryServiceByName),
         (const char* serviceName), lib.QueryServiceByName(serviceName))
WLAN_LIB(138, WLanStopServiceByName, SERVED(1, PLAIN, HandleStopServiceByName),
         (const char* serviceName), lib.StopServiceByName(serviceName))
WLAN_LIB(139, WLanStartServiceByName, SERVED(1, PLAIN, HandleStartServiceByName),
         (const char* serviceName), lib.StartServiceByName(serviceName))
WLAN_ADAPTER(140, WLanQueryOidList, SERVED(1, PLAIN, HandleQueryOidList),
             (HADAPTER h, _OID_LIST_ENTRY* head), lib.QueryOidList(h, head))
WLAN_ADAPTER(141, WLanSetOidList, SERVED(2, PLAIN, HandleSetOidList),
             (HADAPTER h, _OID_LIST_ENTRY* head), lib.SetOidList(h, head))
WLAN_ADAPTER(142, WLanQueryOid, SERVED(3, PLAIN, HandleQueryOid),
             (HADAPTER h, DWORD oid, void* buffer, DWORD length), lib.QueryOid(h, oid, buffer, length))
WLAN_ADAPTER(143, WLanApplyLeapCredentials, SERVED(1, PLAIN, HandleOnly<WLanApplyLeapCredentials>),
             (HADAPTER h), lib.ApplyLeapCredentials(h))
WLAN_ADAPTER(144, WLanSendPacket, OLDER_SERVICE(2, PLAIN, HandleRecordInPlace<WLanSendPacket>),
             (HADAPTER h, void* record, DWORD size), lib.SendPacket(h, record, size))
WLAN_ADAPTER(145, WLanReadPacket, OLDER_SERVICE(2, PLAIN, HandleRecordInPlace<WLanReadPacket>),
             (HADAPTER h, void* record, DWORD size), lib.ReadPacket(h, record, size))
WLAN_ADAPTER(146, WLanDisableLoopback, OLDER_SERVICE(1, PLAIN, HandleOnly<WLanDisableLoopback>),
             (HADAPTER h), lib.DisableLoopback(h))
WLAN_ADAPTER(147, WLanGetNetCfgInstanceId, SERVED(2, PLAIN, HandleNetCfgInstanceId),
             (HADAPTER h, char* text, DWORD* length), lib.GetNetCfgInstanceId(h, text, length))
WLAN_ADAPTER(148, WLanGetChanspec, SERVED(1, PLAIN, HandleOut<_CHANSPEC_INFO, WLanGetChanspec>),
             (HADAPTER h, _CHANSPEC_INFO* info), lib.GetChanspec(h, info))
WLAN_ADAPTER(149, WLanGetNRate, SERVED(1, PLAIN, HandleOut<DWORD, WLanGetNRate>),
             (HADAPTER h, DWORD* rate), lib.GetNRate(h, rate))
WLAN_ADAPTER(150, WLanSetNRate, SERVED(2, PLAIN, HandleValue<DWORD, WLanSetNRate>),
             (HADAPTER h, DWORD rate), lib.SetNRate(h, &rate))
WLAN_ADAPTER(151, WLanSetNMode, SERVED(2, PLAIN, HandleValue<BYTE, WLanSetNMode>),
             (HADAPTER h, BYTE flag), lib.SetNMode(h, &flag))
WLAN_ADAPTER(152, WLanGetNMode, SERVED(1, PLAIN, HandleOut<DWORD, WLanGetNMode>),
             (HADAPTER h, DWORD* mode), lib.GetNMode(h, mode))
WLAN_ADAPTER(153, WLanSetWpaPskMode, SERVED(1, PLAIN, HandleOnly<WLanSetWpaPskMode>),
             (HADAPTER h), lib.SetWpaPskMode(h))
WLAN_ADAPTER(154, WLanGetTxPowerPercent, SERVED(2, PLAIN, HandleValue<DWORD, SetTxPowerQuery>),
             (HADAPTER h, DWORD value), lib.GetTxPowerPercent(h, value))
#ifdef WLANLIB_UTILITY
WLAN_ADAPTER(155, WLanWriteSoftwareInfo, UTILITY_ONLY,
             (HADAPTER h, const char* version, const char* date), lib.WriteSoftwareInfo(h, version, date))
#else
WLAN_REQUEST(155, SERVED_AS("(registry request)", 1, SECRET, HandleRegistryRequest))
#endif
#ifdef WLANLIB_KR740D
WLAN_ADAPTER(156, WLanCheckAdapterHandle, SERVED(1, PLAIN, HandleCheckAdapterHandle),
             (HADAPTER h, void* unused), lib.CheckAdapterHandle(h))
WLAN_ADAPTER(157, WLanGetNextScanResult, SERVED(1, PLAIN, HandleNextScanResult),
             (HADAPTER h, DWORD* length, void* buffer, DWORD size), lib.GetNextScanResult(h, length, buffer, size))
WLAN_REQUEST(158, SERVED_AS("(driver NDIS version)", ANY, PLAIN, HandleNdisDriverVersion))
#else
WLAN_REQUEST(156, SERVED_AS("WLanVistaGetBssCount", 1, PLAIN, HandleBssCount))
WLAN_REQUEST(157, SERVED_AS("(none)", 1, PLAIN, HandleFailedWithLibrary))
WLAN_REQUEST(158, SERVED_AS("(none)", ANY, PLAIN, HandleLibraryOnly))
#endif
WLAN_REQUEST(159, ECHOED_AS("(none)"))
WLAN_REQUEST(160, SERVED_AS("WLanVistaConnect", 2, SECRET, HandleVistaConnect))
WLAN_REQUEST(161, DROPPED_AS("(none)"))
WLAN_REQUEST(162, SERVED_AS("ConnectTemporaryProfile", 2, PLAIN, HandleConnectTemporaryProfile))
WLAN_REQUEST(163, SERVED_AS("WLanVistaStartAdHoc", 2, SECRET, HandleStartAdHoc))
WLAN_REQUEST(164, SERVED_AS("WLanVistaGetBssCount", 1, PLAIN, HandleBssCount))
WLAN_REQUEST(165, SERVED_AS("CVistaWlanHelper::Disconnect", 1, PLAIN, HandleDisconnect))
WLAN_REQUEST(166, SERVED_AS("CVistaWlanHelper::BuildProfileXml", 2, SECRET, HandleBuildProfileXml))
// clang-format on

#undef OLDER_SERVICE
#undef OLDER_SERVICE_AS
#undef WLAN_LIB
#undef WLAN_ADAPTER
#undef WLAN_AWARE
#undef WLAN_OWN
#undef WLAN_OWN_ADAPTER
#undef WLAN_FREE
#undef WLAN_REQUEST
