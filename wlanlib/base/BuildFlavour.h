// Which program this copy of the adapter library is built into.
//
// The library is compiled once per program (wlanlib/Flavours.cmake sets exactly one of
// WLANLIB_UTILITY, WLANLIB_ZMT, WLANLIB_KR740D). Code that differs between the builds
// branches on one of these flags with `if constexpr`, once per difference, so a reader
// finds every build difference by searching for the flag.
#pragma once

#if defined(WLANLIB_UTILITY) + defined(WLANLIB_ZMT) + defined(WLANLIB_KR740D) != 1
#error "link exactly one flavour of the wlanlib libraries (see wlanlib/Flavours.cmake)"
#endif

#ifdef WLANLIB_UTILITY
constexpr bool kUtilityBuild = true;
#else
constexpr bool kUtilityBuild = false;
#endif
#ifdef WLANLIB_ZMT
constexpr bool kCurrentServiceBuild = true;
#else
constexpr bool kCurrentServiceBuild = false;
#endif
#ifdef WLANLIB_KR740D
constexpr bool kOlderServiceBuild = true;
#else
constexpr bool kOlderServiceBuild = false;
#endif

// Both service builds (ZMT and KR740DZMT) share most of their library.
constexpr bool kServicesBuild = kCurrentServiceBuild || kOlderServiceBuild;

// OID requests go through NdisUIO in the current service, through the packet-driver
// library in the utility and the older service (which also list adapters through it).
constexpr bool kNdisUioTransport = kCurrentServiceBuild;
constexpr bool kPacketDriverTransport = !kNdisUioTransport;

// The services answer status and scans through the Windows WLAN API and know NT 6.0
// (OS_KIND_NT6_0) with its "Debug_Wlansvc" service; the utility knows neither.
constexpr bool kWlanApiBackend = kServicesBuild;
constexpr bool kKnowsNt6 = kServicesBuild;

// The services compare device names with connection and device ids without case; the
// utility compares them as they are.
constexpr bool kDeviceNamesNoCase = kServicesBuild;

// The services receive device events through their control handler (UTF-16 names); the
// utility registers its hidden window for them itself (ANSI names).
constexpr bool kWindowReceivesDeviceEvents = kUtilityBuild;

// Only the older service walks scan results one entry at a time (request code 157).
constexpr bool kScanResultWalk = kOlderServiceBuild;

// The utility reads WZCSVC's interface "ControlFlags", the services Wlansvc's.
constexpr bool kReadsWzcsvcControlFlags = kUtilityBuild;
