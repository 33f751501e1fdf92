// The simulated Atheros, Ralink and Intersil drivers: the standard OIDs plus each chip's
// private range, answered by a generic model.
//
// A private OID that was set answers its last value; one that reflects the driver's state
// (radio, channel, rate, BSSID, connection, counters) is answered from the model; any other
// OID of the chip's table answers its default. Sets of state OIDs act on the model. Some of
// these drivers take an argument in a query (the value to apply rides in the buffer): those
// rows are marked and apply the buffer as a set would.
#include <cstdio>
#include <cstring>

#include "platform/drivers/model_internal.h"
#include "platform/drivers/sim_driver.h"

namespace sim {

namespace {

bool Connected(const AdapterModel& m) { return m.state == AssocState::Connected; }
DWORD Channel(const AdapterModel& m) { return Connected(m) ? m.channel : m.adhocChannel; }
DWORD Mhz(const AdapterModel& m) { return RadioChannelFrequencyMhz(Channel(m)); }
DWORD Rate500k(const AdapterModel& m) { return Connected(m) ? m.linkSpeed / 5000 : 0; }

using Live = NDIS_STATUS (*)(OidIo& io, AdapterModel& m);

struct VendorOid {
  NDIS_OID oid;
  DWORD size;     // answer size of the default; 0: the caller's length
  DWORD value;    // default value of the first word
  Live live;      // answers (and, for a set or an argument query, applies) from the model
  bool argQuery;  // the driver takes its argument in a query
};

void SetRadio(AdapterModel& m, bool on) {
  if (!on && m.state != AssocState::Disconnected) ModelDisassociate(m, "the radio was switched off");
  bool wasOff = !m.radioOn;
  m.radioOn = on;
  if (on && wasOff && m.ssidSet) ModelBeginAssociation(m);
}

// A radio switch the driver takes as a set (1 on, 0 off) and answers as a query.
NDIS_STATUS RadioSwitch(OidIo& io, AdapterModel& m) {
  if (!io.set) return io.AnswerValue((DWORD)(m.radioOn ? 1 : 0));
  NDIS_STATUS status;
  if (!io.Has(4, &status)) return status;
  SetRadio(m, io.Dword() != 0);
  return NDIS_STATUS_SUCCESS;
}

NDIS_STATUS AnswerSized(OidIo& io, const void* data, DWORD n, DWORD size) {
  std::vector<BYTE> out(size, 0);
  memcpy(out.data(), data, n < size ? n : size);
  return io.Answer(out.data(), size);
}

// ---- Atheros ----
// The country or regulatory domain the driver runs with, as letters in one word, the first
// letter in the highest byte used: "US" 0x5553, "FCC" 0x464343, "ETSI" 0x45545349.
NDIS_STATUS CountryLetters(OidIo& io, AdapterModel& m) {
  if (io.set) return NDIS_STATUS_NOT_SUPPORTED;
  DWORD word = 0;
  for (size_t i = 0; i < m.country.size() && i < 4; ++i) word = word << 8 | (BYTE)m.country[i];
  return io.AnswerValue(word);
}

const VendorOid kAtheros[] = {
    {0x0D010311, 1, 0, [](OidIo& io, AdapterModel& m) { return io.AnswerValue((BYTE)(m.radioOn ? 1 : 0)); }, false},
    {0x0E010190, 4, 0, [](OidIo& io, AdapterModel& m) { return io.AnswerValue((DWORD)(m.radioOn ? 1 : 0)); }, false},
    {0x0D010327, 4, 0, CountryLetters, false},
    {0x0D010335, 4, 0, [](OidIo& io, AdapterModel& m) { return io.AnswerValue(Channel(m)); }, false},
    {0x0D010342, 4, 0, [](OidIo& io, AdapterModel& m) { return io.AnswerValue(Mhz(m)); }, false},
    {0x0D01034C, 4, 0x10, nullptr, false},  // regulatory domain: FCC
    {0x0E01017C, 48, 0,
     [](OidIo& io, AdapterModel& m) {  // an SSID list of one: header, counts, then the SSID
       BYTE r[48] = {0x80, 1, 48, 0};
       const std::string& s = Connected(m) ? m.ssid : m.desiredSsid;
       DWORD one = 1, len = (DWORD)(s.size() > 32 ? 32 : s.size());
       memcpy(r + 4, &one, 4);
       memcpy(r + 8, &one, 4);
       memcpy(r + 12, &len, 4);
       memcpy(r + 16, s.data(), len);
       return io.Answer(r, sizeof r);
     },
     false},
    {0x0E010188, 20, 0,
     [](OidIo& io, AdapterModel& m) {
       BYTE r[20] = {};
       DWORD state = 0;
       if (Connected(m) && m.security == NetSecurity::Wep) state = 0x101;
       if (Connected(m) && (m.security == NetSecurity::WpaPsk || m.security == NetSecurity::Wpa)) state = 1;
       if (Connected(m) && (m.security == NetSecurity::Wpa2Psk || m.security == NetSecurity::Wpa2)) state = 5;
       memcpy(r + 16, &state, 4);
       return io.Answer(r, sizeof r);
     },
     false},
    {0x0E01018D, 0, 0,
     [](OidIo& io, AdapterModel& m) {  // the connection record: BSSID rotated at 22-27, kind at 292
       if (io.len < 296) {
         io.needed = 344;
         return NDIS_STATUS_INVALID_LENGTH;
       }
       std::vector<BYTE> r(io.len, 0);
       memcpy(r.data(), io.buf, 4);  // the caller's object header stays
       if (Connected(m)) {
         const BYTE* b = m.bssid;
         BYTE rotated[6] = {b[2], b[3], b[4], b[5], b[0], b[1]};
         memcpy(r.data() + 22, rotated, 6);
       }
       DWORD kind = Connected(m) ? 3 : (m.state == AssocState::Associating ? 1 : 0);
       memcpy(r.data() + 292, &kind, 4);
       return io.Answer(r.data(), io.len);
     },
     false},
    {0x0E010196, 44, 0, nullptr, false},
    {0x0E010197, 512, 0,
     [](OidIo& io, AdapterModel& m) {
       BYTE r[512] = {};
       DWORD mbps = Connected(m) ? m.linkSpeed / 10000 : 0;
       memcpy(r + 4, &mbps, 4);
       return io.Answer(r, sizeof r);
     },
     false},
    {0xFF000017, 6, 0,
     [](OidIo& io, AdapterModel& m) {  // the associated BSSID as it is, zero while not associated
       BYTE none[6] = {};
       return io.Answer(Connected(m) ? m.bssid : none, 6);
     },
     false},
    {0xFF000019, 0, 0, nullptr, false},
    {0xFF00001D, 32, 0,
     [](OidIo& io, AdapterModel& m) {
       BYTE r[32] = {};
       r[24] = 0x07;  // 802.11a, b and g
       return io.Answer(r, sizeof r);
     },
     false},
    {0xFF00001F, 4, ('U' << 8) | 'S', nullptr, false},
    {0xFF000022, 4, 0x10, nullptr, false},
    {0xFF000023, 4, 0, nullptr, false},
    {0xFF100003, 4, 1, nullptr, false},
    {0xFF100004, 288, 0,
     [](OidIo& io, AdapterModel& m) {
       BYTE r[288] = {};
       DWORD word = Mhz(m) | (RadioIs5GHz(Channel(m)) ? 0 : 0x400u << 16);
       memcpy(r + 132, &word, 4);
       DWORD a = (DWORD)m.txFrames, b = (DWORD)m.rxFrames;
       memcpy(r + 208, &a, 4);
       memcpy(r + 212, &b, 4);
       WORD cc = (WORD)((BYTE)m.country[0] << 8 | (BYTE)(m.country.size() > 1 ? m.country[1] : 0));
       memcpy(r + 220, &cc, 2);
       return io.Answer(r, sizeof r);
     },
     false},
    {0xFF21000E, 1140, 0,
     [](OidIo& io, AdapterModel& m) {
       if (!io.set) return NDIS_STATUS_NOT_SUPPORTED;
       NDIS_STATUS status;
       if (!io.Has(1140, &status)) return status;
       m.lastScanMs = io.now | 1;
       return NDIS_STATUS_SUCCESS;
     },
     false},
    {0xFF300000, 4, 1, RadioSwitch, false},
    {0xFF300008, 512, 0,
     [](OidIo& io, AdapterModel& m) {  // a whole profile: name, network type, privacy
       if (!io.set) return NDIS_STATUS_NOT_SUPPORTED;
       NDIS_STATUS status;
       if (!io.Has(512, &status)) return status;
       DWORD len = io.Dword(76);
       if (len > 32) return NDIS_STATUS_INVALID_DATA;
       m.infrastructure = io.Dword(80) == 1 ? Ndis802_11Infrastructure : Ndis802_11IBSS;
       if (!io.buf[88]) m.encryption = Ndis802_11EncryptionDisabled;
       m.desiredSsid.assign((const char*)io.buf + 41, len);
       m.ssidSet = len > 0;
       ModelBeginAssociation(m);
       return NDIS_STATUS_SUCCESS;
     },
     false},
    {0xFF500000, 4, 0, nullptr, false},
    {0xFF500004, 12, 0,
     [](OidIo& io, AdapterModel& m) {
       DWORD r[3] = {Mhz(m) | (RadioIs5GHz(Channel(m)) ? 0 : 0x400u << 16), Channel(m), 0};
       return io.Answer(r, sizeof r);
     },
     false},
    {0xFF990000, 0, 0, nullptr, false},
};

// ---- Ralink ----
const VendorOid kRalink[] = {
    {0x0D710101, 0, 0, nullptr, false},
    {0x0D710102, 16, 0,
     [](OidIo& io, AdapterModel& m) {
       DWORD r[4] = {Rate500k(m), Connected(m) ? SignalPercent(ModelRssiNow(m, io.now)) : 0, 0, 0};
       return io.Answer(r, sizeof r);
     },
     false},
    {0x0D710107, 4, 0, nullptr, false},  // region code: FCC
    {0x0D710108, 4, 0, [](OidIo& io, AdapterModel& m) { return io.AnswerValue((DWORD)(m.radioOn ? 1 : 0)); }, false},
    {0x0D710111, 32, 0, nullptr, false},
    {0x0D71011B, 4, 0, nullptr, false},
    {0x0DF10108, 4, 1, RadioSwitch, false},
    {0x0DF1010C, 0, 0, nullptr, false},
    {0x0DF1011C, 524, 0, nullptr, false},
    {0xFF500000, 4, 0, nullptr, false},
};

// ---- Intersil ----
const VendorOid kIntersil[] = {
    {0xFF010195, 6, 0,
     [](OidIo& io, AdapterModel& m) {
       BYTE none[6] = {};
       return io.Answer(Connected(m) ? m.bssid : none, 6);
     },
     false},
    {0xFF010199, 0, 0,
     [](OidIo& io, AdapterModel& m) {  // 0 idle, 2 associating, 3 associated
       DWORD state = Connected(m) ? 3 : (m.state == AssocState::Associating ? 2 : 0);
       return io.AnswerValue(state);
     },
     false},
    {0xFF01019B, 4, 0, [](OidIo& io, AdapterModel& m) { return io.AnswerValue(Rate500k(m)); }, false},
    {0xFF01019C, 4, 0, nullptr, true},
    {0xFF020196, 4, 0x01010203, nullptr, false},  // firmware 1.2.3.1
    {0xFF020198, 4, 0, nullptr, false},
    // Link quality and signal on the driver's raw scale of 0 to 15.
    {0xFF02019E, 4, 0,
     [](OidIo& io, AdapterModel& m) {
       return io.AnswerValue((DWORD)(Connected(m) ? SignalPercent(ModelRssiNow(m, io.now)) * 15 / 100 : 0));
     },
     false},
    {0xFF02019F, 4, 0,
     [](OidIo& io, AdapterModel& m) {
       return io.AnswerValue((DWORD)(Connected(m) ? SignalPercent(ModelRssiNow(m, io.now)) * 15 / 100 : 0));
     },
     false},
    {0xFF030008, 16, 0,
     [](OidIo& io, AdapterModel& m) {
       if (!io.set) return NDIS_STATUS_NOT_SUPPORTED;
       NDIS_STATUS status;
       if (!io.Has(16, &status)) return status;
       if (io.Dword(12) > Ndis802_11PowerModeFast_PSP) return NDIS_STATUS_INVALID_DATA;
       m.powerMode = io.Dword(12);
       return NDIS_STATUS_SUCCESS;
     },
     false},
    {0xFF030018, 176, 0,
     [](OidIo& io, AdapterModel& m) {
       BYTE r[176] = {};
       DWORD w[4] = {(DWORD)m.txFrames, (DWORD)m.txBytes, (DWORD)m.rxFrames, (DWORD)m.rxBytes};
       memcpy(r + 12, &w[0], 4);
       memcpy(r + 16, &w[1], 4);
       memcpy(r + 52, &w[2], 4);
       memcpy(r + 56, &w[3], 4);
       return io.Answer(r, sizeof r);
     },
     false},
    {0xFF030020, 4, 0, [](OidIo& io, AdapterModel& m) { return io.AnswerValue((DWORD)(m.radioOn ? 3 : 0)); }, false},
    {0xFF030021, 4, 0,
     [](OidIo& io, AdapterModel& m) {
       NDIS_STATUS status;
       if (!io.Has(4, &status)) return status;
       SetRadio(m, io.Dword() != 0);
       return NDIS_STATUS_SUCCESS;
     },
     true},
    {0xFF030022, 12, 0, nullptr, false},
    {0xFF03002D, 4, 0,
     [](OidIo& io, AdapterModel& m) {
       if (!io.set) return io.AnswerValue(Mhz(m) * 1000);
       NDIS_STATUS status;
       if (!io.Has(4, &status)) return status;
       DWORD channel = RadioFrequencyChannel(io.Dword() / 1000);
       if (!channel) return NDIS_STATUS_INVALID_DATA;
       m.adhocChannel = channel;
       return NDIS_STATUS_SUCCESS;
     },
     false},
    {0xFF030033, 4, 0,
     [](OidIo& io, AdapterModel& m) {
       NDIS_STATUS status;
       if (!io.Has(4, &status)) return status;
       if (io.buf[1] && io.buf[2]) m.country = std::string((const char*)io.buf + 1, 2);
       return NDIS_STATUS_SUCCESS;
     },
     true},
    {0xFF030036, 1024, 0,
     [](OidIo& io, AdapterModel& m) {
       DWORD r[256] = {0x10, 0x20, 0x30, 0x31, 0x32, 0x40};  // FCC, IC, ETSI, Spain, France, MKK
       return io.Answer(r, sizeof r);
     },
     false},
    {0xFF500000, 4, 0, nullptr, false},
};

struct ChipTable {
  const char* chip;
  const VendorOid* rows;
  size_t count;
};
const ChipTable kChips[] = {
    {"atheros", kAtheros, sizeof kAtheros / sizeof kAtheros[0]},
    {"ralink", kRalink, sizeof kRalink / sizeof kRalink[0]},
    {"intersil", kIntersil, sizeof kIntersil / sizeof kIntersil[0]},
};

std::string VarName(NDIS_OID oid) {
  char name[16];
  snprintf(name, sizeof name, "oid:%08X", (unsigned)oid);
  return name;
}

class CVendorDriver : public CSimDriver {
 public:
  CVendorDriver(const std::string& connectionId, const ChipTable* table) : CSimDriver(connectionId), m_table(table) {}

