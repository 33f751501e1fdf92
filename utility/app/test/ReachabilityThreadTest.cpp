// The reachability thread and the notice threads, on a simulated machine whose adapter is
// joined to a network: when probes count as a success, what a change reports, how a cancel
// or a stop ends a connect nobody answers, and the notice's steps and blink timing. Built a
// second time under ThreadSanitizer by ./test.sh.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <thread>

#include "platform/drivers/test_rig.h"
#include "tests/support/wait.h"
#include "utility/app/InternetNotifyThread.h"
#include "utility/app/ReachabilityThread.h"

using namespace sim;

namespace {

class FakeReachHost : public IReachabilityHost {
 public:
  BOOL IsWizardOpen() override { return wizardOpen.load(); }
  int GetOsKind() override { return osKind.load(); }
  void OnBecameReachable() override { ++changes; }
  std::atomic<BOOL> wizardOpen{FALSE};
  std::atomic<int> osKind{4};
  std::atomic<int> changes{0};
};

class ReachabilityTest : public CDriverRig {
 protected:
  void SetUp() override {
    CDriverRig::SetUp();
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
    ASSERT_EQ(NDIS_STATUS_SUCCESS, SetSsid("Harbour Cafe"));
    Wait(kAssociateDelayMs + 1);
    m_ip = Model().ip;
    ASSERT_FALSE(m_ip.empty());
    // The probes' waits run on real time from here: a connect nobody answers must stay
    // pending until the test cancels it, not time out on a virtual clock.
    SetMachineClock(nullptr);
    m_sockets = WinsockOpenSocketCount();
  }
  void TearDown() override {
    m_thread.reset();
    EXPECT_EQ(m_sockets, WinsockOpenSocketCount());  // every probe socket was closed
    for (SOCKET s : m_listeners) closesocket(s);
    WSACleanup();
  }
  CReachabilityThread& Start() {
    m_thread.reset(new CReachabilityThread(&m_host));
    m_thread->SetIdleWaitMs(INFINITE);
    m_thread->SetIpText(m_ip);
    m_thread->SetCheckEnabled(1);
    EXPECT_TRUE(m_thread->Start());
    return *m_thread;
  }
  // Runs one probe cycle and waits for it to finish.
  void Cycle() {
    LONG before = m_thread->CycleCount();
    m_thread->RequestCheck();
    ASSERT_TRUE(wdtest::WaitUntil([&] { return m_thread->CycleCount() > before; }, 60000, 5));
  }
  void SetInternet(bool on) {
    RadioNetwork n;
    ASSERT_TRUE(RadioFind("Harbour Cafe", &n));
    n.internet = on;
    ASSERT_TRUE(RadioUpdate("Harbour Cafe", n));
  }
  // A loopback listener that answers no connection request: its queue is full.
  USHORT DeafListener() {
    SOCKET l = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(0, bind(l, (sockaddr*)&a, sizeof a));
    EXPECT_EQ(0, listen(l, 1));
    int len = sizeof a;
    getsockname(l, (sockaddr*)&a, &len);
    m_listeners.push_back(l);
    for (int i = 0; i < 3; ++i) {
      SOCKET f = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
      ULONG on = 1;
      ioctlsocket(f, FIONBIO, &on);
      connect(f, (sockaddr*)&a, sizeof a);
      m_listeners.push_back(f);
    }
    m_sockets = WinsockOpenSocketCount();
    return ntohs(a.sin_port);
  }

  FakeReachHost m_host;
  std::unique_ptr<CReachabilityThread> m_thread;
  std::string m_ip;
  size_t m_sockets = 0;
  std::vector<SOCKET> m_listeners;
};

}  // namespace

