// The OID entry and the scripted fake: what every library test relies on.
#include <gtest/gtest.h>

#include "platform/base/faults.h"
#include "platform/drivers/scripted_driver.h"

using namespace sim;

namespace {
const char kId[] = "{11111111-2222-3333-4444-555555555555}";

// The scope holds the registration and removes it when it is destroyed; the fake stays alive
// through the returned pointer.
std::shared_ptr<CScriptedOidDriver> Install(std::unique_ptr<CScopedTestDriver>* scope) {
  auto fake = std::make_shared<CScriptedOidDriver>();
  scope->reset(new CScopedTestDriver(kId, fake));
  return fake;
}
}  // namespace

TEST(DriverEntry, TransportNamesReachTheInstalledDriverWithoutCase) {
  std::unique_ptr<CScopedTestDriver> scope;
  auto fake = Install(&scope);
  fake->Reply(OID_GEN_LINK_SPEED, OidReply::Dword(540000));
  // Plain id, upper-case prefix, mixed-case prefix and the plain id again: all reduce to the same
  // key, so each must reach the same fake.
  for (std::string name : {std::string(kId), std::string("\\DEVICE\\") + kId,
                           std::string("\\Device\\{11111111-2222-3333-4444-555555555555}"),
                           std::string("{11111111-2222-3333-4444-555555555555}")}) {
    DWORD v = 0;
    // The counts start at 99, so the checks below show that the entry overwrites them.
    ULONG done = 99, needed = 99;
    EXPECT_EQ(NDIS_STATUS_SUCCESS, DriverQueryOid(name, OID_GEN_LINK_SPEED, &v, 4, &done, &needed)) << name;
    EXPECT_EQ(540000u, v);
    EXPECT_EQ(4u, done);
    EXPECT_EQ(0u, needed);
  }
  // Four queries, one for each spelling, all reached the same fake.
  EXPECT_EQ(4u, fake->Count(OID_GEN_LINK_SPEED, OidDir::Query));
}

TEST(DriverEntry, UnknownAdapterIsRefusedAndRemovalUninstalls) {
  DWORD v = 0;
  ULONG done = 7;
  // With no test driver and no device for this id the chip lookup refuses it; done goes from 7 to
  // 0, and a null bytesNeeded is accepted.
  EXPECT_EQ(NDIS_STATUS_ADAPTER_NOT_FOUND, DriverQueryOid(kId, OID_GEN_LINK_SPEED, &v, 4, &done, nullptr));
  EXPECT_EQ(0u, done);
  {
    std::unique_ptr<CScopedTestDriver> scope;
    Install(&scope);
    // The scope ends on the next line, and its destructor uninstalls the driver.
    EXPECT_TRUE(DriverAdapterAvailable(kId));
  }
  NDIS_STATUS why = 0;
  EXPECT_FALSE(DriverAdapterAvailable(kId, &why));
  EXPECT_EQ(NDIS_STATUS_ADAPTER_NOT_FOUND, why);
}

TEST(DriverEntry, FaultRuleFailsTheNamedOidOnly) {
  std::unique_ptr<CScopedTestDriver> scope;
  auto fake = Install(&scope);
  // The set of the SSID OID succeeds once, the RTS threshold set in between is not failed, and the
  // second SSID set fails with the rule's error.
  CScopedFault fault("DriverSetOid", "0x0D010102", 2, (DWORD)NDIS_STATUS_FAILURE);
  NDIS_802_11_SSID ssid = {};
  EXPECT_EQ(NDIS_STATUS_SUCCESS, DriverSetOid(kId, OID_802_11_SSID, &ssid, sizeof ssid, nullptr, nullptr));
  EXPECT_EQ(NDIS_STATUS_SUCCESS, DriverSetOid(kId, OID_802_11_RTS_THRESHOLD, &ssid, 4, nullptr, nullptr));
  EXPECT_EQ(NDIS_STATUS_FAILURE, DriverSetOid(kId, OID_802_11_SSID, &ssid, sizeof ssid, nullptr, nullptr));
  // The faulted request never reached the driver.
  EXPECT_EQ(1u, fake->Count(OID_802_11_SSID));
}

TEST(ScriptedDriver, LogsExactBytesInOrder) {
  CScriptedOidDriver fake;
  BYTE q[6] = {1, 2, 3, 4, 5, 6};
  BYTE s[3] = {9, 8, 7};
  fake.QueryOid(0x0D010702, q, sizeof q, nullptr, nullptr);
  // Three bytes are available but the length is 1, so the log holds only the first byte: the fake
  // reads no further than length.
  fake.SetOid(OID_802_11_BSSID_LIST_SCAN, s, 1, nullptr, nullptr);
  auto log = fake.Log();
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ(0x0D010702u, log[0].oid);
  EXPECT_FALSE(log[0].set);
  EXPECT_EQ(std::vector<BYTE>(q, q + 6), log[0].bytes);
  EXPECT_EQ(NDIS_STATUS_NOT_SUPPORTED, log[0].status);  // unscripted query
  EXPECT_TRUE(log[1].set);
  EXPECT_EQ(std::vector<BYTE>{9}, log[1].bytes);
  EXPECT_EQ(NDIS_STATUS_SUCCESS, log[1].status);  // unscripted set
  EXPECT_EQ((std::vector<NDIS_OID>{0x0D010702, OID_802_11_BSSID_LIST_SCAN}), fake.Oids());
}

