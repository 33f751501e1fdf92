// Beacon contents generated from a network's fields: rates, capability and the information
// elements, laid out as the 802.11 standard gives them (lengths exclude the two-byte header).
#include <cstring>

#include "platform/drivers/ndis.h"
#include "platform/drivers/radio/radio.h"

namespace sim {

namespace {

// 500 kbit/s units; bit 7 marks a basic rate.
const BYTE kRatesB[] = {0x82, 0x84, 0x8B, 0x96};
const BYTE kRatesBG[] = {0x82, 0x84, 0x8B, 0x96, 0x0C, 0x12, 0x18, 0x24, 0x30, 0x48, 0x60, 0x6C};
const BYTE kRatesA[] = {0x8C, 0x12, 0x98, 0x24, 0xB0, 0x48, 0x60, 0x6C};

const BYTE kOuiIeee[] = {0x00, 0x0F, 0xAC};
const BYTE kOuiWpa[] = {0x00, 0x50, 0xF2};
// Cipher and key-management suite types (the same numbers under both OUIs).
const BYTE kSuiteTkip = 2, kSuiteCcmp = 4, kAkm8021X = 1, kAkmPsk = 2;

void Element(std::vector<BYTE>* out, BYTE id, const std::vector<BYTE>& body) {
  out->push_back(id);
  out->push_back((BYTE)body.size());
  out->insert(out->end(), body.begin(), body.end());
}

void Suite(std::vector<BYTE>* b, const BYTE oui[3], BYTE type) {
  b->insert(b->end(), oui, oui + 3);
  b->push_back(type);
}

void Word(std::vector<BYTE>* b, WORD w) {
  b->push_back((BYTE)w);
  b->push_back((BYTE)(w >> 8));
}

// RSN and WPA share one shape: version, group suite, one pairwise suite, one AKM suite.
std::vector<BYTE> SecurityBody(const BYTE oui[3], BYTE cipher, BYTE akm, bool rsnCapabilities) {
  std::vector<BYTE> b;
  Word(&b, 1);
  Suite(&b, oui, cipher);
  Word(&b, 1);
  Suite(&b, oui, cipher);
  Word(&b, 1);
  Suite(&b, oui, akm);
  if (rsnCapabilities) Word(&b, 0);
  return b;
}

}  // namespace

std::vector<BYTE> RadioRates(const RadioNetwork& n) {
  if (RadioIs5GHz(n.channel)) return std::vector<BYTE>(kRatesA, kRatesA + sizeof kRatesA);
  if (n.adhoc && !n.ht) return std::vector<BYTE>(kRatesB, kRatesB + sizeof kRatesB);
  return std::vector<BYTE>(kRatesBG, kRatesBG + sizeof kRatesBG);
}

WORD RadioCapability(const RadioNetwork& n) {
  WORD cap = n.adhoc ? WLAN_CAPABILITY_IBSS : WLAN_CAPABILITY_ESS;
  if (n.security != NetSecurity::Open) cap |= WLAN_CAPABILITY_PRIVACY;
  if (!RadioIs5GHz(n.channel)) cap |= WLAN_CAPABILITY_SHORT_PREAMBLE;
  if (RadioRates(n).size() > 4) cap |= WLAN_CAPABILITY_SHORT_SLOT;
  return cap;
}

DWORD RadioLinkSpeed(const RadioNetwork& n) {
  if (n.ht40) return 3000000;  // two streams, 40 MHz, short guard interval
  if (n.ht) return 1300000;
  return RadioRates(n).size() > 4 ? 540000 : 110000;
}

std::vector<BYTE> RadioBuildIEs(const RadioNetwork& n) {
  std::vector<BYTE> out;
  std::vector<BYTE> ssid;
  if (!n.hidden) ssid.assign(n.ssid.begin(), n.ssid.begin() + (n.ssid.size() > 32 ? 32 : n.ssid.size()));
  Element(&out, WLAN_EID_SSID, ssid);

  std::vector<BYTE> rates = RadioRates(n);
  size_t first = rates.size() > 8 ? 8 : rates.size();
  Element(&out, WLAN_EID_SUPP_RATES, std::vector<BYTE>(rates.begin(), rates.begin() + first));
  Element(&out, WLAN_EID_DS_PARAMS, {(BYTE)n.channel});
  if (n.adhoc)
    Element(&out, WLAN_EID_IBSS_PARAMS, {0, 0});  // ATIM window
  else
    Element(&out, WLAN_EID_TIM, {0, 1, 0, 0});  // DTIM count, period, control, bitmap
  if (!RadioIs5GHz(n.channel) && rates.size() > 4) Element(&out, WLAN_EID_ERP_INFO, {0});

  if (n.ht) {
    std::vector<BYTE> cap;
    WORD info = 0x016C;                   // SM power save off, short GI 20, RX STBC 1
    if (n.ht40) info |= 0x0002 | 0x0040;  // 40 MHz channel width, short GI 40
    Word(&cap, info);
    cap.push_back(0x17);          // A-MPDU: 64 KiB, 8 us spacing
    BYTE mcs[16] = {0xFF, 0xFF};  // MCS 0-15 received
    mcs[12] = 0x01;               // TX MCS set defined
    cap.insert(cap.end(), mcs, mcs + 16);
    Word(&cap, 0);                        // extended capabilities
    cap.insert(cap.end(), {0, 0, 0, 0});  // beamforming
    cap.push_back(0);                     // antenna selection
    Element(&out, WLAN_EID_HT_CAP, cap);
  }
  if (n.security == NetSecurity::Wpa2Psk || n.security == NetSecurity::Wpa2)
    Element(&out, WLAN_EID_RSN,
            SecurityBody(kOuiIeee, kSuiteCcmp, n.security == NetSecurity::Wpa2Psk ? kAkmPsk : kAkm8021X, true));
  if (rates.size() > 8) Element(&out, WLAN_EID_EXT_SUPP_RATES, std::vector<BYTE>(rates.begin() + 8, rates.end()));
  if (n.ht) {
    std::vector<BYTE> op;
    op.push_back((BYTE)n.channel);       // primary channel
    op.push_back(n.ht40 ? 0x05 : 0x00);  // secondary above, any channel width
    Word(&op, 0);
    Word(&op, 0);
    BYTE basic[16] = {};
    op.insert(op.end(), basic, basic + 16);
    Element(&out, WLAN_EID_HT_OPERATION, op);
  }
  if (n.security == NetSecurity::WpaPsk || n.security == NetSecurity::Wpa) {
    std::vector<BYTE> wpa(kOuiWpa, kOuiWpa + 3);
    wpa.push_back(1);  // OUI type: WPA
    std::vector<BYTE> body =
        SecurityBody(kOuiWpa, kSuiteTkip, n.security == NetSecurity::WpaPsk ? kAkmPsk : kAkm8021X, false);
    wpa.insert(wpa.end(), body.begin(), body.end());
    Element(&out, WLAN_EID_VENDOR_SPECIFIC, wpa);
  }
  return out;
}

}  // namespace sim
