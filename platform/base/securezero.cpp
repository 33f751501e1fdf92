// SecureZeroMemory over glibc's explicit_bzero, which the compiler may not elide.
#include "platform/base/securezero.h"

#include <string.h>

PVOID SecureZeroMemory(PVOID ptr, SIZE_T count) {
  if (ptr && count) explicit_bzero(ptr, count);
  return ptr;
}
