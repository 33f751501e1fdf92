// Opening a delay-loaded library: RTLD_NOW so a missing function shows at the first use,
// not at some later call, and RTLD_LOCAL so its names stay out of the program's scope.
#include "platform/base/delay_load.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sim {

void DelayLoadSymbols(const char* soname, const char* const* names, void** slots, size_t count) {
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    fprintf(stderr, "cannot load %s: %s\n", soname, dlerror());
    abort();
  }
  for (size_t i = 0; i < count; ++i) {
    slots[i] = dlsym(library, names[i]);
    if (!slots[i]) {
      fprintf(stderr, "cannot find %s in %s\n", names[i], soname);
      abort();
    }
  }
  // Never closed: the tables keep pointers into it for the life of the process.
}

bool SharedLibraryMapped(const char* prefix) {
  auto visit = [](dl_phdr_info* info, size_t, void* data) -> int {
    const char* path = info->dlpi_name ? info->dlpi_name : "";
    const char* slash = strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    return strncmp(name, static_cast<const char*>(data), strlen(static_cast<const char*>(data))) == 0;
  };
  return dl_iterate_phdr(visit, const_cast<char*>(prefix)) != 0;
}

}  // namespace sim
