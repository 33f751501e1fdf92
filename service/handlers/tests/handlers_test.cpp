// The request handlers through the dispatcher, over the library opened on a private
// machine seeded as simhost seeds one (one KR740D adapter, its driver and NdisUIO running):
// one table of requests and the replies they must get.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "service/handlers/LibraryHandlers.h"
#include "service/handlers/tests/RequestTableTests.h"
#include "service/testing/DispatchFixture.h"
#include "wlanlib/core/VistaWlanHelper.h"

namespace {

using servicetest::kSeededId;
using servicetest::Reply;
using servicetest::RequestHandlers;
using servicetest::Text;
using servicetest::Word;

TEST_F(RequestHandlers, LibraryAndEnumerationRequests) {
  Reply version = Call(3, {});
  ASSERT_EQ(version.blocks.size(), 2u);
  EXPECT_EQ(version.blocks[1], Text("5.01.1.00"));

  Reply first = Call(4, {});
  ASSERT_EQ(first.Result(), 0u);
  ASSERT_EQ(first.blocks.at(1).size(), sizeof(_ADAPTERINFO));
  _ADAPTERINFO info;
  memcpy(&info, first.blocks[1].data(), sizeof(info));
  EXPECT_STREQ(info.szConnectionId, kSeededId);
  EXPECT_EQ(Call(5, {}).Result(), 3u);  // the only adapter was listed

  // A second open keeps the objects the service holds, and the adapters open on them.
  Reply opened = Call(8, {first.blocks[1]});
  ASSERT_EQ(opened.Result(), 0u);
  CWlanLibMain* before = g_pWlanLibMain;
  CVistaWlanHelper* backend = g_pVistaWlan;
  EXPECT_EQ(Call(1, {}).Result(), 0u);
  EXPECT_EQ(g_pWlanLibMain, before);
  EXPECT_EQ(g_pVistaWlan, backend);
  EXPECT_EQ(Call(56, {opened.blocks.at(1), Word(0)}).Result(), 0u) << "the handle still answers";

  Reply closed = Call(2, {});
  EXPECT_EQ(closed.Result(), 0u);
  Reply after = Call(3, {});
  EXPECT_EQ(after.Result(), 28u);
  EXPECT_EQ(after.blocks.size(), 1u);
  EXPECT_EQ(Call(1, {}).Result(), 0u);
  EXPECT_EQ(Call(3, {}).blocks.size(), 2u);
}

TEST_F(RequestHandlers, OpenAdapterOnlyByTheLibrarysOwnRecord) {
  Reply first = Call(4, {});
  _ADAPTERINFO forged;
  memcpy(&forged, first.blocks.at(1).data(), sizeof(forged));
  strcpy(forged.szConnectionId, "{00000000-0000-0000-0000-000000000000}");
  EXPECT_EQ(Call(8, {std::string((const char*)&forged, sizeof(forged))}).Result(), 1u);

  // The client's driver key is ignored: the library's record is opened.
  memcpy(&forged, first.blocks[1].data(), sizeof(forged));
  strcpy(forged.szClassKeyPath, "SOFTWARE\\Elsewhere");
  Reply opened = Call(8, {std::string((const char*)&forged, sizeof(forged))});
  ASSERT_EQ(opened.Result(), 0u);
  DWORD handle = ReadWireDword((const BYTE*)opened.blocks.at(1).data());
  EXPECT_NE(handle, 0u);
  Reply path = Call(147, {Word(handle), Word(260)});
  ASSERT_EQ(path.Result(), 0u);
  EXPECT_EQ(path.blocks.at(1), Text(kSeededId));
  // The enumeration cursor is the library's, shared with the engine: an open leaves it.
  EXPECT_EQ(Call(5, {}).Result(), 3u);
}

TEST_F(RequestHandlers, AdapterRequestsAnswerWithTheirBlocks) {
  DWORD h = OpenSeeded();
  struct Case {
    DWORD code;
    std::vector<std::string> blocks;
    DWORD result;
    std::vector<size_t> replyLengths;  // blocks after block 0, on success
  } cases[] = {
      {9, {Word(h + 1000)}, 5, {}},  // never opened
      {19, {Word(h)}, 1, {}},        // one block where two are needed
      {21, {Word(h), Word(16384)}, 0, {40}},
      {23, {Word(h)}, 0, {6}},
      {50, {Word(h)}, 0, {99 * 52}},
      {52, {Word(h)}, 0, {6}},
      {53, {Word(h), Word(4)}, 0, {4}},
      {22, {Word(h), Text("123456789012345678901234567890123")}, 9, {}},
      {56, {Word(h), Word(0)}, 0, {}},
      {56, {Word(h + 1000), Word(0)}, 5, {}},
      {73, {Word(h), std::string(32, '\0')}, 0, {}},  // the address stays in the service
      {24, {Word(h)}, 0, {1}},                        // disconnected: channel 0
      {140, {Word(h)}, 0, {}},
      // A set list: the result alone, one node of OID, length, value, flags and link.
      {141, {Word(h), Word(0x0D010216) + Word(4) + Word(0) + Word(0) + Word(0)}, 0, {}},
      {142, {Word(h), Word(0x01010102), Word(6)}, 0, {6}},  // the permanent address
      {142, {Word(h + 1000), Word(0x01010102), Word(6)}, 5, {}},
  };
  for (const Case& c : cases) {
    Reply r = Call(c.code, c.blocks);
    ASSERT_TRUE(r.answered) << "code " << c.code;
    EXPECT_EQ(r.Result(), c.result) << "code " << c.code;
    if (c.result != 0) {
      EXPECT_EQ(r.blocks.size(), 1u) << "code " << c.code;
      continue;
    }
    ASSERT_EQ(r.blocks.size(), c.replyLengths.size() + 1) << "code " << c.code;
    for (size_t i = 0; i < c.replyLengths.size(); ++i)
      EXPECT_EQ(r.blocks[i + 1].size(), c.replyLengths[i]) << "code " << c.code;
  }
  EXPECT_EQ(Call(24, {Word(h)}).blocks.at(1), std::string(1, '\0'));
}

TEST_F(RequestHandlers, OnlyTheSystemsOwnServicesAndValidProfileNames) {
  struct Case {
    DWORD code;
    std::vector<std::string> blocks;
    DWORD result;
  } cases[] = {
      {137, {Text("Spooler")}, 26},
      {138, {Text("Spooler")}, 1},
      {139, {Text("Spooler")}, 1},
      {137, {Text("wzcsvc")}, 25},
      {137, {Text("Debug_Wlansvc")}, 26},  // the wireless service of another OS kind
      {137, {Text("NdisUIO")}, 25},
      {138, {Text("ndisuio")}, 0},
      {137, {Text("NdisUIO")}, 26},
      {139, {Text("NdisUIO")}, 0},
      {89, {Text("")}, 1},
      {89, {Text("..\\Other")}, 1},
      {91, {Text(std::string(43, 'x').c_str())}, 0},  // the longest name: a profile not stored yet
      {91, {Text(std::string(44, 'x').c_str())}, 1},
      {88, {Text("Home"), Text("a\tb")}, 1},
      {157, {Word(0)}, 1},
      {158, {}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(c.code, c.blocks).Result(), c.result) << "code " << c.code;
}

TEST_F(RequestHandlers, ProfileNamesWalkTheSharedIndex) {
  _TAG_PROPERTY profile;
  memset(&profile, 0, sizeof(profile));
  for (const char* name : {"Home", "Office"}) {
    strcpy(profile.Head.szProfileName, name);
    ASSERT_EQ(Call(92, {Text(name), std::string((const char*)&profile, sizeof(profile))}).Result(), 0u) << name;
  }
  Reply count = Call(77, {});
  EXPECT_EQ(count.Result(), 2u);
  EXPECT_EQ(count.blocks.size(), 1u);

  Reply a = Call(78, {Word(260)});
  Reply b = Call(79, {Word(260)});
  ASSERT_EQ(a.Result(), 0u);
  ASSERT_EQ(b.Result(), 0u);
  std::vector<std::string> names = {a.blocks.at(2), b.blocks.at(2)};
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{Text("Home"), Text("Office")}));
  EXPECT_EQ(a.blocks[1], Word((DWORD)a.blocks[2].size()));
  EXPECT_NE(Call(79, {Word(260)}).Result(), 0u);

