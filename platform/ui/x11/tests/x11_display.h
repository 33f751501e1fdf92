// The X server a display test runs on: Xvfb on a display of its own and, where the test
// wants a desktop, openbox on it. A missing Xvfb, or a server or window manager that does
// not come up, fails the running test with the tool's standard error: a skipped display
// test would count as passed without having run. Both end when the holder goes.
#pragma once
#include <string>

#include "platform/ui/x11/tests/x11_child.h"

typedef struct _XDisplay Display;

namespace x11test {

// A display number with no server and no lock file, claimed for this process: display
// tests run in parallel processes, and two that saw the same number free would start two
// servers on it. The claim is an flock held until the process ends.
int FreeDisplay();

// A file in the build tree's tests/ named after the running test (Suite.Name + suffix).
std::string ArtefactPath(const std::string& suffix);
// The first few kilobytes of a file, or "" when it cannot be read.
std::string FileStart(const std::string& path);

class CTestDisplay {
 public:
  ~CTestDisplay() { Stop(); }

  // Xvfb on a free display at width x height x 24, once it answers X clients; its standard
  // error goes to <test>.xvfb.stderr beside the snapshots.
  bool Start(int width, int height);
  // Start, then a connection of the test's own to the server (to read the screen, or to
  // stand in for a desktop's parts), closed as the server ends; false (the test has failed)
  // when either cannot be had.
  bool StartConnected(int width, int height, Display** connection);
  // openbox on the display (Start first), once it has finished starting: it runs its
  // start-up command after it has taken the screen and managed the windows already there,
  // and a window mapped before then may never be managed. False without a failure when
  // openbox is not installed, so the test can skip.
  bool StartWindowManager();
  // The connection, the window manager, then the server.
  void Stop();

  // ":N", or "" before Start.
  const std::string& Name() const { return m_name; }

 private:
  std::string m_name;
  Display* m_connection = nullptr;
  CChild m_xvfb;
  CChild m_wm;
};

}  // namespace x11test
