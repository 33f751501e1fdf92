// The driver model: what an adapter's driver knows and does, shared by every process.
//
// One row per adapter (by connection id) in the machine database, so ZMT, Wavedesk, simhost
// and the WLAN API see one adapter. Every chip's driver, the packet-driver library, the
// supplicant and the WLAN API read and change it through ModelRead / ModelUpdate; nobody
// keeps a private copy.
//
// Association, evaluated lazily from stored machine-time stamps on every read (no thread):
//
//   Disconnected --ModelBeginAssociation (an SSID is asked for, a PSK handshake starts,
//        |            a restarted device finds an SSID in its registry parameters)
//        v
//   Associating --(kAssociateDelayMs later, on the next read) ModelEvaluate:
//        |          a network in range matches SSID, mode and security with the right
//        |          key or passphrase -> Connected; otherwise -> Disconnected
//        v          (WPA/WPA2 802.1X never completes: nothing here speaks EAP)
//   Connected --ModelDisassociate (disassociate, radio off, a new SSID, device gone) or
//                the network leaves the air / changes its security -> Disconnected
//
// While connected the BSSID, channel, link speed and RSSI (the network's, with a small
// deterministic wobble) are reported, and the traffic counters advance with machine time.
// On connect the adapter gets an address and gateway through the IP Helper facility.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/drivers/ndis.h"
#include "platform/drivers/radio/radio.h"

namespace sim {

enum class AssocState { Disconnected = 0, Associating = 1, Connected = 2 };
const char* AssocStateWord(AssocState s);  // "disconnected", "associating", "connected"

constexpr DWORD kAssociateDelayMs = 1200;

struct ModelWepKey {
  DWORD length = 0;  // 0 = no key in this slot
  BYTE material[32] = {};
};

struct AdapterModel {
  std::string connectionId;
  DWORD generation = 0;  // the device generation this state was last brought up for

  // Settings asked for by the programs.
  bool radioOn = true;
  bool driverUp = true;                             // Broadcom up/down
  DWORD infrastructure = Ndis802_11Infrastructure;  // NDIS_802_11_NETWORK_INFRASTRUCTURE
  bool ssidSet = false;
  std::string desiredSsid;
  DWORD adhocChannel = 1;                           // the channel an ad hoc network is started on
  DWORD authMode = Ndis802_11AuthModeOpen;          // NDIS_802_11_AUTHENTICATION_MODE
  DWORD encryption = Ndis802_11EncryptionDisabled;  // NDIS_802_11_ENCRYPTION_STATUS
  ModelWepKey wepKeys[4];
  DWORD wepTxIndex = 0;           // 0..3
  std::string pskDigest;          // of the WPA key given (ModelSetPassphrase), never the key; "" none
  bool pskStarted = false;        // a supplicant / driver handshake was started
  bool pskEitherVersion = false;  // the driver was told WPA-PSK or WPA2-PSK, whichever the network has
  DWORD fragThreshold = 2346;
  DWORD rtsThreshold = 2347;
  DWORD powerMode = Ndis802_11PowerModeCAM;
  DWORD txPowerLevel = 100;  // mW
  std::string country = "US";

  // What the driver achieved.
  AssocState state = AssocState::Disconnected;
  ULONGLONG stateSinceMs = 0;  // machine time of the last state change
  BYTE bssid[6] = {};          // while connected
  std::string ssid;            // while connected: the network's SSID
  DWORD channel = 0;           // while connected (else the configured one)
  LONG rssi = -100;            // dBm, while connected
  DWORD linkSpeed = 0;         // 100 bit/s, while connected
  bool ht = false;             // connected to an 802.11n network
  bool ht40 = false;
  NetSecurity security = NetSecurity::Open;  // of the connected network
  bool ownNetwork = false;                   // connected to an ad hoc network this station started
  std::string failure;                       // why the last association did not complete
  std::string ip, gateway;                   // while connected

  // Traffic counters (bytes and frames) as of now; they grow only while connected.
  ULONGLONG txBytes = 0, rxBytes = 0, txFrames = 0, rxFrames = 0;
  ULONGLONG txErrors = 0, rxErrors = 0;
  ULONGLONG rxMulticast = 0, rxBroadcast = 0, txMulticast = 0, txBroadcast = 0;
  // The stored counters are these as of countersAtMs; the ones above add the traffic since,
  // so that frequent reads lose nothing to rounding. Kept by the model; do not change.
  ULONGLONG counterBase[10] = {};
  ULONGLONG countersAtMs = 0;

  ULONGLONG lastScanMs = 0;  // 0: never scanned since the device arrived
};

// The adapter's state as of now (a pending association is resolved first). Creates the row
// for a present device on first use. False when no device has this connection id.
bool ModelRead(const std::string& connectionId, AdapterModel* out);

// Reads, lets fn change the state, and stores it, in one machine transaction, so two
// processes never lose each other's changes. fn sees the state as of now; whatever fn asks
// through ModelBeginAssociation / ModelDisassociate takes effect on store.
bool ModelUpdate(const std::string& connectionId, const std::function<void(AdapterModel&)>& fn);

// Within fn: start associating with the desired settings (SSID, mode, security) now.
void ModelBeginAssociation(AdapterModel& m);
// Within fn: drop an association (counters keep their values).
void ModelDisassociate(AdapterModel& m, const char* reason);

// Within fn (or on a state about to be stored): keep what the radio needs to check a WPA
// key, a passphrase of 8 to 63 characters or 64 hex digits: its digest, never the key, so
// the key is in no row, log or cache of the machine. An empty key forgets it.
void ModelSetPassphrase(AdapterModel& m, const char* key, size_t length);
inline void ModelSetPassphrase(AdapterModel& m, const std::string& key) {
  ModelSetPassphrase(m, key.data(), key.size());
}
// Whether the key the adapter was given is this one (64 hex digits compare without case).
bool ModelPassphraseIs(const AdapterModel& m, const std::string& key);

// Whether a network accepts a station with these settings; *why says what is missing.
// Exposed for the WLAN API, which refuses a connect at once where a driver would only fail
// to associate.
bool ModelNetworkAccepts(const RadioNetwork& net, const AdapterModel& m, std::string* why);

// Networks the adapter can hear now (radio on, device present): the whole table.
std::vector<RadioNetwork> ModelNetworksInRange(const std::string& connectionId);

// Records a scan request (scan results of some drivers stay empty until one was made).
bool ModelNoteScan(const std::string& connectionId);

// Forgets every adapter's state (tests, `simhost init`).
void ModelResetAll();

// Per-adapter vendor variables: what the chip drivers keep for their private OIDs and named
// variables (by OID or name), read back by their queries.
bool ModelGetVar(const std::string& connectionId, const std::string& name, std::vector<BYTE>* value);
bool ModelSetVar(const std::string& connectionId, const std::string& name, const std::vector<BYTE>& value);

// The "field: value" lines of `simhost adapter show` (no secrets).
std::string ModelDescribe(const AdapterModel& m);

}  // namespace sim
