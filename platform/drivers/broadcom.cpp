// The simulated Broadcom driver: the standard OIDs plus its ioctl tunnel (OID 0xFFE41420 +
// ioctl number), named driver variables, scan results in the driver's own record layout
// and the WPA-PSK handshake it runs itself.
//
// Named variables live in the model's vendor variables ("var:<name>", 4 bytes each); a
// variable never set answers its default. "nmode" can only change while the driver is
// down, as the real driver insists.
#include <cstring>

#include "platform/drivers/broadcom.h"
#include "platform/drivers/model_internal.h"
#include "platform/drivers/sim_driver.h"

namespace sim {

namespace {

struct VarDefault {
  const char* name;
  DWORD value;
};
const VarDefault kVarDefaults[] = {
    {"nmode", 1}, {"nrate", 0}, {"pwr_percent", 100}, {"wpa_auth", 0}, {"wsec", 0}, {"chanspec", 0},
};

bool KnownVar(const std::string& name, DWORD* def) {
  for (const VarDefault& v : kVarDefaults)
    if (name == v.name) {
      *def = v.value;
      return true;
    }
  return false;
}

DWORD GetVar(const AdapterModel& m, const std::string& name) {
  DWORD value = 0;
  KnownVar(name, &value);
  std::vector<BYTE> stored;
  if (ModelGetVar(m.connectionId, "var:" + name, &stored) && stored.size() == 4) memcpy(&value, stored.data(), 4);
  return value;
}

void PutVar(const AdapterModel& m, const std::string& name, DWORD value) {
  std::vector<BYTE> b(4);
  memcpy(b.data(), &value, 4);
  ModelSetVar(m.connectionId, "var:" + name, b);
}

bool Connected(const AdapterModel& m) { return m.state == AssocState::Connected; }

WORD Chanspec(DWORD channel, bool ht40) {
  WORD band = RadioIs5GHz(channel) ? BRCM_CHANSPEC_BAND_5G : BRCM_CHANSPEC_BAND_2G;
  if (ht40)  // centre channel two above the primary; the control channel is the lower one
    return (WORD)(((channel + 2) & 0xFF) | BRCM_CHANSPEC_SB_LOWER | BRCM_CHANSPEC_BW_40 | band);
  return (WORD)((channel & 0xFF) | BRCM_CHANSPEC_SB_NONE | BRCM_CHANSPEC_BW_20 | band);
}

// The current chanspec: the association's, else the channel an ad hoc network would use.
DWORD CurrentChanspec(const AdapterModel& m) {
  if (Connected(m)) return Chanspec(m.channel, m.ht40);
  return Chanspec(m.adhocChannel, false);
}

DWORD CurrentNrate(const AdapterModel& m) {
  DWORD forced = GetVar(m, "nrate");
  if (forced) return forced;
  if (!Connected(m)) return 0;
  if (m.ht) return 0x80 | 15;  // MCS 15
  return m.linkSpeed / 5000;   // 500 kbit/s units
}

std::vector<BYTE> BssEntry(const RadioNetwork& n, LONG rssi) {
  std::vector<BYTE> ies = RadioBuildIEs(n);
  BRCM_BSS_INFO b = {};
  ULONG length = (ULONG)((sizeof b + ies.size() + 3) & ~(size_t)3);
  b.version = BRCM_BSS_INFO_VERSION;
  b.length = length;
  memcpy(b.BSSID, n.bssid, 6);
  b.beaconPeriod = 100;
  b.capability = RadioCapability(n);
  if (!n.hidden) {
    b.ssidLength = (BYTE)n.ssid.size();
    memcpy(b.ssid, n.ssid.data(), n.ssid.size());
  }
  std::vector<BYTE> rates = RadioRates(n);
  b.rateCount = (DWORD)(rates.size() > 16 ? 16 : rates.size());
  memcpy(b.rates, rates.data(), b.rateCount);
  b.chanspec = Chanspec(n.channel, n.ht40);
  b.dtimPeriod = 1;
  b.rssi = (SHORT)rssi;
  b.phyNoise = (signed char)n.noise;
  b.nCap = n.ht ? 1 : 0;
  b.nbssCap = n.ht40 ? 0x2 : 0;
  b.controlChannel = (BYTE)n.channel;
  if (n.ht) b.basicMcs[0] = 0xFF;
  b.ieOffset = sizeof b;
  b.ieLength = (DWORD)ies.size();
  b.snr = (SHORT)(rssi - n.noise);
  std::vector<BYTE> out(length, 0);
  memcpy(out.data(), &b, sizeof b);
  memcpy(out.data() + sizeof b, ies.data(), ies.size());
  return out;
}

NDIS_STATUS ScanResults(OidIo& io, AdapterModel& m) {
  BRCM_SCAN_RESULTS head = {0, BRCM_BSS_INFO_VERSION, 0};
  if (io.len < sizeof head) {
    io.needed = sizeof head;
    return NDIS_STATUS_BUFFER_TOO_SHORT;
  }
  std::vector<BYTE> out(sizeof head, 0);
  // Results exist once a scan was asked for since the device came up; entries that do not
  // fit the caller's buffer are left out, never cut.
  if (m.lastScanMs && m.radioOn && m.driverUp) {
    for (const RadioNetwork& n : RadioList()) {
      AdapterModel wobble;
      wobble.rssi = n.rssi;
      std::vector<BYTE> entry = BssEntry(n, ModelRssiNow(wobble, io.now));
      if (out.size() + entry.size() > io.len) break;
      out.insert(out.end(), entry.begin(), entry.end());
      ++head.count;
    }
  }
  head.bufferLength = (DWORD)out.size();
  memcpy(out.data(), &head, sizeof head);
  memcpy(io.buf, out.data(), out.size());
  io.done = (ULONG)out.size();
  return NDIS_STATUS_SUCCESS;
}

// The PSK handshake the driver runs itself: it completes against the network only with the
// passphrase the driver was given (SET_WSEC_PMK, or the supplicant through the model).
void StartPsk(AdapterModel& m, DWORD wpaAuth) {
  m.pskEitherVersion = (wpaAuth & BRCM_WPA_AUTH_PSK) && (wpaAuth & BRCM_WPA2_AUTH_PSK);
  if (wpaAuth & BRCM_WPA2_AUTH_PSK)
    m.authMode = Ndis802_11AuthModeWPA2PSK;
  else if (wpaAuth & BRCM_WPA_AUTH_PSK)
    m.authMode = Ndis802_11AuthModeWPAPSK;
  else if (wpaAuth & BRCM_WPA2_AUTH_UNSPECIFIED)
    m.authMode = Ndis802_11AuthModeWPA2;
  else if (wpaAuth & BRCM_WPA_AUTH_UNSPECIFIED)
    m.authMode = Ndis802_11AuthModeWPA;
  else
    m.authMode = Ndis802_11AuthModeOpen;
  m.pskStarted = (wpaAuth & (BRCM_WPA_AUTH_PSK | BRCM_WPA2_AUTH_PSK)) != 0;
  if (m.pskStarted && m.ssidSet) ModelBeginAssociation(m);
}

void ApplyWsec(AdapterModel& m, DWORD wsec) {
  if (wsec & BRCM_WSEC_AES)
    m.encryption = Ndis802_11Encryption3Enabled;
  else if (wsec & BRCM_WSEC_TKIP)
    m.encryption = Ndis802_11Encryption2Enabled;
  else if (wsec & BRCM_WSEC_WEP)
    m.encryption = Ndis802_11WEPEnabled;
  else
    m.encryption = Ndis802_11EncryptionDisabled;
}

// SET_VAR: one or more "name\0value" pairs; the driver stops at an empty name.
NDIS_STATUS SetVars(OidIo& io, AdapterModel& m) {
  ULONG at = 0;
  int applied = 0;
  while (at < io.len && io.buf[at]) {
    const BYTE* nul = (const BYTE*)memchr(io.buf + at, 0, io.len - at);
    if (!nul) return NDIS_STATUS_INVALID_DATA;
    std::string name((const char*)io.buf + at, nul - (io.buf + at));
    ULONG valueAt = (ULONG)(nul - io.buf) + 1;
    if (valueAt + 4 > io.len) {
      io.needed = valueAt + 4;
      return NDIS_STATUS_INVALID_LENGTH;
    }
    DWORD value;
    memcpy(&value, io.buf + valueAt, 4);
    DWORD def;
    if (!KnownVar(name, &def)) return applied ? NDIS_STATUS_SUCCESS : NDIS_STATUS_NOT_SUPPORTED;
    if (name == "nmode") {
      if (m.driverUp) return NDIS_STATUS_NOT_ACCEPTED;  // the driver must be down
      if (value > 1) return NDIS_STATUS_INVALID_DATA;
    }
    PutVar(m, name, value);
    if (name == "wpa_auth") StartPsk(m, value);
    if (name == "wsec") ApplyWsec(m, value);
    if (name == "chanspec" && RadioChannelFrequencyMhz(value & 0xFF)) m.adhocChannel = value & 0xFF;
    ++applied;
    at = valueAt + 4;
  }
  io.done = io.len;
  return applied ? NDIS_STATUS_SUCCESS : NDIS_STATUS_INVALID_DATA;
}

NDIS_STATUS GetVarIoctl(OidIo& io, AdapterModel& m) {
  const BYTE* nul = io.len ? (const BYTE*)memchr(io.buf, 0, io.len) : nullptr;
  if (!nul) return NDIS_STATUS_INVALID_DATA;
  std::string name((const char*)io.buf, nul - io.buf);
  DWORD value, def;
  if (!KnownVar(name, &def)) return NDIS_STATUS_NOT_SUPPORTED;
  if (name == "chanspec")
    value = CurrentChanspec(m);
  else if (name == "nrate")
    value = CurrentNrate(m);
  else
    value = GetVar(m, name);
  if (io.len < 4) {
    io.needed = 4;
    return NDIS_STATUS_INVALID_LENGTH;
  }
  memset(io.buf, 0, io.len);  // the answer replaces the whole buffer
  memcpy(io.buf, &value, 4);
  io.done = io.len;
  return NDIS_STATUS_SUCCESS;
}

class CBroadcomDriver : public CSimDriver {
 public:
  using CSimDriver::CSimDriver;

