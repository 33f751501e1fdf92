// The service program end to end: started by the simulated service manager on a private
// machine, reached by the protocol's test client, and stopped in order.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "service/tests/CommandClient.h"
#include "wlanlib/adapter/AdapterRecords.h"

namespace {

constexpr char kSeededId[] = "{6B3F2A51-9C4E-4D8A-B1F7-3E2C5D9A0B74}";

// Wraps the text in single quotes for the shell, and each quote inside becomes '\'' (close,
// escaped quote, reopen): it's goes out as 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Parameterised on the service binary's file name, so every test runs once for each build listed
// at the end.
class ServiceProgram : public ::testing::TestWithParam<const char*> {
 protected:
  // The machine is made and the service installed through simhost; this process then reads the
  // same machine, so the port file is found where the service wrote it.
  void SetUp() override {
    ASSERT_EQ(Simhost("init"), 0);
    ASSERT_EQ(Simhost("service start NdisUIO"), 0);
    ASSERT_EQ(Simhost(std::string("service install KR740DZMT ") + Quote(std::string(WD_BINARY_DIR) + "/bin/" + GetParam())), 0);
    sim::SetMachineRoot(root);
  }
  // Stops the service even after a failed test; the result is ignored because the test may have
  // stopped it already.
  void TearDown() override {
    Simhost("service stop KR740DZMT");
    sim::SetMachineRoot(machine.Root());
  }
  // Returns simhost's exit status, or -1 when it did not exit normally; its output is discarded.
  int Simhost(const std::string& words) {
    std::string cmd = Quote(std::string(WD_BINARY_DIR) + "/bin/simhost") + " --root " + Quote(root) + " " + words +
                      " >/dev/null 2>&1";
    int rc = system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  std::string PortFile() const { return root + "/c/Program Files/KORVANE/Wavedesk/ZMTPort.inf"; }

  sim::CScopedTestMachine machine;
  // Declared after machine, so machine.Root() is ready when this is initialised.
  std::string root = machine.Root() + "/m";
};

TEST_P(ServiceProgram, AnswersItsClientAndStopsInOrder) {
  ASSERT_EQ(Simhost("service start KR740DZMT"), 0);
  DWORD port = CCommandClient::ReadPortFile(PortFile());
  // The server's ports start at 26100.
  ASSERT_GE(port, 26100u);

  CCommandClient client;
  ASSERT_TRUE(client.Connect(port));
  CReceivedFrame reply;
  ASSERT_TRUE(client.Call(3, {}, &reply));
  // The engine opened the seeded adapter at start, so the client first hears of it.
  ASSERT_EQ(client.Pushes().size(), 1u);
  EXPECT_EQ(client.Pushes().front().Word(0), 0x8000u);
  // sizeof counts the terminating NUL, so the pushed block must carry the id with its NUL.
  EXPECT_EQ(client.Pushes().front().blocks.at(1), std::string(kSeededId, sizeof(kSeededId)));
  client.Pushes().clear();
  ASSERT_EQ(reply.Result(), 0u);
  ASSERT_EQ(reply.blocks.size(), 2u);
  // Ten bytes: the nine characters and their NUL.
  EXPECT_EQ(reply.blocks[1], std::string("5.01.1.00", 10));

  ASSERT_TRUE(client.Call(4, {}, &reply));
  ASSERT_EQ(reply.Result(), 0u);
  // Request 4 answers with the current adapter's record copied byte for byte.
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
  // Searches for the id without its opening brace, so the block need only contain it.
  EXPECT_NE(push.blocks.at(1).find(kSeededId + 1), std::string::npos) << push.blocks[1];

  ASSERT_EQ(Simhost("service stop KR740DZMT"), 0);
  EXPECT_TRUE(client.SawEndOfStream());
  ASSERT_EQ(client.Pushes().size(), 1u);  // one removal of the current adapter, then the end
  EXPECT_EQ(client.Pushes().front().Word(0), 0x8004u);
  EXPECT_EQ(client.Pushes().front().blocks.at(1), std::string(kSeededId, sizeof(kSeededId)));
  // The port file still exists after the stop but holds 0.
  EXPECT_EQ(CCommandClient::ReadPortFile(PortFile()), 0u);
  std::ifstream in(PortFile(), std::ios::binary);
  EXPECT_TRUE(in.good());
}

TEST_P(ServiceProgram, OutsideTheServiceManagerEndsAtOnce) {
  // Runs the binary directly, with no service manager to dispatch it.
  std::string cmd = "SIMHOST_ROOT=" + Quote(root) + " " + Quote(std::string(WD_BINARY_DIR) + "/bin/" + GetParam()) +
                    " >/dev/null 2>&1";
  int rc = system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 0);
  std::ifstream in(PortFile(), std::ios::binary);
  EXPECT_FALSE(in.good());  // no server was started
}

INSTANTIATE_TEST_SUITE_P(Builds, ServiceProgram, ::testing::Values("zmt", "kr740dzmt"));

}  // namespace
