// The registry calls against a private machine: byte-exact values, names and their case,
// enumeration order, access rights, refused names, deletion, faults and transactions.
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/faults.h"
#include "platform/machine/change_stamp.h"
#include "platform/machine/exec_elsewhere.h"
#include "platform/machine/machine.h"

namespace {

// The helpers check with EXPECT, not ASSERT, so a failed call is reported with its path and the
// test goes on with whatever handle came back.
class Registry : public ::testing::Test {
 protected:
  // Creates the whole path, opening it if it exists, under root with REG_OPTION_NON_VOLATILE.
  HKEY Create(const char* path, REGSAM sam = KEY_ALL_ACCESS, HKEY root = HKEY_LOCAL_MACHINE) {
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, sam, nullptr, &k, nullptr),
              ERROR_SUCCESS)
        << path;
    return k;
  }
  // Always starts from HKLM. A caller that passes a failure code in expect uses the helper only
  // for its check and ignores the returned handle.
  HKEY Open(const char* path, REGSAM sam, LONG expect = ERROR_SUCCESS) {
    HKEY k = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, sam, &k), expect) << path;
    return k;
  }
  // Walks indices from 0 until ERROR_NO_MORE_ITEMS. Any other code is recorded and ends the walk,
  // so a failing key cannot loop forever. cch is reset each round because the call overwrites it
  // with the name's length, which must exclude the terminator.
  std::vector<std::string> SubKeys(HKEY k) {
    std::vector<std::string> names;
    char name[256];
    for (DWORD i = 0;; ++i) {
      DWORD cch = sizeof name;
      LONG rc = RegEnumKeyExA(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
      if (rc == ERROR_NO_MORE_ITEMS) break;
      EXPECT_EQ(rc, ERROR_SUCCESS);
      if (rc != ERROR_SUCCESS) break;
      EXPECT_EQ(cch, strlen(name));
      names.push_back(name);
    }
    return names;
  }
  // Walks the same way as SubKeys, asking for names only.
  std::vector<std::string> ValueNames(HKEY k) {
    std::vector<std::string> names;
    char name[256];
    for (DWORD i = 0;; ++i) {
      DWORD cch = sizeof name;
      LONG rc = RegEnumValueA(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
      if (rc == ERROR_NO_MORE_ITEMS) break;
      EXPECT_EQ(rc, ERROR_SUCCESS);
      if (rc != ERROR_SUCCESS) break;
      names.push_back(name);
    }
    return names;
  }

  sim::CScopedTestMachine machine;
};

// The label is also the value name, so every case writes a value of its own. data is a
// std::string, so embedded zeros count toward its size.
struct ValueCase {
  const char* label;
  DWORD type;
  std::string data;
};

TEST_F(Registry, ValuesRoundTripByteExactForEveryType) {
  // Each string is built with an explicit length, so terminators and inner zeros are part of the
  // data. REG_SZ without a terminator, a 1-byte DWORD and the 0x12345 type must all come back
  // exactly as written. The 70,000-byte case is larger than 65,535.
  const ValueCase cases[] = {
      {"sz", REG_SZ, std::string("hello\0", 6)},
      {"sz without terminator", REG_SZ, "abc"},
      {"empty sz", REG_SZ, std::string("\0", 1)},
      {"expand", REG_EXPAND_SZ, std::string("%SystemRoot%\\x\0", 15)},
      {"multi", REG_MULTI_SZ, std::string("0.0.0.0\0", 8) + std::string("1.2.3.4\0\0", 9)},
      {"empty multi", REG_MULTI_SZ, std::string("\0\0", 2)},
      {"dword", REG_DWORD, std::string("\x31\0\0\0", 4)},
      {"short dword", REG_DWORD, std::string("\x2a", 1)},
      {"binary with zeros", REG_BINARY, std::string("\0\x01\xff\0\x80", 5)},
      {"zero length", REG_BINARY, std::string()},
      {"qword", REG_QWORD, std::string("\1\2\3\4\5\6\7\x08", 8)},
      {"odd type", 0x12345, "x"},
      {"large", REG_BINARY, std::string(70000, '\xA5')},
      {"1252 text", REG_SZ, std::string("caf\xe9\0", 5)},
  };
  // One key serves every case, and each case deletes its value at the end.
  HKEY k = Create("SOFTWARE\\RoundTrip");
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.label);
    const BYTE* p = reinterpret_cast<const BYTE*>(c.data.data());
    ASSERT_EQ(RegSetValueExA(k, c.label, 0, c.type, p, (DWORD)c.data.size()), ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    // With a null buffer, the query reports the exact byte count, for example 6 for "hello" with
    // its terminator.
    ASSERT_EQ(RegQueryValueExA(k, c.label, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(size, c.data.size());

    // Eight bytes of 0xEE past the data would show any extra byte the query wrote, such as an
    // added terminator.
    std::vector<BYTE> buf(c.data.size() + 8, 0xEE);
    size = (DWORD)buf.size();
    ASSERT_EQ(RegQueryValueExA(k, c.label, nullptr, &type, buf.data(), &size), ERROR_SUCCESS);
    ASSERT_EQ(size, c.data.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data()), size), c.data);
    EXPECT_EQ(buf[size], 0xEE) << "nothing written past the data";

    // A zero-length value has no one-byte-short size to try.
    if (!c.data.empty()) {
      // One byte short: ERROR_MORE_DATA with the size needed, and the buffer left alone.
      std::vector<BYTE> small(c.data.size() - 1 + 1, 0xEE);
      size = (DWORD)c.data.size() - 1;
      // One byte short, for example 69,999 of 70,000: the call returns ERROR_MORE_DATA, raises
      // size to the full 70,000, and small[0] still holding 0xEE shows that nothing was copied.
      EXPECT_EQ(RegQueryValueExA(k, c.label, nullptr, &type, small.data(), &size), ERROR_MORE_DATA);
      EXPECT_EQ(size, c.data.size());
      EXPECT_EQ(small[0], 0xEE);
    }

    // After the delete, both a query and a second delete report ERROR_FILE_NOT_FOUND.
    ASSERT_EQ(RegDeleteValueA(k, c.label), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(k, c.label, nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueA(k, c.label), ERROR_FILE_NOT_FOUND);
  }
  RegCloseKey(k);
}

TEST_F(Registry, QueryArgumentsAndDefaultValue) {
  HKEY k = Create("SOFTWARE\\Args");
  DWORD size = 4;
  BYTE buf[4];
  EXPECT_EQ(RegQueryValueExA(k, "missing", nullptr, nullptr, buf, &size), ERROR_FILE_NOT_FOUND);
  // The name is missing here too, yet ERROR_INVALID_PARAMETER is returned, so a data buffer
  // without a size pointer is refused before the name is looked up.
  EXPECT_EQ(RegQueryValueExA(k, "missing", nullptr, nullptr, buf, nullptr), ERROR_INVALID_PARAMETER);
  // Null data with a nonzero length is refused with ERROR_NOACCESS.
  EXPECT_EQ(RegSetValueExA(k, "x", 0, REG_BINARY, nullptr, 4), ERROR_NOACCESS);
  // The default value: a null and an empty name are the same value.
  const BYTE us[] = {'U', 'S'};
  ASSERT_EQ(RegSetValueExA(k, nullptr, 0, REG_SZ, us, 2), ERROR_SUCCESS);
  size = sizeof buf;
  ASSERT_EQ(RegQueryValueExA(k, "", nullptr, nullptr, buf, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 2u);
  // Written through a null name and read through an empty one, the default value is listed once,
  // as "".
  EXPECT_EQ(ValueNames(k), std::vector<std::string>{""});
  RegCloseKey(k);
}

TEST_F(Registry, NamesMatchWithoutCaseAndKeepTheirCase) {
  HKEY k = Create("SOFTWARE\\Vendor\\Profile\\MyNet");
  RegCloseKey(k);
  HKEY again = nullptr;
  DWORD disposition = 0;
  // The same path in other cases finds the existing key instead of making a second one.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "software\\VENDOR\\profile\\mynet", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &again, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, (DWORD)REG_OPENED_EXISTING_KEY);

  const BYTE one[] = "1", two[] = "2", three[] = "3";
  ASSERT_EQ(RegSetValueExA(again, "CurrentProfile", 0, REG_SZ, one, 2), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(again, "Other", 0, REG_SZ, two, 2), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(again, "CURRENTPROFILE", 0, REG_SZ, three, 2), ERROR_SUCCESS);
  // Overwriting keeps the first spelling and the value's place.
  EXPECT_EQ(ValueNames(again), (std::vector<std::string>{"CurrentProfile", "Other"}));
  char buf[8];
  DWORD size = sizeof buf;
  // A lower-case name finds the value, and the last write wins, so it holds "3".
  ASSERT_EQ(RegQueryValueExA(again, "currentprofile", nullptr, nullptr, (BYTE*)buf, &size), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "3");
  RegCloseKey(again);

  // Opened in upper case, the parent still lists MyNet with the spelling it was created with.
  HKEY parent = Open("SOFTWARE\\VENDOR\\PROFILE", KEY_READ);
  EXPECT_EQ(SubKeys(parent), std::vector<std::string>{"MyNet"});
  RegCloseKey(parent);
}

TEST_F(Registry, SubkeysEnumerateInCaseInsensitiveOrder) {
  // Inserted scrambled; "_" sorts after the letters because comparison is on upper case.
  const char* inserted[] = {"b", "Z", "_x", "0010", "A1", "a", "C", "0007", "caf\xe9", "CAFE"};
  // Names compare as bytes after upper-casing. So "_" (0x5F) follows "Z" (0x5A), "0007" comes
  // before "0010" by bytes rather than by number, "a" comes before "A1" as its prefix, and "CAFE"
  // comes before "caf\xe9" because E is below the high byte.
  const std::vector<std::string> expected = {"0007", "0010", "a", "A1", "b", "C", "CAFE", "caf\xe9", "Z", "_x"};
  HKEY k = Create("SOFTWARE\\Order");
  for (const char* name : inserted) {
    HKEY c = nullptr;
    ASSERT_EQ(RegCreateKeyExA(k, name, 0, nullptr, 0, KEY_READ, nullptr, &c, nullptr), ERROR_SUCCESS);
    RegCloseKey(c);
  }
  EXPECT_EQ(SubKeys(k), expected);

  // A name that does not fit: ERROR_MORE_DATA, count unchanged; exactly fitting gives its length.
  char name[8];
  // Counts are in characters. A count of 4 holds "0007" without room for its terminator.
  DWORD cch = 4;  // "0007" needs 5 with the terminator
  EXPECT_EQ(RegEnumKeyExA(k, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  EXPECT_EQ(cch, 4u);
  cch = 5;
  EXPECT_EQ(RegEnumKeyExA(k, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  // On success the count comes back as the name's length without the terminator.
  EXPECT_EQ(cch, 4u);
  EXPECT_STREQ(name, "0007");
  // RegEnumKeyA takes the buffer size by value but follows the same rule: 4 is short and 5 fits.
  EXPECT_EQ(RegEnumKeyA(k, 1, name, 4), ERROR_MORE_DATA);
  EXPECT_EQ(RegEnumKeyA(k, 1, name, 5), ERROR_SUCCESS);
  EXPECT_STREQ(name, "0010");
  EXPECT_EQ(RegEnumKeyA(k, (DWORD)expected.size(), name, sizeof name), ERROR_NO_MORE_ITEMS);

  // values starts at 9 so the check below proves the call wrote 0. maxSub is the longest name
  // without its terminator: "0007", "CAFE" and "caf\xe9" all have 4 characters.
  DWORD subKeys = 0, maxSub = 0, values = 9;
  ASSERT_EQ(RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, &subKeys, &maxSub, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, expected.size());
  EXPECT_EQ(maxSub, 4u);
  EXPECT_EQ(values, 0u);

  // Opened right after the walk, each name is found in any case, and only those listed are.
  EXPECT_EQ(SubKeys(k), expected);
  // "CAF\xc9" finds "caf\xe9", so the case fold covers that high byte too. "cafe" finds CAFE. "D",
  // "0008" and "A2" would sort between listed names, and "~" past all of them, yet none exists.
  const struct {
    const char* spelt;
    LONG rc;
  } opens[] = {{"B", ERROR_SUCCESS},         {"z", ERROR_SUCCESS},        {"_X", ERROR_SUCCESS},
               {"0007", ERROR_SUCCESS},      {"a1", ERROR_SUCCESS},       {"CAF\xc9", ERROR_SUCCESS},
               {"cafe", ERROR_SUCCESS},      {"D", ERROR_FILE_NOT_FOUND}, {"0008", ERROR_FILE_NOT_FOUND},
               {"A2", ERROR_FILE_NOT_FOUND}, {"~", ERROR_FILE_NOT_FOUND}};
  for (const auto& o : opens) {
    HKEY child = nullptr;
    EXPECT_EQ(RegOpenKeyExA(k, o.spelt, 0, KEY_READ, &child), o.rc) << o.spelt;
    // A handle is closed only when the open set one.
    if (child) RegCloseKey(child);
  }
  RegCloseKey(k);
}

TEST_F(Registry, ValuesEnumerateInWriteOrderWithTheirData) {
  HKEY k = Create("SOFTWARE\\Values");
  const BYTE d[] = {1, 2, 3, 4, 5, 6};
  // Written zeta first and Alpha second, the values list in that order, not sorted.
  ASSERT_EQ(RegSetValueExA(k, "zeta", 0, REG_BINARY, d, 6), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(k, "Alpha", 0, REG_DWORD, d, 4), ERROR_SUCCESS);
  EXPECT_EQ(ValueNames(k), (std::vector<std::string>{"zeta", "Alpha"}));

  char name[8];
  DWORD cch = sizeof name, type = 0, cb = 3;
  BYTE buf[8];
  // A 3-byte data buffer is too small for zeta's 6 bytes: the call returns ERROR_MORE_DATA and
  // raises cb to 6.
  EXPECT_EQ(RegEnumValueA(k, 0, name, &cch, nullptr, &type, buf, &cb), ERROR_MORE_DATA);
  EXPECT_EQ(cb, 6u);
  // Both sizes are reset before the retry, since the failed call changed cb.
  cch = sizeof name;
  cb = sizeof buf;
  ASSERT_EQ(RegEnumValueA(k, 0, name, &cch, nullptr, &type, buf, &cb), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_BINARY);
  EXPECT_EQ(cb, 6u);
  EXPECT_EQ(memcmp(buf, d, 6), 0);
  cch = 4;  // "zeta" needs 5
  // Even with no data asked for, a name count of 4 is too small for "zeta" with its terminator.
  EXPECT_EQ(RegEnumValueA(k, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

  DWORD values = 0, maxName = 0, maxData = 0;
  ASSERT_EQ(RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, &maxName, &maxData,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 2u);
  // maxName is "Alpha" without its terminator, 5, and maxData is zeta's 6 bytes.
  EXPECT_EQ(maxName, 5u);
  EXPECT_EQ(maxData, 6u);
  RegCloseKey(k);
}

// The outcome each operation should have on a handle opened with sam.
struct AccessCase {
  REGSAM sam;
  bool query, set, enumerate, createNew;
};

TEST_F(Registry, HandlesDoOnlyWhatTheyWereOpenedFor) {
  // KEY_WRITE allows setting values and creating subkeys but neither querying nor enumerating. The
  // WOW64 flag changes no right, and 0 grants nothing.
  const AccessCase cases[] = {
      {KEY_READ, true, false, true, false},
      {KEY_QUERY_VALUE, true, false, false, false},
      {KEY_SET_VALUE, false, true, false, false},
      {KEY_WRITE, false, true, false, true},
      {KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, true, true, true, true},
      {KEY_ALL_ACCESS, true, true, true, true},
      {KEY_READ | KEY_WOW64_64KEY, true, false, true, false},
      {0, false, false, false, false},
  };
  // The value v lives on Existing, not on Rights, so a permitted query on the parent reports
  // ERROR_FILE_NOT_FOUND and only a denied one differs.
  HKEY k = Create("SOFTWARE\\Rights\\Existing");
  const BYTE v[] = "v";
  ASSERT_EQ(RegSetValueExA(k, "v", 0, REG_SZ, v, 2), ERROR_SUCCESS);
  RegCloseKey(k);
  // n gives each case a new subkey name, so the create below always makes a new key instead of
  // opening an existing one.
  int n = 0;
  for (const AccessCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "access 0x" << std::hex << c.sam);
    HKEY h = Open("SOFTWARE\\Rights", c.sam);
    auto want = [](bool allowed) { return allowed ? ERROR_SUCCESS : ERROR_ACCESS_DENIED; };
    DWORD size = 0;
    HKEY sub = nullptr;
    EXPECT_EQ(RegQueryValueExA(h, "v", nullptr, nullptr, nullptr, &size),
              c.query ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegSetValueExA(h, "w", 0, REG_SZ, v, 2), want(c.set));
    // The delete finds w only because the set just before it wrote w. Where setting is denied, the
    // delete is denied too, before the missing name matters.
    EXPECT_EQ(RegDeleteValueA(h, "w"), want(c.set));
    char name[32];
    // Rights always has Existing, so index 0 exists and only the right decides the result.
    EXPECT_EQ(RegEnumKeyA(h, 0, name, sizeof name), want(c.enumerate));
    std::string fresh = "New" + std::to_string(n++);
    EXPECT_EQ(RegCreateKeyExA(h, fresh.c_str(), 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr), want(c.createNew));
    if (sub) RegCloseKey(sub);
    // Opening an existing subkey needs no right on the parent handle.
    EXPECT_EQ(RegCreateKeyExA(h, "Existing", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr), ERROR_SUCCESS);
    RegCloseKey(sub);
    RegCloseKey(h);
  }
}

TEST_F(Registry, BadKeyNamesAreRefusedAndOthersStayOpaque) {
  // 256 characters is one past the 255 accepted below.
  const std::string longName(256, 'k');
  const std::string bad[] = {"\\Lead",  "Trail\\", "a\\\\b",    ".",           "..",      "a\\.\\b",       "a\\..\\b",
                             "..\\etc", "ctl\x01", "tab\tname", "line\nbreak", "del\x7f", "x\\" + longName};
  for (const std::string& name : bad) {
    SCOPED_TRACE(name);
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, ("SOFTWARE\\" + name).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &k, nullptr),
              ERROR_INVALID_NAME);
    // A refused create leaves the handle null.
    EXPECT_EQ(k, nullptr);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, ("SOFTWARE\\" + name).c_str(), 0, KEY_READ, &k), ERROR_INVALID_NAME);
  }
  // Slashes, dots inside a name, stars and a 255-character name are plain names.
  const std::string good[] = {"a/b", "../x/..", "...", "*?<>|:", std::string(255, 'k')};
  for (const std::string& name : good) {
    SCOPED_TRACE(name);
    HKEY k = Create(("SOFTWARE\\Opaque\\" + name).c_str());
    RegCloseKey(k);
  }
  HKEY opaque = Open("SOFTWARE\\Opaque", KEY_READ);
  // Five subkeys: "a/b" and "../x/.." are single names each, not paths.
  EXPECT_EQ(SubKeys(opaque).size(), 5u);
  RegCloseKey(opaque);
  // No key "a" was made by "a/b", so the slash is not a separator.
  Open("SOFTWARE\\Opaque\\a", KEY_READ, ERROR_FILE_NOT_FOUND);

  HKEY k = Create("SOFTWARE\\ValueNames");
  const BYTE v[] = "v";
  // Value names may hold a backslash, but a control character is refused as it is in key names.
  EXPECT_EQ(RegSetValueExA(k, "has\\backslash", 0, REG_SZ, v, 2), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(k, "ctl\x02", 0, REG_SZ, v, 2), ERROR_INVALID_NAME);
  RegCloseKey(k);
}

TEST_F(Registry, DeletingKeys) {
  HKEY profile = Create("SOFTWARE\\Del\\Profile");
  HKEY net = Create("SOFTWARE\\Del\\Profile\\Net");
  const BYTE v[] = "v";
  ASSERT_EQ(RegSetValueExA(net, "SSID", 0, REG_SZ, v, 2), ERROR_SUCCESS);

  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Del\\Profile"), ERROR_ACCESS_DENIED);  // has a subkey
  // The subkey name is matched without case relative to the handle, and a second delete finds
  // nothing.
  EXPECT_EQ(RegDeleteKeyA(profile, "NET"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(profile, "Net"), ERROR_FILE_NOT_FOUND);
  // The open handle now names a deleted key.
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(net, "SSID", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(RegSetValueExA(net, "SSID", 0, REG_SZ, v, 2), ERROR_KEY_DELETED);
  RegCloseKey(net);
  // Recreating the name gives a new, empty key.
  net = Create("SOFTWARE\\Del\\Profile\\Net");
  EXPECT_EQ(RegQueryValueExA(net, "SSID", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(net);

  // With KEY_WOW64_64KEY, RegDeleteKeyExA deletes like RegDeleteKeyA.
  EXPECT_EQ(RegDeleteKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Del\\Profile\\Net", KEY_WOW64_64KEY, 0), ERROR_SUCCESS);
  Create("SOFTWARE\\Del\\Profile\\A\\B\\C");
  // SHDeleteKeyA removes Del with every key below it, three levels deep here.
  EXPECT_EQ(SHDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Del"), ERROR_SUCCESS);
  Open("SOFTWARE\\Del", KEY_READ, ERROR_FILE_NOT_FOUND);
  // A null buffer is refused with ERROR_INVALID_PARAMETER even on a deleted key, so the argument
  // check comes before the key's state.
  EXPECT_EQ(RegEnumKeyA(profile, 0, nullptr, 0), ERROR_INVALID_PARAMETER);
  char name[8];
  // The profile handle outlived its key, so its next call reports ERROR_KEY_DELETED.
  EXPECT_EQ(RegEnumKeyA(profile, 0, name, sizeof name), ERROR_KEY_DELETED);
  RegCloseKey(profile);

  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, ""), ERROR_ACCESS_DENIED);  // a root stays
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, HandlesAndRoots) {
  HKEY k = Create("SOFTWARE\\Handles");
  // The path names the root in full, followed by the subkey path.
  EXPECT_EQ(sim::RegHandlePath(k), "HKEY_LOCAL_MACHINE\\SOFTWARE\\Handles");
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  // A second close and any later use of the closed handle report ERROR_INVALID_HANDLE.
  EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(k, "x", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);  // predefined roots are never closed
  EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);

  // The roots are separate trees.
  HKEY user = Create("Software\\Handles", KEY_ALL_ACCESS, HKEY_CURRENT_USER);
  RegCloseKey(user);
  HKEY dyn = Create("Config Manager\\Enum\\c29a3f40", KEY_ALL_ACCESS, HKEY_DYN_DATA);
  RegCloseKey(dyn);
  HKEY none = nullptr;
  // The key created under HKEY_DYN_DATA does not appear under HKLM.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Config Manager", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);

  HKEY root = nullptr;
  std::string sub;
  // The short root name matches without case, and the rest comes back without its leading
  // backslash. A bare root gives an empty subpath, and an unknown prefix fails.
  ASSERT_TRUE(sim::RegParseRootPath("hklm\\SOFTWARE\\x", &root, &sub));
  EXPECT_EQ(root, HKEY_LOCAL_MACHINE);
  EXPECT_EQ(sub, "SOFTWARE\\x");
  ASSERT_TRUE(sim::RegParseRootPath("HKEY_DYN_DATA", &root, &sub));
  EXPECT_EQ(root, HKEY_DYN_DATA);
  EXPECT_EQ(sub, "");
  EXPECT_FALSE(sim::RegParseRootPath("HKXX\\a", &root, &sub));
}

TEST_F(Registry, ShellValueCallsCreateTheKey) {
  const char version[64] = "1.2.3";
  // SHSetValueA creates the missing key path and stores all 64 bytes given, not just the string
  // and its terminator.
  ASSERT_EQ(SHSetValueA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Shell\\Driver", "SoftwareVersion", REG_SZ, version, 64),
            ERROR_SUCCESS);
  char out[64];
  DWORD type = 0, size = sizeof out;
  ASSERT_EQ(SHGetValueA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Shell\\Driver", "SoftwareVersion", &type, out, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(size, 64u);  // the whole buffer, as given
  EXPECT_STREQ(out, "1.2.3");
  // A missing key reports ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(SHGetValueA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Shell\\Missing", "x", &type, out, &size), ERROR_FILE_NOT_FOUND);
}

// The descriptors these tests pass are 4-char arrays, so the recorded bytes are those 4 characters
// and can be compared as text.
std::string FakeSerializer(const void* descriptor) { return std::string(static_cast<const char*>(descriptor), 4); }

TEST_F(Registry, CreationRecordsTheSecurityDescriptorOnce) {
  // The serializer is set with a free function, not through the fixture, so it is set back to
  // nullptr at the end of the test.
  sim::RegSetSecuritySerializer(FakeSerializer);
  char descriptor[4] = {'S', 'D', '0', '1'};
  SECURITY_ATTRIBUTES sa{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
  HKEY k = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Sec\\Profile", 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &sa, &k, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, (DWORD)REG_CREATED_NEW_KEY);
  RegCloseKey(k);
  bool recorded = false;
  std::string bytes;
  // Reports whether the key recorded a descriptor and, if so, its serialized bytes.
  ASSERT_EQ(sim::RegKeySecurity(HKEY_LOCAL_MACHINE, "SOFTWARE\\Sec\\Profile", &recorded, &bytes), ERROR_SUCCESS);
  EXPECT_TRUE(recorded);
  EXPECT_EQ(bytes, "SD01");
  // The intermediate key got none; a second create keeps the first descriptor.
  ASSERT_EQ(sim::RegKeySecurity(HKEY_LOCAL_MACHINE, "SOFTWARE\\Sec", &recorded, &bytes), ERROR_SUCCESS);
  EXPECT_FALSE(recorded);
  // The second create passes changed bytes, so finding "SD01" afterwards proves the first
  // descriptor was kept.
  descriptor[3] = '2';
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Sec\\Profile", 0, nullptr, 0, KEY_READ, &sa, &k, &disposition),
      ERROR_SUCCESS);
  EXPECT_EQ(disposition, (DWORD)REG_OPENED_EXISTING_KEY);
  DWORD sdLen = 0;
  // The descriptor length reported is the serializer's 4 bytes.
  EXPECT_EQ(RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &sdLen,
                             nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(sdLen, 4u);
  RegCloseKey(k);
  ASSERT_EQ(sim::RegKeySecurity(HKEY_LOCAL_MACHINE, "SOFTWARE\\Sec\\Profile", &recorded, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(bytes, "SD01");
  sim::RegSetSecuritySerializer(nullptr);
}

// The access check as the opens call it: which descriptor applies and how far up it lies.
std::vector<std::string> g_checked;
// Logs the descriptor and its depth and grants the full access asked for, so every open succeeds
// and only the logged check differs.
REGSAM RecordingCheck(const std::string& descriptor, DWORD depth, REGSAM wanted) {
  g_checked.push_back(descriptor + "@" + std::to_string(depth));
  return wanted;
}

// Each key takes the descriptor of its nearest key that records one, whatever was opened
// before it: deep keys first, then their parents, siblings, a nearer descriptor below a
// farther one, and a tree without any.
TEST_F(Registry, OpensApplyTheNearestRecordedDescriptor) {
  sim::RegSetSecuritySerializer(FakeSerializer);
  // TOP1 is recorded on Acl and MID1 on Inner, two levels below it.
  char top[4] = {'T', 'O', 'P', '1'}, mid[4] = {'M', 'I', 'D', '1'};
  SECURITY_ATTRIBUTES topSa{sizeof(SECURITY_ATTRIBUTES), top, FALSE}, midSa{sizeof(SECURITY_ATTRIBUTES), mid, FALSE};
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Acl", 0, nullptr, 0, KEY_ALL_ACCESS, &topSa, &k, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(k);
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Acl\\A\\Inner", 0, nullptr, 0, KEY_ALL_ACCESS, &midSa, &k,
                            nullptr),
            ERROR_SUCCESS);
  RegCloseKey(k);
  // These keys record nothing, and the Plain tree has no descriptor anywhere on its way to the
  // root.
  for (const char* path : {"SOFTWARE\\Acl\\A\\B\\C", "SOFTWARE\\Acl\\A\\Inner\\X\\Y", "SOFTWARE\\Plain\\Deep"})
    RegCloseKey(Create(path));
  // The check is installed after all keys exist, so only the opens in the loop log anything.
  sim::RegSetAccessCheck(RecordingCheck);
  const struct {
    const char* path;
    const char* applied;  // "" when no key on the way to the root records one
  } cases[] = {
      {"SOFTWARE\\Acl\\A\\B\\C", "TOP1@3"},
      {"SOFTWARE\\Acl\\A\\B", "TOP1@2"},
      {"SOFTWARE\\Acl\\A", "TOP1@1"},
      {"SOFTWARE\\Acl", "TOP1@0"},
      {"SOFTWARE\\Acl\\A\\Inner\\X\\Y", "MID1@2"},
      {"SOFTWARE\\Acl\\A\\Inner\\X", "MID1@1"},
      {"SOFTWARE\\Acl\\A\\Inner", "MID1@0"},
      {"SOFTWARE\\Plain\\Deep", ""},
      {"SOFTWARE\\Plain", ""},
      {"SOFTWARE\\Acl\\A\\B\\C", "TOP1@3"},
  };
  for (const auto& c : cases) {
    g_checked.clear();
    RegCloseKey(Open(c.path, KEY_READ));
    // An open under no recorded descriptor makes no check call at all, so the log stays empty.
    EXPECT_EQ(g_checked, c.applied[0] ? std::vector<std::string>{c.applied} : std::vector<std::string>{}) << c.path;
  }
  sim::RegSetAccessCheck(nullptr);
  sim::RegSetSecuritySerializer(nullptr);
}

TEST_F(Registry, InjectedFaultsFailOnlyTheirCall) {
  HKEY k = Create("SOFTWARE\\Faults\\Key");
  {
    // As these cases show, the fault's text matches within the target's path: the open of
    // SOFTWARE\Faults\Key fails while its parent SOFTWARE\Faults still opens.
    CScopedFault fault("RegOpenKeyExA", "Faults\\Key", 0, ERROR_ACCESS_DENIED);
    Open("SOFTWARE\\Faults\\Key", KEY_READ, ERROR_ACCESS_DENIED);
    RegCloseKey(Open("SOFTWARE\\Faults", KEY_READ));
  }
  // Once the scope ends, the fault is removed and the same open succeeds.
  RegCloseKey(Open("SOFTWARE\\Faults\\Key", KEY_READ));
  {
    // The third write under the key fails and leaves nothing behind.
    CScopedFault fault("RegSetValueExA", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Faults\\Key\\", 3, ERROR_WRITE_FAULT);
    const BYTE v[] = "v";
    EXPECT_EQ(RegSetValueExA(k, "one", 0, REG_SZ, v, 2), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(k, "two", 0, REG_SZ, v, 2), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(k, "three", 0, REG_SZ, v, 2), ERROR_WRITE_FAULT);
    // Only the third matching write fails, and the fourth succeeds.
    EXPECT_EQ(RegSetValueExA(k, "four", 0, REG_SZ, v, 2), ERROR_SUCCESS);
  }
  EXPECT_EQ(ValueNames(k), (std::vector<std::string>{"one", "two", "four"}));
  {
    // A value call's target ends in the key path, a backslash and the value name, so "\Key\two"
    // fails the query of two but not the query of one.
    CScopedFault fault("RegQueryValueExA", "\\Key\\two", 0, ERROR_READ_FAULT);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(k, "two", nullptr, nullptr, nullptr, &size), ERROR_READ_FAULT);
    EXPECT_EQ(RegQueryValueExA(k, "one", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  }
  RegCloseKey(k);
}

TEST_F(Registry, CallsInsideAnOuterTransactionFollowIt) {
  HKEY k = Create("SOFTWARE\\Txn");
  const BYTE v[] = "v";
  {
    // A transaction left without Commit rolls back when its scope ends.
    sim::CMachineTxn txn;
    ASSERT_TRUE(txn.Ok());
    ASSERT_EQ(RegSetValueExA(k, "dropped", 0, REG_SZ, v, 2), ERROR_SUCCESS);
  }  // rolled back
  {
    sim::CMachineTxn txn;
    ASSERT_EQ(RegSetValueExA(k, "kept", 0, REG_SZ, v, 2), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(k, "absent"), ERROR_FILE_NOT_FOUND);  // a failed call leaves the outer work alone
    ASSERT_TRUE(txn.Commit());
  }
  EXPECT_EQ(ValueNames(k), std::vector<std::string>{"kept"});
  RegCloseKey(k);
}

TEST_F(Registry, ThreadsOfOneProcessShareTheRegistrySafely) {
  // The service runs registry calls on three threads at once.
  const int kThreads = 4, kRounds = 150;
  std::vector<std::thread> threads;
  // Each thread counts only its own slot, so no count is shared while threads run, and all counts
  // are read after join.
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      std::string path = "SOFTWARE\\Threads\\T" + std::to_string(t);
      for (int i = 0; i < kRounds; ++i) {
        HKEY k = nullptr;
        // Any nonzero return counts as a failure, since ERROR_SUCCESS is 0.
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr)) {
          ++failures[t];
          continue;
        }
        DWORD v = (DWORD)i, out = 0, size = 4;
        if (RegSetValueExA(k, "n", 0, REG_DWORD, (const BYTE*)&v, 4) ||
            RegQueryValueExA(k, "n", nullptr, nullptr, (BYTE*)&out, &size) || out != v)
          ++failures[t];
        RegCloseKey(k);
        // Every tenth round deletes the key, at i = 9, 19, up to 149, so the last round, 149, ends
        // with the key gone.
        if (i % 10 == 9 && SHDeleteKeyA(HKEY_LOCAL_MACHINE, path.c_str())) ++failures[t];
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
  HKEY k = Open("SOFTWARE\\Threads", KEY_READ);
  EXPECT_EQ(SubKeys(k).size(), 0u);  // each thread's last round deleted its key
  RegCloseKey(k);
}

}  // namespace

// A handle that has read several values answers later reads from what it read, so every
// kind of change must still reach it at once: its own process's writes through another
// handle, a rolled-back transaction, another connection's commits, deletions.
TEST_F(Registry, ValuesReadThroughOneHandleFollowEveryChange) {
  // Separate handles: writer changes values, and reader keeps what it read of A and B.
  HKEY writer = Create("SOFTWARE\\Snap");
  const DWORD one = 1, two = 2, three = 3, nine = 9;
  ASSERT_EQ(RegSetValueExA(writer, "A", 0, REG_DWORD, (const BYTE*)&one, 4), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(writer, "B", 0, REG_DWORD, (const BYTE*)&two, 4), ERROR_SUCCESS);
  HKEY reader = Open("SOFTWARE\\Snap", KEY_READ);
  auto read = [&](const char* name, DWORD* v) {
    DWORD size = 4, type = 0;
    *v = 0;
    return RegQueryValueExA(reader, name, nullptr, &type, (BYTE*)v, &size);
  };
  DWORD v = 0;
  ASSERT_EQ(read("A", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, 1u);
  ASSERT_EQ(read("b", &v), ERROR_SUCCESS);  // names still match without case
  EXPECT_EQ(v, 2u);
  EXPECT_EQ(read("C", &v), ERROR_FILE_NOT_FOUND);

  // A write through another handle of this process must reach reader's next read.
  ASSERT_EQ(RegSetValueExA(writer, "A", 0, REG_DWORD, (const BYTE*)&three, 4), ERROR_SUCCESS);
  ASSERT_EQ(read("A", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, 3u) << "a write of this process";

  {
    sim::CMachineTxn txn;
    ASSERT_EQ(RegSetValueExA(writer, "B", 0, REG_DWORD, (const BYTE*)&nine, 4), ERROR_SUCCESS);
    ASSERT_EQ(read("B", &v), ERROR_SUCCESS);
    // Read twice inside the transaction, so the second answer comes from what the first read kept.
    ASSERT_EQ(read("B", &v), ERROR_SUCCESS);
    EXPECT_EQ(v, 9u) << "inside the transaction";
  }
  ASSERT_EQ(read("B", &v), ERROR_SUCCESS);
  // The kept 9 must not survive the rollback.
  EXPECT_EQ(v, 2u) << "after its rollback";

  // Another process: its own connection to the same database.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(sim::MachineDbPath().c_str(), &other), SQLITE_OK);
  // The second connection waits up to 5,000 ms for a lock held by this process's connection
  // instead of failing at once with SQLITE_BUSY.
  sqlite3_busy_timeout(other, 5000);
  ASSERT_EQ(
      sqlite3_exec(other, "UPDATE reg_value SET data = x'07000000' WHERE fold = x'42'", nullptr, nullptr, nullptr),
      SQLITE_OK);
  // Exactly one row changed, the one the next read of B returns as 7.
  ASSERT_EQ(sqlite3_changes(other), 1);
  ASSERT_EQ(read("B", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, 7u) << "another process's write";
  ASSERT_EQ(sqlite3_exec(other, "DELETE FROM reg_value WHERE fold = x'41'", nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_changes(other), 1);
  EXPECT_EQ(read("A", &v), ERROR_FILE_NOT_FOUND) << "another process's deletion";
  sqlite3_close(other);

  RegCloseKey(writer);
  ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Snap"), ERROR_SUCCESS);
  // With the key deleted under it, the reader reports ERROR_KEY_DELETED.
  EXPECT_EQ(read("B", &v), ERROR_KEY_DELETED);
  RegCloseKey(reader);
}

// More keys read whole than the process keeps (a thousand profiles): every key still reads
// its own values, by name in any case and by index, a key read before and after the others
// answers alike, and a change reaches a key whose values were not kept.
TEST_F(Registry, KeysReadPastWhatIsKeptStillAnswerTheirOwnValues) {
  // 300 keys with 40 values each, 12,000 values in all.
  const int kKeys = 300, kValues = 40;
  {
    // All 12,000 writes commit together at the Commit below.
    sim::CRegTransaction txn;
    ASSERT_TRUE(txn.Ok());
    for (int k = 0; k < kKeys; ++k) {
      HKEY key = Create(("SOFTWARE\\Many\\Key" + std::to_string(k)).c_str());
      for (int v = 0; v < kValues; ++v) {
        std::string data = "k" + std::to_string(k) + "v" + std::to_string(v);
        ASSERT_EQ(RegSetValueExA(key, ("Value" + std::to_string(v)).c_str(), 0, REG_SZ, (const BYTE*)data.c_str(),
                                 (DWORD)data.size() + 1),
                  ERROR_SUCCESS);
      }
      RegCloseKey(key);
    }
    ASSERT_TRUE(txn.Commit());
  }
  auto readKey = [&](int k) {
    HKEY key = Open(("SOFTWARE\\Many\\Key" + std::to_string(k)).c_str(), KEY_READ);
    // Asked in the order 0, 39, 20, with the name spelled "VALUE", so each name is also matched
    // without case.
    for (int v : {0, kValues - 1, kValues / 2}) {  // the first by name, then the key whole
      char data[32] = "";
      DWORD size = sizeof data;
      ASSERT_EQ(RegQueryValueExA(key, ("VALUE" + std::to_string(v)).c_str(), nullptr, nullptr, (BYTE*)data, &size),
                ERROR_SUCCESS);
      EXPECT_EQ(std::string(data), "k" + std::to_string(k) + "v" + std::to_string(v));
    }
    char name[32];
    DWORD cch = sizeof name;
    // Values list in write order, so index 39 is Value39.
    ASSERT_EQ(RegEnumValueA(key, kValues - 1, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::string(name), "Value" + std::to_string(kValues - 1));
    RegCloseKey(key);
  };
  for (int k = 0; k < kKeys; ++k) readKey(k);
  // Keys 0 and 299 are read again after all the others; their answers must match the first pass.
  readKey(0);
  readKey(kKeys - 1);
  HKEY last = Open(("SOFTWARE\\Many\\Key" + std::to_string(kKeys - 1)).c_str(), KEY_ALL_ACCESS);
  // Eight bytes: "changed" and its terminator.
  ASSERT_EQ(RegSetValueExA(last, "Value0", 0, REG_SZ, (const BYTE*)"changed", 8), ERROR_SUCCESS);
  RegCloseKey(last);
  HKEY again = Open(("SOFTWARE\\Many\\Key" + std::to_string(kKeys - 1)).c_str(), KEY_READ);
  char data[32] = "";
  DWORD size = sizeof data;
  // Value1 is read first, so this handle has already read the key when Value0 is asked.
  ASSERT_EQ(RegQueryValueExA(again, "Value1", nullptr, nullptr, (BYTE*)data, &size), ERROR_SUCCESS);
  size = sizeof data;
  ASSERT_EQ(RegQueryValueExA(again, "Value0", nullptr, nullptr, (BYTE*)data, &size), ERROR_SUCCESS);
  EXPECT_STREQ(data, "changed");
  RegCloseKey(again);
}

// The values one handle read are shared with the next handle opened on the key while nothing
// changes, so each kind of change must keep a fresh handle from taking what was read before
// it: its first read (by name), its second (the key's values) and another handle's first.
TEST_F(Registry, FreshHandlesTakeNoValuesReadBeforeAChange) {
  HKEY writer = Create("SOFTWARE\\Shared");
  auto put = [&](const char* name, DWORD v) {
    ASSERT_EQ(RegSetValueExA(writer, name, 0, REG_DWORD, (const BYTE*)&v, 4), ERROR_SUCCESS);
  };
  put("A", 1);
  put("B", 2);
  auto read = [&](HKEY k, const char* name, DWORD* v) {
    DWORD size = 4;
    *v = 0;
    return RegQueryValueExA(k, name, nullptr, nullptr, (BYTE*)v, &size);
  };
  // Opens one handle, reads A and then B, and closes it, so the key's values were read before each
  // change.
  auto readThroughTwoHandles = [&] {  // leaves the key's values read at the current stamp
    HKEY k = Open("SOFTWARE\\Shared", KEY_READ);
    DWORD v = 0;
    read(k, "A", &v);
    read(k, "B", &v);
    RegCloseKey(k);
  };
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(sim::MachineDbPath().c_str(), &other), SQLITE_OK);
  sqlite3_busy_timeout(other, 5000);
  // The ASSERT inside the lambda returns only from the lambda. A failure is still recorded against
  // the test.
  auto otherDoes = [&](const char* sql) { ASSERT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK); };

  struct Case {
    const char* change;
    std::function<void()> make;
    const char* name;
    LONG rc;
    DWORD value;
  };
  // The cases run in order and build on each other: A is 3 after the first, B is 7 after the
  // second and is expected back after the rollback, and A is deleted by the fourth.
  const Case cases[] = {
      {"this process's write", [&] { put("A", 3); }, "a", ERROR_SUCCESS, 3},
      {"another process's write", [&] { otherDoes("UPDATE reg_value SET data = x'07000000' WHERE fold = x'42'"); }, "B",
       ERROR_SUCCESS, 7},
      {"another process's new value",
       [&] {
         // Adds a new DWORD value row (type 4) under the key that holds B. The next read of "c"
         // returns it as 5.
         otherDoes(
             "INSERT INTO reg_value(key, name, fold, type, data)"
             " SELECT key, x'43', x'43', 4, x'05000000' FROM reg_value WHERE fold = x'42'");
       },
       "c", ERROR_SUCCESS, 5},
      {"another process's deletion", [&] { otherDoes("DELETE FROM reg_value WHERE fold = x'41'"); }, "A",
       ERROR_FILE_NOT_FOUND, 0},
      {"a rolled-back transaction that read its own write",
       [&] {
         // The transaction rolls back when the lambda returns, after reads that saw its own 9.
         sim::CMachineTxn txn;
         put("B", 9);
         readThroughTwoHandles();
       },
       "B", ERROR_SUCCESS, 7},
  };
  for (const Case& c : cases) {
    // The whole key is read before each change, so what was read could otherwise answer the reads
    // after it.
    readThroughTwoHandles();
    c.make();
    HKEY fresh = Open("SOFTWARE\\Shared", KEY_READ), next = Open("SOFTWARE\\Shared", KEY_READ);
    DWORD v = 0;
    // The fresh handle's first read, its second read, and then the next handle's first read, which
    // matches the three kinds of read named in the test's comment.
    for (HKEY k : {fresh, fresh, next}) {
      EXPECT_EQ(read(k, c.name, &v), c.rc) << c.change;
      EXPECT_EQ(v, c.value) << c.change;
    }
    RegCloseKey(fresh);
    RegCloseKey(next);
  }
  sqlite3_close(other);
  RegCloseKey(writer);
}

// The subkeys one walk listed are shared with every handle opened on the key while nothing
// changes (a walk that opens a new handle for each index, as the profile list does), so each
// kind of change must reach the next walk, through a new handle per index and through one.
TEST_F(Registry, FreshHandlesTakeNoSubkeysListedBeforeAChange) {
  HKEY parent = Create("SOFTWARE\\Listed");
  auto add = [&](const char* name) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyA(parent, name, &k), ERROR_SUCCESS);
    RegCloseKey(k);
  };
  add("A");
  add("B");
  // Opens a new handle for each index and stops at the first call that does not succeed.
  auto walkOpeningEachTime = [&] {
    std::string names;
    char name[256];
    for (DWORD i = 0;; ++i) {
      HKEY k = Open("SOFTWARE\\Listed", KEY_READ);
      DWORD cch = sizeof name;
      LONG rc = RegEnumKeyExA(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
      RegCloseKey(k);
      if (rc != ERROR_SUCCESS) break;
      names += names.empty() ? name : std::string(" ") + name;
    }
    return names;
  };
  auto walkOneHandle = [&] {
    HKEY k = Open("SOFTWARE\\Listed", KEY_READ);
    std::string names;
    for (const std::string& n : SubKeys(k)) names += names.empty() ? n : " " + n;
    RegCloseKey(k);
    return names;
  };
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(sim::MachineDbPath().c_str(), &other), SQLITE_OK);
  sqlite3_busy_timeout(other, 5000);
  auto otherDoes = [&](const char* sql) { ASSERT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK); };
  const char* const kUnderListed = "(SELECT id FROM reg_key WHERE fold = x'4C4953544544')";  // "LISTED"

  struct Case {
    const char* change;
    std::function<void()> make;
    const char* names;
  };
  // The cases accumulate: C added here, D added by the other connection, A deleted by it, then E
  // added and rolled back.
  const Case cases[] = {
      {"this process's new subkey", [&] { add("C"); }, "A B C"},
      {"another process's new subkey",
       [&] {
         // Inserts a reg_key row directly under Listed, which the walks then list as D.
         otherDoes((std::string("INSERT INTO reg_key(parent, name, fold) SELECT ") + kUnderListed + ", x'44', x'44'")
                       .c_str());
       },
       "A B C D"},
      {"another process's deletion",
       [&] { otherDoes((std::string("DELETE FROM reg_key WHERE fold = x'41' AND parent = ") + kUnderListed).c_str()); },
       "B C D"},
      {"a rolled-back transaction that listed its own new subkey",
       [&] {
         sim::CMachineTxn txn;
         add("E");
         // Inside the transaction, the walk sees its own E. After the rollback it must be gone.
         EXPECT_EQ(walkOpeningEachTime(), "B C D E");
       },
       "B C D"},
  };
  for (const Case& c : cases) {
    // A first walk lists the subkeys, so that listing could answer the walks after the change.
    walkOpeningEachTime();
    c.make();
    EXPECT_EQ(walkOpeningEachTime(), c.names) << c.change;
    EXPECT_EQ(walkOneHandle(), c.names) << c.change;
  }
  sqlite3_close(other);
  RegCloseKey(parent);
}

// A read view is one snapshot while it lives and nothing afterwards: the reads after it see
// what was committed meanwhile, and writes work as before (inside a write transaction it
// opens nothing of its own).
TEST_F(Registry, AReadViewIsOneSnapshotAndEndsWithItsScope) {
  HKEY writer = Create("SOFTWARE\\View");
  const DWORD one = 1, two = 2;
  ASSERT_EQ(RegSetValueExA(writer, "A", 0, REG_DWORD, (const BYTE*)&one, 4), ERROR_SUCCESS);
  auto valueOf = [&] {
    HKEY k = Open("SOFTWARE\\View", KEY_READ);
    DWORD v = 0, size = 4;
    EXPECT_EQ(RegQueryValueExA(k, "A", nullptr, nullptr, (BYTE*)&v, &size), ERROR_SUCCESS);
    RegCloseKey(k);
    return v;
  };
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(sim::MachineDbPath().c_str(), &other), SQLITE_OK);
  sqlite3_busy_timeout(other, 5000);
  {
    // The view is opened before the first read, so every read inside it sees one snapshot.
    sim::CRegReadView view;
    EXPECT_EQ(valueOf(), 1u);
    ASSERT_EQ(
        sqlite3_exec(other, "UPDATE reg_value SET data = x'07000000' WHERE fold = x'41'", nullptr, nullptr, nullptr),
        SQLITE_OK);
    // The other connection's commit lands while the view lives, yet the read still returns 1.
    EXPECT_EQ(valueOf(), 1u) << "another process's commit stays out of the view";
  }
  EXPECT_EQ(valueOf(), 7u) << "and is seen once the view ends";
  sqlite3_close(other);
  {
    sim::CRegTransaction txn;
    {
      // A view inside a write transaction opens nothing of its own, so the transaction's own write
      // of 2 is seen through it.
      sim::CRegReadView view;
      ASSERT_EQ(RegSetValueExA(writer, "A", 0, REG_DWORD, (const BYTE*)&two, 4), ERROR_SUCCESS);
      EXPECT_EQ(valueOf(), 2u);
    }
    ASSERT_TRUE(txn.Commit());
  }
  EXPECT_EQ(valueOf(), 2u);
  RegCloseKey(writer);
}

// Inside a read view a handle's first value read takes the whole key: every answer is the
// one a lone read of that value gives outside a view.
TEST_F(Registry, AFirstReadInsideAViewAnswersAsALoneRead) {
  HKEY full = Create("SOFTWARE\\Lone\\Full");
  const DWORD seven = 7;
  ASSERT_EQ(RegSetValueExA(full, "Seven", 0, REG_DWORD, (const BYTE*)&seven, 4), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(full, "Text", 0, REG_SZ, (const BYTE*)"orchard", 8), ERROR_SUCCESS);
  RegCloseKey(full);
  struct Case {
    const char* key;
    const char* value;
    DWORD room;
    bool deleteAfterOpen;
    LONG rc;
    DWORD size;
  };
  // room is the buffer size given. On ERROR_FILE_NOT_FOUND and ERROR_KEY_DELETED, size stays at
  // room. On ERROR_MORE_DATA it becomes 8, "orchard" with its terminator.
  const Case cases[] = {
      {"SOFTWARE\\Lone\\Full", "Seven", 4, false, ERROR_SUCCESS, 4},
      {"SOFTWARE\\Lone\\Full", "tEXT", 16, false, ERROR_SUCCESS, 8},
      {"SOFTWARE\\Lone\\Full", "Text", 3, false, ERROR_MORE_DATA, 8},
      {"SOFTWARE\\Lone\\Full", "Missing", 4, false, ERROR_FILE_NOT_FOUND, 4},
      {"SOFTWARE\\Lone\\Empty", "Seven", 4, false, ERROR_FILE_NOT_FOUND, 4},
      {"SOFTWARE\\Lone\\Empty", "Seven", 4, true, ERROR_KEY_DELETED, 4},
  };
  // The same cases run inside a view and alone, and must give the same answers.
  for (bool inView : {true, false}) {
    // Recreated on each pass because the last case deletes it.
    RegCloseKey(Create("SOFTWARE\\Lone\\Empty"));  // the last case deletes it
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.key) + " " + c.value + (inView ? " in a view" : " alone"));
      // Opened before the delete, so the last case queries through a handle on a deleted key.
      HKEY k = Open(c.key, KEY_READ);
      if (c.deleteAfterOpen) {
        ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, c.key), ERROR_SUCCESS);
      }
      BYTE data[16] = {0};
      DWORD type = 0, size = c.room;
      LONG rc;
      if (inView) {
        // The view covers only this one query, so the read is the handle's first inside a view.
        sim::CRegReadView view;
        rc = RegQueryValueExA(k, c.value, nullptr, &type, data, &size);
      } else {
        rc = RegQueryValueExA(k, c.value, nullptr, &type, data, &size);
      }
      EXPECT_EQ(rc, c.rc);
      EXPECT_EQ(size, c.size);
      // The type tells the two successful values apart.
      if (rc == ERROR_SUCCESS && type == REG_DWORD) {
        EXPECT_EQ(*(DWORD*)data, seven);
      } else if (rc == ERROR_SUCCESS) {
        EXPECT_STREQ((const char*)data, "orchard");
      }
      RegCloseKey(k);
    }
  }
}

// Opening a path again after the key behind it was replaced, rolled back or removed by
// another process reaches what the database holds now, not the key it found before.
TEST_F(Registry, OpensFollowKeysReplacedElsewhere) {
  // Returns the open's failure code, or else the query's.
  auto valueOf = [&](const char* path, DWORD* v) {
    HKEY k = nullptr;
    LONG rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &k);
    if (rc != ERROR_SUCCESS) return rc;
    DWORD size = 4;
    *v = 0;
    rc = RegQueryValueExA(k, "X", nullptr, nullptr, (BYTE*)v, &size);
    RegCloseKey(k);
    return rc;
  };
  auto put = [&](const char* path, DWORD v) {
    HKEY k = Create(path);
    ASSERT_EQ(RegSetValueExA(k, "X", 0, REG_DWORD, (const BYTE*)&v, 4), ERROR_SUCCESS);
    RegCloseKey(k);
  };
  put("SOFTWARE\\Again\\Leaf", 1);
  DWORD v = 0;
  // The path is spelled in other cases than the one it was created with.
  ASSERT_EQ(valueOf("SOFTWARE\\again\\LEAF", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, 1u);

  ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Again\\Leaf"), ERROR_SUCCESS);
  EXPECT_EQ(valueOf("SOFTWARE\\Again\\Leaf", &v), ERROR_FILE_NOT_FOUND) << "deleted here";
  // The recreated key at the same path must answer with its new value.
  put("SOFTWARE\\Again\\Leaf", 2);
  ASSERT_EQ(valueOf("SOFTWARE\\Again\\Leaf", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, 2u) << "made again here";

  {
    sim::CMachineTxn txn;
    put("SOFTWARE\\Again\\Brief", 3);
    ASSERT_EQ(valueOf("SOFTWARE\\Again\\Brief", &v), ERROR_SUCCESS);
  }
  EXPECT_EQ(valueOf("SOFTWARE\\Again\\Brief", &v), ERROR_FILE_NOT_FOUND) << "made in a rolled-back transaction";

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(sim::MachineDbPath().c_str(), &other), SQLITE_OK);
  sqlite3_busy_timeout(other, 5000);
  // SQLite leaves foreign keys off unless a connection turns them on, so they are enabled on this
  // connection before the delete. Exactly one reg_key row goes.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA foreign_keys=ON; DELETE FROM reg_key WHERE fold = x'4C454146'", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_changes(other), 1);
  EXPECT_EQ(valueOf("SOFTWARE\\Again\\Leaf", &v), ERROR_FILE_NOT_FOUND) << "deleted by another process";
  sqlite3_close(other);
  // The path can be created again after the other connection's delete.
  put("SOFTWARE\\Again\\Leaf", 4);
  ASSERT_EQ(valueOf("SOFTWARE\\Again\\Leaf", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, 4u);
}

// What this process read about one key is kept while other keys change, so each change must
// still reach exactly what it touched, whoever makes it: another process's write to one key
// leaves the other's answers alone and is read at once, a parent renamed or deleted elsewhere
// takes the paths and handles below it along, and a deletion inside this process's own
// transaction is seen by its own reads and undone by the rollback.
TEST_F(Registry, ChangesReachWhatTheyTouchAndNothingIsKeptPastThem) {
  auto put = [&](const char* path, DWORD v) {
    HKEY k = Create(path);
    ASSERT_EQ(RegSetValueExA(k, "V", 0, REG_DWORD, (const BYTE*)&v, 4), ERROR_SUCCESS);
    RegCloseKey(k);
  };
  put("SOFTWARE\\Tree\\P\\C", 1);
  put("SOFTWARE\\Tree\\Q", 2);
  auto valueAt = [&](const char* path, DWORD* v) {
    HKEY k = nullptr;
    LONG rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &k);
    if (rc != ERROR_SUCCESS) return rc;
    DWORD size = 4;
    *v = 0;
    rc = RegQueryValueExA(k, "V", nullptr, nullptr, (BYTE*)v, &size);
    RegCloseKey(k);
    return rc;
  };
  auto subkeysOf = [&](const char* path) {
    HKEY k = Open(path, KEY_READ);
    std::string names;
    for (const std::string& n : SubKeys(k)) names += names.empty() ? n : " " + n;
    RegCloseKey(k);
    return names;
  };
  // Stays open through every round, to show what happens to a handle when its key is renamed or
  // deleted elsewhere.
  HKEY child = Open("SOFTWARE\\Tree\\P\\C", KEY_READ);
  auto childValue = [&](DWORD* v) {
    DWORD size = 4;
    *v = 0;
    return RegQueryValueExA(child, "V", nullptr, nullptr, (BYTE*)v, &size);
  };
  // R\C does not exist yet, so its not-found answer is read too and must not outlast the rename.
  auto warm = [&] {  // every answer below read once, so what is kept would answer next
    DWORD v = 0;
    valueAt("SOFTWARE\\Tree\\P\\C", &v);
    valueAt("SOFTWARE\\Tree\\R\\C", &v);
    valueAt("SOFTWARE\\Tree\\Q", &v);
    childValue(&v);
    childValue(&v);
    subkeysOf("SOFTWARE\\Tree");
  };
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(sim::MachineDbPath().c_str(), &other), SQLITE_OK);
  sqlite3_busy_timeout(other, 5000);
  // Every statement must change at least one row, so one that matches nothing fails the test
  // instead of passing without effect.
  auto otherDoes = [&](const char* sql) {
    ASSERT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    ASSERT_GT(sqlite3_changes(other), 0) << sql;
  };
  DWORD v = 0;

  warm();
  otherDoes("UPDATE reg_value SET data = x'07000000' WHERE key = (SELECT id FROM reg_key WHERE fold = x'51')");  // Q
  ASSERT_EQ(valueAt("SOFTWARE\\Tree\\Q", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, 7u) << "another process's write";
  ASSERT_EQ(valueAt("SOFTWARE\\Tree\\P\\C", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, 1u) << "a key it did not touch";
  ASSERT_EQ(childValue(&v), ERROR_SUCCESS);
  EXPECT_EQ(v, 1u);

  warm();
  // More changes in one commit than one look takes in (an import): what was kept all goes.
  otherDoes(
      "UPDATE reg_value SET data = x'05000000' WHERE key = (SELECT id FROM reg_key WHERE fold = x'43');"  // C
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9000)"
      " INSERT INTO reg_value(key, name, fold, type, data)"
      " SELECT (SELECT id FROM reg_key WHERE fold = x'51'), CAST(i AS BLOB), CAST(i AS BLOB), 4, x'00' FROM n");
  ASSERT_EQ(valueAt("SOFTWARE\\Tree\\P\\C", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, 5u) << "a change older than what the log keeps";
  ASSERT_EQ(childValue(&v), ERROR_SUCCESS);
  EXPECT_EQ(v, 5u);

  warm();
  otherDoes("UPDATE reg_key SET name = x'52', fold = x'52' WHERE fold = x'50'");  // P becomes R
  // The old path fails, the new path finds C with the 5 from the round before, and the parent
  // lists Q and R.
  EXPECT_EQ(valueAt("SOFTWARE\\Tree\\P\\C", &v), ERROR_FILE_NOT_FOUND) << "below a parent renamed elsewhere";
  ASSERT_EQ(valueAt("SOFTWARE\\Tree\\R\\C", &v), ERROR_SUCCESS) << "under its new name";
  EXPECT_EQ(v, 5u);
  EXPECT_EQ(subkeysOf("SOFTWARE\\Tree"), "Q R");
  // Only the return code is checked here. The handle still reaches C, now under R.
  ASSERT_EQ(childValue(&v), ERROR_SUCCESS) << "a handle follows its key, not its path";

  warm();
  otherDoes("PRAGMA foreign_keys=ON; DELETE FROM reg_key WHERE fold = x'52'");  // R with C below it
  EXPECT_EQ(valueAt("SOFTWARE\\Tree\\R\\C", &v), ERROR_FILE_NOT_FOUND) << "below a parent deleted elsewhere";
  EXPECT_EQ(childValue(&v), ERROR_KEY_DELETED) << "a handle on a subkey of a deleted key";
  EXPECT_EQ(subkeysOf("SOFTWARE\\Tree"), "Q");
  sqlite3_close(other);
  RegCloseKey(child);

  put("SOFTWARE\\Tree\\Q\\Below", 3);
  warm();
  // Read once so its answer is kept before the transaction.
  valueAt("SOFTWARE\\Tree\\Q\\Below", &v);
  {
    sim::CMachineTxn txn;
    put("SOFTWARE\\Tree\\Q\\Below", 9);
    ASSERT_EQ(valueAt("SOFTWARE\\Tree\\Q\\Below", &v), ERROR_SUCCESS);
    EXPECT_EQ(v, 9u) << "a value written inside the transaction";
    // Deleting Q inside the transaction also takes Below, as the next reads show.
    ASSERT_EQ(SHDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tree\\Q"), ERROR_SUCCESS);
    EXPECT_EQ(valueAt("SOFTWARE\\Tree\\Q\\Below", &v), ERROR_FILE_NOT_FOUND) << "inside the transaction";
    EXPECT_EQ(subkeysOf("SOFTWARE\\Tree"), "");
  }
  // The rollback restores Q, Below and its value 3.
  ASSERT_EQ(valueAt("SOFTWARE\\Tree\\Q\\Below", &v), ERROR_SUCCESS) << "after its rollback";
  EXPECT_EQ(v, 3u);
  EXPECT_EQ(subkeysOf("SOFTWARE\\Tree"), "Q");
}

// Inside one request (a poll tick, whose stamp scope looks for other processes' commits
// once), this process's own writes reach its next reads without the change log being read
// back, and nothing else is missed for it: another process's commit that the request's look
// found, one that this process's own write began after, and a row a failing statement of this
// process logged and took back, whose number another process's change takes next.
TEST_F(Registry, OwnWritesInsideARequestMissNothingElse) {
  auto put = [&](const char* path, DWORD v) {
    HKEY k = Create(path);
    ASSERT_EQ(RegSetValueExA(k, "V", 0, REG_DWORD, (const BYTE*)&v, 4), ERROR_SUCCESS);
    RegCloseKey(k);
  };
  auto valueAt = [&](const char* path) {
    HKEY k = Open(path, KEY_READ);
    DWORD v = 0, size = 4;
    EXPECT_EQ(RegQueryValueExA(k, "V", nullptr, nullptr, (BYTE*)&v, &size), ERROR_SUCCESS) << path;
    RegCloseKey(k);
    return v;
  };
  const char kAy[] = "SOFTWARE\\Own\\Ay", kBee[] = "SOFTWARE\\Own\\Bee";
  auto setAyElsewhere = [](int v) {
    // For v = 3 the literal is x'03000000', which the later reads return as 3. The concatenation
    // needs v to be a single digit, as 3, 4 and 6 are.
    std::string sql = "UPDATE reg_value SET data = x'0" + std::to_string(v) +
                      "000000' WHERE key = (SELECT id FROM reg_key WHERE fold = x'4159')";
    ASSERT_TRUE(sim::ExecElsewhere(sql.c_str()));
  };
  put(kAy, 1);
  put(kBee, 1);
  // Both keys are read once before the first request.
  valueAt(kAy);
  valueAt(kBee);
  {
    sim::CMachineStampScope request;
    EXPECT_EQ(valueAt(kAy), 1u);
    // This process's own write must reach the next read in the same request.
    put(kBee, 2);
    EXPECT_EQ(valueAt(kBee), 2u) << "its own write";
    EXPECT_EQ(valueAt(kAy), 1u);
  }
  // The other process changes Ay between requests.
  setAyElsewhere(3);
  {
    sim::CMachineStampScope request;
    {
      // The stamp call is made here directly, so it is taken under the machine lock.
      std::lock_guard<std::recursive_mutex> lock(sim::MachineLock());
      sim::MachineChangeStamp();  // the request's look, taken before any registry read
    }
    EXPECT_EQ(valueAt(kAy), 3u) << "another process's commit the request's look found";
  }
  {
    sim::CMachineStampScope request;
    EXPECT_EQ(valueAt(kAy), 3u);
    // Ay was already read in this request when the other process sets it to 4. The write to Bee
    // that follows must still let Ay's next read see 4.
    setAyElsewhere(4);
    put(kBee, 4);
    EXPECT_EQ(valueAt(kAy), 4u) << "another process's commit this process's write began after";
  }
  {
    sim::CMachineStampScope request;
    valueAt(kAy);
    sim::CMachineTxn txn;
    ASSERT_TRUE(txn.Ok());
    put(kBee, 5);
    // Its first row is logged, then the second meets the value already there: both are undone.
    EXPECT_FALSE(
        sim::MachineExec("INSERT INTO reg_value(key, name, fold, type, data)"
                         " SELECT id, x'57', x'57', 4, x'01000000' FROM reg_key WHERE fold = x'424545'"
                         " UNION ALL SELECT id, x'56', x'56', 4, x'01000000' FROM reg_key WHERE fold = x'424545'"));
    // Only the failed statement is undone, so the commit keeps Bee at 5.
    ASSERT_TRUE(txn.Commit());
    EXPECT_EQ(valueAt(kBee), 5u);
  }
  setAyElsewhere(6);
  EXPECT_EQ(valueAt(kAy), 6u) << "another process's change numbered as the row taken back was";
}
