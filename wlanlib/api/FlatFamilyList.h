// The flat interface's family, one row per function, in request-code order.
//
// This list is the only place a flat function is named. FlatInterface.h expands it into
// declarations and the code table, FlatInterface.cpp into the forwarding bodies, and the
// tests into one call per function, so the library-open check and the handle rule reach
// every function from one definition. Include it only after defining the row macros:
//
//   WLAN_LIB(code, Name, (params), call)      forwards to the library object (`lib.` in call)
//   WLAN_ADAPTER(code, Name, (params), call)  the same, first parameter the adapter handle:
//                                              the member answers 5 for an unknown handle
//   WLAN_AWARE(code, Name, (params), call)    an adapter row the services answer through the
//                                              WLAN API backend; expanded in FlatAware.cpp
//   WLAN_OWN(code, Name, ret, (params))       body written by hand, library object required
//   WLAN_OWN_ADAPTER(code, Name, ret, (params))  the same, taking the adapter handle
//   WLAN_FREE(code, Name, ret, (params))      needs no library object (codes 0-3)
//
// Per-build rows are chosen by the flavour define, as everywhere in the library: the
// utility's family has codes 48 and 49 the other way round, only the utility writes its
// software information (155), and only the older service walks scan results (157).
// Codes 126 and 129 have no function.

// clang-format off
WLAN_FREE(0, WLanNop, DWORD, ())
WLAN_FREE(1, WLanOpen, DWORD, (HINSTANCE instance, DWORD reserved))
WLAN_FREE(2, WLanClose, DWORD, ())
WLAN_FREE(3, WLanGetVersion, DWORD, (char* version))
WLAN_LIB(4, WLanGetFirstAdapter, (_ADAPTERINFO* info), lib.EnumAdapter(info, 1))
WLAN_LIB(5, WLanGetNextAdapter, (_ADAPTERINFO* info), lib.EnumAdapter(info, 0))
WLAN_LIB(6, WLanGetFirstAdapterByDriverTable, (_ADAPTERINFO* info, const _DRIVER_TABLE_ENTRY* table, DWORD count),
         lib.EnumAdapterByDriverTable(info, 1, table, count))
WLAN_LIB(7, WLanGetNextAdapterByDriverTable, (_ADAPTERINFO* info, const _DRIVER_TABLE_ENTRY* table, DWORD count),
         lib.EnumAdapterByDriverTable(info, 0, table, count))
WLAN_OWN(8, WLanOpenAdapter, HADAPTER, (_ADAPTERINFO info))
WLAN_ADAPTER(9, WLanCloseAdapter, (HADAPTER h), lib.CloseAdapter(h))
WLAN_LIB(10, WLanRegisterDeviceCallback, (PFN_DEVICE_CALLBACK callback, void* context),
         lib.RegisterDeviceCallback(callback, context))
