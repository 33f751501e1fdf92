// CBroadcomAdapter: the adapter class for Broadcom drivers (chip kind 5).
//
// Overrides, in the base header's order, the CAdapter operations that Broadcom's private
// OIDs and driver registry values need; everything else is CAdapter's. The driver is
// reached through its ioctl tunnel (OID 0xFFE41420 + ioctl number), whose get-variable and
// set-variable ioctls carry named driver variables ("chanspec", "nmode", "nrate" ...).
#pragma once

#include <functional>

#include "wlanlib/adapter/Adapter.h"

class CBroadcomAdapter : public CAdapter {
 public:
  // osKind: the library's OS kind, kept for the registry and file layouts.
  explicit CBroadcomAdapter(DWORD osKind);

  // The jitter of GetSignalQuality draws from this source; tests pin it. The default is
  // seeded once per object.
  void SetRandomSource(std::function<DWORD()> source);

  // The connection state code of a media connect status (the Ralink class shares it).
  static DWORD ConnectionStateOfMedia(DWORD media);
  // Decodes a chanspec word into info; a word of 0 changes nothing.
  static void DecodeChanspec(DWORD chanspec, _CHANSPEC_INFO* info);
  // Sets the transmit power level to percent (by TxPower type) of the adapter's full level.
  DWORD SetTxPowerPercent(DWORD txPowerType);

  DWORD GetChanspec(_CHANSPEC_INFO* info) override;
  DWORD GetNMode(DWORD* mode) override;
  DWORD GetNRate(DWORD* rate) override;
  DWORD SetNMode(const BYTE* flag) override;
  DWORD SetNRate(const DWORD* rate) override;
  DWORD SetWpaPskMode() override;
  DWORD GetTxPowerPercent(DWORD value) override;
  DWORD QueryVendorIoctl(void* buffer, DWORD size) override;
  DWORD GetRadioState(DWORD* state) override;
  DWORD GetLinkSpeed(DWORD* speed) override;
  DWORD GetCurrentRateText(char* text, DWORD length) override;
  DWORD GetLinkSpeedText(char* text, DWORD length) override;
  DWORD GetSignalQuality(WORD* quality, WORD* strength) override;
  DWORD SetRadioState(DWORD on) override;
  DWORD StartScan() override;
  DWORD StartBssidListScan() override;
  DWORD GetScanResults(void* buffer, DWORD size) override;
  DWORD GetConnectionState(DWORD* state, DWORD length) override;
  DWORD GetWirelessMode(DWORD* mode) override;
  DWORD RestartRadio() override;
  DWORD GetCountryName(char* text, DWORD size) override;
  DWORD WriteDriverProfile(_PROFILE_HEAD head) override;
  DWORD WriteDriverVendorSettings(_ADVANCED_BLOCK advanced) override;
  DWORD ReadDriverAdvanced(_ADVANCED_BLOCK* advanced) override;
  DWORD ApplyProfile(const _TAG_PROPERTY* profile) override;
  DWORD GetLinkStatus(_LINK_STATUS* status) override;

 private:
  // One ioctl through the tunnel; a query succeeds only when it wrote bytes.
  bool IoctlQuery(DWORD ioctl, void* data, DWORD length, DWORD* bytesDone = nullptr);
  bool IoctlSet(DWORD ioctl, const void* data, DWORD length);
  // Named variables: the value at byte 0 of the reply / right after the name's NUL.
  bool GetVar(const char* name, DWORD length, DWORD* value);
  bool SetVar(const char* name, DWORD length, DWORD value);

  std::function<DWORD()> m_random;
  // The transmit power level the driver had when first asked: profiles scale from it, so
  // re-applying a profile does not shrink the power each time. 0 until read.
  DWORD m_fullTxPowerLevel = 0;
};
