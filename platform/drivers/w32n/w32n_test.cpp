// The packet-driver library: the adapter registry walk, binding, and OID requests carried
// through the 568-byte record with its overlapped event.
#include "platform/drivers/w32n/w32n.h"

#include <gtest/gtest.h>

#include "platform/base/faults.h"
#include "platform/base/kobject.h"
#include "platform/base/sync.h"
#include "platform/base/text.h"
#include "platform/bus/bus.h"
#include "platform/devices/device_table.h"
#include "platform/drivers/scripted_driver.h"
#include "platform/machine/machine.h"

namespace {

// Connection id of the adapter that SetUp puts the scripted test driver in front of; the other two
// adapters get ids of their own.
const char kId[] = "{6F1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}";

sim::SimDevice Device(const char* index, const char* id, const char* description, bool present = true) {
  sim::SimDevice d;
  d.instanceId = std::string("PCI\\VEN_14E4&DEV_4329\\") + index;
  d.classGuid = sim::kNetClassGuid;
  d.description = description;
  d.driverKey = std::string(sim::kNetClassGuid) + "\\" + index;
  d.connectionId = id;
  d.chip = "broadcom";
  d.present = present;
  // StrToIntA drops the leading zeros, so "0007" becomes 7 and "0012" becomes 12; BYTE keeps only
  // the low byte.
  const BYTE mac[6] = {0x00, 0x10, 0x18, 0x4A, 0x5B, BYTE(StrToIntA(index))};
  memcpy(d.mac, mac, 6);
  return d;
}

// Fixture with three adapters: 0007 with the scripted driver, 0003 unplugged, and 0012 answered by
// its simulated chip driver.
class W32nTest : public ::testing::Test {
 protected:
  // ASSERT_TRUE in SetUp stops the test only if a device cannot be added, so every test can count
  // on all three adapters.
  void SetUp() override {
    ASSERT_TRUE(sim::DeviceAdd(Device("0007", kId, "Reachon(tm) JORV Wireless Notebook Adapter KR740D")));
    ASSERT_TRUE(sim::DeviceAdd(Device("0003", "{AAAAAAAA-0000-0000-0000-000000000003}", "Unplugged card", false)));
    ASSERT_TRUE(
        sim::DeviceAdd(Device("0012", "{BBBBBBBB-0000-0000-0000-000000000012}", "Oro Broadcom 802.11a/b/g WLAN")));
    fake = std::make_shared<sim::CScriptedOidDriver>();
    // Only requests to kId go through `fake`; opening the other adapters reaches their simulated
    // drivers.
    scope.reset(new sim::CScopedTestDriver(kId, fake));
  }
  // The destructor body runs before the members are destroyed, so BusClose runs while `scope`,
  // `fake` and the scoped machine still exist.
  ~W32nTest() override { sim::BusClose(); }
  // Declared first, so the temporary machine root exists before SetUp adds devices and is removed
  // last.
  sim::CScopedTestMachine machine;
  std::shared_ptr<sim::CScriptedOidDriver> fake;
  std::unique_ptr<sim::CScopedTestDriver> scope;
};

// The walk skips the unplugged card, prefixes each description with its index without leading
// zeros, and keeps answering ERROR_NO_MORE_ITEMS once it is past the end.
TEST_F(W32nTest, RegistryWalkListsPresentAdaptersAndKeepsItsPosition) {
  W32N_ADAPTER_REGISTRY_INFO info;
  ASSERT_EQ(0u, W32N_GetFirstAdapterRegistryInfo(&info));
  EXPECT_STREQ("[7] Reachon(tm) JORV Wireless Notebook Adapter KR740D", info.szDescription);
  EXPECT_STREQ(kId, info.szAdapterName);
  ASSERT_EQ(0u, W32N_GetNextAdapterRegistryInfo(&info));  // the unplugged card is not listed
  EXPECT_STREQ("[12] Oro Broadcom 802.11a/b/g WLAN", info.szDescription);
  EXPECT_EQ(DWORD(ERROR_NO_MORE_ITEMS), W32N_GetNextAdapterRegistryInfo(&info));
  EXPECT_EQ(DWORD(ERROR_NO_MORE_ITEMS), W32N_GetNextAdapterRegistryInfo(&info));
  // A new walk starts over.
  ASSERT_EQ(0u, W32N_GetFirstAdapterRegistryInfo(&info));
  EXPECT_STREQ(kId, info.szAdapterName);
  EXPECT_STREQ("SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}",
               W32N_GetNetCardRegistryPath());
}

TEST_F(W32nTest, OpenTakesEitherNameFormAndRefusesUnknownOrUnpluggedAdapters) {
  // The bare id, the "\Device\" form and an upper-case prefix with a lower-case id all open the
  // same adapter, so names are matched without regard to case.
  for (std::string name : {std::string("\\Device\\") + kId, std::string(kId),
                           std::string("\\DEVICE\\{6f1b2c3d-4e5f-4071-8293-a4b5c6d7e8f9}")}) {
    HANDLE h = W32N_OpenAdapterA(name.c_str());
    ASSERT_NE(INVALID_HANDLE_VALUE, h) << name;
    EXPECT_EQ(0u, W32N_GetLastError());
    W32N_CloseAdapter(h);
  }
  EXPECT_EQ(INVALID_HANDLE_VALUE, W32N_OpenAdapterA("\\Device\\{00000000-0000-0000-0000-000000000000}"));
  // A failed open leaves a nonzero code for W32N_GetLastError.
  EXPECT_NE(0u, W32N_GetLastError());
  EXPECT_EQ(INVALID_HANDLE_VALUE, W32N_OpenAdapterA("{AAAAAAAA-0000-0000-0000-000000000003}"));
  EXPECT_EQ(INVALID_HANDLE_VALUE, W32N_OpenAdapterA(""));
  EXPECT_EQ(INVALID_HANDLE_VALUE, W32N_OpenAdapterA(nullptr));
}

TEST_F(W32nTest, QueryAndSetRoundTripThroughTheRecordAndSignalTheEvent) {
  fake->SetEcho(true);
  HANDLE h = W32N_OpenAdapterA((std::string("\\Device\\") + kId).c_str());
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  OVERLAPPED ov = {};
  ov.hEvent = event;

  W32N_REQUEST req;
  memset(&req, 0, sizeof req);
  DWORD rts = 1234;
  req.RequestType = W32N_REQUEST_SET;
  req.Oid = OID_802_11_RTS_THRESHOLD;
  W32N_SetRequestBuffer(&req, &rts);
  req.InformationBufferLength = 4;
  ASSERT_EQ(0u, W32N_MakeNdisRequest(h, &req, &ov, TRUE));
  // BytesDone equals the four bytes handed over in InformationBufferLength.
  EXPECT_EQ(4u, req.BytesDone);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 0));

  DWORD back = 0;
  memset(&req, 0, sizeof req);
  req.RequestType = W32N_REQUEST_QUERY;
  req.Oid = OID_802_11_RTS_THRESHOLD;
  W32N_SetRequestBuffer(&req, &back);
  req.InformationBufferLength = 4;
  ASSERT_EQ(0u, W32N_MakeNdisRequest(h, &req, &ov, TRUE));
  EXPECT_EQ(1234u, back);
  EXPECT_EQ(4u, req.BytesDone);
  // The byte count is also written into the overlapped structure's InternalHigh.
  EXPECT_EQ(4u, ov.InternalHigh);

  auto log = fake->Log();
  ASSERT_EQ(2u, log.size());
  EXPECT_TRUE(log[0].set);
  // The driver saw `rts` as four little-endian bytes: 1234 is 0x04D2.
  EXPECT_EQ(std::vector<BYTE>({0xD2, 0x04, 0, 0}), log[0].bytes);
  EXPECT_FALSE(log[1].set);

  // The 20-byte area the older service hands over works the same way.
  W32N_OVERLAPPED ov32 = {};
  // W32N_OVERLAPPED holds the event as a DWORD, so the handle goes through uintptr_t and is
  // narrowed to 32 bits.
  ov32.hEvent = DWORD(uintptr_t(event));
  ResetEvent(event);
  ASSERT_EQ(0u, W32N_MakeNdisRequest(h, &req, &ov32, TRUE));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 0));
  EXPECT_EQ(4u, ov32.InternalHigh);

  W32N_CloseAdapter(h);
  CloseHandle(event);
}

