// The service program end to end: started by the simulated service manager on a private
// machine, reached by the protocol's test client, and stopped in order.
#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/clock.h"
#include "platform/registry/registry.h"
#include "service/testing/ServiceTesting.h"
#include "tests/support/wait.h"
#include "wlanlib/adapter/AdapterRecords.h"
#include "wlanlib/adapter/TagProperty.h"

namespace {

using servicetest::Bytes;
using servicetest::kSeededId;
using servicetest::OrchardProfile;
using wdtest::BinaryPath;
using wdtest::ShellQuote;

class ServiceProgram : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(machine.Seed());
    ASSERT_TRUE(servicetest::InstallService(root, GetParam()));
    machine.Enter();
  }
  void TearDown() override { Simhost("service stop KR740DZMT"); }
  int Simhost(const std::string& words) { return machine.Simhost(words); }
  std::string AdapterShow() {
    std::string out = root + ".show";
    if (machine.Simhost("adapter show 0007", out) != 0) return "(no adapter state)";
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  DWORD WaitForPort() { return servicetest::WaitForPort(root); }
  // Starts the service and opens the seeded adapter through the client; a failure names
  // the step.
  ::testing::AssertionResult StartAndOpenAdapter(CCommandClient& client, std::string* handle) {
    if (const int status = Simhost("service start KR740DZMT"); status != 0)
      return ::testing::AssertionFailure() << "simhost service start: exit status " << status;
    if (const DWORD port = WaitForPort(); !client.Connect(port))
      return ::testing::AssertionFailure() << "no connection to the announced port " << port;
    if (std::string why; !servicetest::OpenSeededAdapter(client, handle, &why))
      return ::testing::AssertionFailure() << "the seeded adapter did not open (" << why << "): " << AdapterShow();
    return ::testing::AssertionSuccess();
  }
  std::string PortFile() const { return servicetest::PortFilePath(root); }

  // While connected, code 45 answers through the WLAN API: block 1 the unknown strength
  // 0xFFFF, block 2 the link quality in percent.
  static void ExpectSignalQuality(CCommandClient& client, const std::string& handle) {
    CReceivedFrame reply;
    ASSERT_TRUE(client.Call(20, {handle}, &reply));  // re-reads the interface's state
    ASSERT_TRUE(client.Call(45, {handle}, &reply));
    ASSERT_EQ(reply.Result(), 0u);
    ASSERT_EQ(reply.blocks.size(), 3u);
    EXPECT_EQ(reply.blocks[1], std::string("\xFF\xFF", 2));
    ASSERT_EQ(reply.blocks[2].size(), 2u);
    WORD quality = (WORD)((BYTE)reply.blocks[2][0] | ((BYTE)reply.blocks[2][1] << 8));
    EXPECT_GT(quality, 0u);
    EXPECT_LE(quality, 100u);
  }

  servicetest::CSeededMachine machine;
  std::string root = machine.Root();
};