  Reply read = Call(91, {Text("Office")});
  ASSERT_EQ(read.Result(), 0u);
  ASSERT_EQ(read.blocks.at(1).size(), sizeof(_TAG_PROPERTY));
  EXPECT_STREQ(read.blocks[1].c_str(), "Office");

  // A name that does not fit the caller's buffer is a failure, never a cut name.
  EXPECT_EQ(Call(78, {Word(3)}).Result(), 1u);
  // A rename that changes only the case keeps the profile under its new spelling.
  EXPECT_EQ(Call(88, {Text("Home"), Text("HOME")}).Result(), 0u);
  names = {Call(78, {Word(260)}).blocks.at(2), Call(79, {Word(260)}).blocks.at(2)};
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{Text("HOME"), Text("Office")}));
}

// Every secret field, at every length the record can hold, is written by code 92 and read
// back whole by code 91: around the codec's block edges and at the field's own maximum.
TEST_F(RequestHandlers, EverySecretTheRecordHoldsReadsBackWhole) {
#define SECRET_FIELD(kind, field) \
  { #field, kind, offsetof(_TAG_PROPERTY, field), sizeof(((_TAG_PROPERTY*)nullptr)->field) }
  struct Field {
    const char* name;
    DWORD authFun;
    size_t offset, size;
  } fields[] = {
      SECRET_FIELD(AUTHFUN_PASSPHRASE, Sec.szWpaPassphrase),
      SECRET_FIELD(AUTHFUN_USERPASS, Sec.Cred.UserPass.szUserName),
      SECRET_FIELD(AUTHFUN_USERPASS, Sec.Cred.UserPass.szPassword),
      SECRET_FIELD(AUTHFUN_TUNNEL, Sec.Cred.Tunnel.szUserName),
      SECRET_FIELD(AUTHFUN_TUNNEL, Sec.szTunnelUserName),
      SECRET_FIELD(AUTHFUN_TUNNEL, Sec.szTunnelPassword),
      SECRET_FIELD(AUTHFUN_TUNNEL_CERT, Sec.szTunnelPassword),
      SECRET_FIELD(AUTHFUN_CERT, Sec.Cred.Cert.szUserName),
      SECRET_FIELD(AUTHFUN_NONE, Wep.szWepKey[0]),
      SECRET_FIELD(AUTHFUN_NONE, Wep.szWepKey[3]),
      SECRET_FIELD(AUTHFUN_NONE, Wep.szPHSeed),
      SECRET_FIELD(AUTHFUN_NONE, Wapi.szPresharedKey),
  };
#undef SECRET_FIELD
  for (const Field& f : fields) {
    for (size_t length : {0u, 1u, 120u, 121u, 127u, 128u, 847u}) {
      if (length >= f.size) length = f.size - 1;  // the field's longest text
      SCOPED_TRACE(std::string(f.name) + " of " + std::to_string(length));
      _TAG_PROPERTY profile;
      memset(&profile, 0, sizeof(profile));
      strcpy(profile.Head.szProfileName, "Secrets");
      profile.Sec.dwAuthFun = f.authFun;
      profile.Wep.dwPHUse = 1;  // the passphrase seed is stored only then
      char* field = (char*)&profile + f.offset;
      for (size_t i = 0; i < length; ++i) field[i] = (char)('!' + (i * 7) % 90);
      ASSERT_EQ(Call(92, {Text("Secrets"), std::string((const char*)&profile, sizeof(profile))}).Result(), 0u);
      Reply read = Call(91, {Text("Secrets")});
      ASSERT_EQ(read.Result(), 0u);
      ASSERT_EQ(read.blocks.at(1).size(), sizeof(_TAG_PROPERTY));
      EXPECT_EQ(read.blocks[1].substr(f.offset, f.size), std::string(field, f.size));
    }
  }
}

std::string RegistryRequest(const std::string& key, const char* value, const char* data, DWORD operation) {
  std::string r(792, '\0');
  memcpy(&r[0], key.data(), key.size());
  memcpy(&r[260], value, strlen(value));
  memcpy(&r[520], data, strlen(data) + 1);
  BYTE words[12];
  WriteWireDword(words, REG_SZ);
  WriteWireDword(words + 4, (DWORD)strlen(data) + 1);
  WriteWireDword(words + 8, operation);
  memcpy(&r[780], words, 12);
  return r;
}

std::string ReadValue(const std::string& key, const char* value) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "<no key>";
  char data[300] = {};
  DWORD size = sizeof(data) - 1, type = 0;
  LSTATUS s = RegQueryValueExA(h, value, nullptr, &type, (BYTE*)data, &size);
  RegCloseKey(h);
  return s == ERROR_SUCCESS ? std::string(data) : "<no value>";
}

