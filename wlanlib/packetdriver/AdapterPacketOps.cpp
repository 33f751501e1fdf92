// CAdapter's operations of the packet-driver builds: raw frames through the packet-driver
// library, and the older service's authentication-mode, encryption-status and reload
// requests (the utility asks the standard authentication-mode OID instead).
//
// A packet record arrives raw from a client's request block, so its length fields are
// checked against the block's capacity before any arithmetic and before the library
// sees the record.
#include <cstring>

#include "platform/drivers/ndis.h"
#include "platform/drivers/w32n/w32n.h"
#include "wlanlib/adapter/Adapter.h"
#include "wlanlib/base/BuildFlavour.h"
#include "wlanlib/base/ResultCodes.h"

namespace {

// The packet record's layout (a wire format: request block 1 of codes 144 and 145).
enum : DWORD {
  kPacketLengthOffset = 4,
  kPacketOverlappedOffset = 8,
  kPacketDataOffset = 28,
  kMaxFrame = 1514,
};

BYTE* RecordAt(void* record, DWORD offset) { return static_cast<BYTE*>(record) + offset; }

// Older service: vendor authentication mode -> the system's mode.
struct AuthModeMap {
  DWORD vendor, mode;
};
[[maybe_unused]] const AuthModeMap kVendorAuthModes[] = {{1, 0}, {2, 1}, {3, 3}, {4, 4}, {6, 5}};

// Encryption status the older service sends for a caller's value (others go as they are).
struct StatusMap {
  DWORD status, sent;
};
const StatusMap kEncryptionStatusSent[] = {{0, 1}, {8, 1}, {1, 0}};

}  // namespace

DWORD CAdapter::SendPacket(void* record, DWORD size) {
  if (!record || size < kPacketDataOffset) return WLAN_FAILED;
  DWORD length = 0;
  memcpy(&length, RecordAt(record, kPacketLengthOffset), sizeof(length));
  if (length > size - kPacketDataOffset) return WLAN_FAILED;
  if (!W32N_PacketSend(m_hTransport, RecordAt(record, kPacketDataOffset), length, record,
                       RecordAt(record, kPacketOverlappedOffset)))
    return 2;
  // Accepted, but the library may still report that the send went wrong.
  return W32N_GetLastError() == 0 ? WLAN_OK : WLAN_FAILED;
}

DWORD CAdapter::ReadPacket(void* record, DWORD size) {
  if (!record || size < kPacketDataOffset) return WLAN_FAILED;
  // The library's read takes no length: read into a frame of the largest size and hand
  // over only what fits in the caller's record.
  BYTE frame[kMaxFrame] = {};
  BYTE* overlapped = RecordAt(record, kPacketOverlappedOffset);
  DWORD result = (DWORD)W32N_PacketRead(m_hTransport, frame, record, overlapped, FALSE);
  W32N_OVERLAPPED done;
  memcpy(&done, overlapped, sizeof(done));
  DWORD count = done.InternalHigh < sizeof(frame) ? done.InternalHigh : sizeof(frame);
  if (result && count > size - kPacketDataOffset) count = size - kPacketDataOffset;
  if (result) memcpy(RecordAt(record, kPacketDataOffset), frame, count);
  return result;
}

DWORD CAdapter::DisableLoopback() {
  BYTE mac[6] = {};
  if (GetMacAddress(mac) != WLAN_OK) return WLAN_FAILED;
  return W32N_DisableLoopback(m_hTransport, 6, 6, mac) ? WLAN_OK : WLAN_FAILED;
}

DWORD CAdapter::GetAuthMode(DWORD* mode) {
  if constexpr (kUtilityBuild) {
    DWORD value = 0;
    if (!QueryInfo(OID_802_11_AUTHENTICATION_MODE, &value, sizeof(value))) return WLAN_FAILED;
    // Open, shared, auto-switch, WPA, WPA-PSK, WPA-None, WPA2, WPA2-PSK pass as they are.
    if (value <= 7 && mode) *mode = value;
    return WLAN_OK;
  } else {
    DWORD buffer[4] = {};
    if (!QueryInfo(OID_WD_AUTH_ALGORITHM, buffer, sizeof(buffer))) return WLAN_FAILED;
    for (const AuthModeMap& row : kVendorAuthModes)
      if (row.vendor == buffer[3] && mode) *mode = row.mode;
    return WLAN_OK;
  }
}

DWORD CAdapter::SetEncryptionStatus(DWORD status) {
  DWORD sent = status;
  for (const StatusMap& row : kEncryptionStatusSent)
    if (row.status == status) sent = row.sent;
  return SetInfo(OID_802_11_ENCRYPTION_STATUS, &sent, sizeof(sent)) ? WLAN_OK : WLAN_SET_FAILED;
}

DWORD CAdapter::ReloadDefaults() {
  DWORD value = 0;
  return SetInfo(OID_802_11_RELOAD_DEFAULTS, &value, sizeof(value)) ? WLAN_OK : WLAN_SET_FAILED;
}