TEST(ScriptedDriver, ShortBufferGetsBytesNeededAndIsNeverOverrun) {
  CScriptedOidDriver fake;
  fake.Reply(OID_802_11_SSID, OidReply::Bytes(std::vector<BYTE>(36, 0xAB)));
  std::vector<BYTE> small(10, 0);  // exact size: the sanitizer catches a write past it
  ULONG done = 5, needed = 0;
  // 36 scripted bytes against a 10-byte buffer: the fake asks for 36, clears done from 5, and
  // writes nothing.
  EXPECT_EQ(NDIS_STATUS_BUFFER_TOO_SHORT, fake.QueryOid(OID_802_11_SSID, small.data(), 10, &done, &needed));
  EXPECT_EQ(36u, needed);
  EXPECT_EQ(0u, done);
  EXPECT_EQ(std::vector<BYTE>(10, 0), small);

  OidReply partial = OidReply::Bytes(std::vector<BYTE>(36, 0xCD));
  // With truncate the fake copies what fits and succeeds; the scripted count of 500 is reported as
  // 10.
  partial.truncate = true;
  partial.bytesDone = 500;  // a lying count is clamped to the buffer
  fake.Reply(OID_802_11_SSID, partial);
  EXPECT_EQ(NDIS_STATUS_SUCCESS, fake.QueryOid(OID_802_11_SSID, small.data(), 10, &done, &needed));
  EXPECT_EQ(10u, done);
  EXPECT_EQ(std::vector<BYTE>(10, 0xCD), small);
}

TEST(ScriptedDriver, OnceRepliesComeBeforeTheStandingOneAndFailuresCarryNeeded) {
  CScriptedOidDriver fake;
  fake.Reply(OID_GEN_MEDIA_CONNECT_STATUS, OidReply::Dword(NdisMediaStateConnected));
  // The once-replies are used in the order they were added, ahead of the standing reply: first the
  // disconnected value (checked as 1), then the length failure.
  fake.ReplyOnce(OID_GEN_MEDIA_CONNECT_STATUS, OidReply::Dword(NdisMediaStateDisconnected));
  fake.ReplyOnce(OID_GEN_MEDIA_CONNECT_STATUS, OidReply::Failure(NDIS_STATUS_INVALID_LENGTH, 4));
  DWORD v = 7;
  ULONG done = 0, needed = 0;
  EXPECT_EQ(NDIS_STATUS_SUCCESS, fake.QueryOid(OID_GEN_MEDIA_CONNECT_STATUS, &v, 4, &done, &needed));
  EXPECT_EQ(1u, v);
  EXPECT_EQ(NDIS_STATUS_INVALID_LENGTH, fake.QueryOid(OID_GEN_MEDIA_CONNECT_STATUS, &v, 4, &done, &needed));
  EXPECT_EQ(4u, needed);
  // With both once-replies used up, the standing connected reply (checked as 0) answers every
  // later query.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(NDIS_STATUS_SUCCESS, fake.QueryOid(OID_GEN_MEDIA_CONNECT_STATUS, &v, 4, &done, &needed));
    EXPECT_EQ(0u, v);
  }
  // A failure scripted for both directions; a set-only script then overrides the set side.
  fake.Fail(OID_802_11_RTS_THRESHOLD, NDIS_STATUS_FAILURE);
  EXPECT_EQ(NDIS_STATUS_FAILURE, fake.SetOid(OID_802_11_RTS_THRESHOLD, &v, 4, &done, &needed));
  EXPECT_EQ(NDIS_STATUS_FAILURE, fake.QueryOid(OID_802_11_RTS_THRESHOLD, &v, 4, &done, &needed));
  // A default reply scripted for the set direction only: the set succeeds and reports all 4 bytes
  // taken, while the query side keeps the failure.
  fake.Reply(OID_802_11_RTS_THRESHOLD, OidReply(), OidDir::Set);
  EXPECT_EQ(NDIS_STATUS_SUCCESS, fake.SetOid(OID_802_11_RTS_THRESHOLD, &v, 4, &done, &needed));
  EXPECT_EQ(4u, done);
}

TEST(ScriptedDriver, HandlersSeeArgumentsAndEchoRemembersSets) {
  CScriptedOidDriver fake;
  // A named-variable style query: the handler reads the name the caller put in the buffer.
  fake.Handle(0xFFE41526, [](OidCall& c) {
    // The handler needs at least 12 bytes holding the name "nmode"; any other name gets
    // NDIS_STATUS_INVALID_DATA.
    if (c.length < 12 || strcmp((const char*)c.buffer, "nmode") != 0) return NDIS_STATUS_INVALID_DATA;
    DWORD one = 1;
    // The answer overwrites the name in the caller's buffer, so buf[0] becomes 1 and done is the
    // full 12.
    memcpy(c.buffer, &one, 4);
    *c.bytesDone = c.length;
    return NDIS_STATUS_SUCCESS;
  });
  char buf[12] = "nmode";
  ULONG done = 0;
  EXPECT_EQ(NDIS_STATUS_SUCCESS, fake.QueryOid(0xFFE41526, buf, 12, &done, nullptr));
  EXPECT_EQ(1, buf[0]);
  EXPECT_EQ(12u, done);
  char other[12] = "bogus";
  EXPECT_EQ(NDIS_STATUS_INVALID_DATA, fake.QueryOid(0xFFE41526, other, 12, &done, nullptr));

  // With echo on, a later query of an OID returns the bytes last set for it: 2346 comes back.
  fake.SetEcho(true);
  DWORD set = 2346, got = 0;
  fake.SetOid(OID_802_11_FRAGMENTATION_THRESHOLD, &set, 4, nullptr, nullptr);
  EXPECT_EQ(NDIS_STATUS_SUCCESS, fake.QueryOid(OID_802_11_FRAGMENTATION_THRESHOLD, &got, 4, &done, nullptr));
  EXPECT_EQ(2346u, got);
}
