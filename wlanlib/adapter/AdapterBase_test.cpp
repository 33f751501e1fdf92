// The base class's stubs answer their fixed values and leave every argument alone, and the
// text helpers keep to their output capacity.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "wlanlib/adapter/Adapter.h"
#include "wlanlib/adapter/TextHelpers.h"
#include "wlanlib/base/ResultCodes.h"

namespace {

// A vendor-less adapter: every operation is CAdapter's.
class CPlainAdapter : public CAdapter {};

// One row per stub: the name printed on failure, the value the stub must return, and a call that
// casts the shared 512-byte buffer to whatever argument type that stub takes, so one loop can
// drive stubs with different signatures.
struct StubCase {
  const char* name;
  DWORD expected;
  std::function<DWORD(CAdapter&, BYTE* out)> call;
};

TEST(AdapterBase, StubsReturnTheirValueAndTouchNothing) {
  // The stubs return DWORD, so the result code is converted once here and the comparisons below
  // are between values of the same type.
  const DWORD kMinus1 = (DWORD)WLAN_UNSUPPORTED;
  // The profile is zeroed so GetProfileOptions gets a defined argument; its lambda captures it by
  // reference, which holds because it lives in the same scope as the table and the loop.
  _TAG_PROPERTY profile;
  memset(&profile, 0, sizeof(profile));
  // Second output arguments point at later offsets of the same buffer (o + 2, o + 4, o + 32), so a
  // write through any of them is caught too; every offset plus its width stays inside the 512
  // bytes.
  const std::vector<StubCase> cases = {
      {"GetChanspec", 1, [](CAdapter& a, BYTE* o) { return a.GetChanspec((_CHANSPEC_INFO*)o); }},
      {"GetNMode", kMinus1, [](CAdapter& a, BYTE* o) { return a.GetNMode((DWORD*)o); }},
      {"GetNRate", kMinus1, [](CAdapter& a, BYTE* o) { return a.GetNRate((DWORD*)o); }},
      {"QueryVendorIoctl", kMinus1, [](CAdapter& a, BYTE* o) { return a.QueryVendorIoctl(o, 64); }},
      {"GetRadioState", 1, [](CAdapter& a, BYTE* o) { return a.GetRadioState((DWORD*)o); }},
      {"GetLinkSpeed", 1, [](CAdapter& a, BYTE* o) { return a.GetLinkSpeed((DWORD*)o); }},
      {"GetLinkSpeedText", 0, [](CAdapter& a, BYTE* o) { return a.GetLinkSpeedText((char*)o, 64); }},
      {"GetRateList11g", 1, [](CAdapter& a, BYTE* o) { return a.GetRateList11g((_LABEL_ENTRY**)o); }},
      {"GetSignalQuality", 1, [](CAdapter& a, BYTE* o) { return a.GetSignalQuality((WORD*)o, (WORD*)(o + 2)); }},
      {"StartScan", 0, [](CAdapter& a, BYTE*) { return a.StartScan(); }},
      {"QueryVendorInfo", 1, [](CAdapter& a, BYTE* o) { return a.QueryVendorInfo(o, 32, (DWORD*)(o + 32)); }},
      {"GetConnectionState", 1, [](CAdapter& a, BYTE* o) { return a.GetConnectionState((DWORD*)o, 4); }},
      {"GetAllowedChannels", 1, [](CAdapter& a, BYTE* o) { return a.GetAllowedChannels((_ALLOWED_CHANNELS*)o); }},
      {"ReadDriverLeapCredentials", 1,
       [](CAdapter& a, BYTE* o) { return a.ReadDriverLeapCredentials((_LEAP_BLOCK*)o); }},
      {"GetLinkStatus", 1, [](CAdapter& a, BYTE* o) { return a.GetLinkStatus((_LINK_STATUS*)o); }},
      {"GetProfileOptions", 1, [&](CAdapter& a, BYTE* o) { return a.GetProfileOptions(profile, (DWORD*)o); }},
      {"SampleAverageRssi", 1,
       [](CAdapter& a, BYTE* o) { return a.SampleAverageRssi(1, -70, 3, (DWORD*)o, (LONG*)(o + 4)); }},
      {"ApplyLeapCredentials", 0, [](CAdapter& a, BYTE*) { return a.ApplyLeapCredentials(); }},
      {"RunVendorCommand", 1, [](CAdapter& a, BYTE*) { return a.RunVendorCommand(); }},
  };
  CPlainAdapter adapter;
  for (const StubCase& c : cases) {
    BYTE out[512];
    // Each case gets a fresh buffer filled with 0xA5, so any byte that differs after the call was
    // written by that stub through one of its arguments.
    memset(out, 0xA5, sizeof(out));
    EXPECT_EQ(c.expected, c.call(adapter, out)) << c.name;
    // ASSERT rather than EXPECT stops at the first changed byte, so one stub that writes gives one
    // failure instead of hundreds.
    for (BYTE b : out) ASSERT_EQ(0xA5, b) << c.name << " wrote into its argument";
  }
}

// A new adapter reports OS kind 2, holds no transport handle and has not been opened.
TEST(AdapterBase, ConstructionState) {
  CPlainAdapter adapter;
  EXPECT_EQ(2u, adapter.GetOsKind());
  EXPECT_EQ(INVALID_HANDLE_VALUE, adapter.GetTransportHandle());
  EXPECT_EQ(0, adapter.GetOpenCount());
}

TEST(TextHelpers, CommaFields) {
  // n is the 1-based field to fetch and fields is the total count returned; a field past the
  // count, as n = 3 of two fields, comes back as an empty string.
  struct Case {
    const char* text;
    int n;
    int fields;
    const char* field;
  } cases[] = {
      {"192.168.0.1,10.0.0.1", 2, 2, "10.0.0.1"},
      {"192.168.0.1,10.0.0.1", 3, 2, ""},
      {"192.168.0.1,10.0.0.1", 1, 2, "192.168.0.1"},
      {"", 1, 0, ""},
      {"a,,b", 2, 3, ""},
  };
  for (const Case& c : cases) {
    char out[32];
    EXPECT_EQ(c.fields, GetCommaField(c.text, out, sizeof(out), c.n)) << c.text;
    EXPECT_STREQ(c.field, out) << c.text << " field " << c.n;
  }
  char small[4];
  // A field longer than the buffer is cut to three characters plus the terminator, and the return
  // value still counts the whole text's fields.
  EXPECT_EQ(1, GetCommaField("123456789", small, sizeof(small), 1));
  EXPECT_STREQ("123", small);
}

TEST(TextHelpers, HexPairsRefuseNonHexAndOverflow) {
  BYTE out[4] = {};
  // Six hex digits give 3 bytes, and both letter cases are read ("0a" and "Ff").
  EXPECT_EQ(3, HexPairsToBytes("0aFf10", out, sizeof(out)));
  EXPECT_EQ(0x0A, out[0]);
  EXPECT_EQ(0xFF, out[1]);
  EXPECT_EQ(0x10, out[2]);
  EXPECT_EQ(-1, HexPairsToBytes("0G", out, sizeof(out)));
  // Ten digits would need 5 bytes, one more than the 4-byte buffer, so the whole call is refused
  // with -1.
  EXPECT_EQ(-1, HexPairsToBytes("0011223344", out, sizeof(out)));
}

// A code with no name is shown as WLAN_RESULT_ followed by its number, and its meaning is empty.
TEST(ResultCodes, NamesForKnownAndUnknownCodes) {
  EXPECT_STREQ("WLAN_BAD_HANDLE", WlanResultName(5));
  EXPECT_STREQ("WLAN_NOT_OPEN", WlanResultName(28));
  EXPECT_STREQ("WLAN_RESULT_99", WlanResultName(99));
  EXPECT_STREQ("", WlanResultMeaning(99));
}

}  // namespace
