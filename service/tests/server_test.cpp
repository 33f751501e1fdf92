// The command server on loopback, driven by the protocol-only test client: the frame table
// with the connection still usable after every dropped frame, stream framing, one client at
// a time, pushes, the port file and its settings, and stopping.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "platform/base/clock.h"
#include "platform/base/faults.h"
#include "platform/machine/machine.h"
#include "platform/registry/registry.h"
#include "service/CommandServer.h"
#include "service/ServiceLock.h"
#include "service/handlers/ServiceRequestTable.h"
#include "service/testing/CommandClient.h"
#include "service/tests/ForeignClient.h"
#include "service/tests/FrameCases.h"
#include "tests/support/wait.h"

namespace fs = std::filesystem;

namespace {

const char kUtilityPath[] = "C:\\Program Files\\KORVANE\\Wavedesk";
const char kDevice[] = "{6B3F2A51-9C4E-4D8A-B1F7-3E2C5D9A0B74}";

class CommandServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    m_folder = m_machine.Root() + "/c/Program Files/KORVANE/Wavedesk";
    fs::create_directories(m_folder);
    SetUtilityPath(kUtilityPath);
  }
  void TearDown() override { WSACleanup(); }

  static void SetUtilityPath(const char* value) {
    ASSERT_EQ(ERROR_SUCCESS, SHSetValueA(HKEY_LOCAL_MACHINE, ZMT_PRODUCT_KEY, ZMT_UTILITY_PATH_VALUE, REG_SZ, value,
                                         (DWORD)strlen(value) + 1));
  }
  std::string PortFile() const { return m_folder + "/" ZMT_PORT_FILE_NAME; }

  // A port nobody listens on right now.
  static DWORD FreePort() {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, (sockaddr*)&a, sizeof(a));
    int len = sizeof(a);
    getsockname(s, (sockaddr*)&a, &len);
    closesocket(s);
    return ntohs(a.sin_port);
  }

  // Another program's listener on a port.
  static SOCKET Hold(DWORD port) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons((USHORT)port);
    if (bind(s, (sockaddr*)&a, sizeof(a)) != 0 || listen(s, 1) != 0) {
      closesocket(s);
      return INVALID_SOCKET;
    }
    return s;
  }

  std::unique_ptr<CCommandServer> StartServer(const char* deviceName = nullptr) {
    auto server = std::make_unique<CCommandServer>(ServiceRequestTable());
    if (deviceName) {
      CServiceLockGuard lock;
      server->SetDeviceName(deviceName);
    }
    EXPECT_TRUE(server->Start(FreePort()));
    return server;
  }

  // The server listens again shortly after a client leaves: retry until it does.
  // Real time, also where the test runs on machine time (where a Sleep would cost nothing).
  static bool ConnectSoon(CCommandClient& client, const std::string& portFile) {
    return wdtest::WaitUntil(
        [&] {
          if (!client.ConnectFromPortFile(portFile)) return false;
          // A refused peer would be closed at once; a served one answers.
          CReceivedFrame r;
          return client.Call(0, {Word(0)}, &r);
        },
        60000, 20);
  }

  sim::CScopedTestMachine m_machine;
  std::string m_folder;
};

TEST_F(CommandServerTest, FrameTableKeepsTheConnectionUsable) {
  auto server = StartServer();
  CCommandClient client;
  ASSERT_TRUE(client.ConnectFromPortFile(PortFile()));
  for (const FrameCase& c : MalformedAndSpecialFrames()) {
    ASSERT_TRUE(client.SendRaw(c.request)) << c.name;
    DWORD probe = client.SendRequest(0, {Word(0), "probe"});
    if (c.expect != FrameCase::kNoReply) {
      CReceivedFrame reply;
      ASSERT_TRUE(client.ReadFrame(&reply)) << c.name;
      EXPECT_EQ(ExpectedReply(c), reply.raw) << c.name;
    }
    // The next frame is the probe's echo: a dropped frame got no reply and took nothing with it.
    CReceivedFrame echo;
    ASSERT_TRUE(client.WaitReply(probe, &echo)) << c.name;
    EXPECT_EQ((std::vector<std::string>{Word(0), "probe"}), echo.blocks) << c.name;
  }
  EXPECT_TRUE(client.Pushes().empty());
}

TEST_F(CommandServerTest, RequestsSplitAcrossReadsOrJoinedInOneAreAnswered) {
  auto server = StartServer();
  CCommandClient client;
  ASSERT_TRUE(client.ConnectFromPortFile(PortFile()));
  auto a = BuildFrame(kCommandKindRequest, 0, {Word(0), std::string(16000, 'a')}, 1);
  auto b = BuildFrame(kCommandKindRequest, 0, {Word(0), "b"}, 2);
  // Split: the header alone, then the rest.
  ASSERT_TRUE(client.SendRaw(a.data(), 40));
  Sleep(50);  // a moment for the server to read the header alone (it is answered either way)
  ASSERT_TRUE(client.SendRaw(a.data() + 40, a.size() - 40));
  CReceivedFrame r;
  ASSERT_TRUE(client.WaitReply(1, &r));
  EXPECT_EQ(a, r.raw);
  // Joined: two requests in one send are answered in order.
  std::vector<BYTE> both = b;
  both.insert(both.end(), a.begin(), a.end());
  WriteWireDword(both.data() + b.size() + 8, 3);
  ASSERT_TRUE(client.SendRaw(both));
  ASSERT_TRUE(client.WaitReply(2, &r));
  ASSERT_TRUE(client.WaitReply(3, &r));
  EXPECT_EQ(16000u, r.blocks[1].size());
}