TEST_F(W32nTest, FailuresComeBackAsTheDriverAnsweredThem) {
  // Any query of the BSSID list gets 104 bytes of 0x5A from the driver.
  fake->Reply(OID_802_11_BSSID_LIST, sim::OidReply::Bytes(std::vector<BYTE>(104, 0x5A)));
  HANDLE h = W32N_OpenAdapterA(kId);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);  // starts set: the request resets it
  OVERLAPPED ov = {};
  ov.hEvent = event;

  // A buffer that is too short: bytes needed, nothing written past it.
  BYTE small[8 + 8];
  memset(small, 0xEE, sizeof small);
  W32N_REQUEST req;
  memset(&req, 0, sizeof req);
  req.RequestType = W32N_REQUEST_QUERY;
  req.Oid = OID_802_11_BSSID_LIST;
  W32N_SetRequestBuffer(&req, small);
  req.InformationBufferLength = 8;
  req.BytesDone = 77;  // stale values from an earlier request are cleared
  EXPECT_EQ(DWORD(NDIS_STATUS_BUFFER_TOO_SHORT), W32N_MakeNdisRequest(h, &req, &ov, TRUE));
  EXPECT_EQ(0u, req.BytesDone);
  // BytesNeeded reports the full 104-byte reply.
  EXPECT_EQ(104u, req.BytesNeeded);
  // The NDIS status is returned, while W32N_GetLastError gives its Win32 counterpart.
  EXPECT_EQ(DWORD(ERROR_INSUFFICIENT_BUFFER), W32N_GetLastError());
  EXPECT_EQ(BYTE(0xEE), small[8]);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 0));  // completed, if unsuccessfully

  // An OID the driver does not know.
  DWORD v = 0;
  W32N_SetRequestBuffer(&req, &v);
  req.InformationBufferLength = 4;
  // No reply is scripted for this OID.
  req.Oid = 0xFF123456;
  EXPECT_EQ(DWORD(NDIS_STATUS_NOT_SUPPORTED), W32N_MakeNdisRequest(h, &req, &ov, TRUE));
  EXPECT_EQ(DWORD(ERROR_NOT_SUPPORTED), W32N_GetLastError());

  // Bad records and handles never reach the driver.
  size_t before = fake->Log().size();
  // A request type other than query or set.
  req.RequestType = 2;
  EXPECT_NE(0u, W32N_MakeNdisRequest(h, &req, &ov, TRUE));
  req.RequestType = W32N_REQUEST_QUERY;
  W32N_SetRequestBuffer(&req, nullptr);
  EXPECT_NE(0u, W32N_MakeNdisRequest(h, &req, &ov, TRUE));
  EXPECT_NE(0u, W32N_MakeNdisRequest(h, nullptr, &ov, TRUE));
  W32N_CloseAdapter(h);
  // A valid buffer again, so the closed handle is the only fault left.
  W32N_SetRequestBuffer(&req, &v);
  EXPECT_EQ(DWORD(NDIS_STATUS_ADAPTER_NOT_OPEN), W32N_MakeNdisRequest(h, &req, &ov, TRUE));
  EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), W32N_GetLastError());
  EXPECT_EQ(before, fake->Log().size());
  CloseHandle(event);
}