TEST_P(ServiceProgram, AnswersItsClientAndStopsInOrder) {
  ASSERT_EQ(Simhost("service start KR740DZMT"), 0);
  DWORD port = WaitForPort();
  ASSERT_GE(port, 26100u);

  CCommandClient client;
  ASSERT_TRUE(client.Connect(port));
  CReceivedFrame reply;
  ASSERT_TRUE(client.Call(3, {}, &reply));
  // The engine opened the seeded adapter at start, so the client first hears of it.
  ASSERT_EQ(client.Pushes().size(), 1u);
  EXPECT_EQ(client.Pushes().front().Word(0), 0x8000u);
  EXPECT_EQ(client.Pushes().front().blocks.at(1), std::string(kSeededId, sizeof(kSeededId)));
  client.Pushes().clear();
  ASSERT_EQ(reply.Result(), 0u);
  ASSERT_EQ(reply.blocks.size(), 2u);
  EXPECT_EQ(reply.blocks[1], std::string("5.01.1.00", 10));

  ASSERT_TRUE(client.Call(4, {}, &reply));
  ASSERT_EQ(reply.Result(), 0u);
  ASSERT_EQ(reply.blocks.at(1).size(), sizeof(_ADAPTERINFO));
  _ADAPTERINFO info;
  memcpy(&info, reply.blocks[1].data(), sizeof(info));
  EXPECT_STREQ(info.szConnectionId, kSeededId);

  // Device events reach the engine and then the client.
  ASSERT_EQ(Simhost("device unplug 0007"), 0);
  CReceivedFrame push;
  ASSERT_TRUE(client.ReadFrame(&push));
  ASSERT_TRUE(push.IsPush());
  EXPECT_EQ(push.Word(0), 0x8004u);
  ASSERT_EQ(Simhost("device plug 0007"), 0);
  ASSERT_TRUE(client.ReadFrame(&push));
  ASSERT_TRUE(push.IsPush());
  EXPECT_EQ(push.Word(0), 0x8000u);
  EXPECT_NE(push.blocks.at(1).find(kSeededId + 1), std::string::npos) << push.blocks[1];

  ASSERT_EQ(Simhost("service stop KR740DZMT"), 0);
  EXPECT_TRUE(client.SawEndOfStream());
  ASSERT_EQ(client.Pushes().size(), 1u);  // one removal of the current adapter, then the end
  EXPECT_EQ(client.Pushes().front().Word(0), 0x8004u);
  EXPECT_EQ(client.Pushes().front().blocks.at(1), std::string(kSeededId, sizeof(kSeededId)));
  EXPECT_EQ(CCommandClient::ReadPortFile(PortFile()), 0u);
  std::ifstream in(PortFile(), std::ios::binary);
  EXPECT_TRUE(in.good());
}

