// The packet-driver transport's failures in the first-failure log: the adapter's name or the
// request's OID, never the request's data.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/drivers/driver.h"
#include "platform/drivers/ndis.h"
#include "platform/drivers/scripted_driver.h"
#include "platform/machine/machine.h"
#include "wlanlib/base/FailureLineCapture.h"
#include "wlanlib/packetdriver/PacketDriverTransport.h"

namespace {

// Checks that the first-failure log names a failing library call by the adapter's name or the
// request's OID and never by the request's data. Each failing call is made twice, yet the expected
// text holds one line for each of the two calls.
TEST(PacketDriverTransport, FailuresAreLoggedByNameNeverByData) {
  sim::CScopedTestMachine machine;
  const char id[] = "{6B3F2A51-9C4E-4D8A-B1F7-3E2C5D9A0B74}";
  auto driver = std::make_shared<sim::CScriptedOidDriver>();
  sim::CScopedTestDriver installed(id, driver);
  const CAdapterTransport& transport = PacketDriverTransport();
  CFailureLineCapture capture;

  const char unknown[] = "{00000000-0000-0000-0000-000000000000}";
  // The name matches no installed driver, so both opens return INVALID_HANDLE_VALUE, and only the
  // first of them reaches the capture.
  for (int attempt = 0; attempt < 2; ++attempt) EXPECT_EQ(INVALID_HANDLE_VALUE, transport.Open(unknown));
  HANDLE adapter = transport.Open(id);
  ASSERT_NE(INVALID_HANDLE_VALUE, adapter);
  driver->Fail(OID_802_11_ADD_WEP, NDIS_STATUS_NOT_SUPPORTED);
  char key[] = "MARKER-wep-key";
  // The request's data is a marker text, so the last check can search the whole log for it after
  // two sets have failed against the scripted status.
  _OID_REQUEST set = {OID_REQUEST_SET, OID_802_11_ADD_WEP, key, sizeof(key), 0, 0};
  for (int attempt = 0; attempt < 2; ++attempt) EXPECT_NE(0u, transport.Request(&set, adapter));
  transport.Close(adapter);

  EXPECT_EQ(capture.Text(), "first failure: W32N_OpenAdapterA error 2 on " + std::string(unknown) +
                                "\n"
                                "first failure: W32N_MakeNdisRequest error 0xC00000BB on OID 0x0D010113\n");
  // The marker's bytes went into the failing request, so finding them anywhere in the captured
  // text would mean that request data reached the log.
  EXPECT_EQ(capture.Text().find("MARKER"), std::string::npos);
}

}  // namespace
