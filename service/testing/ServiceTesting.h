// For the service's tests and benchmarks: the built service program started on a machine
// that simhost seeds, reached by the protocol's test client, and the profile they store.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "service/testing/CommandClient.h"
#include "service/testing/SeededMachine.h"
#include "tests/support/shell.h"
#include "tests/support/wait.h"
#include "wlanlib/adapter/TagProperty.h"

namespace servicetest {

// Installs the program ("zmt", "kr740dzmt") as the service KR740DZMT on the root.
inline bool InstallService(const std::string& root, const char* program) {
  return Simhost(root, "service install KR740DZMT " + wdtest::ShellQuote(wdtest::BinaryPath(program))) == 0;
}

inline std::string PortFilePath(const std::string& root) {
  return root + "/c/Program Files/KORVANE/Wavedesk/ZMTPort.inf";
}

// RUNNING is reported before the engine and the server are made: waits for the port the
// server announces; 0 when none came.
inline DWORD WaitForPort(const std::string& root) {
  DWORD port = 0;
  wdtest::WaitUntil([&] { return (port = CCommandClient::ReadPortFile(PortFilePath(root))) != 0; }, 60000, 50);
  return port;
}

// Opens the seeded adapter through the client (codes 4 and 8); *handle gets its handle block.
// On a failure *why, when given, names the code and what it answered.
inline bool OpenSeededAdapter(CCommandClient& client, std::string* handle, std::string* why = nullptr) {
  CReceivedFrame reply;
  // Code 4 answers the adapter's record and may add more; code 8 answers its handle alone.
  auto answered = [&](DWORD code, const std::vector<std::string>& blocks) {
    const bool called = client.Call(code, blocks, &reply);
    const bool shaped = code == 4 ? reply.blocks.size() >= 2 : reply.blocks.size() == 2;
    if (called && reply.Result() == 0 && shaped) return true;
    if (why)
      *why = "code " + std::to_string(code) + (called ? ": result " + std::to_string(reply.Result()) : ": no answer");
    return false;
  };
  if (!answered(4, {}) || !answered(8, {reply.blocks[1]})) return false;
  *handle = reply.blocks[1];
  return true;
}

// A WPA2-PSK profile of the seeded network "Orchard Home".
inline _TAG_PROPERTY OrchardProfile() {
  _TAG_PROPERTY profile;
  memset(&profile, 0, sizeof(profile));
  strcpy(profile.Head.szProfileName, "Orchard");
  strcpy(profile.Head.szESSID, "Orchard Home");
  profile.Head.wNetworkType = 1;
  profile.Head.dwFragThreshold = 2346;
  profile.Head.dwRTSThreshold = 2347;
  profile.Adv.dwSecurityUse = SECURITY_USE_WPA2_PSK;
  profile.Adv.Block.dwAuthenticationType = 7;
  profile.Adv.Block.dwEncryptionType = 6;
  strcpy(profile.Sec.szWpaPassphrase, "orchard-apple-pie");
  return profile;
}

inline std::string Bytes(const _TAG_PROPERTY& profile) { return std::string((const char*)&profile, sizeof(profile)); }

}  // namespace servicetest
