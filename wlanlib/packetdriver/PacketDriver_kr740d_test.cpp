// The older service's packet-driver operations on one adapter: the vendor value maps and
// the scan walk.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/drivers/ndis.h"
#include "platform/drivers/scripted_driver.h"
#include "platform/drivers/test_rig.h"
#include "wlanlib/adapter/AdapterTestRig.h"
#include "wlanlib/packetdriver/ScanResultWalk.h"

namespace {

// The older service's value maps, against the scripted driver.
TEST(OlderServiceOperations, AuthModeMapEncryptionStatusAndReload) {
  // Drives GetAuthMode, SetEncryptionStatus and ReloadDefaults of the older-service build against
  // a scripted driver, checking both the value maps and the codes returned on failure.
  sim::CScopedTestMachine machine;
  rig::CRigAdapter adapter;
  struct AuthCase {
    DWORD vendor;
    DWORD result;
    DWORD mode;  // 0xEE: untouched
  } auth[] = {{1, 0, 0}, {2, 0, 1}, {3, 0, 3}, {4, 0, 4}, {6, 0, 5}, {5, 0, 0xEE}, {0, 0, 0xEE}};
  for (const AuthCase& c : auth) {
    DWORD reply[4] = {0, 0, 0, c.vendor};
    adapter.Driver().Reply(OID_WD_AUTH_ALGORITHM, sim::OidReply::Record(reply));
    DWORD mode = 0xEE;
    EXPECT_EQ(c.result, adapter.GetAuthMode(&mode)) << c.vendor;
    EXPECT_EQ(c.mode, mode) << c.vendor;
  }
  // Forget drops the scripted reply so that the Fail after it is what the query meets; the failed
  // query returns 1 and writes nothing to mode.
  adapter.Driver().Forget(OID_WD_AUTH_ALGORITHM);
  adapter.Driver().Fail(OID_WD_AUTH_ALGORITHM, NDIS_STATUS_NOT_SUPPORTED);
  DWORD mode = 0xEE;
  EXPECT_EQ(1u, adapter.GetAuthMode(&mode));
  EXPECT_EQ(0xEEu, mode);

  struct StatusCase {
    DWORD status, sent;
  } statuses[] = {{0, 1}, {8, 1}, {1, 0}, {4, 4}, {6, 6}};
  for (const StatusCase& c : statuses) {
    // The log is cleared for each case, so exactly one encryption-status set is logged, and its
    // first four bytes hold the value that was sent.
    adapter.Driver().ClearLog();
    EXPECT_EQ(0u, adapter.SetEncryptionStatus(c.status));
    auto log = adapter.Driver().LogFor(OID_802_11_ENCRYPTION_STATUS);
    ASSERT_EQ(1u, log.size());
    DWORD sent = 0;
    memcpy(&sent, log[0].bytes.data(), 4);
    EXPECT_EQ(c.sent, sent) << c.status;
  }
  EXPECT_EQ(0u, adapter.ReloadDefaults());
  adapter.Driver().Forget(OID_802_11_ENCRYPTION_STATUS);
  adapter.Driver().Forget(OID_802_11_RELOAD_DEFAULTS);
  adapter.Driver().Fail(OID_802_11_ENCRYPTION_STATUS, NDIS_STATUS_FAILURE, sim::OidDir::Set);
  adapter.Driver().Fail(OID_802_11_RELOAD_DEFAULTS, NDIS_STATUS_FAILURE, sim::OidDir::Set);
  // A failed set returns 10 from both calls, not the 1 that GetAuthMode returns for a failed
  // query.
  EXPECT_EQ(10u, adapter.SetEncryptionStatus(1));
  EXPECT_EQ(10u, adapter.ReloadDefaults());
}

// An adapter whose scan results are a prepared buffer.
class CScanAdapter : public CAdapter {
 public:
  // GetScanResults copies out these bytes, and fetches counts its calls, so the walk test can
  // check that there is one fetch per walk.
  std::vector<BYTE> results;
  int fetches = 0;
  DWORD GetScanResults(void* buffer, DWORD size) override {
    ++fetches;
    // An empty buffer, or one larger than the caller's size, reads as a failed fetch.
    if (results.empty() || results.size() > size) return 1;
    memcpy(buffer, results.data(), results.size());
    return 0;
  }
  // Header (total, version 108, count) and entries of the given lengths, each filled with
  // its index.
  void Prepare(const std::vector<DWORD>& lengths, DWORD countField = 0, DWORD totalDelta = 0) {
    // The first 12 zero bytes hold the place of the header, which is written last, once the total
    // size is known.
    results.assign(12, 0);
    for (size_t i = 0; i < lengths.size(); ++i) {
      // An entry shorter than 8 bytes is still stored as 8, so its entry header fits, while its
      // length word keeps the short value under test.
      std::vector<BYTE> entry(lengths[i] < 8 ? 8 : lengths[i], BYTE(i + 1));
      DWORD head[2] = {7, lengths[i]};
      memcpy(entry.data(), head, 8);
      results.insert(results.end(), entry.begin(), entry.end());
    }
    // countField and totalDelta let a case claim more entries than there are, or a total length
    // short of the bytes present. For example, {40, 40} with delta 1 gives a total of 91 over 92
    // bytes, so the second entry, at 52, runs past it.
    DWORD header[3] = {DWORD(results.size()) - totalDelta, 108, countField ? countField : DWORD(lengths.size())};
    memcpy(results.data(), header, 12);
  }
};

// Each of the three entries comes back as its own reply of entry + 12 bytes with count 1, the call
// after them answers length 0, and the next round fetches again, which makes two fetches over two
// rounds.
TEST(ScanResultWalk, OneEntryPerCallThenEmptyThenANewScan) {
  // The walk holds a 20480-byte buffer, so it is static rather than on the stack. The memset puts
  // dwPosition at 0, so the first call fetches.
  static _SCAN_RESULT_WALK walk;
  memset(&walk, 0, sizeof(walk));
  CScanAdapter adapter;
  adapter.Prepare({40, 60, 52});
  std::vector<BYTE> out(SCAN_WALK_REPLY_MAX);
  for (int round = 0; round < 2; ++round) {
    for (DWORD i = 0; i < 3; ++i) {
      DWORD length = 0;
      ASSERT_EQ(0u, ScanResultWalkNext(walk, adapter, &length, out.data(), (DWORD)out.size()));
      DWORD entry = std::vector<DWORD>{40, 60, 52}[i];
      ASSERT_EQ(entry + 12, length) << round << " " << i;
      DWORD header[3];
      memcpy(header, out.data(), 12);
      EXPECT_EQ(entry + 12, header[0]);
      EXPECT_EQ(108u, header[1]);
      EXPECT_EQ(1u, header[2]);
      // Offset 20 lies past the 12-byte reply header and the 8-byte entry header, where Prepare
      // filled the entry with its index plus one.
      EXPECT_EQ(BYTE(i + 1), out[12 + 8]) << "the entry's own bytes";
    }
    DWORD length = 99;
    EXPECT_EQ(0u, ScanResultWalkNext(walk, adapter, &length, out.data(), (DWORD)out.size()));
    EXPECT_EQ(0u, length) << "after the last entry";
  }
  EXPECT_EQ(2, adapter.fetches) << "one fetch per walk";
}

TEST(ScanResultWalk, UntrustedLengthsEndTheWalk) {
  static _SCAN_RESULT_WALK walk;
  std::vector<BYTE> out(SCAN_WALK_REPLY_MAX);
  struct Case {
    const char* what;
    std::vector<DWORD> lengths;
    DWORD countField;
    DWORD totalDelta;
    DWORD replySize;
    // The number of calls that returned a non-zero length before the walk ended.
    DWORD entriesHandedOut;
  } cases[] = {
      {"entry length under 8", {40, 4, 40}, 0, 0, SCAN_WALK_REPLY_MAX, 1},
      {"count larger than the entries", {40, 40}, 50, 0, SCAN_WALK_REPLY_MAX, 2},
      {"entry running past the total length", {40, 40}, 0, 1, SCAN_WALK_REPLY_MAX, 1},
      {"entry longer than the reply block", {40, 20000}, 0, 0, SCAN_WALK_REPLY_MAX, 1},
      {"reply buffer too small", {40}, 0, 0, 51, 0},
      {"failed fetch", {}, 0, 0, SCAN_WALK_REPLY_MAX, 0},
  };
  // With count 50 over two entries, the walk stops after the second because the next entry header
  // would not fit inside the total of 92. A reply size of 51 is under the 52 that a 40-byte entry
  // needs, so nothing is handed out.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    memset(&walk, 0, sizeof(walk));
    CScanAdapter adapter;
    if (!c.lengths.empty()) adapter.Prepare(c.lengths, c.countField, c.totalDelta);
    // Results larger than the walk's buffer would make GetScanResults fail, so they are cut to the
    // buffer's size, which lets the case reach the walk's own length checks.
    if (adapter.results.size() > sizeof(walk.buffer)) adapter.results.resize(sizeof(walk.buffer));
    DWORD handed = 0, length = 0;
    while (ScanResultWalkNext(walk, adapter, &length, out.data(), c.replySize) == 0 && length) ++handed;
    EXPECT_EQ(c.entriesHandedOut, handed);
  }
}

}  // namespace
