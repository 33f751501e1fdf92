// The service-process side: StartServiceCtrlDispatcherA, the control handler and
// SetServiceStatus (see winsvc.h).
//
// The dispatcher's thread owns the handler: every control (from ControlService over the
// bus, a device event queued by the notifications, SIGTERM) is put on one queue and run
// there in arrival order, as Windows runs the handler on the dispatcher's thread. A signal
// handler may only write to a pipe, so the queue's wake-up is a pipe too.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/base/lasterror.h"
#include "platform/base/text.h"
#include "platform/bus/bus.h"
#include "platform/machine/machine.h"
#include "platform/services/service_internal.h"

namespace {

// Runs the service process's half of the control protocol. StartServiceCtrlDispatcherA checks this
// launch against the row the manager stored, subscribes to control messages on the bus, starts
// ServiceMain on a detached thread, and then loops on the wake pipe, draining one queue into
// whichever handler RegisterServiceCtrlHandler(Ex)A stored. Controls reach the queue from the bus
// callback through Enqueue, from ServiceQueueControl for device events, and from the pipe byte 'T'
// for SIGTERM, always under the Dispatcher mutex. SetServiceStatus writes each reported state into
// the machine database. Reporting SERVICE_STOPPED sets the stopped flag, which ends the loop and
// returns from the dispatcher.
struct Item {
  DWORD control = 0;
  DWORD eventType = 0;
  std::vector<BYTE> data;
  bool reply = false;  // answer the ControlService caller
  // replyPid and requestId are copied from the control message's fourth and fifth fields and
  // echoed back by Reply, so the waiting caller can match the answer to its request.
  std::string replyPid;
  std::string requestId;
};

// State shared by the dispatcher loop, the bus callback, ServiceMain's threads and
// SetServiceStatus; every field is read and written with mutex held.
struct Dispatcher {
  std::mutex mutex;
  // True from a successful connection in StartServiceCtrlDispatcherA until it returns; a second
  // dispatcher call while set fails with ERROR_SERVICE_ALREADY_RUNNING, and registration, status
  // and queueing all require it.
  bool active = false;
  // Set by SetServiceStatus on SERVICE_STOPPED; from then on RunQueue returns false and
  // ServiceQueueControl refuses new items.
  bool stopped = false;
  std::string name;
  // The launch token from the row; bus controls must carry it, and SetServiceStatus only writes a
  // row that still holds it.
  std::string token;
  std::deque<Item> queue;
  LPHANDLER_FUNCTION_EX handlerEx = nullptr;
  LPHANDLER_FUNCTION handler = nullptr;
  LPVOID context = nullptr;
  // The value last returned by Register; SetServiceStatus and ServiceQueueControl accept only this
  // exact handle.
  SERVICE_STATUS_HANDLE handle = nullptr;
  // Each registration takes the next value, so a handle from an earlier registration in this
  // process no longer matches handle.
  uintptr_t nextHandle = 0x5C0;
};

Dispatcher& ServiceDispatcher() {
  // Heap-allocated and never deleted, so no destructor runs at process exit while other threads
  // may still reach it.
  static auto* d = new Dispatcher;
  return *d;
}

// Write end of the wake pipe, or -1 when no dispatcher is running.
volatile int g_wakeWrite = -1;  // read by the signal handler

// The byte's value matters only for 'T', which the loop turns into a stop control; 'Q' and 'S'
// only wake poll. The pipe is nonblocking, and the write's result is ignored.
void Wake(char c) {
  int fd = g_wakeWrite;
  if (fd >= 0) {
    ssize_t n = write(fd, &c, 1);
    (void)n;
  }
}

// A signal handler cannot take the mutex, so it only writes to the pipe and the loop queues the
// SERVICE_CONTROL_STOP itself.
void OnSigterm(int) { Wake('T'); }

BOOL Fail(DWORD err) {
  SetLastError(err);
  return FALSE;
}

// Only bus controls have reply set, so device events and SIGTERM stops are never answered; the
// payload is caller pid, request id and result in decimal.
void Reply(const Item& item, DWORD result) {
  if (!item.reply) return;
  std::string payload = sim::svc::Join({item.replyPid, item.requestId, std::to_string(result)});
  sim::BusPublish(sim::svc::kReplyTopic, payload.data(), payload.size());
}

// Runs what is queued; false once the service has reported SERVICE_STOPPED.
bool RunQueue() {
  Dispatcher& d = ServiceDispatcher();
  for (;;) {
    Item item;
    LPHANDLER_FUNCTION_EX ex;
    LPHANDLER_FUNCTION plain;
    LPVOID context;
    {
      std::lock_guard<std::mutex> lock(d.mutex);
      if (d.stopped) return false;
      if (d.queue.empty()) return true;
      ex = d.handlerEx;
      plain = d.handler;
      context = d.context;
      if (!ex && !plain) return true;  // ServiceMain has not registered yet: keep them
      item = std::move(d.queue.front());
      d.queue.pop_front();
    }
    // With a plain handler the result stays NO_ERROR, and a device event is popped without any
    // call, since LPHANDLER_FUNCTION takes no event type or data; empty data is passed to the Ex
    // handler as nullptr.
    DWORD result = NO_ERROR;
    if (ex)
      result = ex(item.control, item.eventType, item.data.empty() ? nullptr : item.data.data(), context);
    else if (item.control != SERVICE_CONTROL_DEVICEEVENT)
      plain(item.control);
    Reply(item, result);
  }
}

// Used by the bus callback; it does not check stopped, so an item queued after the stop is never
// run and is cleared when the dispatcher returns.
void Enqueue(Item item) {
  {
    std::lock_guard<std::mutex> lock(ServiceDispatcher().mutex);
    ServiceDispatcher().queue.push_back(std::move(item));
  }
  Wake('Q');
}

}  // namespace

