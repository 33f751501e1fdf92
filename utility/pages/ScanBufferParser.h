// The Networks page's scan buffer turned into list rows, apart from any window.
//
// The buffer is the Broadcom driver's scan-result reply as the radio filled it: nothing in
// it is trusted. Every read is bounded by the element's own length, the entry's
// information-element area, the entry's length and the buffer's end; an entry whose length
// is 0, too short for its fixed fields or running past the buffer ends the walk. The
// function is pure (no globals, no windows), so tests feed it byte fixtures and a fuzz
// target feeds it anything.
//
// Buffer: u32 count at byte 8, entries from byte 12, each `length` bytes (entry byte 4).
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"
#include "platform/mfc/carray.h"
#include "platform/mfc/cstring.h"
#include "utility/common/SecurityKind.h"

// Bits of the hidden-network security mask: the kinds seen among networks with an empty SSID.
enum {
  HIDDEN_MASK_OTHER = 1,  // no security, or any kind not listed below
  HIDDEN_MASK_WEP = 2,
  HIDDEN_MASK_WPA = 4,   // WPA-PSK or WPA
  HIDDEN_MASK_WPA2 = 8,  // WPA2-PSK or WPA2
};

// The Mode column.
enum {
  SURVEY_MODE_ADHOC = 0,         // capability bit 1 (IBSS)
  SURVEY_MODE_ACCESS_POINT = 1,  // capability bit 0 (ESS)
  SURVEY_MODE_AUTO = 2,          // neither
};

// List images of the rows.
enum { SURVEY_IMAGE_ADHOC = 0, SURVEY_IMAGE_ACCESS_POINT = 1 };

// The scan-entry layout whose channel is a byte and which has no 802.11n fields.
#define SCAN_LAYOUT_LEGACY 107
// Bytes of the buffer header before the first entry.
#define SCAN_HEADER_SIZE 12

// One network of the survey: what the seven columns show, and what the page needs beside.
struct _SURVEY_ROW {
  CString ssid;          // as received: at most 32 bytes, up to the first zero byte
  CString ssidText;      // column 0: the SSID with each "&" doubled
  BOOL bHighThroughput;  // column 1 "N"
  CString channelText;   // column 2: "<channel>  (B)", "(G)" or "(N)"
  DWORD dwSecurityKind;  // SECURITY_KIND_*; column 3 is SecurityKindText of it
  int nSignal;           // column 4 "%d %%", 0..100
  CString bssidText;     // column 5 "%02X-%02X-%02X-%02X-%02X-%02X"
  int nMode;             // column 6: SURVEY_MODE_*
  BYTE bssid[6];
  DWORD dwChanspec;       // the entry's chanspec word (0 for the legacy layout)
  DWORD dwNCapabilities;  // 802.11n capability bits; bit 1 40 MHz
};

struct _SURVEY_RESULT {
  CArray<_SURVEY_ROW> rows;  // in buffer order, one per BSSID
  DWORD dwHiddenMask;        // HIDDEN_MASK_* of the rows with an empty SSID
  DWORD dwEntriesWalked;     // entries read before the walk ended (count or a bad length)
};

// The rows of one scan buffer of `length` bytes (null or short buffers give none).
_SURVEY_RESULT ParseScanBuffer(const BYTE* bytes, size_t length);

// The buffer's entry count (its u32 at byte 8), 0 for a buffer too short to hold it.
DWORD ScanEntryCount(const BYTE* bytes, size_t length);

// Signal percent of an RSSI in dBm: s = r + 131, plus (r + 80) x 35 / 100 above -80 dBm,
// clamped to 0..100.
int SignalFromRssi(int rssi);

// "none", "WEP", "WPA-PSK", "WPA", "WPA2", "WPA2-PSK"; "" for any other kind.
const char* SecurityKindText(DWORD kind);

// The hidden-network mask bit of a security kind.
DWORD HiddenMaskBit(DWORD kind);

// The text with each "&" doubled (list texts treat one "&" as a mnemonic) and the reverse.
CString DoubleAmpersands(const CString& text);
CString SingleAmpersands(const CString& text);