// The adapter without a test driver in front reaches its simulated chip driver.
TEST_F(W32nTest, SimulatedDriverAnswersAndAnUnpluggedAdapterRefuses) {
  // The unscripted adapter, which is answered by its simulated chip driver.
  const char id[] = "{BBBBBBBB-0000-0000-0000-000000000012}";
  HANDLE h = W32N_OpenAdapterA((std::string("\\Device\\") + id).c_str());
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  W32N_REQUEST req;
  memset(&req, 0, sizeof req);
  BYTE mac[6] = {};
  req.RequestType = W32N_REQUEST_QUERY;
  req.Oid = OID_802_3_CURRENT_ADDRESS;
  W32N_SetRequestBuffer(&req, mac);
  req.InformationBufferLength = 6;
  // No event at all; the request still completes and fills `mac`.
  W32N_OVERLAPPED ov = {};
  ASSERT_EQ(0u, W32N_MakeNdisRequest(h, &req, &ov, TRUE));
  EXPECT_EQ(6u, req.BytesDone);
  EXPECT_EQ(BYTE(12), mac[5]);

  // The adapter is unplugged while the handle is open: requests report ADAPTER_REMOVED, sends
  // fail, and a new open is refused.
  ASSERT_TRUE(sim::DeviceSetPresent(id, false));
  EXPECT_EQ(DWORD(NDIS_STATUS_ADAPTER_REMOVED), W32N_MakeNdisRequest(h, &req, &ov, TRUE));
  EXPECT_EQ(DWORD(ERROR_DEVICE_NOT_CONNECTED), W32N_GetLastError());
  BYTE frame[60] = {};
  EXPECT_FALSE(W32N_PacketSend(h, frame, sizeof frame, nullptr, nullptr));
  W32N_CloseAdapter(h);
  EXPECT_EQ(INVALID_HANDLE_VALUE, W32N_OpenAdapterA(id));
}

