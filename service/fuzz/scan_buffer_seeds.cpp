// Writes the scan-buffer fuzz target's seeds into the folder given: an open, a WPA2-PSK, a
// mixed-suite, a hidden, an 802.11n and a legacy-layout network, alone and together.
#include <cstdio>
#include <string>

#include "utility/pages/ScanBufferFixtures.h"

using namespace scanfix;

static void Write(const std::string& folder, const char* name, const Bytes& b) {
  std::string path = folder + "/" + name;
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return;
  fwrite(b.data(), 1, b.size(), f);
  fclose(f);
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string folder = argv[1];
  Network open;
  Network psk;
  psk.capability = 0x0011;
  psk.bssid[5] = 2;
  psk.elements = Rsn({2});
  Network mixed = psk;
  mixed.bssid[5] = 3;
  mixed.elements = Concat({Rsn({2}), Wpa({1})});
  Network hidden = psk;
  hidden.ssid = "";
  hidden.bssid[5] = 4;
  Network ht;
  ht.ht = true;
  ht.channel = 8;
  ht.chanspecFlags = 0x2D00;
  ht.controlChannel = 6;
  ht.nCapabilities = 2;
  ht.bssid[5] = 5;
  Network legacy = psk;
  legacy.layout = SCAN_LAYOUT_LEGACY;
  legacy.bssid[5] = 6;
  Write(folder, "open", Buffer({Entry(open)}));
  Write(folder, "mixed", Buffer({Entry(mixed)}));
  Write(folder, "legacy", Buffer({Entry(legacy)}));
  Write(folder, "all", Buffer({Entry(open), Entry(psk), Entry(mixed), Entry(hidden), Entry(ht), Entry(legacy)}));
  return 0;
}