WLAN_LIB(11, WLanUnregisterDeviceCallback, (PFN_DEVICE_CALLBACK callback), lib.UnregisterDeviceCallback(callback))
WLAN_LIB(12, WLanAddAdapterFilter, (const char* description), lib.AddAdapterFilter(description))
WLAN_LIB(13, WLanRemoveAdapterFilter, (const char* description), lib.RemoveAdapterFilter(description))
WLAN_ADAPTER(14, WLanGetDriverPath, (HADAPTER h, char* path), lib.GetDriverPath(h, path))
WLAN_ADAPTER(15, WLanGetDriverVersion, (HADAPTER h, char* text, DWORD size), lib.GetDriverVersion(h, text, size))
WLAN_ADAPTER(16, WLanGetDriverDate, (HADAPTER h, char* text, DWORD size), lib.GetDriverDate(h, text, size))
WLAN_ADAPTER(17, WLanGetDriverFileTime, (HADAPTER h, ULONGLONG* fileTime), lib.GetDriverFileTime(h, fileTime))
WLAN_AWARE(18, WLanGetNetworkMode, (HADAPTER h, BYTE* mode), lib.GetNetworkMode(h, mode))
WLAN_ADAPTER(19, WLanSetInfrastructureMode, (HADAPTER h, BYTE mode), lib.SetInfrastructureMode(h, mode))
WLAN_AWARE(20, WLanGetRadioState, (HADAPTER h, DWORD* state), lib.GetRadioState(h, state))
WLAN_AWARE(21, WLanGetSsid, (HADAPTER h, char* ssid, DWORD size), lib.GetSsid(h, ssid, size))
WLAN_ADAPTER(22, WLanSetVendorSsid, (HADAPTER h, const char* ssid), lib.SetVendorSsid(h, ssid))
WLAN_AWARE(23, WLanGetBssid, (HADAPTER h, BYTE* bssid), lib.GetBssid(h, bssid))
WLAN_AWARE(24, WLanGetChannel, (HADAPTER h, BYTE* channel), lib.GetChannel(h, channel))
WLAN_ADAPTER(25, WLanSetChannel, (HADAPTER h, DWORD channel), lib.SetChannel(h, channel))
WLAN_ADAPTER(26, WLanGetFragmentationThreshold, (HADAPTER h, DWORD* value), lib.GetFragmentationThreshold(h, value))
WLAN_ADAPTER(27, WLanSetFragmentationThreshold, (HADAPTER h, DWORD value), lib.SetFragmentationThreshold(h, value))
WLAN_ADAPTER(28, WLanGetRtsThreshold, (HADAPTER h, DWORD* value), lib.GetRtsThreshold(h, value))
WLAN_ADAPTER(29, WLanSetRtsThreshold, (HADAPTER h, DWORD value), lib.SetRtsThreshold(h, value))
WLAN_ADAPTER(30, WLanGetCurrentRateText, (HADAPTER h, char* text, DWORD size), lib.GetCurrentRateText(h, text, size))
WLAN_ADAPTER(31, WLanGetLinkSpeed, (HADAPTER h, DWORD* speed), lib.GetLinkSpeed(h, speed))
WLAN_ADAPTER(32, WLanSetTxRate, (HADAPTER h, DWORD rateIndex), lib.SetTxRate(h, rateIndex))
WLAN_ADAPTER(33, WLanGetRateList11a, (HADAPTER h, _LABEL_ENTRY** list), lib.GetRateList11a(h, list))
WLAN_ADAPTER(34, WLanGetRateList11b, (HADAPTER h, _LABEL_ENTRY** list), lib.GetRateList11b(h, list))
WLAN_ADAPTER(35, WLanGetRateList11g, (HADAPTER h, _LABEL_ENTRY** list), lib.GetRateList11g(h, list))
WLAN_ADAPTER(36, WLanGetLinkSpeedText, (HADAPTER h, char* text, DWORD size), lib.GetLinkSpeedText(h, text, size))
WLAN_ADAPTER(37, WLanGetEncryptionStatus, (HADAPTER h, DWORD* status), lib.GetEncryptionStatus(h, status))
WLAN_ADAPTER(38, WLanSetPowerMode, (HADAPTER h, DWORD mode), lib.SetPowerMode(h, mode))
WLAN_ADAPTER(39, WLanGetPowerMode, (HADAPTER h, DWORD* mode), lib.GetPowerMode(h, mode))
WLAN_ADAPTER(40, WLanQueryVendorIoctl, (HADAPTER h, void* buffer, DWORD size), lib.QueryVendorIoctl(h, buffer, size))
WLAN_ADAPTER(41, WLanGetPowerSaveList, (HADAPTER h, _LABEL_ENTRY** list), lib.GetPowerSaveList(h, list))
WLAN_ADAPTER(42, WLanGetRssi, (HADAPTER h, LONG* rssi), lib.GetRssi(h, rssi))
WLAN_ADAPTER(43, WLanGetTrafficDeltas, (HADAPTER h, DWORD* deltaA, DWORD* deltaB), lib.GetTrafficDeltas(h, deltaA, deltaB))
WLAN_ADAPTER(44, WLanGetStatistics, (HADAPTER h, _TRAFFIC_STATS* stats), lib.GetStatistics(h, stats))
WLAN_OWN_ADAPTER(45, WLanGetSignalQuality, DWORD, (HADAPTER h, WORD* quality, WORD* strength))
WLAN_ADAPTER(46, WLanGetFirmwareVersion, (HADAPTER h, char* text, DWORD size), lib.GetFirmwareVersion(h, text, size))
WLAN_ADAPTER(47, WLanGetCountryName, (HADAPTER h, char* text, DWORD size), lib.GetCountryName(h, text, size))
#ifdef WLANLIB_UTILITY
WLAN_ADAPTER(48, WLanGetRegulatoryDomain, (HADAPTER h, DWORD* domain), lib.GetRegulatoryDomain(h, domain))
WLAN_ADAPTER(49, WLanGetAllowedChannels, (HADAPTER h, _ALLOWED_CHANNELS* channels), lib.GetAllowedChannels(h, channels))
#else
WLAN_ADAPTER(48, WLanGetAllowedChannels, (HADAPTER h, _ALLOWED_CHANNELS* channels), lib.GetAllowedChannels(h, channels))
WLAN_ADAPTER(49, WLanGetRegulatoryDomain, (HADAPTER h, DWORD* domain), lib.GetRegulatoryDomain(h, domain))
#endif
WLAN_ADAPTER(50, WLanGetCountryTable, (HADAPTER h, CCountryTable** table), lib.GetCountryTable(h, table))
WLAN_ADAPTER(51, WLanSetCountryCode, (HADAPTER h, DWORD code), lib.SetCountryCode(h, code))
WLAN_ADAPTER(52, WLanGetMacAddress, (HADAPTER h, BYTE* mac), lib.GetMacAddress(h, mac))
WLAN_AWARE(53, WLanGetConnectionState, (HADAPTER h, DWORD* state, DWORD size), lib.GetConnectionState(h, state, size))
WLAN_ADAPTER(54, WLanGetMediaConnectStatus, (HADAPTER h, DWORD* status), lib.GetMediaConnectStatus(h, status))
WLAN_ADAPTER(55, WLanSetRadioState, (HADAPTER h, DWORD on), lib.SetRadioState(h, on))
WLAN_ADAPTER(56, WLanValidateAdapter, (HADAPTER h, DWORD unused), lib.ValidateAdapter(h))
WLAN_ADAPTER(57, WLanConnect, (HADAPTER h, _PROFILE_HEAD head), lib.Connect(h, head))
WLAN_ADAPTER(58, WLanApplyWepSettings, (HADAPTER h, _WEP_BLOCK wep), lib.ApplyWepSettings(h, wep))
WLAN_ADAPTER(59, WLanApplyAdvancedSettings, (HADAPTER h, _ADVANCED_BLOCK advanced), lib.ApplyAdvancedSettings(h, advanced))
WLAN_AWARE(60, WLanStartScan, (HADAPTER h), lib.StartScan(h))
WLAN_AWARE(61, WLanStartBssidListScan, (HADAPTER h), lib.StartBssidListScan(h))
WLAN_ADAPTER(62, WLanGetScanResults, (HADAPTER h, void* buffer, DWORD size), lib.GetScanResults(h, buffer, size))
WLAN_ADAPTER(63, WLanGetBssidList, (HADAPTER h, void* buffer, DWORD size), lib.GetBssidList(h, buffer, size))
WLAN_ADAPTER(64, WLanQueryVendorInfo, (HADAPTER h, void* buffer, DWORD size, DWORD* count), lib.QueryVendorInfo(h, buffer, size, count))
WLAN_ADAPTER(65, WLanWriteDriverProfile, (HADAPTER h, _PROFILE_HEAD head), lib.WriteDriverProfile(h, head))
WLAN_ADAPTER(66, WLanWriteDriverWepKeys, (HADAPTER h, _WEP_BLOCK wep), lib.WriteDriverWepKeys(h, wep))
WLAN_ADAPTER(67, WLanWriteDriverVendorSettings, (HADAPTER h, _ADVANCED_BLOCK advanced), lib.WriteDriverVendorSettings(h, advanced))
WLAN_ADAPTER(68, WLanSetAbolt, (HADAPTER h, const char* text), lib.SetAbolt(h, text))
WLAN_ADAPTER(69, WLanGetAbolt, (HADAPTER h, char* buffer, DWORD* length), lib.GetAbolt(h, buffer, length))
WLAN_ADAPTER(70, WLanWriteDriverAdvanced, (HADAPTER h, _ADVANCED_BLOCK advanced, DWORD securityUse),
             lib.WriteDriverAdvanced(h, WithSecurityUse(advanced, securityUse)))