TEST_F(W32nTest, FramesAndLoopback) {
  HANDLE h = W32N_OpenAdapterA(kId);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  // A 60-byte frame with its first 14 bytes set and the rest zero.
  BYTE frame[60] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x10, 0x18, 0x01, 0x02, 0x03, 0x88, 0x8E};
  BYTE packet[28] = {};
  // Cleared so that `frames` holds only this send.
  sim::W32nClearLogs();
  EXPECT_TRUE(W32N_PacketSend(h, frame, sizeof frame, packet, packet + 8));
  EXPECT_EQ(0u, W32N_GetLastError());
  auto frames = sim::W32nSentFrames();
  ASSERT_EQ(1u, frames.size());
  // Sent frames are logged under the adapter's connection id.
  EXPECT_EQ(kId, frames[0].adapter);
  EXPECT_EQ(std::vector<BYTE>(frame, frame + sizeof frame), frames[0].bytes);
  {
    // What the callers' error paths need: a refused send, and an accepted one with an error.
    CScopedFault refuse("W32N_PacketSend", kId, 1, ERROR_NOT_READY);
    EXPECT_FALSE(W32N_PacketSend(h, frame, sizeof frame, packet, packet + 8));
    EXPECT_EQ(DWORD(ERROR_NOT_READY), W32N_GetLastError());
    // The send succeeds, but W32N_GetLastError still reports ERROR_GEN_FAILURE. Both faults end
    // with the block.
    CScopedFault lastError("W32N_GetLastError", "", 0, ERROR_GEN_FAILURE);
    EXPECT_TRUE(W32N_PacketSend(h, frame, sizeof frame, packet, packet + 8));
    EXPECT_EQ(DWORD(ERROR_GEN_FAILURE), W32N_GetLastError());
  }
  // 13 is one byte short of a 14-byte Ethernet header, and 1515 is one byte more than the 1514
  // that the read buffer below holds; both are refused.
  EXPECT_FALSE(W32N_PacketSend(h, frame, 13, packet, packet + 8));
  EXPECT_FALSE(W32N_PacketSend(h, frame, 1515, packet, packet + 8));

  BYTE data[1514];
  memset(data, 0x11, sizeof data);
  // A read called with FALSE does not wait: it fails with ERROR_IO_PENDING and leaves the buffer
  // untouched.
  EXPECT_FALSE(W32N_PacketRead(h, data, packet, packet + 8, FALSE));
  EXPECT_EQ(DWORD(ERROR_IO_PENDING), W32N_GetLastError());
  EXPECT_EQ(BYTE(0x11), data[0]);

  const BYTE mac[6] = {0x00, 0x10, 0x18, 0x01, 0x02, 0x03};
  EXPECT_TRUE(W32N_DisableLoopback(h, 6, 6, mac));
  // A mismatched second count is refused without reaching the log, which still holds only one
  // call.
  EXPECT_FALSE(W32N_DisableLoopback(h, 6, 5, mac));
  auto loopback = sim::W32nLoopbackCalls();
  ASSERT_EQ(1u, loopback.size());
  EXPECT_EQ(0, memcmp(mac, loopback[0].address, 6));
  W32N_CloseAdapter(h);
  // After close, the handle is refused for both sends and loopback changes.
  EXPECT_FALSE(W32N_PacketSend(h, frame, sizeof frame, packet, packet + 8));
  EXPECT_FALSE(W32N_DisableLoopback(h, 6, 6, mac));
}

}  // namespace