 protected:
  // A live row that takes its argument in a query applies it as a set would.
  bool QueryWrites(NDIS_OID oid) const override {
    const VendorOid* row = nullptr;
    for (size_t i = 0; m_table && i < m_table->count; ++i)
      if (m_table->rows[i].oid == oid) row = &m_table->rows[i];
    return row && row->argQuery && row->live;
  }
  bool Vendor(OidIo& io, AdapterModel& m, NDIS_STATUS* status) override {
    if (!m_table) return false;
    const VendorOid* row = nullptr;
    for (size_t i = 0; i < m_table->count; ++i)
      if (m_table->rows[i].oid == io.oid) row = &m_table->rows[i];
    if (!row) return false;
    std::string var = VarName(io.oid);
    bool applies = io.set || row->argQuery;
    if (row->live) {
      *status = row->live(io, m);
      if (applies && *status == NDIS_STATUS_SUCCESS && io.len)
        ModelSetVar(m.connectionId, var, std::vector<BYTE>(io.buf, io.buf + io.len));
      return true;
    }
    if (applies) {  // kept as set, answered back by later queries
      if (io.len == 0 || (row->size && io.len < row->size)) {
        io.needed = row->size ? row->size : 1;
        *status = NDIS_STATUS_INVALID_LENGTH;
        return true;
      }
      ModelSetVar(m.connectionId, var, std::vector<BYTE>(io.buf, io.buf + io.len));
      io.done = io.len;
      *status = NDIS_STATUS_SUCCESS;
      return true;
    }
    std::vector<BYTE> stored;
    if (ModelGetVar(m.connectionId, var, &stored)) {
      DWORD n = (DWORD)(stored.size() < io.len ? stored.size() : io.len);
      *status = row->size && io.len < row->size ? (io.needed = row->size, NDIS_STATUS_INVALID_LENGTH)
                                                : AnswerSized(io, stored.data(), n, row->size ? row->size : io.len);
      return true;
    }
    DWORD size = row->size ? row->size : io.len;
    if (size == 0) {
      io.needed = 4;
      *status = NDIS_STATUS_INVALID_LENGTH;
      return true;
    }
    *status = AnswerSized(io, &row->value, 4, size);
    return true;
  }

 private:
  const ChipTable* m_table;
};

}  // namespace

std::shared_ptr<IOidDriver> MakeVendorDriver(const std::string& chip, const std::string& connectionId) {
  for (const ChipTable& t : kChips)
    if (chip == t.chip) return std::make_shared<CVendorDriver>(connectionId, &t);
  return std::make_shared<CVendorDriver>(connectionId, nullptr);  // a chip without private OIDs
}

}  // namespace sim