WLAN_ADAPTER(71, WLanGetTcpIpSettings, (HADAPTER h, _IP_BLOCK* ip), lib.GetTcpIpSettings(h, ip))
WLAN_ADAPTER(72, WLanSetTcpIpSettings, (HADAPTER h, _IP_BLOCK ip), lib.SetTcpIpSettings(h, ip))
WLAN_ADAPTER(73, WLanGetIpAddress, (HADAPTER h, _IP_BLOCK* ip), lib.GetIpAddress(h, ip))
WLAN_ADAPTER(74, WLanWriteDriverLeapCredentials, (HADAPTER h, _LEAP_BLOCK leap), lib.WriteDriverLeapCredentials(h, leap))
WLAN_ADAPTER(75, WLanRestartRadio, (HADAPTER h), lib.RestartRadio(h))
WLAN_ADAPTER(76, WLanRestartDevice, (HADAPTER h), lib.RestartDevice(h))
WLAN_LIB(77, WLanGetProfileCount, (), lib.GetProfileCount())
WLAN_OWN(78, WLanGetFirstProfileName, DWORD, (char* name, DWORD* length))
WLAN_OWN(79, WLanGetNextProfileName, DWORD, (char* name, DWORD* length))
WLAN_ADAPTER(80, WLanGetDriverProfile, (HADAPTER h, char* buffer, DWORD* length), lib.GetDriverProfile(h, buffer, length))
WLAN_ADAPTER(81, WLanGetCurrentProfile, (HADAPTER h, char* buffer, DWORD* length), lib.GetCurrentProfile(h, buffer, length))
WLAN_ADAPTER(82, WLanGetProfileValue, (HADAPTER h, const char* name, void* buffer, DWORD* length),
             lib.GetProfileValue(h, name, buffer, length))
