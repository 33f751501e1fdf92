// The registry's bounds: how deep a tree goes, and that walking, exporting and deleting a
// tree costs no more than its size whatever its shape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/registry/registry.h"

namespace {

// Builds a relative path from HKLM whose key count is levels when levels is 3 or more: the loop
// runs i = 1 through levels - 2, so Chain(512) is SOFTWARE, Deep and 510 "k" keys, 512 in all. For
// levels of 2 or less the loop does not run and the path still has two keys.
std::string Chain(int levels) {
  std::string path = "SOFTWARE\\Deep";
  for (int i = 1; i < levels - 1; ++i) path += "\\k";
  return path;  // levels below HKLM: SOFTWARE (1), Deep (2), then k...
}

// gtest builds a fresh fixture for each test, so the machine member lasts exactly one test and
// keys made here do not reach the next test.
class RegistryBounds : public ::testing::Test {
 protected:
  sim::CScopedTestMachine machine;
};

// The limit is pinned from both sides: a 512-key chain is accepted, and any path reaching further
// is refused whatever handle it starts from.
TEST_F(RegistryBounds, TreesStopAt512LevelsAndDeepTreesExportAndDelete) {
  HKEY k = nullptr;
  // One call creates every missing key on the way, 511 new keys below SOFTWARE, and returns a
  // handle on the 512th.
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_LOCAL_MACHINE, Chain(512).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
      ERROR_SUCCESS);
  // A value on the deepest key lets the export check below prove that the export reached the
  // bottom of the tree.
  ASSERT_EQ(RegSetValueExA(k, "leaf", 0, REG_SZ, (const BYTE*)"x", 2), ERROR_SUCCESS);
  HKEY deeper = nullptr;
  // One more level under the 512th key is refused with ERROR_INVALID_PARAMETER and creates
  // nothing.
  EXPECT_EQ(RegCreateKeyExA(k, "one-more", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &deeper, nullptr),
            ERROR_INVALID_PARAMETER);
  // The same limit applies to a 514-key path given whole from the root, so the depth is counted
  // from HKLM and not from the handle the path starts at.
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, (Chain(512) + "\\a\\b").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &deeper, nullptr),
            ERROR_INVALID_PARAMETER);
  RegCloseKey(k);

  std::string text;
  // The expected text places the full 512-key header directly before the leaf value line, so the
  // whole chain was written out.
  ASSERT_EQ(sim::RegExportText("HKEY_LOCAL_MACHINE\\SOFTWARE\\Deep", &text), ERROR_SUCCESS);
  EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\" + Chain(512) + "]\n\"leaf\"=\"x\""), std::string::npos);

  // One call removes the 511-key subtree under SOFTWARE.
  EXPECT_EQ(SHDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Deep"), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Deep", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);

  // A file naming a key 40,000 levels deep is refused as a whole.
  std::string reg = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Import";
  // The file names SOFTWARE, Import and 40,000 "k" keys, 40,002 levels in all.
  for (int i = 0; i < 40000; ++i) reg += "\\k";
  reg += "]\n\"v\"=\"x\"\n";
  std::string error;
  EXPECT_FALSE(sim::RegImportText(reg, &error));
  EXPECT_NE(error.find("deeper than 512 levels"), std::string::npos) << error;
  // Nothing of the file was applied: even the shallow Import key, two levels down, does not exist.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Import", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
}

// Enumeration answers each index from a snapshot of the key, which follows the live key
// after any write: an index past a deleted value shifts as on Windows.
TEST_F(RegistryBounds, EnumerationFollowsWritesMadeDuringTheWalk) {
  // Two handles on the same key: k does the walking and other makes the writes, so every change
  // reaches k through a handle it did not make.
  HKEY k = nullptr, other = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Walk", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Walk", 0, KEY_ALL_ACCESS, &other), ERROR_SUCCESS);
  for (int i = 0; i < 3000; ++i) {
    std::string name = "v" + std::to_string(i);
    DWORD d = (DWORD)i;
    ASSERT_EQ(RegSetValueExA(k, name.c_str(), 0, REG_DWORD, (const BYTE*)&d, 4), ERROR_SUCCESS);
  }
  // Returns the name at index, or "rc " and the code on failure, so a failed call shows its code
  // in the assertion message. It reads at most 4 bytes of data.
  auto nameAt = [&](DWORD index, DWORD* data = nullptr) {
    char name[32];
    DWORD cch = sizeof name, d = 0, cb = 4;
    LONG rc = RegEnumValueA(k, index, name, &cch, nullptr, nullptr, (BYTE*)&d, &cb);
    if (data) *data = d;
    return rc == ERROR_SUCCESS ? std::string(name) : "rc " + std::to_string(rc);
  };
  // Values enumerate in write order, so index i names "v" plus i and holds i.
  for (DWORD i = 0; i < 3000; ++i) {
    DWORD d = 0;
    ASSERT_EQ(nameAt(i, &d), "v" + std::to_string(i));
    ASSERT_EQ(d, i);
  }
  EXPECT_EQ(nameAt(3000), "rc " + std::to_string(ERROR_NO_MORE_ITEMS));

  EXPECT_EQ(nameAt(1), "v1");
  // Deleting v0 moves every later value down one index, so index 1 now names v2.
  ASSERT_EQ(RegDeleteValueA(other, "v0"), ERROR_SUCCESS);
  EXPECT_EQ(nameAt(1), "v2") << "a stale snapshot answered";
  DWORD d = 7;
  // Rewriting v2 through the other handle keeps it at index 1, and the next read through k returns
  // the new data 7.
  ASSERT_EQ(RegSetValueExA(other, "v2", 0, REG_DWORD, (const BYTE*)&d, 4), ERROR_SUCCESS);
  DWORD got = 0;
  nameAt(1, &got);
  EXPECT_EQ(got, 7u);

  HKEY sub = nullptr;
  ASSERT_EQ(RegCreateKeyExA(other, "B", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_SUCCESS);
  RegCloseKey(sub);
  char name[32];
  EXPECT_EQ(RegEnumKeyA(k, 0, name, sizeof name), ERROR_SUCCESS);
  EXPECT_STREQ(name, "B");
  // A, made after B, sorts before it, so index 0 changes from B to A: subkeys enumerate by name,
  // not by creation.
  ASSERT_EQ(RegCreateKeyExA(other, "A", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_SUCCESS);
  RegCloseKey(sub);
  EXPECT_EQ(RegEnumKeyA(k, 0, name, sizeof name), ERROR_SUCCESS);
  EXPECT_STREQ(name, "A");

  ASSERT_EQ(SHDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Walk"), ERROR_SUCCESS);
  DWORD cch = sizeof name;
  // With the key gone, both enumerations report ERROR_KEY_DELETED, not ERROR_NO_MORE_ITEMS.
  EXPECT_EQ(RegEnumValueA(k, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
  EXPECT_EQ(RegEnumKeyA(k, 0, name, sizeof name), ERROR_KEY_DELETED);
  RegCloseKey(k);
  RegCloseKey(other);
}

}  // namespace
