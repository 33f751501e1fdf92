// A second process for the UI tests: races for the single-instance mutex, or runs a window
// that logs a registered message broadcast from another process.
//
//   ui_probe mutex NAME GOFILE RESULTFILE   waits for GOFILE, then open-or-create; writes
//                                           "first" or "second"; holds it until GOFILE.done
//   ui_probe peer MSGNAME READYFILE LOGFILE logs "wParam/lParam" lines; 2/2 ends it
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/kobject.h"
#include "platform/base/lasterror.h"
#include "platform/ui/winuser.h"
#include "tests/support/wait.h"

namespace {

void WaitFor(const std::string& path) {
  wdtest::WaitUntil([&] { return access(path.c_str(), F_OK) == 0; }, 30000, 10);
}

void WriteFile(const std::string& path, const std::string& text, const char* mode = "w") {
  FILE* f = fopen(path.c_str(), mode);
  if (!f) return;
  fputs(text.c_str(), f);
  fclose(f);
}

UINT g_msg = 0;
std::string g_log;

LRESULT CALLBACK PeerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == g_msg && g_msg) {
    WriteFile(g_log, std::to_string(w) + "/" + std::to_string(l) + "\n", "a");
    if (w == 2 && l == 2) PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && strcmp(argv[1], "mutex") == 0) {
    WaitFor(argv[3]);
    HANDLE h = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, argv[2]);
    bool first = false;
    if (!h) {
      h = CreateMutexA(nullptr, TRUE, argv[2]);
      first = h && GetLastError() != ERROR_ALREADY_EXISTS;
    }
    WriteFile(argv[4], first ? "first" : "second");
    WaitFor(std::string(argv[3]) + ".done");
    return 0;
  }
  if (argc == 5 && strcmp(argv[1], "peer") == 0) {
    g_msg = RegisterWindowMessageA(argv[2]);
    g_log = argv[4];
    WNDCLASSA wc{};
    wc.lpfnWndProc = PeerProc;
    wc.lpszClassName = "UiProbePeer";
    RegisterClassA(&wc);
    HWND h = CreateWindowExA(0, "UiProbePeer", "peer", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    if (!h) return 1;
    WriteFile(argv[3], "ready");
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
    return 0;
  }
  fprintf(stderr, "usage: ui_probe mutex NAME GOFILE RESULT | peer MSGNAME READY LOG\n");
  return 2;
}