WLAN_ADAPTER(83, WLanSetCurrentProfile, (HADAPTER h, const _TAG_PROPERTY* profile),
             lib.SetCurrentProfile(h, ProfileNameOf(profile).text))
WLAN_ADAPTER(84, WLanSetProfileValue, (HADAPTER h, const char* name, const char* text), lib.SetProfileValue(h, name, text))
WLAN_ADAPTER(85, WLanGetDefaultSsid, (HADAPTER h, char* buffer, DWORD* length), lib.GetDefaultSsid(h, buffer, length))
WLAN_ADAPTER(86, WLanReadDriverAdvanced, (HADAPTER h, _ADVANCED_BLOCK* advanced), lib.ReadDriverAdvanced(h, advanced))
WLAN_ADAPTER(87, WLanReadDriverLeapCredentials, (HADAPTER h, _LEAP_BLOCK* leap), lib.ReadDriverLeapCredentials(h, leap))
WLAN_LIB(88, WLanRenameProfile, (const char* oldName, const char* newName), lib.RenameProfile(oldName, newName))
WLAN_LIB(89, WLanDeleteProfile, (const char* name), lib.DeleteProfile(name))
WLAN_LIB(90, WLanDeleteAllProfiles, (), lib.DeleteAllProfiles())
WLAN_LIB(91, WLanReadProfile, (const char* name, _TAG_PROPERTY* profile), lib.ReadProfile(name, profile))
WLAN_LIB(92, WLanWriteProfile, (const char* name, const _TAG_PROPERTY* profile), lib.WriteProfile(name, profile))
WLAN_OWN(93, WLanGetNextProfileName2, DWORD, (char* name, DWORD* length))
WLAN_LIB(94, WLanSetProfilePriority, (const void* data, DWORD size), lib.SetProfilePriority(data, size))
WLAN_LIB(95, WLanDeleteProfilePriority, (), lib.DeleteProfilePriority())
WLAN_LIB(96, WLanSetPreferredNetType, (DWORD value), lib.SetPreferredNetType(value))
WLAN_LIB(97, WLanGetPreferredNetType, (DWORD* value), lib.GetPreferredNetType(value))
WLAN_ADAPTER(98, WLanQueryVendorTable, (HADAPTER h, void* buffer, DWORD size), lib.QueryVendorTable(h, buffer, size))
WLAN_ADAPTER(99, WLanGetChannelList, (HADAPTER h, DWORD countryCode, CHANNEL_SET_RECORD* set),
             lib.GetChannelList(h, countryCode, set))