TEST_F(RequestHandlers, RegistryRequestsOnlyUnderTheSystemsOwnKeys) {
  Reply first = Call(4, {});
  _ADAPTERINFO info;
  memcpy(&info, first.blocks.at(1).data(), sizeof(info));
  const std::string driverKey = info.szClassKeyPath;
  ASSERT_FALSE(driverKey.empty());
  const std::string product = "SOFTWARE\\KORVANE\\Reachon(tm) JORV Wireless Notebook Adapter KR740D";
  std::string upper = driverKey;
  for (char& ch : upper) ch = (char)toupper((unsigned char)ch);
  struct Case {
    std::string key;
    const char* value;
    DWORD operation;
    DWORD result;
    std::string readKey;  // where the value must (or must not) land
    std::string expected;
  } cases[] = {
      {driverKey, "TestValue", 1, 0, driverKey, "written"},
      {upper + "\\Sub", "TestValue", 1, 0, driverKey + "\\Sub", "written"},
      {product, "Note", 1, 0, product, "written"},
      {product, "UtilityPath", 1, 1, product, ReadValue(product, "UtilityPath")},
      {product + "X", "Note", 1, 1, product + "X", "<no key>"},
      {"SOFTWARE\\Elsewhere", "Note", 1, 1, "SOFTWARE\\Elsewhere", "<no key>"},
      {driverKey + "\\\\Sub", "Note", 1, 1, driverKey, "<no value>"},
      {driverKey, "", 2, 1, driverKey, "written"},  // it has a subkey now: not deleted
      // The library's profile root before code 111 moves it.
      {"Software\\WlanLib", "Note", 1, 0, "Software\\WlanLib", "written"},
      {"Software\\WlanLib\\Profile\\Home", "Note", 1, 0, "Software\\WlanLib\\Profile\\Home", "written"},
      {"Software\\WlanLibX", "Note", 1, 1, "Software\\WlanLibX", "<no key>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call(155, {RegistryRequest(c.key, c.value, "written", c.operation)}).Result(), c.result) << c.key;
    EXPECT_EQ(ReadValue(c.readKey, c.value[0] ? c.value : "TestValue"), c.expected) << c.key;
  }
  EXPECT_EQ(Call(155, {RegistryRequest(driverKey + "\\Sub", "", "", 2)}).Result(), 0u);
  EXPECT_EQ(ReadValue(driverKey + "\\Sub", "TestValue"), "<no key>");

  // The product key holds the port file's folder: it is never deleted, in any spelling,
  // while a key under it may be.
  const std::string folder = ReadValue(product, "UtilityPath");
  ASSERT_NE(folder, "<no key>");
  ASSERT_NE(folder, "<no value>");
  std::string lower = product;
  for (char& ch : lower) ch = (char)tolower((unsigned char)ch);
  for (const std::string& key : {product, lower}) {
    EXPECT_EQ(Call(155, {RegistryRequest(key, "", "", 2)}).Result(), 1u) << key;
    EXPECT_EQ(ReadValue(product, "UtilityPath"), folder) << key;
  }
  EXPECT_EQ(Call(155, {RegistryRequest(product + "\\Cache", "Note", "written", 1)}).Result(), 0u);
  EXPECT_EQ(Call(155, {RegistryRequest(product + "\\Cache", "", "", 2)}).Result(), 0u);
  EXPECT_EQ(ReadValue(product + "\\Cache", "Note"), "<no key>");
}

}  // namespace

