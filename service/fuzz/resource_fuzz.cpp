// libFuzzer target for the resource text parser that wd_rc runs over the resource files a
// developer hands it. Images named by a file are read relative to a folder that holds none,
// so the parse itself is what is fuzzed.
#include <cstdint>
#include <string>

#include "platform/ui/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  sim::UiResourceSet set;
  std::string error;
  if (!sim::UiParseResources(text, "/nonexistent", &set, &error) && error.empty()) __builtin_trap();
  for (const auto& kv : set.dialogs) (void)kv;
  return 0;
}