 protected:
  bool Vendor(OidIo& io, AdapterModel& m, NDIS_STATUS* status) override {
    if (io.oid == OID_GEN_LINK_SPEED) {  // transmit and receive rates, when there is room
      DWORD speeds[2] = {Connected(m) ? m.linkSpeed : 0, Connected(m) ? m.linkSpeed : 0};
      *status = io.set ? NDIS_STATUS_NOT_SUPPORTED : io.Answer(speeds, io.len >= 8 ? 8 : 4);
      return true;
    }
    if (io.oid == 0xFF500000) {  // the vendor turbo word: no turbo mode
      *status = io.set ? NDIS_STATUS_NOT_SUPPORTED : io.AnswerValue((DWORD)0);
      return true;
    }
    if (io.oid < BRCM_IOCTL_OID_BASE || io.oid > BRCM_IOCTL_OID_BASE + 0x1FF) return false;
    *status = Ioctl(io.oid - BRCM_IOCTL_OID_BASE, io, m);
    return true;
  }

 private:
  static NDIS_STATUS Ioctl(DWORD ioctl, OidIo& io, AdapterModel& m) {
    NDIS_STATUS status = NDIS_STATUS_SUCCESS;
    switch (ioctl) {
      case BRCM_IOCTL_UP:
        if (!io.set) break;
        m.driverUp = true;
        if (m.ssidSet) ModelBeginAssociation(m);
        return NDIS_STATUS_SUCCESS;
      case BRCM_IOCTL_DOWN:
        if (!io.set) break;
        m.driverUp = false;
        if (m.state != AssocState::Disconnected) ModelDisassociate(m, "the driver was taken down");
        return NDIS_STATUS_SUCCESS;
      case BRCM_IOCTL_GET_RADIO:
        if (io.set) break;
        return io.AnswerValue((DWORD)(m.radioOn ? 0 : 1));  // bit 0: software disable
      case BRCM_IOCTL_SET_RADIO: {
        if (!io.set || !io.Has(4, &status)) return io.set ? status : NDIS_STATUS_NOT_SUPPORTED;
        DWORD v = io.Dword(), mask = v >> 16, bits = v & 0xFFFF;
        if (mask & 1) {
          bool on = !(bits & 1);
          if (!on && m.state != AssocState::Disconnected) ModelDisassociate(m, "the radio was switched off");
          bool wasOff = !m.radioOn;
          m.radioOn = on;
          if (on && wasOff && m.ssidSet) ModelBeginAssociation(m);
        }
        return NDIS_STATUS_SUCCESS;
      }
      case BRCM_IOCTL_SCAN:
        if (!io.set || !io.Has(64, &status)) return io.set ? status : NDIS_STATUS_NOT_SUPPORTED;
        if (!m.radioOn || !m.driverUp) return NDIS_STATUS_ADAPTER_NOT_READY;
        m.lastScanMs = io.now | 1;
        return NDIS_STATUS_SUCCESS;
      case BRCM_IOCTL_SCAN_RESULTS:
        if (io.set) break;
        return ScanResults(io, m);
      case BRCM_IOCTL_GET_PKTCNTS: {
        if (io.set) break;
        // Receive good/bad, transmit good/bad, then the per-kind counts the driver keeps.
        DWORD c[12] = {(DWORD)m.rxFrames,
                       0,
                       0,
                       (DWORD)m.txFrames,
                       0,
                       0,
                       0,
                       0,
                       (DWORD)m.txErrors,
                       (DWORD)m.rxErrors,
                       (DWORD)m.rxMulticast,
                       (DWORD)m.rxBroadcast};
        return io.Answer(c, sizeof c);
      }
      case BRCM_IOCTL_GET_GMODE:
        if (io.set) break;
        return io.AnswerValue((DWORD)1);  // 802.11b/g auto
      case BRCM_IOCTL_GET_BAND:
        if (io.set) break;
        return io.AnswerValue((DWORD)0);  // both bands
      case BRCM_IOCTL_GET_CURR_RATESET: {
        if (io.set) break;
        RadioNetwork n;
        n.channel = Connected(m) ? m.channel : m.adhocChannel;
        std::vector<BYTE> rates = RadioRates(n);
        BYTE set[20] = {};
        DWORD count = (DWORD)rates.size();
        memcpy(set, &count, 4);
        memcpy(set + 4, rates.data(), rates.size());
        return io.Answer(set, sizeof set);
      }
      case BRCM_IOCTL_GET_BSS_INFO: {
        if (io.set) break;
        if (!Connected(m)) return NDIS_STATUS_ADAPTER_NOT_READY;
        RadioNetwork n;
        if (!RadioFindByBssid(m.bssid, &n)) {  // our own ad hoc network
          n.ssid = m.ssid;
          memcpy(n.bssid, m.bssid, 6);
          n.channel = m.channel;
          n.adhoc = true;
        }
        std::vector<BYTE> entry = BssEntry(n, ModelRssiNow(m, io.now));
        // The class reads the record from the start of its buffer; what does not fit is left out.
        if (io.len < 84) {
          io.needed = 84;
          return NDIS_STATUS_INVALID_LENGTH;
        }
        ULONG n1 = io.len < entry.size() ? io.len : (ULONG)entry.size();
        memcpy(io.buf, entry.data(), n1);
        io.done = n1;
        return NDIS_STATUS_SUCCESS;
      }
      case BRCM_IOCTL_GET_VAR:
        if (io.set) break;
        return GetVarIoctl(io, m);
      case BRCM_IOCTL_SET_VAR:
        if (!io.set) break;
        return SetVars(io, m);
      case BRCM_IOCTL_SET_WSEC_PMK: {
        if (!io.set || !io.Has(sizeof(BRCM_WSEC_PMK), &status)) return io.set ? status : NDIS_STATUS_NOT_SUPPORTED;
        BRCM_WSEC_PMK pmk;
        memcpy(&pmk, io.buf, sizeof pmk);
        if (pmk.keyLength > 64 || (pmk.keyLength < 8 && pmk.keyLength)) return NDIS_STATUS_INVALID_DATA;
        ModelSetPassphrase(m, (const char*)pmk.key, pmk.keyLength);
        if (m.pskStarted && m.ssidSet) ModelBeginAssociation(m);
        return NDIS_STATUS_SUCCESS;
      }
    }
    return NDIS_STATUS_NOT_SUPPORTED;
  }
};

}  // namespace

std::shared_ptr<IOidDriver> MakeBroadcomDriver(const std::string& connectionId) {
  return std::make_shared<CBroadcomDriver>(connectionId);
}

}  // namespace sim
