// The other process of the bus test: echoes every "ping" back as "pong" after saying
// "ready", and ends at "quit" (exit 0) or after 20 s without it (exit 3).
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/bus/bus.h"

int main() {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  sim::BusSubscribe("ping", [&](const sim::BusMessage& msg) {
    sim::BusPublish("pong", msg.data.data(), msg.data.size());
    std::lock_guard<std::mutex> lock(m);
    if (std::string(msg.data.begin(), msg.data.end()) == "quit") done = true;
    cv.notify_all();
  });
  sim::BusPublish("ready", "", 0);
  std::unique_lock<std::mutex> lock(m);
  bool ok = cv.wait_for(lock, std::chrono::seconds(20), [&] { return done; });
  return ok ? 0 : 3;
}