WLAN_LIB(100, WLanGetOsClass, (), lib.GetOsClass())
WLAN_ADAPTER(101, WLanQueryWlansvcControl, (HADAPTER h), lib.QueryWlansvcControl(h))
WLAN_LIB(102, WLanQueryWirelessService, (), lib.QueryWirelessService())
WLAN_LIB(103, WLanStopWirelessService, (), lib.StopWirelessService())
WLAN_LIB(104, WLanStartWirelessService, (), lib.StartWirelessService())
WLAN_ADAPTER(105, WLanApplyProfile, (HADAPTER h, const _TAG_PROPERTY* profile), lib.ApplyProfile(h, profile))
WLAN_ADAPTER(106, WLanSetVendorData, (HADAPTER h, const void* data, DWORD length), lib.SetVendorData(h, data, length))
WLAN_ADAPTER(107, WLanGetProfileOptions, (HADAPTER h, _TAG_PROPERTY profile, DWORD* options15),
             lib.GetProfileOptions(h, profile, options15))
WLAN_ADAPTER(108, WLanGetDynamicConfig, (HADAPTER h, DWORD* value), lib.GetDynamicConfig(h, value))
WLAN_ADAPTER(109, WLanHasEnumBinding, (HADAPTER h, const char* binding), lib.HasEnumBinding(h, binding))
WLAN_ADAPTER(110, WLanGetMstcpBindings, (HADAPTER h, char* deviceId, DWORD deviceIdSize, char* bindings, DWORD bindingsSize),
             lib.GetMstcpBindings(h, deviceId, deviceIdSize, bindings, bindingsSize))
WLAN_ADAPTER(111, WLanSetProfileRootFromAdapter, (HADAPTER h), lib.SetProfileRootFromAdapter(h))
WLAN_OWN(112, WLanSetProfileRoot, DWORD, (const char* name))
WLAN_ADAPTER(113, WLanGetSupportedBands, (HADAPTER h, DWORD* bands), lib.GetSupportedBands(h, bands))
WLAN_ADAPTER(114, WLanGetPreambleList, (HADAPTER h, _LABEL_ENTRY** list), lib.GetPreambleList(h, list))
WLAN_ADAPTER(115, WLanGetTxPowerList, (HADAPTER h, _LABEL_ENTRY** list), lib.GetTxPowerList(h, list))
WLAN_ADAPTER(116, WLanGetKeyLengthHexList, (HADAPTER h, _LABEL_ENTRY** list), lib.GetKeyLengthHexList(h, list))
WLAN_ADAPTER(117, WLanGetKeyLengthCharList, (HADAPTER h, _LABEL_ENTRY** list), lib.GetKeyLengthCharList(h, list))
WLAN_ADAPTER(118, WLanRunVendorCommand, (HADAPTER h), lib.RunVendorCommand(h))
WLAN_ADAPTER(119, WLanGetWirelessMode, (HADAPTER h, DWORD* mode), lib.GetWirelessMode(h, mode))
WLAN_ADAPTER(120, WLanSetAntennaSwitch, (HADAPTER h, DWORD value), lib.SetAntennaSwitch(h, value))
WLAN_ADAPTER(121, WLanSampleAverageRssi, (HADAPTER h, LONG threshold, LONG count, DWORD* above, LONG* average),
             lib.SampleAverageRssi(h, threshold, count, above, average))
