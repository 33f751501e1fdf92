// The process bus: how one process on the simulated machine tells all the others something
// (a device arrived, the machine is suspending, a broadcast window message).
//
// Every process that subscribes owns one Unix datagram socket, <root>/run/bus/<pid>.sock, and
// a receiver thread that hands each message to the handlers subscribed to its topic. A
// publish sends one datagram to every socket in that folder, this process's own included, so
// a receiver sees one publisher's messages in the order they were published. The folder is
// 0700 and every message carries its sender's kernel-checked credentials: a receiver drops
// whatever another user sent.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace sim {

struct BusMessage {
  std::string topic;
  std::vector<unsigned char> data;
  pid_t senderPid = 0;
  uid_t senderUid = 0;
};

// Runs on the bus's receiver thread, one message at a time; keep it short and do not
// publish-and-wait from inside it.
using BusHandler = std::function<void(const BusMessage&)>;

// Largest payload a message carries.
constexpr size_t kBusMaxData = 60 * 1024;

// Subscribes to a topic (exact match). Opens this process's bus socket on first use.
// Returns a subscription id (> 0), or 0 when the socket could not be opened.
int BusSubscribe(const std::string& topic, BusHandler handler);
// Once it returns the handler is not running and will not run again, so what it uses
// may be freed (called from a handler, the other handlers of that message still run).
void BusUnsubscribe(int subscription);

// Sends to every subscribed process on the machine. Dead peers are skipped and their stale
// sockets removed; a peer whose queue stays full past the send timeout is skipped.
// Returns the number of processes the message reached, or -1 (bad arguments, no run folder).
int BusPublish(const std::string& topic, const void* data, size_t len);

// Closes this process's socket and stops the receiver (tests that switch machines; the bus
// reopens on the next subscribe). Subscriptions are kept.
void BusClose();

// Where the bus sockets live for the current machine root (created 0700).
std::string BusDir();

}  // namespace sim
