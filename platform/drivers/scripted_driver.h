// The scripted OID driver: the transport fake every library unit test stands on.
//
// It records every request in order (OID, query or set, the exact bytes the caller's buffer
// held when the request arrived, and the buffer length) and answers from a script: per OID
// and direction a queue of replies, the last of which stays in force; a handler function for
// the cases a fixed reply cannot express; failures with an NDIS status and bytes needed.
// Unscripted queries answer NDIS_STATUS_NOT_SUPPORTED and unscripted sets succeed, unless the
// defaults are changed. With echo on, a query of an OID that was set answers the set bytes.
//
// Install it for a connection id with sim::CScopedTestDriver (driver.h); every transport then
// reaches it. It never writes past the caller's buffer: a reply longer than the buffer is
// refused with NDIS_STATUS_BUFFER_TOO_SHORT and bytes needed, unless the reply says truncate.
#pragma once
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "platform/drivers/driver.h"

namespace sim {

enum class OidDir { Query, Set, Any };

struct OidLogEntry {
  NDIS_OID oid = 0;
  bool set = false;
  ULONG length = 0;         // the caller's buffer length
  std::vector<BYTE> bytes;  // the caller's buffer as it arrived (length bytes)
  NDIS_STATUS status = 0;   // what the fake answered
  ULONG bytesDone = 0;      // written (query) or read (set)
};

struct OidReply {
  NDIS_STATUS status = NDIS_STATUS_SUCCESS;
  std::vector<BYTE> data;  // a query's answer, copied into the caller's buffer
  ULONG bytesNeeded = 0;   // reported with a failure
  LONG bytesDone = -1;     // -1: data.size() for a query, the buffer length for a set
  bool truncate = false;   // copy what fits into a short buffer instead of refusing it

  static OidReply Bytes(std::vector<BYTE> bytes) {
    OidReply r;
    r.data = std::move(bytes);
    return r;
  }
  static OidReply Dword(DWORD value) {
    OidReply r;
    r.data.resize(4);
    memcpy(r.data.data(), &value, 4);
    return r;
  }
  static OidReply Qword(ULONGLONG value) {
    OidReply r;
    r.data.resize(8);
    memcpy(r.data.data(), &value, 8);
    return r;
  }
  template <class T>
  static OidReply Record(const T& record, size_t size = sizeof(T)) {
    OidReply r;
    r.data.resize(size);
    memcpy(r.data.data(), &record, size < sizeof(T) ? size : sizeof(T));
    return r;
  }
  static OidReply Failure(NDIS_STATUS status, ULONG needed = 0) {
    OidReply r;
    r.status = status;
    r.bytesNeeded = needed;
    return r;
  }
};

// A handler sees the caller's buffer (writable for a query) and fills the counts.
struct OidCall {
  NDIS_OID oid;
  bool set;
  BYTE* buffer;  // length bytes; for a set, a copy the handler may read
  ULONG length;
  ULONG* bytesDone;
  ULONG* bytesNeeded;
};
using OidHandler = std::function<NDIS_STATUS(OidCall& call)>;

class CScriptedOidDriver : public IOidDriver {
 public:
  // Replaces the script of (oid, dir) with one reply that stays in force.
  void Reply(NDIS_OID oid, const OidReply& reply, OidDir dir = OidDir::Query);
  // Appends a reply used once, before the standing one.
  void ReplyOnce(NDIS_OID oid, const OidReply& reply, OidDir dir = OidDir::Query);
  void Fail(NDIS_OID oid, NDIS_STATUS status, OidDir dir = OidDir::Any, ULONG needed = 0) {
    Reply(oid, OidReply::Failure(status, needed), dir);
  }
  // A handler takes precedence over replies for its (oid, dir).
  void Handle(NDIS_OID oid, OidHandler handler, OidDir dir = OidDir::Any);
  // Removes every reply and handler of the OID.
  void Forget(NDIS_OID oid);
  void SetEcho(bool on);

  std::vector<OidLogEntry> Log() const;
  std::vector<OidLogEntry> LogFor(NDIS_OID oid) const;
  // Only the OIDs, in order (handy for comparing sequences).
  std::vector<NDIS_OID> Oids() const;
  size_t Count(NDIS_OID oid, OidDir dir = OidDir::Any) const;
  void ClearLog();

  NDIS_STATUS QueryOid(NDIS_OID oid, void* buffer, ULONG length, ULONG* bytesWritten, ULONG* bytesNeeded) override;
  NDIS_STATUS SetOid(NDIS_OID oid, const void* buffer, ULONG length, ULONG* bytesRead, ULONG* bytesNeeded) override;

 private:
  struct Script {
    std::vector<OidReply> once;
    bool hasStanding = false;
    OidReply standing;
    OidHandler handler;
  };
  NDIS_STATUS Answer(bool set, NDIS_OID oid, BYTE* buffer, ULONG length, ULONG* done, ULONG* needed);
  Script* Find(NDIS_OID oid, bool set);

  mutable std::recursive_mutex m_mutex;
  std::map<std::pair<NDIS_OID, int>, Script> m_scripts;  // int: 0 query, 1 set, 2 any
  std::map<NDIS_OID, std::vector<BYTE>> m_echo;
  std::vector<OidLogEntry> m_log;
  NDIS_STATUS m_defaultQuery = NDIS_STATUS_NOT_SUPPORTED;
  NDIS_STATUS m_defaultSet = NDIS_STATUS_SUCCESS;
  bool m_echoOn = false;
};

}  // namespace sim
