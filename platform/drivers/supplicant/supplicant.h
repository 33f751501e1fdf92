// The outside 802.1X/WPA supplicant library: WPA-PSK and WPA2-PSK for the packet-driver
// builds.
//
// One binding per process, as the real library keeps: bind an adapter, hand over the
// passphrase and SSID, start. Starting hands the passphrase to the adapter's driver model
// and begins associating; the four-way handshake then completes (connected) only when the
// network in the air uses that passphrase, and fails (not connected) otherwise. The model
// decides, so every transport sees the same outcome. The passphrase is a secret: it is
// never logged, and the library's copy is wiped when the binding closes.
#pragma once
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

// Binds "\Device\{GUID}". 0 when bound; 1 when the name has no "\Device\" prefix or no such
// adapter is present. A new binding replaces the old one.
int SetSupplicantAdapter(LPCSTR deviceName);
// Keeps the passphrase (8 to 63 characters, or 64 hex digits) and SSID for the next start;
// `wpa2` picks WPA2-PSK/AES over WPA-PSK/TKIP. 0 when both texts were taken.
int SetWpaPskAscii(LPCSTR passphrase, LPCSTR ssid, bool wpa2);
// Starts the handshake on the bound adapter. 0 when it started; 1 without a binding, a
// usable passphrase or an SSID, or when the adapter is gone.
int StartAuthenticate();
// Stops it: the adapter drops a PSK association. 0 (also when nothing was started).
int StopAuthenticate();
// Ends the binding and forgets the passphrase. 0 when a binding was closed, 1 when none.
int CloseSupplicantAdapter();

namespace sim {
// For tests: every call in order with its result and its non-secret arguments. Fault rules
// (platform/base/faults.h) named after a call, with the bound connection id as subject
// ("SetSupplicantAdapter": the name asked for), make it return 1 without effect.
struct SupplicantCall {
  std::string call;     // "SetSupplicantAdapter", "SetWpaPskAscii", ...
  std::string adapter;  // the name asked for (bind) or the bound connection id
  std::string ssid;     // SetWpaPskAscii
  bool wpa2 = false;    // SetWpaPskAscii
  int result = 0;
};
std::vector<SupplicantCall> SupplicantCallLog();
void SupplicantClearLog();
// Whether the passphrase held for the next start is this one (the log never holds it).
bool SupplicantPassphraseIs(const std::string& passphrase);
}  // namespace sim