TEST_F(ReachabilityTest, OnlyTheChangeToReachableIsReported) {
  CReachabilityThread& t = Start();
  Cycle();
  EXPECT_EQ(1, t.IsReachable());
  EXPECT_EQ(1, m_host.changes.load());
  Cycle();  // still reachable: nothing more
  EXPECT_EQ(1, m_host.changes.load());

  SetInternet(false);
  Cycle();
  EXPECT_EQ(0, t.IsReachable());
  SetInternet(true);
  Cycle();
  EXPECT_EQ(2, m_host.changes.load());
  EXPECT_EQ(0, t.CloseFailures());
}

TEST_F(ReachabilityTest, CyclesThatSkipOrFailClearTheFlag) {
  struct Case {
    const char* why;
    std::function<void(CReachabilityThread&)> arrange;
  } cases[] = {
      {"a wizard is open", [&](CReachabilityThread&) { m_host.wizardOpen = TRUE; }},
      {"the check is off", [](CReachabilityThread& t) { t.SetCheckEnabled(0); }},
      {"no address", [](CReachabilityThread& t) { t.SetIpText("0.0.0.0"); }},
      {"an address the adapter does not hold", [](CReachabilityThread& t) { t.SetIpText("192.168.250.250"); }},
      {"no Internet behind the network", [&](CReachabilityThread&) { SetInternet(false); }},
  };
  for (const Case& c : cases) {
    CReachabilityThread& t = Start();
    Cycle();
    ASSERT_EQ(1, t.IsReachable()) << c.why;
    c.arrange(t);
    Cycle();
    EXPECT_EQ(0, t.IsReachable()) << c.why;
    m_host.wizardOpen = FALSE;
    SetInternet(true);
    m_thread.reset();
  }
  // OS kinds without the interface option probe the same way.
  m_host.osKind = 1;
  Start();
  Cycle();
  EXPECT_EQ(1, m_thread->IsReachable());
}

// A cancel (the address went: ResetIpState) and a stop each end a connect nobody answers;
// the probe socket is closed once, by the probe thread.
TEST_F(ReachabilityTest, CancelAndStopEndAConnectNobodyAnswers) {
  USHORT port = DeafListener();
  CReachabilityThread& t = Start();
  t.SetTargets({"127.0.0.1"}, port);
  LONG before = t.CycleCount();
  t.RequestCheck();
  // The probe's socket is open: the cycle is past the point where it forgets older cancels.
  ASSERT_TRUE(wdtest::WaitUntil([&] { return WinsockOpenSocketCount() > m_sockets; }, 60000, 5));
  // The cycle cannot finish on its own: both attempts wait for an answer (21 s each). The
  // pause lets an early end show.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(before, t.CycleCount());
  t.SetIpText("0.0.0.0");
  t.SetReachable(0);
  t.CancelProbe();
  ASSERT_TRUE(wdtest::WaitUntil([&] { return t.CycleCount() > before; }, 60000, 5));
  EXPECT_EQ(0, t.IsReachable());
  EXPECT_EQ(0, m_host.changes.load());
  EXPECT_EQ(m_sockets, WinsockOpenSocketCount());

  t.SetIpText(m_ip);
  before = t.CycleCount();
  t.RequestCheck();
  ASSERT_TRUE(wdtest::WaitUntil([&] { return WinsockOpenSocketCount() > m_sockets; }, 60000, 5))
      << "the probe is under way";
  t.Stop();  // returns once the thread has ended
  EXPECT_EQ(0, t.CloseFailures());
  EXPECT_EQ(0, m_host.changes.load());
}

namespace {

// The UI thread's side of the notice: the test thread takes the posted steps and answers.
class FakeNoticeHost : public INoticeHost {
 public:
  BOOL IsWizardOpen() override { return wizardOpen.load(); }
  BOOL IsNoticeWanted() override { return wanted.load(); }
  BOOL PostNoticeStep(UINT step, UINT sequence) override {
    std::lock_guard<std::mutex> lock(m);
    steps.push_back({step, sequence, MachineClock().NowMs()});
    return TRUE;
  }
  struct Posted {
    UINT step, sequence;
    uint64_t atMs;
  };
  // The next posted step (waits for it); step -1 when none came.
  Posted Next() {
    Posted p{(UINT)-1, 0, 0};
    wdtest::WaitUntil(
        [&] {
          std::lock_guard<std::mutex> lock(m);
          return !steps.empty();
        },
        60000, 5);
    std::lock_guard<std::mutex> lock(m);
    if (!steps.empty()) {
      p = steps.front();
      steps.pop_front();
    }
    return p;
  }
  std::atomic<BOOL> wizardOpen{FALSE}, wanted{TRUE};
  std::mutex m;
  std::deque<Posted> steps;
};

}  // namespace

