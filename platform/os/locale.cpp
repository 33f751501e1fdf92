// GetUserDefaultLangID over the user's locale setting (see osversion.h).
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/os/osversion.h"
#include "platform/registry/registry.h"

namespace {
std::atomic<LANGID> g_pinned{0};
constexpr LANGID kEnglishUs = 0x0409;
}  // namespace

void sim::OsSetUserDefaultLangID(LANGID lang) { g_pinned = lang; }

LANGID GetUserDefaultLangID() {
  if (LANGID pinned = g_pinned) return pinned;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\International", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return kEnglishUs;
  char text[16] = {};
  DWORD type = 0, size = sizeof(text) - 1;
  LSTATUS rc = RegQueryValueExA(key, "Locale", nullptr, &type, (LPBYTE)text, &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return kEnglishUs;
  text[sizeof(text) - 1] = 0;
  char* end = nullptr;
  unsigned long lcid = strtoul(text, &end, 16);
  // A locale id carries the language in its low word; anything else is no setting.
  if (end == text || *end || lcid == 0 || lcid > 0xFFFFFFFFul) return kEnglishUs;
  return (LANGID)(lcid & 0xFFFF);
}