namespace {

// An 802.11g rate list as the Atheros class keeps it, ending with (empty, 255), and the
// preamble list that happens to lie behind it.
_LABEL_ENTRY g_ratesThenPreamble[16] = {
    {"1 Mbps", 1},  {"2 Mbps", 2},       {"5.5 Mbps", 3},  {"6 Mbps", 4},  {"9 Mbps", 5},   {"11 Mbps", 6},
    {"12 Mbps", 7}, {"18 Mbps", 8},      {"24 Mbps", 9},   {"36 Mbps", 0}, {"48 Mbps", 11}, {"54 Mbps", 12},
    {"", 255},      {"Short & Long", 0}, {"Long Only", 1}, {"", -1},
};
DWORD RatesFollowedByAnotherList(HADAPTER, _LABEL_ENTRY** list) {
  *list = g_ratesThenPreamble;
  return 0;
}
DWORD NoList(HADAPTER, _LABEL_ENTRY** list) {
  *list = nullptr;
  return 0;
}

}  // namespace

TEST(LabelListReplies, OnlyTheListsOwnEntriesThenZeros) {
  struct CASE {
    PFN_REQUEST_HANDLER handler;
    size_t count;  // entries in the reply
    size_t own;    // of them, copied from the list
  } cases[] = {
      {handlers::HandleLabels<20, RatesFollowedByAnotherList>, 20, 13},
      {handlers::HandleLabels<9, RatesFollowedByAnotherList>, 9, 9},  // cut at the reply's count
      {handlers::HandleLabels<5, NoList>, 5, 0},
  };
  for (const CASE& c : cases) {
    _COMMAND_HEADER header = {};
    header.dwBlockCount = 1;
    std::vector<_REQUEST_SLOT> slots(kCommandMaxBlocks);
    memset(slots[1].data, 0xEE, sizeof(slots[1].data));  // the request's own bytes
    CRequestCall call(header, slots.data());
    EXPECT_EQ(0u, c.handler(call));
    ASSERT_EQ(c.count * sizeof(_LABEL_ENTRY), slots[1].dwLength);
    EXPECT_EQ(0, memcmp(slots[1].data, g_ratesThenPreamble, c.own * sizeof(_LABEL_ENTRY))) << c.count;
    std::vector<BYTE> rest(slots[1].data + c.own * sizeof(_LABEL_ENTRY), slots[1].data + slots[1].dwLength);
    EXPECT_EQ(std::vector<BYTE>(rest.size(), 0), rest) << c.count << ": nothing past the list's end entry";
  }
}