// Run by hand the program ends at once, non-zero, with one line saying why.
TEST_P(ServiceProgram, OutsideTheServiceManagerEndsAtOnceSayingWhy) {
  const std::string err = root + ".by-hand";
  std::string cmd = "SIMHOST_ROOT=" + ShellQuote(root) + " " + ShellQuote(BinaryPath(GetParam())) + " >/dev/null 2>" +
                    ShellQuote(err);
  int rc = system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_NE(WEXITSTATUS(rc), 0);
  std::string said = wdtest::ReadWholeFile(err);
  EXPECT_NE(said.find("KR740DZMT: not started by the service manager"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  std::ifstream in(PortFile(), std::ios::binary);
  EXPECT_FALSE(in.good());  // no server was started
}

// The pid the service's status names, 0 when none.
pid_t ServicePid(servicetest::CSeededMachine& machine, const std::string& root) {
  std::string status = root + ".status";
  if (machine.Simhost("service status KR740DZMT", status) != 0) return 0;
  std::string text = wdtest::ReadWholeFile(status);
  size_t at = text.find("pid ");
  return at == std::string::npos ? 0 : (pid_t)atoi(text.c_str() + at + 4);
}

// A run killed without its stop leaves its port in the port file; another program may
// listen there by the time the service starts again. From the moment the start returns, a
// client reading the file is never sent to that port: it reads 0 until the new server has
// announced the port it listens on.
TEST_P(ServiceProgram, AfterAKilledRunNoClientIsSentToItsOldPort) {
  ASSERT_EQ(Simhost("service start KR740DZMT"), 0);
  const DWORD old = WaitForPort();
  ASSERT_GE(old, 26100u);
  pid_t pid = ServicePid(machine, root);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  auto ended = [pid] {
    std::string stat = wdtest::ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z';
  };
  ASSERT_TRUE(wdtest::WaitUntil(ended, 20000, 20));
  ASSERT_EQ(CCommandClient::ReadPortFile(PortFile()), old) << "the killed run's port stays announced";

  WSADATA wsa;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
  SOCKET squatter = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ASSERT_NE(squatter, INVALID_SOCKET);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons((u_short)old);
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_TRUE(wdtest::WaitUntil([&] { return bind(squatter, (sockaddr*)&at, sizeof(at)) == 0; }, 20000, 50));
  ASSERT_EQ(listen(squatter, 4), 0);

  ASSERT_EQ(Simhost("service start KR740DZMT"), 0);
  const DWORD atOnce = CCommandClient::ReadPortFile(PortFile());
  EXPECT_NE(atOnce, old) << "read at once after the start";
  DWORD announced = 0;
  ASSERT_TRUE(
      wdtest::WaitUntil([&] { return (announced = CCommandClient::ReadPortFile(PortFile())) != 0; }, 20000, 20));
  EXPECT_NE(announced, old);
  CCommandClient client;
  ASSERT_TRUE(client.Connect(announced));
  CReceivedFrame reply;
  ASSERT_TRUE(client.Call(3, {}, &reply));
  EXPECT_EQ(reply.blocks.at(1), std::string("5.01.1.00", 10)) << "the service itself answers";
  closesocket(squatter);
  WSACleanup();
}

// A server that cannot start (here: "UtilityPath" names no folder, so no port can be
// announced) is named once in the service's log, and the service runs on without it.
TEST_P(ServiceProgram, AServerThatCannotStartIsNamedInTheServiceLog) {
  const std::string product = "HKLM\\SOFTWARE\\KORVANE\\Reachon(tm) JORV Wireless Notebook Adapter KR740D";
  ASSERT_EQ(Simhost("reg set " + ShellQuote(product) + " UtilityPath REG_SZ " + ShellQuote("C:\\Missing")), 0);
  ASSERT_EQ(Simhost("service start KR740DZMT"), 0);
  const std::string log = root + "/run/service-KR740DZMT.log";
  const std::string line = "first failure: CCommandServer::Start error 3 on 127.0.0.1:26100\n";
  ASSERT_TRUE(wdtest::WaitUntil([&] { return wdtest::ReadWholeFile(log).find(line) != std::string::npos; }))
      << wdtest::ReadWholeFile(log);
  const std::string status = root + ".status";
  ASSERT_EQ(machine.Simhost("service status KR740DZMT", status), 0);
  EXPECT_NE(wdtest::ReadWholeFile(status).find("state RUNNING"), std::string::npos) << wdtest::ReadWholeFile(status);
}

// A registry request: key path, value name, data text, operation (1 set, 2 delete the key).
std::string RegistryRequest(const std::string& key, const char* value, const char* text, DWORD operation) {
  std::string r(792, '\0');
  memcpy(&r[0], key.data(), key.size());
  memcpy(&r[260], value, strlen(value));
  memcpy(&r[520], text, strlen(text) + 1);
  const DWORD words[3] = {REG_SZ, (DWORD)strlen(text) + 1, operation};
  memcpy(&r[780], words, sizeof(words));
  return r;
}

// No client moves the port file's folder: the product key that names it is not deleted,
// so the server announces its port again when it listens again after a client leaves.
TEST_P(ServiceProgram, TheProductKeyOutlivesItsClients) {
  ASSERT_EQ(Simhost("service start KR740DZMT"), 0);
  const DWORD port = WaitForPort();
  ASSERT_GE(port, 26100u);
  const std::string product = "SOFTWARE\\KORVANE\\Reachon(tm) JORV Wireless Notebook Adapter KR740D";
  {
    CCommandClient client;
    ASSERT_TRUE(client.Connect(port));
    CReceivedFrame reply;
    ASSERT_TRUE(client.Call(155, {RegistryRequest(product, "", "", 2)}, &reply));
    EXPECT_EQ(reply.Result(), 1u) << "the product key is not deleted";
    ASSERT_TRUE(client.Call(155, {RegistryRequest(product, "UtilityPath", "/elsewhere", 1)}, &reply));
    EXPECT_EQ(reply.Result(), 1u) << "nor its folder moved";
    ASSERT_TRUE(client.Call(155, {RegistryRequest(product, "Note", "kept", 1)}, &reply));
    EXPECT_EQ(reply.Result(), 0u) << "other values there may still be written";
  }
  // The server listens again once the client has gone and announces it: a second client
  // that finds it through the port file is served. (The port itself may move when another
  // program took it meanwhile, as parallel tests on this host do.)
  EXPECT_TRUE(wdtest::WaitUntil(
      [&] {
        CCommandClient again;
        CReceivedFrame reply;
        return again.ConnectFromPortFile(PortFile()) && again.Call(3, {}, &reply) && reply.Result() == 0;
      },
      60000, 50));
}

// The current build: open the adapter, apply a WPA2-PSK profile, read the link back
// through the WLAN API path the open switched to.
TEST_P(ServiceProgram, AppliesAProfileAndReportsTheLink) {
  if (std::string(GetParam()) != "zmt") GTEST_SKIP() << "the WLAN API path is the current build's";
  CCommandClient client;
  std::string handle;
  ASSERT_TRUE(StartAndOpenAdapter(client, &handle));
  CReceivedFrame reply;

  const _TAG_PROPERTY profile = OrchardProfile();
  ASSERT_TRUE(client.Call(105, {handle, Bytes(profile)}, &reply));
  EXPECT_EQ(reply.Result(), 0u);
  // The passphrase goes through the WLAN API: a document from the profile, then a
  // connection with it as a temporary profile.
  ASSERT_TRUE(client.Call(166, {handle, Bytes(profile)}, &reply));
  EXPECT_EQ(reply.Result(), 0u);
  ASSERT_TRUE(client.Call(162, {handle, handle}, &reply));
  EXPECT_EQ(reply.Result(), 0u);

  // Association completes on a later read once the driver's delay has passed; the radio
  // state request is the one that re-reads the interface, as a client's status poll does.
  DWORD state = 0;
  wdtest::WaitUntil([&] {
    if (!client.Call(20, {handle}, &reply) || !client.Call(53, {handle, WordBlock(4)}, &reply)) return true;
    if (reply.Result() == 0) state = reply.Word(1);
    return state == 1;
  });
  EXPECT_EQ(state, 1u) << AdapterShow();
  ASSERT_TRUE(client.Call(21, {handle, WordBlock(40)}, &reply));
  ASSERT_EQ(reply.Result(), 0u);
  ASSERT_EQ(reply.blocks.at(1).size(), 40u);
  EXPECT_STREQ(reply.blocks[1].c_str(), "Orchard Home");
  ASSERT_TRUE(client.Call(23, {handle}, &reply));
  ASSERT_EQ(reply.Result(), 0u);
  EXPECT_EQ(reply.blocks.at(1), std::string("\x02\x4B\x1C\x60\x0A\x44", 6));
  ExpectSignalQuality(client, handle);
}

// The older build: its scan walk and its supplicant's WPA2-PSK start.
TEST_P(ServiceProgram, OlderBuildWalksScansAndStartsTheSupplicant) {
  if (std::string(GetParam()) != "kr740dzmt") GTEST_SKIP() << "codes 130 and 157 are the older build's";
  CCommandClient client;
  std::string handle;
  ASSERT_TRUE(StartAndOpenAdapter(client, &handle));
  CReceivedFrame reply;

  ASSERT_TRUE(client.Call(60, {handle}, &reply));  // the driver holds results only after a scan
  ASSERT_TRUE(client.Call(157, {handle}, &reply));
  EXPECT_EQ(reply.Result(), 0u);
  ASSERT_EQ(reply.blocks.size(), 3u);
  EXPECT_EQ(reply.blocks[1], WordBlock((DWORD)reply.blocks[2].size()));
  EXPECT_GT(reply.blocks[2].size(), 12u) << "the first entry";
  ASSERT_TRUE(client.Call(157, {WordBlock(0x4242)}, &reply));
  EXPECT_EQ(reply.Result(), 5u);

  // Raw frames: a send and a read answer their result alone, never the packet record.
  std::string packet(28 + 60, '\0');
  packet[4] = 60;  // frame length
  for (size_t i = 28; i < packet.size(); ++i) packet[i] = (char)i;
  for (DWORD code : {144u, 145u}) {
    ASSERT_TRUE(client.Call(code, {handle, packet}, &reply));
    EXPECT_EQ(reply.Result(), 0u) << code;
    EXPECT_EQ(reply.blocks.size(), 1u) << code;
  }

  const _TAG_PROPERTY profile = OrchardProfile();
  ASSERT_TRUE(client.Call(127, {handle}, &reply));
  ASSERT_TRUE(client.Call(131, {handle}, &reply));
  ASSERT_TRUE(client.Call(130, {handle, Bytes(profile)}, &reply));
  EXPECT_EQ(reply.Result(), 0u);
  std::string state;
  wdtest::WaitUntil([&] { return (state = AdapterShow()).find("state: connected") != std::string::npos; });
  EXPECT_NE(state.find("ssid: Orchard Home"), std::string::npos) << state;
  EXPECT_NE(state.find("state: connected"), std::string::npos) << state;
  ExpectSignalQuality(client, handle);
}

// A profile write that answers a failure (a hex-mode WEP key that is not hex) stores
// nothing: a new profile is not made, and a stored one keeps every value it had.
TEST_P(ServiceProgram, AFailedProfileWriteStoresNothing) {
  ASSERT_EQ(Simhost("service start KR740DZMT"), 0);
  CCommandClient client;
  ASSERT_TRUE(client.Connect(WaitForPort()));
  CReceivedFrame reply;
  const std::string name("Orchard", 8);
  const _TAG_PROPERTY stored = OrchardProfile();
  ASSERT_TRUE(client.Call(92, {name, Bytes(stored)}, &reply));
  ASSERT_EQ(reply.Result(), 0u);

  _TAG_PROPERTY broken = stored;
  strcpy(broken.Head.szESSID, "Changed Network");
  strcpy(broken.Sec.szWpaPassphrase, "changed-passphrase");
  broken.Wep.wWepkeyMode = 1;
  strcpy(broken.Wep.szWepKey[1], "not-hex-at-all");
  for (const std::string& target : {name, std::string("Fresh", 6)}) {
    ASSERT_TRUE(client.Call(92, {target, Bytes(broken)}, &reply));
    EXPECT_EQ(reply.Result(), 16u) << target;
  }

  ASSERT_TRUE(client.Call(77, {}, &reply));
  EXPECT_EQ(reply.Result(), 1u) << "only the profile written whole";
  ASSERT_TRUE(client.Call(78, {WordBlock(260)}, &reply));
  ASSERT_EQ(reply.Result(), 0u);
  EXPECT_STREQ(reply.blocks.at(2).c_str(), "Orchard");
  ASSERT_TRUE(client.Call(91, {name}, &reply));
  ASSERT_EQ(reply.Result(), 0u);
  ASSERT_EQ(reply.blocks.at(1).size(), sizeof(_TAG_PROPERTY));
  _TAG_PROPERTY back;
  memcpy(&back, reply.blocks[1].data(), sizeof(back));
  EXPECT_STREQ(back.Head.szESSID, "Orchard Home");
  EXPECT_STREQ(back.Sec.szWpaPassphrase, "orchard-apple-pie");
  EXPECT_EQ(back.Wep.wWepkeyMode, 0u);
  EXPECT_STREQ(back.Wep.szWepKey[1], "");
}

// How often text occurs in the readable memory of process pid, read through
// /proc/PID/mem mapping by mapping (the test runs as root or as the service's user).
size_t CopiesInMemory(pid_t pid, const std::string& text) {
  const unsigned long long kLargestMapping = 64ull << 30;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  int mem = open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY);
  if (!maps || mem < 0) {
    ADD_FAILURE() << "cannot read the memory of process " << pid << ": " << strerror(errno);
    if (mem >= 0) close(mem);
    return 0;
  }
  size_t copies = 0;
  std::vector<char> chunk(1 << 20);
  std::string line;
  while (std::getline(maps, line)) {
    unsigned long long start = 0, end = 0;
    char perms[5] = {};
    if (sscanf(line.c_str(), "%llx-%llx %4s", &start, &end, perms) != 3 || perms[0] != 'r') continue;
    if (line.find("[vvar") != std::string::npos) continue;  // not readable through mem
    if (end - start > kLargestMapping) continue;            // a sanitizer's shadow reservation
    // Chunks overlap by the text's length, so a copy across a chunk's end is found once.
    for (unsigned long long at = start; at < end;) {
      size_t want = (size_t)std::min<unsigned long long>(chunk.size(), end - at);
      ssize_t got = pread(mem, chunk.data(), want, (off_t)at);
      if (got <= 0) break;
      std::string_view view(chunk.data(), (size_t)got);
      for (size_t hit = view.find(text); hit != std::string_view::npos; hit = view.find(text, hit + 1)) ++copies;
      if ((size_t)got < want || at + (unsigned long long)got >= end) break;
      at += (unsigned long long)got - (text.size() - 1);
    }
  }
  close(mem);
  return copies;
}

// A passphrase written and read back by a client leaves no copy in the service once that
// client is gone: requests, replies and decoded records are wiped after use.
TEST_P(ServiceProgram, NoDecodedSecretOutlivesItsRequests) {
  ASSERT_EQ(Simhost("service start KR740DZMT"), 0);
  const DWORD port = WaitForPort();
  const std::string passphrase = "known-passphrase-Q7v2Lk9x";
  {
    CCommandClient client;
    ASSERT_TRUE(client.Connect(port));
    _TAG_PROPERTY profile = OrchardProfile();
    strcpy(profile.Sec.szWpaPassphrase, passphrase.c_str());
    CReceivedFrame reply;
    ASSERT_TRUE(client.Call(92, {std::string("Orchard", 8), Bytes(profile)}, &reply));
    ASSERT_EQ(reply.Result(), 0u);
    ASSERT_TRUE(client.Call(91, {std::string("Orchard", 8)}, &reply));
    ASSERT_EQ(reply.Result(), 0u);
    ASSERT_EQ(reply.blocks.at(1).find(passphrase), offsetof(_TAG_PROPERTY, Sec.szWpaPassphrase));
  }
  // The server has seen the client leave once it listens again.
  CCommandClient next;
  ASSERT_TRUE(wdtest::WaitUntil([&] { return next.Connect(WaitForPort()); }));

  std::string status = root + ".status";
  ASSERT_EQ(machine.Simhost("service status KR740DZMT", status), 0);
  std::ifstream in(status);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t at = text.find("pid ");
  ASSERT_NE(at, std::string::npos) << text;
  pid_t pid = (pid_t)atoi(text.c_str() + at + 4);
  ASSERT_GT(pid, 0);
  EXPECT_GT(CopiesInMemory(pid, "Reachon(tm) JORV Wireless"), 0u) << "the reader sees the service's memory";
  EXPECT_EQ(CopiesInMemory(pid, passphrase), 0u);
}

// The forms a key may take in memory or a file: as typed, as hex digits either case (how
// the driver's row held it), and as UTF-16 (how a WLAN profile document holds it).
std::vector<std::string> FormsOf(const std::string& key) {
  static const char upper[] = "0123456789ABCDEF", lower[] = "0123456789abcdef";
  std::string hexUpper, hexLower, wide;
  for (unsigned char c : key) {
    hexUpper += {upper[c >> 4], upper[c & 15]};
    hexLower += {lower[c >> 4], lower[c & 15]};
    wide += {(char)c, '\0'};
  }
  return {key, hexUpper, hexLower, wide};
}

// A passphrase applied through the WLAN API (a profile document, then a connect with it)
// leaves no copy, in any form, in the machine's database or its log, nor in the service's
// memory once the client has gone: the driver keeps a digest of it, and the road wipes what
// it held. (The key matches no network in the air, whose own key the machine holds as its
// radio's setting.)
TEST_P(ServiceProgram, AnAppliedPassphraseIsKeptNowhereInTheClear) {
  if (std::string(GetParam()) != "zmt") GTEST_SKIP() << "the WLAN API road is the current build's";
  const std::string passphrase = "applied-secret-Z3m8Qw";
  {
    CCommandClient client;
    std::string handle;
    ASSERT_TRUE(StartAndOpenAdapter(client, &handle));
    _TAG_PROPERTY profile = OrchardProfile();
    strcpy(profile.Sec.szWpaPassphrase, passphrase.c_str());
    CReceivedFrame reply;
    ASSERT_TRUE(client.Call(166, {handle, Bytes(profile)}, &reply));
    EXPECT_EQ(reply.Result(), 0u);
    ASSERT_TRUE(client.Call(162, {handle, handle}, &reply));
    EXPECT_EQ(reply.Result(), 0u);
    // The attempt ends (the key is wrong) on a read after the driver's delay of 1.2 s; every
    // read until then stores the adapter's row again.
    const auto asked = std::chrono::steady_clock::now();
    std::string state;
    ASSERT_TRUE(wdtest::WaitUntil(
        [&] {
          state = AdapterShow();
          return std::chrono::steady_clock::now() - asked > std::chrono::milliseconds(1500) &&
                 state.find("state: disconnected") != std::string::npos;
        },
        20000, 100))
        << state;
    ASSERT_TRUE(client.Call(20, {handle}, &reply));
  }
  CCommandClient next;  // the server has seen the client leave once it listens again
  ASSERT_TRUE(wdtest::WaitUntil([&] { return next.Connect(WaitForPort()); }, 20000, 100));

  for (const char* file : {"/machine.db", "/machine.db-wal"}) {
    std::string bytes = wdtest::ReadWholeFile(root + file);
    for (const std::string& form : FormsOf(passphrase))
      EXPECT_EQ(bytes.find(form), std::string::npos) << file << " holds the key as " << form.size() << " bytes";
  }
  pid_t pid = ServicePid(machine, root);
  ASSERT_GT(pid, 0);
  EXPECT_GT(CopiesInMemory(pid, "Reachon(tm) JORV Wireless"), 0u) << "the reader sees the service's memory";
  for (const std::string& form : FormsOf(passphrase))
    EXPECT_EQ(CopiesInMemory(pid, form), 0u) << "a copy of " << form.size() << " bytes";
}

// A network whose SSID is not ASCII: simhost stores it in the machine's code page, and
// every road to it hands the driver the same bytes: the driver's own connect request, the
// ad hoc join through the ad hoc manager, and the WLAN API's temporary profile.
TEST_P(ServiceProgram, ANonAsciiSsidIsTheSameBytesOnEveryRoad) {
  if (std::string(GetParam()) != "zmt") GTEST_SKIP() << "the WLAN API roads are the current build's";
  ASSERT_EQ(Simhost("net add " + ShellQuote("Caf\xC3\xA9 Open") + " --channel 6"), 0);
  ASSERT_EQ(Simhost("net add " + ShellQuote("Caf\xC3\xA9 Adhoc") + " --adhoc --channel 11"), 0);
  std::string listed = root + ".nets";
  ASSERT_EQ(machine.Simhost("net list", listed), 0);
  std::ifstream nets(listed);
  std::string list((std::istreambuf_iterator<char>(nets)), std::istreambuf_iterator<char>());
  EXPECT_NE(list.find("\nCaf\xC3\xA9 Open  "), std::string::npos) << list;

  CCommandClient client;
  std::string handle;
  ASSERT_TRUE(StartAndOpenAdapter(client, &handle));
  CReceivedFrame reply;
  auto waitForLink = [&](const std::string& ssid) {
    std::string state;
    if (wdtest::WaitUntil([&] {
          state = AdapterShow();
          return state.find("state: connected") != std::string::npos &&
                 state.find("ssid: " + ssid + "\n") != std::string::npos;
        }))
      return std::string();
    return state;
  };

  // The driver's own connect request with the profile head.
  _TAG_PROPERTY profile;
  memset(&profile, 0, sizeof(profile));
  strcpy(profile.Head.szProfileName, "Cafe");
  strcpy(profile.Head.szESSID, "Caf\xE9 Open");
  profile.Head.wNetworkType = 1;
  profile.Sec.dwAuthFun = AUTHFUN_NONE;
  ASSERT_TRUE(client.Call(57, {handle, std::string((const char*)&profile.Head, sizeof(profile.Head))}, &reply));
  EXPECT_EQ(reply.Result(), 0u);
  EXPECT_EQ(waitForLink("Caf\xC3\xA9 Open"), "");

  // The ad hoc join: the 168-byte request, SSID at 0, security at 32 (0 open), mode at 164
  // (1 join).
  std::string adhoc(168, '\0');
  adhoc.replace(0, 10, "Caf\xE9 Adhoc");
  adhoc[164] = 1;
  ASSERT_TRUE(client.Call(163, {handle, adhoc}, &reply));
  EXPECT_EQ(reply.Result(), 0u);
  EXPECT_EQ(waitForLink("Caf\xC3\xA9 Adhoc"), "");

  // The WLAN API's temporary profile, built from the record.
  ASSERT_TRUE(client.Call(166, {handle, Bytes(profile)}, &reply));
  EXPECT_EQ(reply.Result(), 0u);
  ASSERT_TRUE(client.Call(162, {handle, handle}, &reply));
  EXPECT_EQ(reply.Result(), 0u);
  EXPECT_EQ(waitForLink("Caf\xC3\xA9 Open"), "");
  ASSERT_TRUE(client.Call(20, {handle}, &reply));  // re-reads the interface's state
  ASSERT_TRUE(client.Call(21, {handle, WordBlock(40)}, &reply));
  ASSERT_EQ(reply.Result(), 0u);
  EXPECT_STREQ(reply.blocks.at(1).c_str(), "Caf\xE9 Open");
}

// The older build: stopping authentication drops the link, and closing the supplicant's
// adapter leaves nothing a later start could use.
TEST_P(ServiceProgram, OlderBuildStopsAndClosesTheSupplicant) {
  if (std::string(GetParam()) != "kr740dzmt") GTEST_SKIP() << "the supplicant codes are the older build's";
  CCommandClient client;
  std::string handle;
  ASSERT_TRUE(StartAndOpenAdapter(client, &handle));
  CReceivedFrame reply;
  auto waitForState = [&](const char* wanted) {
    std::string state;
    wdtest::WaitUntil([&] { return (state = AdapterShow()).find(wanted) != std::string::npos; });
    return state;
  };

  const _TAG_PROPERTY profile = OrchardProfile();
  ASSERT_TRUE(client.Call(127, {handle}, &reply));
  EXPECT_EQ(reply.Result(), 3u) << "bound";
  ASSERT_TRUE(client.Call(130, {handle, Bytes(profile)}, &reply));
  EXPECT_EQ(reply.Result(), 0u);
  std::string state = waitForState("state: connected");
  EXPECT_NE(state.find("state: connected"), std::string::npos) << state;

  ASSERT_TRUE(client.Call(128, {}, &reply));
  EXPECT_EQ(reply.Result(), 0u);
  state = waitForState("state: disconnected");
  EXPECT_NE(state.find("state: disconnected"), std::string::npos) << state;

  ASSERT_TRUE(client.Call(124, {}, &reply));
  EXPECT_EQ(reply.Result(), 0u) << "the binding was closed";
  ASSERT_TRUE(client.Call(124, {}, &reply));
  EXPECT_EQ(reply.Result(), 1u) << "no binding is left";
  ASSERT_TRUE(client.Call(130, {handle, Bytes(profile)}, &reply));
  EXPECT_EQ(reply.Result(), 1u) << "nothing to authenticate on";
  Sleep(1000);  // time for a wrong association to show
  state = AdapterShow();
  EXPECT_EQ(state.find("state: connected"), std::string::npos) << state;
}

INSTANTIATE_TEST_SUITE_P(Builds, ServiceProgram, ::testing::Values("zmt", "kr740dzmt"));

}  // namespace
