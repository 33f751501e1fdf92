// The host's start of the command server when the server cannot bind its socket: the
// service runs on without a server, and the port file no longer names a port.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/base/faults.h"
#include "platform/winsock/winsock2.h"
#include "service/CommandServer.h"
#include "service/handlers/ServiceRequestTable.h"
#include "service/host/ServiceHost.h"
#include "service/testing/DispatchFixture.h"
#include "wlanlib/base/FailureLineCapture.h"

namespace {

// The library opened on a seeded machine, as the handlers' tests have it.
class HostStart : public servicetest::RequestHandlers {
 protected:
  std::string PortFile() const { return machine.Root() + "/c/Program Files/KORVANE/Wavedesk/ZMTPort.inf"; }
  void WritePort(DWORD port) {
    std::ofstream out(PortFile(), std::ios::binary | std::ios::trunc);
    out.write((const char*)&port, sizeof(port));
  }
  DWORD ReadPort() const {
    std::ifstream in(PortFile(), std::ios::binary);
    DWORD port = 0xFFFFFFFF;
    in.read((char*)&port, sizeof(port));
    return in.gcount() == sizeof(port) ? port : 0xFFFFFFFF;
  }
};

TEST_F(HostStart, AServerThatCannotBindLeavesNoPortAnnounced) {
  WritePort(26100);  // what an earlier run that was killed left behind
  for (DWORD error : {(DWORD)WSAENOBUFS, (DWORD)WSAEADDRNOTAVAIL}) {
    SCOPED_TRACE(error);
    CScopedFault fault("bind", "127.0.0.1", 0, error);
    CCommandServer server(ServiceRequestTable());
    EXPECT_FALSE(StartCommandServer(&server));
    EXPECT_FALSE(server.IsStarted());
    EXPECT_EQ(ReadPort(), 0u);
  }
  // Once binding works again the server starts and announces its port.
  CCommandServer server(ServiceRequestTable());
  EXPECT_TRUE(StartCommandServer(&server));
  EXPECT_GE(ReadPort(), 26100u);
}

// The log names the start, its error and the address once: a second failure of the same
// start adds nothing, and a start that works writes nothing.
TEST_F(HostStart, AFailedStartIsLoggedOnceWithItsErrorAndAddress) {
  CFailureLineCapture capture;
  for (DWORD error : {(DWORD)WSAENOBUFS, (DWORD)WSAEADDRNOTAVAIL}) {
    CScopedFault fault("bind", "127.0.0.1", 0, error);
    CCommandServer server(ServiceRequestTable());
    EXPECT_FALSE(StartCommandServer(&server));
    EXPECT_EQ(server.StartError(), error);
  }
  CCommandServer server(ServiceRequestTable());
  EXPECT_TRUE(StartCommandServer(&server));
  EXPECT_EQ(capture.Text(), "first failure: CCommandServer::Start error 10055 on 127.0.0.1:26100\n");
}

}  // namespace
