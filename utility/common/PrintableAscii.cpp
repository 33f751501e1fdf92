/*
 * Built once on the first call; the zeroed 96th byte ends the string.
 */
#include "utility/common/PrintableAscii.h"

const char* PrintableAscii() {
  static const struct Set {
    char chars[96] = {};
    Set() {
      for (int i = 0; i < 95; ++i) chars[i] = (char)(' ' + i);
    }
  } set;
  return set.chars;
}
