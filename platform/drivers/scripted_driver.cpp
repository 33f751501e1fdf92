// The scripted OID driver: replies, handlers and the request log (see scripted_driver.h).
#include "platform/drivers/scripted_driver.h"

namespace sim {

namespace {
// Maps a direction to the second half of a script key: Query 0, Set 1, Any 2, the same ints
// m_scripts documents.
int DirKey(OidDir dir) { return dir == OidDir::Query ? 0 : dir == OidDir::Set ? 1 : 2; }
}  // namespace

// The queued one-shot replies are dropped too, so this reply answers the very next request. A
// handler already installed for the same key is kept and still answers first.
void CScriptedOidDriver::Reply(NDIS_OID oid, const OidReply& reply, OidDir dir) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  Script& s = m_scripts[{oid, DirKey(dir)}];
  s.once.clear();
  s.hasStanding = true;
  s.standing = reply;
}

// One-shot replies queue in call order and are used front first. Once the queue is empty, the
// standing reply answers, if there is one.
void CScriptedOidDriver::ReplyOnce(NDIS_OID oid, const OidReply& reply, OidDir dir) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_scripts[{oid, DirKey(dir)}].once.push_back(reply);
}

// An empty handler leaves the entry present but unable to answer, so Find passes over it unless
// replies are scripted for the same key.
void CScriptedOidDriver::Handle(NDIS_OID oid, OidHandler handler, OidDir dir) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_scripts[{oid, DirKey(dir)}].handler = std::move(handler);
}

// All three direction keys and the echoed bytes go, so later requests of the OID get the defaults.
// The log keeps its entries.
void CScriptedOidDriver::Forget(NDIS_OID oid) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  for (int k = 0; k < 3; ++k) m_scripts.erase({oid, k});
  m_echo.erase(oid);
}

void CScriptedOidDriver::SetEcho(bool on) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_echoOn = on;
}

// The copy is taken under the lock, so a caller can read it while other threads keep issuing
// requests.
std::vector<OidLogEntry> CScriptedOidDriver::Log() const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_log;
}

std::vector<OidLogEntry> CScriptedOidDriver::LogFor(NDIS_OID oid) const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  std::vector<OidLogEntry> out;
  for (const auto& e : m_log)
    if (e.oid == oid) out.push_back(e);
  return out;
}

std::vector<NDIS_OID> CScriptedOidDriver::Oids() const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  std::vector<NDIS_OID> out;
  for (const auto& e : m_log) out.push_back(e.oid);
  return out;
}

// With Any, every entry of the OID counts. Otherwise an entry counts when its set flag equals
// whether dir is Set, so Query counts queries only.
size_t CScriptedOidDriver::Count(NDIS_OID oid, OidDir dir) const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  size_t n = 0;
  for (const auto& e : m_log)
    if (e.oid == oid && (dir == OidDir::Any || (dir == OidDir::Set) == e.set)) ++n;
  return n;
}

void CScriptedOidDriver::ClearLog() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_log.clear();
}

// Runs with m_mutex held. The exact-direction entry wins only if it can answer (handler, queued
// reply or standing reply). Otherwise the Any entry is returned whether or not it can answer, or
// null when there is none.
CScriptedOidDriver::Script* CScriptedOidDriver::Find(NDIS_OID oid, bool set) {
  auto exact = m_scripts.find({oid, set ? 1 : 0});
  if (exact != m_scripts.end() && (exact->second.handler || !exact->second.once.empty() || exact->second.hasStanding))
    return &exact->second;
  auto any = m_scripts.find({oid, 2});
  if (any != m_scripts.end()) return &any->second;
  return nullptr;
}