TEST(InternetNotifierTest, NoticeThenSixBlinksOf800MsEach) {
  CScopedVirtualClock clock;
  HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  for (BOOL wanted : {TRUE, FALSE}) {
    FakeNoticeHost host;
    host.wanted = wanted;
    CInternetNotifier notifier(&host, stop);
    ASSERT_TRUE(notifier.Start());
    FakeNoticeHost::Posted p = host.Next();
    if (wanted) {
      ASSERT_EQ(NOTICE_STEP_RUN_NOTICE, p.step);
      EXPECT_TRUE(notifier.IsNoticeOpen());
      // A second change while the notice is open opens no second one.
      ASSERT_TRUE(notifier.Start());
      EXPECT_EQ(NOTICE_STEP_BLINK_BEGIN, host.Next().step);  // the second thread's; left unanswered
      notifier.Answer(p.sequence, TRUE);
      p = host.Next();
    }
    ASSERT_EQ(NOTICE_STEP_BLINK_BEGIN, p.step);
    EXPECT_FALSE(notifier.IsNoticeOpen());
    notifier.Answer(p.sequence, TRUE);
    std::vector<UINT> order;
    std::vector<uint64_t> at;
    for (int i = 0; i < 13; ++i) {
      FakeNoticeHost::Posted s = host.Next();
      order.push_back(s.step);
      at.push_back(s.atMs);
    }
    std::vector<UINT> expected;
    for (int i = 0; i < 6; ++i) expected.insert(expected.end(), {NOTICE_STEP_SKIN_ON, NOTICE_STEP_SKIN_OFF});
    expected.push_back(NOTICE_STEP_BLINK_END);
    EXPECT_EQ(expected, order);
    for (size_t i = 1; i < at.size(); ++i) EXPECT_EQ(800u, at[i] - at[i - 1]) << i;
    if (wanted) {
      // The second thread still waits for its answer: the stop ends it.
      SetEvent(stop);
      notifier.JoinAll();
      ResetEvent(stop);
    }
  }
  CloseHandle(stop);
}

TEST(InternetNotifierTest, NothingWhileAWizardIsOpenNoBlinkForAHiddenLabelAndAStopEndsAll) {
  CScopedVirtualClock clock;
  HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  FakeNoticeHost host;
  CInternetNotifier notifier(&host, stop);
  host.wizardOpen = TRUE;
  ASSERT_TRUE(notifier.Start());
  notifier.JoinAll();
  EXPECT_TRUE(host.steps.empty());

  host.wizardOpen = FALSE;
  host.wanted = FALSE;
  ASSERT_TRUE(notifier.Start());
  FakeNoticeHost::Posted p = host.Next();
  ASSERT_EQ(NOTICE_STEP_BLINK_BEGIN, p.step);
  notifier.Answer(p.sequence, FALSE);  // the label is not visible: no blinking
  notifier.JoinAll();
  EXPECT_TRUE(host.steps.empty());

  // A stop during an open notice and during the blinks ends both threads.
  host.wanted = TRUE;
  ASSERT_TRUE(notifier.Start());
  ASSERT_EQ(NOTICE_STEP_RUN_NOTICE, host.Next().step);
  SetEvent(stop);
  notifier.JoinAll();
  EXPECT_FALSE(notifier.IsNoticeOpen());
  CloseHandle(stop);
}
