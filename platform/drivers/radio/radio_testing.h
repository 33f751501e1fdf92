// Test helper: the networks tests put in the air.
#pragma once
#include "platform/drivers/radio/radio.h"

namespace sim {

// A network with the fields tests vary; the others keep RadioNetwork's defaults. The BSSID
// is 02:1A:2B:3C:4D:<bssidLast>, or left all zero for the table to fill when bssidLast is 0.
inline RadioNetwork TestNetwork(const char* ssid, BYTE bssidLast, NetSecurity security = NetSecurity::Open,
                                const char* key = "", DWORD channel = RadioNetwork().channel,
                                LONG rssi = RadioNetwork().rssi) {
  RadioNetwork n;
  n.ssid = ssid;
  if (bssidLast) {
    const BYTE bssid[6] = {0x02, 0x1A, 0x2B, 0x3C, 0x4D, bssidLast};
    for (int i = 0; i < 6; ++i) n.bssid[i] = bssid[i];
  }
  n.security = security;
  n.key = key;
  n.channel = channel;
  n.rssi = rssi;
  return n;
}

}  // namespace sim