WLAN_ADAPTER(122, WLanGetLinkStatus, (HADAPTER h, _LINK_STATUS* status), lib.GetLinkStatus(h, status))
WLAN_ADAPTER(123, WLanWriteDriverPassphrase, (HADAPTER h, const char* passphrase), lib.WriteDriverPassphrase(h, passphrase))
WLAN_OWN(124, WLanSupplicantStub, DWORD, ())
WLAN_OWN(125, WLanReserved125, DWORD, ())
WLAN_OWN_ADAPTER(127, WLanBindSupplicant, DWORD, (HADAPTER h))
WLAN_OWN(128, WLanReserved128, DWORD, (HADAPTER h))
WLAN_OWN(130, WLanStartWpaPsk, DWORD, (HADAPTER h, const _TAG_PROPERTY* profile))
WLAN_OWN(131, WLanStopAuthentication, DWORD, (HADAPTER h))
WLAN_ADAPTER(132, WLanGetAuthMode, (HADAPTER h, DWORD* mode), lib.GetAuthMode(h, mode))
WLAN_ADAPTER(133, WLanSetAuthMode, (HADAPTER h, DWORD mode), lib.SetAuthMode(h, mode))
WLAN_ADAPTER(134, WLanSetEncryptionStatus, (HADAPTER h, DWORD status), lib.SetEncryptionStatus(h, status))
WLAN_ADAPTER(135, WLanReloadDefaults, (HADAPTER h), lib.ReloadDefaults(h))
WLAN_ADAPTER(136, WLanWriteDriverSecurity, (HADAPTER h, const _TAG_PROPERTY* profile), lib.WriteDriverSecurity(h, profile))
WLAN_LIB(137, WLanQueryServiceByName, (const char* serviceName), lib.QueryServiceByName(serviceName))
WLAN_LIB(138, WLanStopServiceByName, (const char* serviceName), lib.StopServiceByName(serviceName))
WLAN_LIB(139, WLanStartServiceByName, (const char* serviceName), lib.StartServiceByName(serviceName))
WLAN_ADAPTER(140, WLanQueryOidList, (HADAPTER h, _OID_LIST_ENTRY* head), lib.QueryOidList(h, head))
WLAN_ADAPTER(141, WLanSetOidList, (HADAPTER h, _OID_LIST_ENTRY* head), lib.SetOidList(h, head))
WLAN_ADAPTER(142, WLanQueryOid, (HADAPTER h, DWORD oid, void* buffer, DWORD length), lib.QueryOid(h, oid, buffer, length))
WLAN_ADAPTER(143, WLanApplyLeapCredentials, (HADAPTER h), lib.ApplyLeapCredentials(h))
WLAN_ADAPTER(144, WLanSendPacket, (HADAPTER h, void* record, DWORD size), lib.SendPacket(h, record, size))
WLAN_ADAPTER(145, WLanReadPacket, (HADAPTER h, void* record, DWORD size), lib.ReadPacket(h, record, size))
WLAN_ADAPTER(146, WLanDisableLoopback, (HADAPTER h), lib.DisableLoopback(h))
WLAN_ADAPTER(147, WLanGetNetCfgInstanceId, (HADAPTER h, char* text, DWORD* length), lib.GetNetCfgInstanceId(h, text, length))
WLAN_ADAPTER(148, WLanGetChanspec, (HADAPTER h, _CHANSPEC_INFO* info), lib.GetChanspec(h, info))
WLAN_ADAPTER(149, WLanGetNRate, (HADAPTER h, DWORD* rate), lib.GetNRate(h, rate))
WLAN_ADAPTER(150, WLanSetNRate, (HADAPTER h, DWORD rate), lib.SetNRate(h, &rate))
WLAN_ADAPTER(151, WLanSetNMode, (HADAPTER h, BYTE flag), lib.SetNMode(h, &flag))
WLAN_ADAPTER(152, WLanGetNMode, (HADAPTER h, DWORD* mode), lib.GetNMode(h, mode))
WLAN_ADAPTER(153, WLanSetWpaPskMode, (HADAPTER h), lib.SetWpaPskMode(h))
WLAN_ADAPTER(154, WLanGetTxPowerPercent, (HADAPTER h, DWORD value), lib.GetTxPowerPercent(h, value))
#ifdef WLANLIB_UTILITY
WLAN_ADAPTER(155, WLanWriteSoftwareInfo, (HADAPTER h, const char* version, const char* date),
             lib.WriteSoftwareInfo(h, version, date))
#endif
#ifdef WLANLIB_KR740D
WLAN_ADAPTER(156, WLanCheckAdapterHandle, (HADAPTER h, void* unused), lib.CheckAdapterHandle(h))
WLAN_ADAPTER(157, WLanGetNextScanResult, (HADAPTER h, DWORD* length, void* buffer, DWORD size),
             lib.GetNextScanResult(h, length, buffer, size))
#endif
// clang-format on