// Order for each request: handler, then a queued reply, then the standing reply, then the
// defaults. With echo on, an unscripted query answers the last bytes set for the OID.
NDIS_STATUS CScriptedOidDriver::Answer(bool set, NDIS_OID oid, BYTE* buffer, ULONG length, ULONG* done, ULONG* needed) {
  Script* s = Find(oid, set);
  if (s && s->handler) {
    OidCall call{oid, set, buffer, length, done, needed};
    // The handler is copied so it stays alive if the call replaces or erases this Script. The
    // recursive mutex lets it call Reply or Forget on the same thread.
    OidHandler handler = s->handler;  // the handler may rescript this OID
    return handler(call);
  }
  OidReply reply;
  if (s && !s->once.empty()) {
    reply = s->once.front();
    s->once.erase(s->once.begin());
  } else if (s && s->hasStanding) {
    reply = s->standing;
  } else if (set) {
    // For an unscripted set, the bytes are echoed and done becomes the whole buffer only when the
    // default set status is success.
    if (m_echoOn && m_defaultSet == NDIS_STATUS_SUCCESS) m_echo[oid].assign(buffer, buffer + length);
    if (m_defaultSet == NDIS_STATUS_SUCCESS) *done = length;
    return m_defaultSet;
  } else if (m_echoOn && m_echo.count(oid)) {
    reply.data = m_echo[oid];
  } else {
    return m_defaultQuery;
  }

  // A scripted failure reports its bytesNeeded and leaves done at zero.
  if (reply.status != NDIS_STATUS_SUCCESS) {
    *needed = reply.bytesNeeded;
    return reply.status;
  }
  if (set) {
    // A scripted successful set still feeds the echo, so a later unscripted query answers these
    // bytes.
    if (m_echoOn) m_echo[oid].assign(buffer, buffer + length);
    *done = reply.bytesDone >= 0 ? (ULONG)reply.bytesDone : length;
    return NDIS_STATUS_SUCCESS;
  }
  // Example: 8 data bytes against a 4-byte buffer. Without truncate the answer is BUFFER_TOO_SHORT
  // with needed 8; with truncate, 4 bytes are copied and done is 4.
  size_t n = reply.data.size();
  if (n > length) {
    if (!reply.truncate) {
      *needed = (ULONG)n;
      return NDIS_STATUS_BUFFER_TOO_SHORT;
    }
    n = length;
  }
  if (n) memcpy(buffer, reply.data.data(), n);
  ULONG reported = reply.bytesDone >= 0 ? (ULONG)reply.bytesDone : (ULONG)n;
  // A scripted count may claim more than was copied (a driver's own bug), never more than
  // the buffer holds: the transports trust this number.
  *done = reported > length ? length : reported;
  return NDIS_STATUS_SUCCESS;
}

NDIS_STATUS CScriptedOidDriver::QueryOid(NDIS_OID oid, void* buffer, ULONG length, ULONG* bytesWritten,
                                         ULONG* bytesNeeded) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  ULONG done = 0, needed = 0;
  OidLogEntry entry;
  entry.oid = oid;
  entry.set = false;
  entry.length = length;
  // The buffer is recorded before answering, so the log shows what the caller sent. The entry is
  // appended only after Answer, so a handler reading Log sees earlier requests only.
  if (buffer && length) entry.bytes.assign((BYTE*)buffer, (BYTE*)buffer + length);
  // A null buffer is answered as length zero, so a non-empty reply is refused or truncated to
  // nothing, while the log keeps the caller's length.
  NDIS_STATUS status = Answer(false, oid, (BYTE*)buffer, buffer ? length : 0, &done, &needed);
  entry.status = status;
  entry.bytesDone = done;
  m_log.push_back(std::move(entry));
  if (bytesWritten) *bytesWritten = done;
  if (bytesNeeded) *bytesNeeded = needed;
  return status;
}

NDIS_STATUS CScriptedOidDriver::SetOid(NDIS_OID oid, const void* buffer, ULONG length, ULONG* bytesRead,
                                       ULONG* bytesNeeded) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  ULONG done = 0, needed = 0;
  OidLogEntry entry;
  entry.oid = oid;
  entry.set = true;
  entry.length = length;
  if (buffer && length) entry.bytes.assign((const BYTE*)buffer, (const BYTE*)buffer + length);
  // copy.size() is zero for a null buffer, whatever length says.
  std::vector<BYTE> copy = entry.bytes;  // a set's buffer is the caller's: handlers get a copy
  NDIS_STATUS status = Answer(true, oid, copy.data(), (ULONG)copy.size(), &done, &needed);
  entry.status = status;
  entry.bytesDone = done;
  m_log.push_back(std::move(entry));
  if (bytesRead) *bytesRead = done;
  if (bytesNeeded) *bytesNeeded = needed;
  return status;
}

}  // namespace sim