// Blocks the calling thread until the service reports SERVICE_STOPPED, then returns TRUE; the name
// and token come from the environment LaunchProgram gives the child.
BOOL StartServiceCtrlDispatcherA(const SERVICE_TABLE_ENTRYA* table) {
  if (!table || !table[0].lpServiceName || !table[0].lpServiceProc) return Fail(ERROR_INVALID_PARAMETER);
  const char* envName = getenv(sim::kServiceNameEnv);
  const char* envToken = getenv(sim::kServiceTokenEnv);
  if (!envName || !envToken || !*envToken) return Fail(ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);

  // The launch must be the one the manager recorded: a copy started by hand with the
  // variables set, or one whose start timed out, is not connected.
  sim::svc::Row row;
  {
    sim::CMachineTxn txn;
    // Under one transaction the row must still hold this token and be START_PENDING; this pid and
    // its start time are then stored, which is what SendControl compares while it waits.
    if (!txn.Ok() || !sim::svc::LoadSettled(envName, &row) || row.token != envToken ||
        row.status.dwCurrentState != SERVICE_START_PENDING)
      return Fail(ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
    row.pid = getpid();
    row.pidStart = sim::svc::ProcessStartTime(getpid());
    if (!sim::svc::Store(row) || !txn.Commit()) return Fail(ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
  }
  // A process of one service runs the entry of that name, or its only entry.
  const SERVICE_TABLE_ENTRYA* entry = &table[0];
  // The table ends at an entry with a null lpServiceName; the last case-insensitive match wins.
  for (const SERVICE_TABLE_ENTRYA* e = table; e->lpServiceName; ++e)
    if (AnsiEqualNoCase(e->lpServiceName, row.name)) entry = e;

  Dispatcher& d = ServiceDispatcher();
  int wake[2];
  {
    std::lock_guard<std::mutex> lock(d.mutex);
    if (d.active) return Fail(ERROR_SERVICE_ALREADY_RUNNING);
    // Created under the lock before active is set, so a failure leaves the dispatcher inactive.
    // Nonblocking, so the drain loop's read stops once the pipe is empty instead of blocking.
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    d.active = true;
    d.stopped = false;
    d.name = row.name;
    d.token = row.token;
    // Clears what an earlier dispatcher run in this process may have left.
    d.queue.clear();
    d.handlerEx = nullptr;
    d.handler = nullptr;
    d.handle = nullptr;
    g_wakeWrite = wake[1];
  }
  struct sigaction sa = {}, old = {};
  sa.sa_handler = OnSigterm;
  sigemptyset(&sa.sa_mask);
  // The previous SIGTERM action is kept and restored on return.
  sigaction(SIGTERM, &sa, &old);

  std::string name = row.name, token = row.token;
  // Messages are accepted only if their first field matches this service's name (case-insensitive)
  // and their second matches its token. Example: fields ("svcA", token, "1", "4242", "7") queue
  // control 1, SERVICE_CONTROL_STOP, answered to pid 4242 as request 7.
  int sub = sim::BusSubscribe(sim::svc::kControlTopic, [name, token](const sim::BusMessage& m) {
    std::vector<std::string> f = sim::svc::Split(m.data);
    if (f.size() < 5 || !AnsiEqualNoCase(f[0], name) || f[1] != token) return;
    Item item;
    item.control = static_cast<DWORD>(strtoul(f[2].c_str(), nullptr, 10));
    item.reply = true;
    item.replyPid = f[3];
    item.requestId = f[4];
    Enqueue(std::move(item));
  });
  // The manager's OnConnected matches this message by token and releases LaunchProgram's wait.
  std::string hello = sim::svc::Join({row.name, row.token});
  sim::BusPublish(sim::svc::kConnectedTopic, hello.data(), hello.size());

  // ServiceMain gets the service name and the start arguments, on a thread of its own.
  auto args = std::make_shared<std::vector<std::string>>();
  args->push_back(row.name);
  for (const std::string& a : row.startArgs) args->push_back(a);
  LPSERVICE_MAIN_FUNCTIONA main = entry->lpServiceProc;
  std::thread([main, args] {
    std::vector<LPSTR> argv;
    for (std::string& a : *args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    main(static_cast<DWORD>(args->size()), argv.data());
  }).detach();

  // Each pass waits on the pipe, drains every byte, queues a stop for each 'T', then runs the
  // queue. A poll interrupted by SIGTERM returns EINTR and counts as a wake-up; any other poll
  // error, or RunQueue returning false, leaves the loop.
  for (;;) {
    pollfd p = {wake[0], POLLIN, 0};
    if (poll(&p, 1, -1) < 0 && errno != EINTR) break;
    char buf[64];
    ssize_t n;
    while ((n = read(wake[0], buf, sizeof(buf))) > 0)
      for (ssize_t i = 0; i < n; ++i)
        if (buf[i] == 'T') {
          Item stop;
          stop.control = SERVICE_CONTROL_STOP;
          std::lock_guard<std::mutex> lock(d.mutex);
          d.queue.push_back(stop);
        }
    if (!RunQueue()) break;
  }

  // The subscription is dropped before the state is reset, so the callback cannot push into the
  // queue after it is cleared.
  sim::BusUnsubscribe(sub);
  sigaction(SIGTERM, &old, nullptr);
  {
    std::lock_guard<std::mutex> lock(d.mutex);
    // Reset before the pipe is closed, so a later Wake finds -1 and writes nothing.
    g_wakeWrite = -1;
    d.active = false;
    d.handlerEx = nullptr;
    d.handler = nullptr;
    d.handle = nullptr;
    d.queue.clear();
  }
  close(wake[0]);
  close(wake[1]);
  return TRUE;
}

namespace {
// Stores the handler and returns a new handle. It fails with ERROR_SERVICE_NOT_IN_EXE outside a
// running dispatcher and with ERROR_SERVICE_DOES_NOT_EXIST for any name other than the dispatched
// service. Registering again replaces the handler and makes the previous handle stale.
SERVICE_STATUS_HANDLE Register(LPCSTR name, LPHANDLER_FUNCTION_EX ex, LPHANDLER_FUNCTION plain, LPVOID context) {
  Dispatcher& d = ServiceDispatcher();
  SERVICE_STATUS_HANDLE h;
  {
    std::lock_guard<std::mutex> lock(d.mutex);
    if (!d.active) {
      SetLastError(ERROR_SERVICE_NOT_IN_EXE);
      return nullptr;
    }
    if (!name || !AnsiEqualNoCase(name, d.name)) {
      SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
      return nullptr;
    }
    if (!ex && !plain) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    d.handlerEx = ex;
    d.handler = plain;
    d.context = context;
    d.handle = reinterpret_cast<SERVICE_STATUS_HANDLE>(d.nextHandle++);
    h = d.handle;
  }
  Wake('Q');  // controls that came before the handler
  return h;
}
}  // namespace

SERVICE_STATUS_HANDLE RegisterServiceCtrlHandlerExA(LPCSTR name, LPHANDLER_FUNCTION_EX handler, LPVOID context) {
  return Register(name, handler, nullptr, context);
}

// A plain handler gets no context, and device events are not passed to it (see RunQueue).
SERVICE_STATUS_HANDLE RegisterServiceCtrlHandlerA(LPCSTR name, LPHANDLER_FUNCTION handler) {
  return Register(name, nullptr, handler, nullptr);
}

// The handle must be the current registration; the status is then written into the row in one
// transaction, and a row whose token no longer matches this launch fails with
// ERROR_INVALID_HANDLE.
BOOL SetServiceStatus(SERVICE_STATUS_HANDLE handle, LPSERVICE_STATUS status) {
  Dispatcher& d = ServiceDispatcher();
  std::string name, token;
  {
    std::lock_guard<std::mutex> lock(d.mutex);
    if (!d.active || !handle || handle != d.handle) return Fail(ERROR_INVALID_HANDLE);
    name = d.name;
    token = d.token;
  }
  // Only SERVICE_STOPPED through SERVICE_PAUSED, the seven states of winsvc.h, are accepted.
  if (!status || status->dwCurrentState < SERVICE_STOPPED || status->dwCurrentState > SERVICE_PAUSED)
    return Fail(ERROR_INVALID_DATA);
  {
    sim::CMachineTxn txn;
    sim::svc::Row row;
    if (!txn.Ok() || !sim::svc::LoadSettled(name, &row) || row.token != token) return Fail(ERROR_INVALID_HANDLE);
    row.status = *status;
    // Stopping clears pid and token, so later bus controls and status calls from this launch no
    // longer match the row.
    if (status->dwCurrentState == SERVICE_STOPPED) {
      row.pid = 0;
      row.token.clear();
      row.status.dwControlsAccepted = 0;
    }
    sim::svc::LogStatus(name, *status);
    if (!sim::svc::Store(row) || !txn.Commit()) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  sim::svc::AnnounceStatus(name);
  // The flag is set only after the row is stored; the 'S' byte wakes the loop, whose RunQueue then
  // returns false and ends StartServiceCtrlDispatcherA.
  if (status->dwCurrentState == SERVICE_STOPPED) {
    {
      std::lock_guard<std::mutex> lock(d.mutex);
      d.stopped = true;
    }
    Wake('S');
  }
  return TRUE;
}

// Returns false when the handle is not the current registration or the service has stopped. The
// event data is copied into the item before the lock is taken, so the caller's buffer need not
// outlive the call.
bool sim::ServiceQueueControl(SERVICE_STATUS_HANDLE handle, DWORD control, DWORD eventType, const void* data,
                              size_t length) {
  Item item;
  item.control = control;
  item.eventType = eventType;
  if (data && length) item.data.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + length);
  {
    std::lock_guard<std::mutex> lock(ServiceDispatcher().mutex);
    if (!ServiceDispatcher().active || !handle || handle != ServiceDispatcher().handle || ServiceDispatcher().stopped)
      return false;
    ServiceDispatcher().queue.push_back(std::move(item));
  }
  Wake('Q');
  return true;
}

bool sim::ServiceIsOwnStatusHandle(SERVICE_STATUS_HANDLE handle) {
  std::lock_guard<std::mutex> lock(ServiceDispatcher().mutex);
  return ServiceDispatcher().active && handle && handle == ServiceDispatcher().handle;
}
