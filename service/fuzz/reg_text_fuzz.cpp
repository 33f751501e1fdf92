// libFuzzer target for the .reg text parser: the file simhost's `reg import` hands it comes
// from a user. The parse touches no registry; every operation it returns must be one an
// import could apply (a checked key path, a valid value name).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<sim::RegTextOp> ops;
  std::string error;
  bool ok = sim::RegParseText(text, &ops, &error);
  if (!ok && (error.compare(0, 5, "line ") != 0 || !ops.empty())) __builtin_trap();
  for (const sim::RegTextOp& op : ops) {
    if (op.line == 0) __builtin_trap();
    bool keyOp = op.kind == sim::RegTextOp::kKey || op.kind == sim::RegTextOp::kDeleteKey;
    if (keyOp && !sim::RegParseRootPath(op.path, nullptr, nullptr)) __builtin_trap();
  }
  return 0;
}
