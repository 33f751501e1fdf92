// libFuzzer target for the requests through this build's real table (built once per
// service: request_fuzz_zmt, request_fuzz_kr740d), on a seeded private machine.
//
// An input is a stream of frames, cut as the server's reader cuts them; up to
// kFramesPerInput whole frames are answered in order, so a request can use what an earlier
// one made (a profile written, an adapter opened). Block 0 of a handle row may name a
// handle by number (FuzzMachine.h). Before each input the machine and the library are put
// back as a started service has them. Checked: every reply is well-formed and no request
// starts a process.
#include <sys/wait.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "service/CommandDispatcher.h"
#include "service/fuzz/FuzzMachine.h"
#include "service/fuzz/ReplyCheck.h"
#include "service/handlers/ServiceRequestTable.h"

namespace {

constexpr int kFramesPerInput = 16;

fuzzing::CFuzzMachine& Machine() {
  static fuzzing::CFuzzMachine* machine = new fuzzing::CFuzzMachine;
  return *machine;
}

// The command lines of this process's live children, but for the sanitizers' symbolizer,
// which libFuzzer starts to name new functions and keeps.
std::vector<std::string> ChildCommands() {
  std::vector<std::string> commands;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream children(task.path() / "children");
    int pid;
    while (children >> pid) {
      std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
      std::string command;
      std::getline(cmdline, command, '\0');
      if (command.find("symbolizer") == std::string::npos) commands.push_back(std::to_string(pid) + " " + command);
    }
  }
  return commands;
}

void CheckNoChildren() {
  int status;
  pid_t ended = waitpid(-1, &status, WNOHANG);
  if (ended == -1 && errno == ECHILD) return;
  std::vector<std::string> live = ChildCommands();
  if (ended == 0 && live.empty()) return;
  fprintf(stderr, "a request started a process:%s\n", ended > 0 ? " one that ended" : "");
  for (const std::string& c : live) fprintf(stderr, "  %s\n", c.c_str());
  __builtin_trap();
}

}  // namespace

// Every input closes and reopens the library and its adapter, freeing and allocating
// several megabytes: behind the default 256 MB quarantine each allocation would land on
// fresh pages, and the page faults would cost five times the input's own work.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!Machine().Start()) exit(1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CCommandDispatcher dispatcher(ServiceRequestTable());
  static CFrameReader reader;
  Machine().Reset();
  reader.Reset();
  reader.Append(data, size);
  const BYTE* frame;
  size_t length;
  for (int i = 0; i < kFramesPerInput && reader.Next(&frame, &length); ++i) {
    const BYTE* reply;
    size_t n = Machine().Dispatch(dispatcher, frame, length, &reply);
    fuzzing::CheckReply(reply, n);
  }
  CheckNoChildren();
  return 0;
}
