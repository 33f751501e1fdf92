// The standard OIDs every simulated chip answers: general, 802.3 and 802.11, over the
// driver model. One row per OID; a missing direction answers NDIS_STATUS_NOT_SUPPORTED,
// as a miniport does for a query-only or set-only OID.
#include <cstdio>

#include "platform/drivers/model_internal.h"
#include "platform/drivers/sim_driver.h"

namespace sim {

namespace {

using Handler = NDIS_STATUS (*)(OidIo& io, AdapterModel& m);

// One table row: an OID with its query and set handlers, either of which may be null.
struct StdOid {
  NDIS_OID oid;
  Handler query;
  Handler set;
};

// Only the Connected state counts; a network still being associated with reads as disconnected
// here.
bool Connected(const AdapterModel& m) { return m.state == AssocState::Connected; }

// While connected, the association's channel; otherwise the ad hoc channel the configuration set
// last chose.
DWORD CurrentChannel(const AdapterModel& m) { return Connected(m) ? m.channel : m.adhocChannel; }

NDIS_802_11_CONFIGURATION Configuration(const AdapterModel& m) {
  NDIS_802_11_CONFIGURATION c = {};
  c.Length = sizeof c;
  c.BeaconPeriod = 100;
  // DSConfig is in kHz, so the channel's MHz is scaled by 1000; the set handler of
  // OID_802_11_CONFIGURATION undoes this.
  c.DSConfig = RadioChannelFrequencyMhz(CurrentChannel(m)) * 1000;
  return c;
}

// Takes a u32 setting within [lo, hi]; NDIS_STATUS_INVALID_DATA outside.
NDIS_STATUS SetRange(OidIo& io, DWORD* field, DWORD lo, DWORD hi) {
  // Has records 4 bytes as read even when the value is then refused; CSimDriver reports 0 bytes
  // read for any failure.
  NDIS_STATUS status;
  if (!io.Has(4, &status)) return status;
  DWORD v = io.Dword();
  if (v < lo || v > hi) return NDIS_STATUS_INVALID_DATA;
  *field = v;
  return NDIS_STATUS_SUCCESS;
}

NDIS_STATUS SetDesiredSsid(AdapterModel& m, const BYTE* name, DWORD length) {
  // Longer names are refused before the model changes, so the Ssid array of a record is never
  // overread.
  if (length > 32) return NDIS_STATUS_INVALID_DATA;
  m.desiredSsid.assign((const char*)name, length);
  m.ssidSet = true;
  // An empty SSID makes a driver associate with any network; here it only disassociates.
  if (length == 0) {
    m.ssidSet = false;
    ModelDisassociate(m, "no SSID was asked for");
  } else {
    ModelBeginAssociation(m);
  }
  return NDIS_STATUS_SUCCESS;
}

NDIS_802_11_SSID SsidRecord(const AdapterModel& m) {
  NDIS_802_11_SSID s = {};
  // While connected, the joined network's name; otherwise the desired name, which may be empty.
  // Names over 32 bytes are clipped to fit the record.
  const std::string& name = Connected(m) ? m.ssid : m.desiredSsid;
  s.SsidLength = (ULONG)(name.size() > 32 ? 32 : name.size());
  memcpy(s.Ssid, name.data(), s.SsidLength);
  return s;
}

// The algorithms of the newer authentication OID, by NDIS authentication mode.
const DWORD kAlgorithmAuth[][2] = {
    {1, Ndis802_11AuthModeOpen},    {2, Ndis802_11AuthModeShared},  {3, Ndis802_11AuthModeWPA},
    {4, Ndis802_11AuthModeWPAPSK},  {5, Ndis802_11AuthModeWPANone}, {6, Ndis802_11AuthModeWPA2},
    {7, Ndis802_11AuthModeWPA2PSK},
};

// StandardOid scans this table in order and takes the first row whose OID matches.
const StdOid kStdOids[] = {
    // ---- general ----
    {OID_GEN_MEDIA_CONNECT_STATUS,
     [](OidIo& io, AdapterModel& m) {
       return io.AnswerValue((DWORD)(Connected(m) ? NdisMediaStateConnected : NdisMediaStateDisconnected));
     },
     nullptr},
    {OID_GEN_LINK_SPEED,
     [](OidIo& io, AdapterModel& m) { return io.AnswerValue((DWORD)(Connected(m) ? m.linkSpeed : 0)); }, nullptr},
    {OID_GEN_HARDWARE_STATUS, [](OidIo& io, AdapterModel& m) { return io.AnswerValue((DWORD)0); }, nullptr},
    {OID_GEN_MEDIA_SUPPORTED, [](OidIo& io, AdapterModel& m) { return io.AnswerValue((DWORD)0); }, nullptr},  // 802.3
    {OID_GEN_MEDIA_IN_USE, [](OidIo& io, AdapterModel& m) { return io.AnswerValue((DWORD)0); }, nullptr},
    {OID_GEN_PHYSICAL_MEDIUM, [](OidIo& io, AdapterModel& m) { return io.AnswerValue((DWORD)1); },
     nullptr},  // wireless LAN
    {OID_GEN_MAXIMUM_FRAME_SIZE, [](OidIo& io, AdapterModel& m) { return io.AnswerValue((DWORD)1500); }, nullptr},
    {OID_GEN_MAXIMUM_TOTAL_SIZE, [](OidIo& io, AdapterModel& m) { return io.AnswerValue((DWORD)1514); }, nullptr},
    {OID_GEN_DRIVER_VERSION, [](OidIo& io, AdapterModel& m) { return io.AnswerValue((WORD)0x0501); }, nullptr},
    {OID_GEN_VENDOR_DRIVER_VERSION, [](OidIo& io, AdapterModel& m) { return io.AnswerValue((DWORD)0x00040A0B); },
     nullptr},
    {OID_GEN_VENDOR_ID,
     [](OidIo& io, AdapterModel& m) {
       // The first three MAC bytes packed low byte first, e.g. 00:11:22 gives 0x00221100.
       // io.device is set by CSimDriver::Run before any handler runs.
       DWORD id = (DWORD)io.device->mac[0] | (DWORD)io.device->mac[1] << 8 | (DWORD)io.device->mac[2] << 16;
       return io.AnswerValue(id);
     },
     nullptr},
    {OID_GEN_VENDOR_DESCRIPTION,
     [](OidIo& io, AdapterModel& m) {
       const std::string& d = io.device->description;
       // The text is answered with its terminating NUL through AnswerList, so a short buffer gets
       // BUFFER_TOO_SHORT with the full size needed.
       std::vector<BYTE> text(d.begin(), d.end());
       text.push_back(0);
       return io.AnswerList(text);
     },
     nullptr},
    {OID_GEN_CURRENT_PACKET_FILTER, [](OidIo& io, AdapterModel& m) { return io.AnswerValue((DWORD)0x0B); },
     [](OidIo& io, AdapterModel& m) {
       // Any 4-byte filter is accepted and nothing is stored; the query keeps answering 0x0B.
       NDIS_STATUS status;
       return io.Has(4, &status) ? NDIS_STATUS_SUCCESS : status;
     }},
    {OID_GEN_XMIT_OK, [](OidIo& io, AdapterModel& m) { return io.AnswerCounter(m.txFrames); }, nullptr},
    {OID_GEN_RCV_OK, [](OidIo& io, AdapterModel& m) { return io.AnswerCounter(m.rxFrames); }, nullptr},
    {OID_GEN_XMIT_ERROR, [](OidIo& io, AdapterModel& m) { return io.AnswerCounter(m.txErrors); }, nullptr},
    {OID_GEN_RCV_ERROR, [](OidIo& io, AdapterModel& m) { return io.AnswerCounter(m.rxErrors); }, nullptr},
    {OID_GEN_RCV_NO_BUFFER, [](OidIo& io, AdapterModel& m) { return io.AnswerCounter(0); }, nullptr},
    {OID_GEN_DIRECTED_BYTES_XMIT, [](OidIo& io, AdapterModel& m) { return io.AnswerCounter(m.txBytes); }, nullptr},
    {OID_GEN_DIRECTED_FRAMES_XMIT,
     [](OidIo& io, AdapterModel& m) { return io.AnswerCounter(m.txFrames - m.txMulticast - m.txBroadcast); }, nullptr},
    {OID_GEN_MULTICAST_BYTES_XMIT, [](OidIo& io, AdapterModel& m) { return io.AnswerCounter(m.txMulticast * 90); },
     nullptr},
    {OID_GEN_MULTICAST_FRAMES_XMIT, [](OidIo& io, AdapterModel& m) { return io.AnswerCounter(m.txMulticast); },
     nullptr},
    {OID_GEN_BROADCAST_BYTES_XMIT, [](OidIo& io, AdapterModel& m) { return io.AnswerCounter(m.txBroadcast * 342); },
     nullptr},
    {OID_GEN_BROADCAST_FRAMES_XMIT, [](OidIo& io, AdapterModel& m) { return io.AnswerCounter(m.txBroadcast); },
     nullptr},
    {OID_GEN_DIRECTED_BYTES_RCV, [](OidIo& io, AdapterModel& m) { return io.AnswerCounter(m.rxBytes); }, nullptr},
    {OID_GEN_DIRECTED_FRAMES_RCV,
     [](OidIo& io, AdapterModel& m) { return io.AnswerCounter(m.rxFrames - m.rxMulticast - m.rxBroadcast); }, nullptr},
    {OID_GEN_MULTICAST_BYTES_RCV, [](OidIo& io, AdapterModel& m) { return io.AnswerCounter(m.rxMulticast * 110); },
     nullptr},
    {OID_GEN_MULTICAST_FRAMES_RCV, [](OidIo& io, AdapterModel& m) { return io.AnswerCounter(m.rxMulticast); }, nullptr},
    {OID_GEN_BROADCAST_BYTES_RCV, [](OidIo& io, AdapterModel& m) { return io.AnswerCounter(m.rxBroadcast * 60); },
     nullptr},
    {OID_GEN_BROADCAST_FRAMES_RCV, [](OidIo& io, AdapterModel& m) { return io.AnswerCounter(m.rxBroadcast); }, nullptr},
    {OID_GEN_RCV_CRC_ERROR, [](OidIo& io, AdapterModel& m) { return io.AnswerCounter(0); }, nullptr},
    {OID_GEN_LINK_STATE,
     [](OidIo& io, AdapterModel& m) {
       NDIS_LINK_STATE s = {};
       s.Header.Type = NDIS_OBJECT_TYPE_DEFAULT;
       s.Header.Revision = 1;
       s.Header.Size = sizeof s;
       // 1 for connected, 2 for disconnected. The speed is scaled by 100 because
       // OID_GEN_LINK_SPEED is in units of 100 bps and this record is in bps, so 540000 gives
       // 54000000.
       s.MediaConnectState = Connected(m) ? 1 : 2;
       s.MediaDuplexState = 0;
       s.XmitLinkSpeed = s.RcvLinkSpeed = Connected(m) ? (ULONGLONG)m.linkSpeed * 100 : 0;
       return io.AnswerValue(s);
     },
     nullptr},
    {OID_GEN_STATISTICS,
     [](OidIo& io, AdapterModel& m) {
       NDIS_STATISTICS_INFO s = {};
       s.Header.Type = NDIS_OBJECT_TYPE_DEFAULT;
       s.Header.Revision = 1;
       s.Header.Size = sizeof s;
       s.SupportedStatistics = 0x003FFFFF;
       s.ifHCInOctets = m.rxBytes;
       // The same subtraction as the directed-frame OIDs, so both views of the counters agree.
       s.ifHCInUcastPkts = m.rxFrames - m.rxMulticast - m.rxBroadcast;
       s.ifHCInMulticastPkts = m.rxMulticast;
       s.ifHCInBroadcastPkts = m.rxBroadcast;
       s.ifHCOutOctets = m.txBytes;
       s.ifHCOutUcastPkts = m.txFrames - m.txMulticast - m.txBroadcast;
       s.ifHCOutMulticastPkts = m.txMulticast;
       s.ifHCOutBroadcastPkts = m.txBroadcast;
       s.ifInErrors = m.rxErrors;
       s.ifOutErrors = m.txErrors;
       return io.AnswerValue(s);
     },
     nullptr},
    // ---- 802.3 ----
    {OID_802_3_CURRENT_ADDRESS, [](OidIo& io, AdapterModel& m) { return io.Answer(io.device->mac, 6); }, nullptr},
    {OID_802_3_PERMANENT_ADDRESS, [](OidIo& io, AdapterModel& m) { return io.Answer(io.device->mac, 6); }, nullptr},
    {OID_802_3_MAXIMUM_LIST_SIZE, [](OidIo& io, AdapterModel& m) { return io.AnswerValue((DWORD)32); }, nullptr},
    // ---- 802.11 ----
    {OID_802_11_BSSID,
     [](OidIo& io, AdapterModel& m) {
       // Unlike OID_WD_ASSOCIATED_BSSID, which answers six zero bytes instead of failing.
       if (!Connected(m)) return NDIS_STATUS_ADAPTER_NOT_READY;  // NDIS: fail while not associated
       return io.Answer(m.bssid, 6);
     },
     nullptr},
    {OID_WD_ASSOCIATED_BSSID,
     [](OidIo& io, AdapterModel& m) {
       BYTE none[6] = {};
       return io.Answer(Connected(m) ? m.bssid : none, 6);
     },
     nullptr},
    {OID_802_11_SSID, [](OidIo& io, AdapterModel& m) { return io.AnswerValue(SsidRecord(m)); },
     [](OidIo& io, AdapterModel& m) {
       NDIS_STATUS status;
       // The caller must offer a full NDIS_802_11_SSID; SetDesiredSsid then refuses an SsidLength
       // over 32, so the copied array is never read past its end.
       if (!io.Has(sizeof(NDIS_802_11_SSID), &status)) return status;
       NDIS_802_11_SSID s;
       memcpy(&s, io.buf, sizeof s);
       return SetDesiredSsid(m, s.Ssid, s.SsidLength);
     }},
    {OID_WD_DESIRED_SSID, [](OidIo& io, AdapterModel& m) { return io.AnswerValue(SsidRecord(m)); }, nullptr},
    {OID_WD_VENDOR_SSID, nullptr,
     [](OidIo& io, AdapterModel& m) {
       NDIS_STATUS status;
       // The vendor record is 48 bytes: the name length at offset 12 and the name from offset 16,
       // so a length up to 32 stays inside it.
       if (!io.Has(48, &status)) return status;
       return SetDesiredSsid(m, io.buf + 16, io.Dword(12));
     }},
    {OID_802_11_INFRASTRUCTURE_MODE, [](OidIo& io, AdapterModel& m) { return io.AnswerValue(m.infrastructure); },
     [](OidIo& io, AdapterModel& m) {
       DWORD before = m.infrastructure;
       // The value must lie between IBSS and AutoUnknown. Only a real change of an existing
       // association disconnects, and a failed set leaves the mode as it was.
       NDIS_STATUS status = SetRange(io, &m.infrastructure, Ndis802_11IBSS, Ndis802_11AutoUnknown);
       // Changing the mode drops the association; the SSID has to be asked for again.
       if (status == NDIS_STATUS_SUCCESS && before != m.infrastructure && m.state != AssocState::Disconnected)
         ModelDisassociate(m, "the network mode changed");
       return status;
     }},
    {OID_WD_DESIRED_BSS_TYPE,
     [](OidIo& io, AdapterModel& m) { return io.AnswerValue((DWORD)(m.infrastructure == Ndis802_11IBSS ? 0 : 1)); },
     nullptr},
    {OID_802_11_CONFIGURATION, [](OidIo& io, AdapterModel& m) { return io.AnswerValue(Configuration(m)); },
     [](OidIo& io, AdapterModel& m) {
       NDIS_STATUS status;
       if (!io.Has(sizeof(NDIS_802_11_CONFIGURATION), &status)) return status;
       // DSConfig sits at offset 12, after Length, BeaconPeriod and ATIMWindow. A frequency that
       // is not whole MHz, such as 2437500, or that maps to no channel, is refused.
       DWORD khz = io.Dword(12);
       DWORD channel = RadioFrequencyChannel(khz / 1000);
       if (!channel || khz % 1000) return NDIS_STATUS_INVALID_DATA;
       // Only the ad hoc channel is stored; a connected association keeps its own channel.
       m.adhocChannel = channel;
       return NDIS_STATUS_SUCCESS;
     }},
    {OID_802_11_FRAGMENTATION_THRESHOLD, [](OidIo& io, AdapterModel& m) { return io.AnswerValue(m.fragThreshold); },
     [](OidIo& io, AdapterModel& m) { return SetRange(io, &m.fragThreshold, 256, 2346); }},
    {OID_802_11_RTS_THRESHOLD, [](OidIo& io, AdapterModel& m) { return io.AnswerValue(m.rtsThreshold); },
     [](OidIo& io, AdapterModel& m) { return SetRange(io, &m.rtsThreshold, 0, 2347); }},
    {OID_802_11_POWER_MODE, [](OidIo& io, AdapterModel& m) { return io.AnswerValue(m.powerMode); },
     [](OidIo& io, AdapterModel& m) { return SetRange(io, &m.powerMode, 0, Ndis802_11PowerModeFast_PSP); }},
    {OID_802_11_TX_POWER_LEVEL, [](OidIo& io, AdapterModel& m) { return io.AnswerValue(m.txPowerLevel); },
     [](OidIo& io, AdapterModel& m) { return SetRange(io, &m.txPowerLevel, 0, 100); }},
    {OID_802_11_RSSI,
     [](OidIo& io, AdapterModel& m) {
       if (!Connected(m)) return NDIS_STATUS_ADAPTER_NOT_READY;
       // io.now comes from ModelView on the view path and from GetTickCount64 inside a
       // transaction.
       return io.AnswerValue((LONG)ModelRssiNow(m, io.now));
     },
     nullptr},
    {OID_WD_RSSI_RECORD,
     [](OidIo& io, AdapterModel& m) {
       BYTE r[24] = {};
       // A 24-byte record with the percent at byte 12 and the dBm at byte 20. While disconnected
       // it reports -100 dBm, which is 0 percent.
       LONG dbm = Connected(m) ? ModelRssiNow(m, io.now) : -100;
       r[12] = (BYTE)SignalPercent(dbm);
       memcpy(r + 20, &dbm, 4);
       return io.Answer(r, sizeof r);
     },
     nullptr},
    {OID_802_11_SUPPORTED_RATES,
     [](OidIo& io, AdapterModel& m) {
       RadioNetwork all;
       all.channel = CurrentChannel(m);
       std::vector<BYTE> rates = RadioRates(all);
       // Fewer than 8 bytes fails. Otherwise the list is padded or cut to 16 bytes for a buffer of
       // 16 or more and to 8 for anything less, e.g. a 12-byte buffer gets 8.
       if (io.len < 8) {
         io.needed = 8;
         return NDIS_STATUS_INVALID_LENGTH;
       }
       rates.resize(io.len >= 16 ? 16 : 8, 0);  // NDIS_802_11_RATES or _RATES_EX
       return io.Answer(rates.data(), (ULONG)rates.size());
     },
     nullptr},
    {OID_802_11_NETWORK_TYPE_IN_USE,
     [](OidIo& io, AdapterModel& m) {
       return io.AnswerValue((DWORD)(RadioIs5GHz(CurrentChannel(m)) ? Ndis802_11OFDM5 : Ndis802_11OFDM24));
     },
     [](OidIo& io, AdapterModel& m) {
       NDIS_STATUS status;
       if (!io.Has(4, &status)) return status;
       // The type is only validated against Ndis802_11NetworkTypeMax; the answer still follows the
       // channel's band.
       return io.Dword() < Ndis802_11NetworkTypeMax ? NDIS_STATUS_SUCCESS : NDIS_STATUS_INVALID_DATA;
     }},
    {OID_802_11_NETWORK_TYPES_SUPPORTED,
     [](OidIo& io, AdapterModel& m) {
       // A count followed by that many types, 16 bytes in all.
       DWORD list[4] = {3, Ndis802_11DS, Ndis802_11OFDM24, Ndis802_11OFDM5};
       return io.Answer(list, sizeof list);
     },
     nullptr},
    {OID_802_11_STATISTICS,
     [](OidIo& io, AdapterModel& m) {
       NDIS_802_11_STATISTICS s = {};
       s.TransmittedFragmentCount.QuadPart = (LONGLONG)m.txFrames;
       s.MulticastTransmittedFrameCount.QuadPart = (LONGLONG)m.txMulticast;
       s.ReceivedFragmentCount.QuadPart = (LONGLONG)m.rxFrames;
       s.MulticastReceivedFrameCount.QuadPart = (LONGLONG)m.rxMulticast;
       // Retries are modelled as one per 40 frames sent. Decryptions count every received frame
       // unless the network is open.
       s.RetryCount.QuadPart = (LONGLONG)(m.txFrames / 40);
       s.DecryptSuccessCount.QuadPart = m.security == NetSecurity::Open ? 0 : (LONGLONG)m.rxFrames;
       // First-generation callers offer the shorter record.
       ULONG size = io.len >= sizeof s ? sizeof s : NDIS_802_11_STATISTICS_V1_SIZE;
       s.Length = size;
       return io.Answer(&s, size);
     },
     nullptr},
    {OID_802_11_AUTHENTICATION_MODE, [](OidIo& io, AdapterModel& m) { return io.AnswerValue(m.authMode); },
     [](OidIo& io, AdapterModel& m) {
       DWORD before = m.authMode;
       NDIS_STATUS status = SetRange(io, &m.authMode, 0, Ndis802_11AuthModeWPA2PSK);
       // The PSK progress flags restart only when the mode really changes; setting the same mode
       // again keeps them.
       if (status == NDIS_STATUS_SUCCESS && before != m.authMode) {
         m.pskStarted = false;
         m.pskEitherVersion = false;
       }
       return status;
     }},
    {OID_WD_AUTH_ALGORITHM,
     [](OidIo& io, AdapterModel& m) {
       // Field 3 holds the algorithm. It stays 1 when the current mode has no row in
       // kAlgorithmAuth.
       DWORD rec[4] = {0, 0, 0, 1};
       for (const auto& row : kAlgorithmAuth)
         if (row[1] == m.authMode) rec[3] = row[0];
       return io.Answer(rec, sizeof rec);
     },
     [](OidIo& io, AdapterModel& m) {
       NDIS_STATUS status;
       if (!io.Has(16, &status)) return status;
       for (const auto& row : kAlgorithmAuth)
         if (row[0] == io.Dword(12)) {
           m.authMode = row[1];
           return NDIS_STATUS_SUCCESS;
         }
       return NDIS_STATUS_INVALID_DATA;
     }},
    {OID_802_11_WEP_STATUS, [](OidIo& io, AdapterModel& m) { return io.AnswerValue(m.encryption); },
     [](OidIo& io, AdapterModel& m) {
       NDIS_STATUS status;
       if (!io.Has(4, &status)) return status;
       DWORD v = io.Dword();
       // Only the four listed encryption values are accepted.
       if (v != Ndis802_11WEPEnabled && v != Ndis802_11WEPDisabled && v != Ndis802_11Encryption2Enabled &&
           v != Ndis802_11Encryption3Enabled)
         return NDIS_STATUS_INVALID_DATA;
       m.encryption = v;
       return NDIS_STATUS_SUCCESS;
     }},
    {OID_802_11_ADD_WEP, nullptr,
     [](OidIo& io, AdapterModel& m) {
       NDIS_STATUS status;
       if (!io.Has(NDIS_802_11_WEP_HEADER_SIZE, &status)) return status;
       // The header holds the record's Length, KeyIndex and KeyLength at offsets 0, 4 and 8.
       DWORD length = io.Dword(0), index = io.Dword(4), keyLength = io.Dword(8);
       // The record's own lengths are not trusted: the key must lie inside the buffer.
       if (keyLength == 0 || keyLength > 32 || length < NDIS_802_11_WEP_HEADER_SIZE + keyLength)
         return NDIS_STATUS_INVALID_DATA;
       // The buffer itself must hold the header and the key; bytes needed names that total.
       if (NDIS_802_11_WEP_HEADER_SIZE + keyLength > io.len) {
         io.needed = NDIS_802_11_WEP_HEADER_SIZE + keyLength;
         return NDIS_STATUS_INVALID_LENGTH;
       }
       // Bit 31 marks the transmit key and is masked off before the range check. For example,
       // 0x80000002 fills slot 2 and makes it the transmit key, while 0x00000004 is refused.
       if ((index & 0x7FFFFFFF) > 3) return NDIS_STATUS_INVALID_DATA;
       ModelWepKey& key = m.wepKeys[index & 3];
       key = ModelWepKey();
       key.length = keyLength;
       memcpy(key.material, io.buf + NDIS_802_11_WEP_HEADER_SIZE, keyLength);
       if (index & 0x80000000) m.wepTxIndex = index & 3;
       // Only the header and the key count as read, even if the record's Length claims more.
       io.done = NDIS_802_11_WEP_HEADER_SIZE + keyLength;
       return NDIS_STATUS_SUCCESS;
     }},
    {OID_802_11_REMOVE_WEP, nullptr,
     [](OidIo& io, AdapterModel& m) {
       NDIS_STATUS status;
       if (!io.Has(4, &status)) return status;
       DWORD index = io.Dword();
       // The same index rule as ADD_WEP; bit 31 is allowed and has no effect here.
       if ((index & 0x7FFFFFFF) > 3) return NDIS_STATUS_INVALID_DATA;
       m.wepKeys[index & 3] = ModelWepKey();
       return NDIS_STATUS_SUCCESS;
     }},
    {OID_802_11_ADD_KEY, nullptr,
     [](OidIo& io, AdapterModel& m) {
       NDIS_STATUS status;
       if (!io.Has(NDIS_802_11_KEY_HEADER_SIZE, &status)) return status;
       DWORD keyLength = io.Dword(8);
       // Keys are validated by size only: at most 64 bytes, and the header plus key must fit the
       // buffer. Nothing is stored.
       if (keyLength > 64) return NDIS_STATUS_INVALID_DATA;
       if (NDIS_802_11_KEY_HEADER_SIZE + keyLength > io.len) {
         io.needed = NDIS_802_11_KEY_HEADER_SIZE + keyLength;
         return NDIS_STATUS_INVALID_LENGTH;
       }
       return NDIS_STATUS_SUCCESS;  // pairwise and group keys of a handshake: nothing to model
     }},
    {OID_802_11_REMOVE_KEY, nullptr,
     [](OidIo& io, AdapterModel& m) {
       NDIS_STATUS status;
       // Accepts any buffer at least two bytes shorter than NDIS_802_11_REMOVE_KEY; no key state
       // changes.
       return io.Has(sizeof(NDIS_802_11_REMOVE_KEY) - 2, &status) ? NDIS_STATUS_SUCCESS : status;
     }},
    {OID_802_11_RELOAD_DEFAULTS, nullptr,
     [](OidIo& io, AdapterModel& m) {
       NDIS_STATUS status;
       if (!io.Has(4, &status)) return status;
       // Only Ndis802_11ReloadWEPKeys is accepted. It empties all four key slots and returns the
       // transmit index to 0.
       if (io.Dword() != Ndis802_11ReloadWEPKeys) return NDIS_STATUS_INVALID_DATA;
       for (ModelWepKey& k : m.wepKeys) k = ModelWepKey();
       m.wepTxIndex = 0;
       return NDIS_STATUS_SUCCESS;
     }},
    {OID_802_11_PRIVACY_FILTER, [](OidIo& io, AdapterModel& m) { return io.AnswerValue((DWORD)0); },
     [](OidIo& io, AdapterModel& m) {
       NDIS_STATUS status;
       if (!io.Has(4, &status)) return status;
       // 0 and 1 are accepted and not stored; the query always answers 0.
       return io.Dword() <= 1 ? NDIS_STATUS_SUCCESS : NDIS_STATUS_INVALID_DATA;
     }},
    {OID_802_11_DISASSOCIATE, nullptr,
     [](OidIo& io, AdapterModel& m) {
       // ssidSet is cleared so nothing remains asked for. The whole buffer counts as read,
       // whatever it holds.
       m.ssidSet = false;
       ModelDisassociate(m, "disassociated on request");
       io.done = io.len;
       return NDIS_STATUS_SUCCESS;
     }},
    {OID_802_11_BSSID_LIST_SCAN, nullptr,
     [](OidIo& io, AdapterModel& m) {
       // OR-ing in 1 keeps the stamp nonzero even when now is 0.
       m.lastScanMs = io.now | 1;
       io.done = io.len;
       return NDIS_STATUS_SUCCESS;
     }},
    {OID_802_11_BSSID_LIST, [](OidIo& io, AdapterModel& m) { return io.AnswerList(BuildBssidListEx(m, io.now)); },
     nullptr},
    {OID_WD_BSS_LIST, [](OidIo& io, AdapterModel& m) { return io.AnswerList(BuildBssidListEx(m, io.now)); }, nullptr},
};

}  // namespace

// Linear between the ends: -50 dBm or stronger is 100 and -100 or weaker is 0, so -70 gives 2 × 30
// = 60.
DWORD SignalPercent(LONG dbm) {
  if (dbm >= -50) return 100;
  if (dbm <= -100) return 0;
  return (DWORD)(2 * (dbm + 100));
}

// Returns true for any OID in the table, even when the row lacks the requested direction. That
// request then answers NOT_SUPPORTED, and Run does not report the OID as unknown.
bool StandardOid(OidIo& io, AdapterModel& m, NDIS_STATUS* status) {
  for (const StdOid& row : kStdOids) {
    if (row.oid != io.oid) continue;
    Handler h = io.set ? row.set : row.query;
    *status = h ? h(io, m) : NDIS_STATUS_NOT_SUPPORTED;
    return true;
  }
  return false;
}

std::vector<BYTE> BuildBssidListEx(const AdapterModel& m, ULONGLONG now) {
  // The header is reserved zeroed; the count is written into its first four bytes once the entries
  // are built.
  std::vector<BYTE> out(NDIS_802_11_BSSID_LIST_HEADER_SIZE, 0);
  DWORD count = 0;
  // With the radio off or the driver down, the list is just the header with a count of 0.
  if (m.radioOn && m.driverUp) {
    for (const RadioNetwork& n : RadioList()) {
      std::vector<BYTE> ies = RadioBuildIEs(n);
      NDIS_802_11_FIXED_IEs fixed = {};
      // The timestamp is io.now times 1000, taken as microseconds from milliseconds.
      ULONGLONG tsf = now * 1000;
      memcpy(fixed.Timestamp, &tsf, 8);
      fixed.BeaconInterval = 100;
      fixed.Capabilities = RadioCapability(n);
      ULONG ieLength = (ULONG)(sizeof fixed + ies.size());
      // Each entry is padded to a multiple of 4, e.g. a header plus IEs of 145 bytes takes 148.
      // The zeroed tail is the padding.
      ULONG length = (NDIS_WLAN_BSSID_EX_HEADER_SIZE + ieLength + 3) & ~3u;
      std::vector<BYTE> entry(length, 0);
      NDIS_WLAN_BSSID_EX head = {};
      head.Length = length;
      memcpy(head.MacAddress, n.bssid, 6);
      // A hidden network keeps SsidLength 0 and an all-zero name.
      if (!n.hidden) {
        head.Ssid.SsidLength = (ULONG)n.ssid.size();
        memcpy(head.Ssid.Ssid, n.ssid.data(), n.ssid.size());
      }
      head.Privacy = n.security != NetSecurity::Open;
      // A scratch model holding only the network's RSSI, so the listed value varies over time the
      // same way OID_802_11_RSSI does.
      AdapterModel wobble;
      wobble.rssi = n.rssi;
      head.Rssi = ModelRssiNow(wobble, now);
      head.NetworkTypeInUse = RadioIs5GHz(n.channel) ? Ndis802_11OFDM5 : Ndis802_11OFDM24;
      head.Configuration.Length = sizeof head.Configuration;
      head.Configuration.BeaconPeriod = 100;
      head.Configuration.DSConfig = RadioChannelFrequencyMhz(n.channel) * 1000;
      head.InfrastructureMode = n.adhoc ? Ndis802_11IBSS : Ndis802_11Infrastructure;
      std::vector<BYTE> rates = RadioRates(n);
      // Rates beyond 16 are dropped to fit SupportedRates.
      memcpy(head.SupportedRates, rates.data(), rates.size() > 16 ? 16 : rates.size());
      head.IELength = ieLength;
      // Only the header part of the record is copied; the fixed IEs and the network's IEs follow
      // it in the entry.
      memcpy(entry.data(), &head, NDIS_WLAN_BSSID_EX_HEADER_SIZE);
      memcpy(entry.data() + NDIS_WLAN_BSSID_EX_HEADER_SIZE, &fixed, sizeof fixed);
      memcpy(entry.data() + NDIS_WLAN_BSSID_EX_HEADER_SIZE + sizeof fixed, ies.data(), ies.size());
      out.insert(out.end(), entry.begin(), entry.end());
      ++count;
    }
  }
  memcpy(out.data(), &count, 4);
  return out;
}

}  // namespace sim