TEST_F(CommandServerTest, OneClientAtATimeAndTheSamePortAfterAReconnect) {
  auto server = StartServer();
  DWORD port = CCommandClient::ReadPortFile(PortFile());
  ASSERT_EQ(server->Port(), port);
  CCommandClient first, second;
  ASSERT_TRUE(ConnectSoon(first, PortFile()));
  // Nothing listens while a client is served.
  EXPECT_FALSE(second.Connect(port) && !second.SawEndOfStream(2000));
  CReceivedFrame r;
  EXPECT_TRUE(first.Call(0, {Word(0)}, &r));
  // After the first leaves, the server listens again on the same port.
  first.Close();
  ASSERT_TRUE(ConnectSoon(second, PortFile()));
  EXPECT_EQ(port, CCommandClient::ReadPortFile(PortFile()));
  EXPECT_EQ(port, server->Port());
}

// The file is rewritten at every re-listen; a client reading it meanwhile always finds the
// whole port, never an empty or half-written file.
TEST_F(CommandServerTest, ThePortFileIsNeverSeenEmptyAcrossReListens) {
  auto server = StartServer();
  DWORD port = server->Port();
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0}, bad{0};
  std::thread reader([&] {
    while (!stop) {
      std::ifstream in(PortFile(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ++reads;
      DWORD seen = 0;
      if (bytes.size() == 4) memcpy(&seen, bytes.data(), 4);
      if (bytes.size() != 4 || seen != port) ++bad;
    }
  });
  for (int i = 0; i < 20; ++i) {
    CCommandClient client;
    ASSERT_TRUE(ConnectSoon(client, PortFile()));
    client.Close();
  }
  stop = true;
  reader.join();
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(bad.load(), 0) << "of " << reads.load() << " reads";
}

TEST_F(CommandServerTest, ATakenPortMovesTheServerUpAndTheFileSaysSo) {
  DWORD port = FreePort();
  SOCKET holder = Hold(port);
  ASSERT_NE(INVALID_SOCKET, holder);
  CCommandServer server(ServiceRequestTable());
  ASSERT_TRUE(server.Start(port));
  EXPECT_GT(server.Port(), port);
  EXPECT_EQ(server.Port(), CCommandClient::ReadPortFile(PortFile()));
  closesocket(holder);
}

TEST_F(CommandServerTest, PortSearchEndsAtTheLastPortAndFatalBindErrorsStopIt) {
  CCommandServer server(ServiceRequestTable());
  EXPECT_FALSE(server.Start(65536));
  SOCKET holder = Hold(65535);
  if (holder != INVALID_SOCKET) {
    EXPECT_FALSE(server.Start(65535));
    closesocket(holder);
  }
  DWORD port = FreePort();
  {
    CScopedFault f("bind", (":" + std::to_string(port)).c_str(), 0, WSAENETDOWN);
    EXPECT_FALSE(server.Start(port));
  }
  EXPECT_FALSE(fs::exists(PortFile()));
  EXPECT_TRUE(server.Start(port));
}

TEST_F(CommandServerTest, ArrivalIsPushedOnConnectAndRemovalsClearOnlyAMatchingName) {
  // Machine time: the pushes' half-second waits cost nothing, and the server waits through
  // the kernel-object table rather than on its sockets.
  CScopedVirtualClock clock;
  auto server = StartServer(kDevice);
  CCommandClient client;
  ASSERT_TRUE(client.ConnectFromPortFile(PortFile()));
  DWORD tag = client.SendRequest(0, {Word(0)});
  // The push comes first, before any reply.
  CReceivedFrame f;
  ASSERT_TRUE(client.ReadFrame(&f));
  ASSERT_TRUE(f.IsPush());
  EXPECT_EQ(0u, f.header.dwCode);
  EXPECT_EQ(0x8000u, f.Word(0));
  EXPECT_EQ(std::string(kDevice, sizeof(kDevice)), f.blocks[1]);
  EXPECT_EQ(53u + strlen(kDevice), f.header.dwTotalLength);
  ASSERT_TRUE(client.WaitReply(tag, &f));

  struct Case {
    DWORD event;
    const char* name;
    const char* storedAfter;
  } cases[] = {
      {0x8004, "{00000000-0000-0000-0000-000000000000}", kDevice},
      {0x8004, "\\\\?\\PCI#VEN_14E4&DEV_4329#4&1a2b#{6b3f2a51-9c4e-4d8a-b1f7-3e2c5d9a0b74}", ""},
      {0x8000, "{11111111-2222-3333-4444-555555555555}", "{11111111-2222-3333-4444-555555555555}"},
      {0x8004, "{11111111-2222-3333-4444-555555555555}", ""},
  };
  for (const Case& c : cases) {
    {
      CServiceLockGuard lock;
      CCommandServer::PushDeviceEvent(c.event, c.name, server.get());
    }
    EXPECT_EQ(c.storedAfter, server->DeviceName()) << c.name;
    ASSERT_TRUE(client.ReadFrame(&f)) << c.name;
    EXPECT_TRUE(f.IsPush());
    EXPECT_EQ(c.event == 0x8000 ? 0u : 1u, f.header.dwCode);
    EXPECT_EQ(c.event, f.Word(0));
    EXPECT_EQ(std::string(c.name) + '\0', f.blocks[1]);
  }
}

TEST_F(CommandServerTest, StopEndsTheConnectionAndZeroesThePortFile) {
  auto server = StartServer();
  CCommandClient client;
  ASSERT_TRUE(ConnectSoon(client, PortFile()));
  EXPECT_TRUE(server->IsClientConnected());
  server.reset();
  EXPECT_TRUE(client.SawEndOfStream());
  std::ifstream in(PortFile(), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(std::string(4, '\0'), bytes);
  EXPECT_EQ((fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read),
            fs::status(PortFile()).permissions());
}

TEST_F(CommandServerTest, UtilityPathMustNameAnExistingAbsoluteFolder) {
  struct Case {
    const char* value;  // nullptr: the value is missing
    bool starts;
  } cases[] = {
      {kUtilityPath, true},
      {nullptr, false},
      {"C:\\Program Files\\KORVANE\\Missing", false},
      {"Program Files\\KORVANE\\Wavedesk", false},
      {"C:\\Program Files\\KORVANE\\..\\KORVANE\\Wavedesk", false},
      {"", false},
  };
  for (const Case& c : cases) {
    if (c.value) {
      SetUtilityPath(c.value);
    } else {
      SHDeleteKeyA(HKEY_LOCAL_MACHINE, ZMT_PRODUCT_KEY);
      SHSetValueA(HKEY_LOCAL_MACHINE, ZMT_PRODUCT_KEY, "Other", REG_SZ, "", 1);
    }
    CCommandServer server(ServiceRequestTable());
    EXPECT_EQ(c.starts, server.Start(FreePort()) != 0) << (c.value ? c.value : "(missing)");
  }
  // Without the product key the server runs and announces nothing.
  SHDeleteKeyA(HKEY_LOCAL_MACHINE, ZMT_PRODUCT_KEY);
  fs::remove(PortFile());
  CCommandServer server(ServiceRequestTable());
  EXPECT_TRUE(server.Start(FreePort()));
  EXPECT_FALSE(fs::exists(PortFile()));
}

TEST_F(CommandServerTest, PortFileIsNeverWrittenThroughALink) {
  std::string target = m_machine.Root() + "/elsewhere";
  { std::ofstream(target) << "keep"; }
  fs::create_symlink(target, PortFile());
  {
    CCommandServer server(ServiceRequestTable());
    EXPECT_TRUE(server.Start(FreePort()));
  }
  std::ifstream in(target);
  std::string text;
  in >> text;
  EXPECT_EQ("keep", text);
}

TEST_F(CommandServerTest, AllowedUsersComeFromTheServiceSetting) {
  const char list[] =
      "root\0"
      "12345\0"
      "no-such-user-here\0";
  ASSERT_EQ(ERROR_SUCCESS, SHSetValueA(HKEY_LOCAL_MACHINE, ZMT_SERVICE_PARAMETERS_KEY, ZMT_ALLOWED_USERS_VALUE,
                                       REG_MULTI_SZ, list, sizeof(list)));
  EXPECT_EQ((std::vector<uint32_t>{0, 12345}), ReadServerSettings().allowedUids);
  SHSetValueA(HKEY_LOCAL_MACHINE, ZMT_SERVICE_PARAMETERS_KEY, ZMT_ALLOWED_USERS_VALUE, REG_SZ, "7, 8", 5);
  EXPECT_EQ((std::vector<uint32_t>{7, 8}), ReadServerSettings().allowedUids);
}

TEST_F(CommandServerTest, PeersOfOtherUsersAreClosedUnlessListed) {
  const uint32_t kNobody = 65534;
  auto server = StartServer();
  ForeignResult r = ForeignUserRoundTrip((uint16_t)server->Port(), kNobody);
  if (r == ForeignResult::kNotPossible) GTEST_SKIP() << "needs root to act as another user";
  EXPECT_EQ(ForeignResult::kRefused, r);
  // The server keeps listening for the right client.
  CCommandClient client;
  ASSERT_TRUE(ConnectSoon(client, PortFile()));
  client.Close();
  server.reset();
  // Listed in the service's setting: served.
  SHSetValueA(HKEY_LOCAL_MACHINE, ZMT_SERVICE_PARAMETERS_KEY, ZMT_ALLOWED_USERS_VALUE, REG_SZ, "65534", 6);
  server = StartServer();
  EXPECT_EQ(ForeignResult::kAnswered, ForeignUserRoundTrip((uint16_t)server->Port(), kNobody));
}

}  // namespace
