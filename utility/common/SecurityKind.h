// Security kind of a surveyed network: the Site Survey list's kind, the Settings page's SSID
// item data and the Networks page's item data, so the pages and the wizards read one number
// the same way.
#pragma once

enum {
  SECURITY_KIND_NONE = 0,
  SECURITY_KIND_WEP = 1,
  SECURITY_KIND_WPA_PSK = 3,
  SECURITY_KIND_WPA = 4,
  SECURITY_KIND_WPA2 = 6,
  SECURITY_KIND_WPA2_PSK = 7,
};
