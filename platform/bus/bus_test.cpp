// The bus between processes: delivery with the sender's identity, order, and stale peers.
#include "platform/bus/bus.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

#include "platform/machine/machine.h"

extern char** environ;

namespace {

// Collects messages from the receiver thread for the test thread to wait on.
struct Inbox {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<sim::BusMessage> messages;

  sim::BusHandler Handler() {
    return [this](const sim::BusMessage& m) {
      std::lock_guard<std::mutex> lock(mutex);
      messages.push_back(m);
      cv.notify_all();
    };
  }
  bool WaitFor(size_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(20), [&] { return messages.size() >= count; });
  }
  std::string Text(size_t i) {
    std::lock_guard<std::mutex> lock(mutex);
    return std::string(messages[i].data.begin(), messages[i].data.end());
  }
};

class BusTest : public ::testing::Test {
 protected:
  ~BusTest() override { sim::BusClose(); }
  sim::CScopedTestMachine machine;
};

TEST_F(BusTest, DeliversByTopicWithSenderIdentity) {
  Inbox device, power;
  int a = sim::BusSubscribe("device", device.Handler());
  int b = sim::BusSubscribe("power", power.Handler());
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_EQ(sim::BusPublish("device", "arrival", 7), 1);
  EXPECT_EQ(sim::BusPublish("power", "", 0), 1);
  ASSERT_TRUE(device.WaitFor(1));
  ASSERT_TRUE(power.WaitFor(1));
  EXPECT_EQ(device.Text(0), "arrival");
  EXPECT_EQ(device.messages[0].senderPid, getpid());
  EXPECT_EQ(device.messages[0].senderUid, geteuid());
  EXPECT_TRUE(power.messages[0].data.empty());

  sim::BusUnsubscribe(a);
  sim::BusPublish("device", "second", 6);
  sim::BusPublish("power", "x", 1);
  ASSERT_TRUE(power.WaitFor(2));  // the bus delivers in order: "device" came before
  EXPECT_EQ(device.messages.size(), 1u);
}

TEST_F(BusTest, RefusesOversizedMessages) {
  std::vector<char> big(sim::kBusMaxData + 1);
  EXPECT_EQ(sim::BusPublish("t", big.data(), big.size()), -1);
  EXPECT_EQ(sim::BusPublish("t", nullptr, 3), -1);
}

TEST_F(BusTest, AnotherProcessReceivesInPublishOrder) {
  Inbox ready, pong;
  sim::BusSubscribe("ready", ready.Handler());
  sim::BusSubscribe("pong", pong.Handler());
  // A real second program: threads do not survive a fork, so the other side must exec.
  std::string helper = BUS_ECHO_HELPER;
  char* argv[] = {&helper[0], nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, helper.c_str(), nullptr, nullptr, argv, environ), 0);
  ASSERT_TRUE(ready.WaitFor(1));
  EXPECT_EQ(ready.messages[0].senderPid, child);
  for (const char* text : {"removal", "arrival", "quit"}) sim::BusPublish("ping", text, strlen(text));
  ASSERT_TRUE(pong.WaitFor(3));
  EXPECT_EQ(pong.Text(0), "removal");
  EXPECT_EQ(pong.Text(1), "arrival");
  EXPECT_EQ(pong.Text(2), "quit");
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(BusTest, RemovesSocketsNobodyListensOn) {
  std::string stale = sim::BusDir() + "/999999.sock";
  int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un addr = {};
  addr.sun_family = AF_UNIX;
  strncpy(addr.sun_path, stale.c_str(), sizeof(addr.sun_path) - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  close(fd);  // the file stays, as after a crash
  ASSERT_EQ(access(stale.c_str(), F_OK), 0);

  Inbox inbox;
  sim::BusSubscribe("t", inbox.Handler());
  EXPECT_EQ(sim::BusPublish("t", "x", 1), 1);
  EXPECT_NE(access(stale.c_str(), F_OK), 0);
  EXPECT_TRUE(inbox.WaitFor(1));
}

}  // namespace
