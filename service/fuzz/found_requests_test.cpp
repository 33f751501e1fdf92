// The requests the request fuzz targets found faults with, through this build's real table
// on a seeded private machine: each answered without touching memory it does not own.
// Built once per service (found_requests_zmt_test, found_requests_kr740d_test).
#include "service/testing/DispatchFixture.h"
#include "wlanlib/api/FlatVista.h"

namespace {

using servicetest::Reply;
using servicetest::RequestHandlers;
using servicetest::Word;

// Code 53 passed the client's value as the length of the one-word state it reads into. The
// adapter's own query answers it on the library's path, the one the status requests take
// while the WLAN API flag is clear.
TEST_F(RequestHandlers, ConnectionStateReadsOneWordWhateverTheClientsLength) {
  DWORD h = OpenSeeded();
  g_bUseVistaWlan = 0;
  for (DWORD length : {4u, 16384u, 0xFFFFFFFFu}) {
    Reply r = Call(53, {Word(h), Word(length)});
    ASSERT_TRUE(r.answered) << length;
    if (r.Result() == 0) {
      ASSERT_EQ(r.blocks.size(), 2u) << length;
      EXPECT_EQ(r.blocks[1].size(), 4u) << length;
    }
  }
}

// Code 160 turned the client's mode and BSS type words into the WLAN API's enumerations
// whatever their value; outside them the value cannot be held (undefined behaviour).
TEST_F(RequestHandlers, ConnectRequestOutsideTheWlanApisKindsIsRefused) {
  OpenSeeded();
  struct Case {
    DWORD mode, bssType;
  } cases[] = {{1, 1024}, {1, 0}, {1000, 1}, {0xFFFFFFFF, 2}};
  for (const Case& c : cases) {
    std::string request(100, '\0');  // mode, profile, SSID, reserved, BSS type, flags
    memcpy(&request[0], Word(c.mode).data(), 4);
    memcpy(&request[92], Word(c.bssType).data(), 4);
    Reply r = Call(160, {Word(0), request});
    ASSERT_TRUE(r.answered) << c.mode << " " << c.bssType;
    EXPECT_EQ(r.Result(), 1u) << c.mode << " " << c.bssType;
  }
}

}  // namespace
