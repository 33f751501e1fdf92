// Tests of the flat family's rules, compiled once per build (FlatFamily*_test.cpp): every
// function of the build's family is called from the family list itself, so a row added to
// the list is covered without a line here.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/drivers/scripted_driver.h"
#include "platform/machine/machine.h"
#include "wlanlib/api/FlatInterface.h"
#include "wlanlib/base/BuildFlavour.h"
#ifndef WLANLIB_UTILITY
#include "wlanlib/core/VistaWlanHelper.h"
#endif

namespace flat_test {

// Every pointer argument points into this area; nothing may change it.
constexpr size_t kProbeSize = 1 << 16;
// Every pointer argument gets this fill byte behind it, so any byte that differs afterwards shows
// that a function wrote through its argument.
constexpr BYTE kProbeByte = 0xA5;
// The area is built once per process and shared by all probes; ProbeFamily refills it after each
// call instead of building it again.
inline BYTE* ProbeArea() {
  static std::vector<BYTE> area(kProbeSize, kProbeByte);
  return area.data();
}
// Scans all 65536 bytes and stops with false at the first one that is no longer 0xA5.
inline bool ProbeUntouched() {
  const BYTE* p = ProbeArea();
  for (size_t i = 0; i < kProbeSize; ++i)
    if (p[i] != kProbeByte) return false;
  return true;
}

// A fixed handle value, 0x7777, used as the unknown handle in UnknownHandlesGive5AndTouchNothing;
// it is returned by reference, so a test can change it for every later probe.
inline HADAPTER& ProbeHandle() {
  static HADAPTER handle = 0x7777;
  return handle;
}

// Chooses one argument per parameter type: null for callback pointers, the probe area for any
// other pointer, the probe handle for HADAPTER, 1 for other arithmetic types, and a zero-filled
// value for structures passed by value.
template <class T>
T ProbeArg() {
  if constexpr (std::is_pointer_v<T>) {
    if constexpr (std::is_function_v<std::remove_pointer_t<T>>)
      return nullptr;
    else
      return reinterpret_cast<T>(ProbeArea());
  } else if constexpr (std::is_same_v<T, HADAPTER>) {
    return ProbeHandle();  // DWORD arguments get the handle value too: harmless
  } else if constexpr (std::is_arithmetic_v<T>) {
    return T(1);
  } else {
    // Structures such as _PROFILE_HEAD or _WEP_BLOCK are passed by value, so they are zero-filled
    // with memset rather than left uninitialised.
    T value;
    memset(&value, 0, sizeof(value));
    return value;
  }
}

// Deduces the parameter list from the function pointer and builds one probe argument per
// parameter. The cast lets WLanOpenAdapter's HADAPTER result be compared like the DWORD results.
template <class R, class... A>
DWORD Probe(R (*fn)(A...)) {
  return (DWORD)fn(ProbeArg<A>()...);
}

struct PROBE_RESULT {
  int code;
  const char* name;
  bool takesHandle;
  // Every row built by ProbeFamily sets this to true.
  bool needsLibrary;
  DWORD result;
  bool untouched;
};

// Calls every function of the family (or only those taking a handle) once with probe
// arguments.
inline std::vector<PROBE_RESULT> ProbeFamily(bool handleRowsOnly = false) {
  std::vector<PROBE_RESULT> out;
  // Skips rows without a handle when only handle rows are asked for, then records the result and
  // whether the probe area stayed intact.
  auto add = [&](int code, const char* name, bool handle, auto&& call) {
    if (handleRowsOnly && !handle) return;
    DWORD result = call();
    out.push_back({code, name, handle, true, result, ProbeUntouched()});
    memset(ProbeArea(), kProbeByte, kProbeSize);  // one writer must not blame the next
  };
// Each row of the list becomes one add call, so a new row is probed without changing this file.
// WLAN_FREE rows expand to nothing, so codes 0 to 3 are never probed, and WLAN_REQUEST rows add
// nothing.
#define WLAN_LIB(code, Name, request, params, call) add(code, #Name, false, [] { return Probe(&Name); });
#define WLAN_ADAPTER(code, Name, request, params, call) add(code, #Name, true, [] { return Probe(&Name); });
#define WLAN_AWARE(code, Name, request, params, call) add(code, #Name, true, [] { return Probe(&Name); });
#define WLAN_OWN(code, Name, request, ret, params) add(code, #Name, false, [] { return Probe(&Name); });
#define WLAN_OWN_ADAPTER(code, Name, request, ret, params) add(code, #Name, true, [] { return Probe(&Name); });
#define WLAN_FREE(code, Name, request, ret, params)
#define WLAN_REQUEST(code, request)
#include "wlanlib/api/RequestCodeList.h"
  return out;
}

// Closing in TearDown keeps a library opened by one test from reaching the next; closing when
// nothing is open returns 0, as the first test checks.
class FlatFamilyTest : public ::testing::Test {
 protected:
  void TearDown() override { WLanClose(); }
  sim::CScopedTestMachine machine;
};

// Every probed function must answer WLAN_NOT_OPEN without writing anything, except code 8, which
// returns a null handle. The profile-name index must not move either, so the name walk does not
// advance while the library is closed.
inline void ExpectClosedFamily(const char* when) {
  LONG index = g_nProfileNameIndex;
  for (const PROBE_RESULT& r : ProbeFamily()) {
    DWORD expected = r.code == 8 ? 0 : (DWORD)WLAN_NOT_OPEN;  // WLanOpenAdapter: null handle
    EXPECT_EQ(expected, r.result) << r.name << " " << when;
    EXPECT_TRUE(r.untouched) << r.name << " wrote to its arguments " << when;
  }
  EXPECT_EQ(index, g_nProfileNameIndex) << "the profile-name index moved " << when;
}

TEST_F(FlatFamilyTest, EveryFunctionAnswers28WithoutTheLibrary) {
  ASSERT_EQ(nullptr, g_pWlanLibMain);
  ExpectClosedFamily("before WLanOpen");
  ASSERT_EQ(0u, WLanOpen(nullptr, 0));
  ASSERT_NE(nullptr, g_pWlanLibMain);
  EXPECT_EQ(0u, WLanClose());
  EXPECT_EQ(nullptr, g_pWlanLibMain);
  ExpectClosedFamily("after WLanClose");
  EXPECT_EQ(0u, WLanClose()) << "closing twice touches nothing";
}

// A second open keeps the library object (and with it its adapters and callbacks) and the
// services' backend.
TEST_F(FlatFamilyTest, ASecondOpenKeepsTheLibraryObject) {
  ASSERT_EQ(0u, WLanOpen(nullptr, 0));
  CWlanLibMain* first = g_pWlanLibMain;
#ifndef WLANLIB_UTILITY
  CVistaWlanHelper* backend = g_pVistaWlan;
#endif
  EXPECT_EQ(0u, WLanOpen(nullptr, 0));
  EXPECT_EQ(first, g_pWlanLibMain);
#ifndef WLANLIB_UTILITY
  EXPECT_EQ(backend, g_pVistaWlan);
#endif
  EXPECT_EQ(0u, WLanClose());
  EXPECT_EQ(nullptr, g_pWlanLibMain) << "one close ends it";
}

// With the library open, every handle row given the 0x7777 handle must answer WLAN_BAD_HANDLE. The
// exception is code 45 in the services builds, which answers WLAN_FAILED.
TEST_F(FlatFamilyTest, UnknownHandlesGive5AndTouchNothing) {
  ASSERT_EQ(0u, WLanOpen(nullptr, 0));
  for (const PROBE_RESULT& r : ProbeFamily(true)) {
    // The services answer signal quality from the WLAN API, never from the adapter.
    DWORD expected = (!kUtilityBuild && r.code == 45) ? (DWORD)WLAN_FAILED : (DWORD)WLAN_BAD_HANDLE;
    EXPECT_EQ(expected, r.result) << r.name;
    EXPECT_TRUE(r.untouched) << r.name << " wrote to its arguments";
  }
}

// The set catches duplicate codes, and the pairwise check requires strictly increasing order. The
// spot rows cover the build-dependent swap of codes 48 and 49.
TEST_F(FlatFamilyTest, FamilyOrderIsTheRequestCodes) {
  std::set<int> codes;
  for (size_t i = 0; i < kFlatFamilySize; ++i) {
    EXPECT_TRUE(codes.insert(kFlatFamily[i].code).second) << kFlatFamily[i].name;
    if (i) {
      EXPECT_LT(kFlatFamily[i - 1].code, kFlatFamily[i].code);
    }
  }
  EXPECT_EQ(nullptr, FlatFunctionInfo(126));
  EXPECT_EQ(nullptr, FlatFunctionInfo(129));
  struct Row {
    int code;
    const char* name;
  } rows[] = {
      {0, "WLanNop"},
      {48, kUtilityBuild ? "WLanGetRegulatoryDomain" : "WLanGetAllowedChannels"},
      {49, kUtilityBuild ? "WLanGetAllowedChannels" : "WLanGetRegulatoryDomain"},
      {79, "WLanGetNextProfileName"},
      {93, "WLanGetNextProfileName2"},
      {112, "WLanSetProfileRoot"},
      {154, "WLanGetTxPowerPercent"},
  };
  for (const Row& row : rows) {
    const FLAT_FUNCTION_INFO* info = FlatFunctionInfo(row.code);
    ASSERT_NE(nullptr, info) << row.code;
    EXPECT_STREQ(row.name, info->name) << row.code;
  }
  EXPECT_EQ(kUtilityBuild, FlatFunctionInfo(155) != nullptr) << "only the utility writes its software info";
  EXPECT_EQ(kOlderServiceBuild, FlatFunctionInfo(157) != nullptr) << "only the older service walks scans";
}

TEST_F(FlatFamilyTest, FunctionsWithoutTheLibrary) {
  EXPECT_EQ(1u, WLanNop());
  char version[16];
  memset(version, 'x', sizeof(version));
  EXPECT_EQ(0u, WLanGetVersion(version));
  EXPECT_EQ(0, memcmp(version, "5.01.1.00\0xxxxxx", sizeof(version))) << "exactly 10 bytes written";
}

TEST_F(FlatFamilyTest, ProfileNameWalk) {
  ASSERT_EQ(0u, WLanOpen(nullptr, 0));
  _TAG_PROPERTY profile;
  for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta"}) {
    memset(&profile, 0, sizeof(profile));
    strcpy(profile.Head.szProfileName, name);
    ASSERT_EQ(0u, WLanWriteProfile(name, &profile)) << name;
  }
  ASSERT_EQ(4u, WLanGetProfileCount());
  auto nameAt = [](DWORD index) {
    char name[64] = {};
    DWORD length = sizeof(name);
    EXPECT_EQ(0u, g_pWlanLibMain->GetProfileName(index, name, &length));
    return std::string(name);
  };
  using Next = DWORD (*)(char*, DWORD*);
  // Both next functions must return the same sequence as GetProfileName for indices 1 to 3 after
  // WLanGetFirstProfileName, and must fail on a fifth call.
  for (Next next : {&WLanGetNextProfileName, &WLanGetNextProfileName2}) {
    char name[64] = {};
    DWORD length = sizeof(name);
    ASSERT_EQ(0u, WLanGetFirstProfileName(name, &length));
    EXPECT_EQ(nameAt(0), name);
    for (DWORD i = 1; i < 4; ++i) {
      length = sizeof(name);
      ASSERT_EQ(0u, next(name, &length)) << i;
      EXPECT_EQ(nameAt(i), name) << i;
    }
    length = sizeof(name);
    EXPECT_NE(0u, next(name, &length)) << "past the last profile";
  }
  // With the index reset to 0, a lone next call returns the name at index 1, which shows that next
  // advances the index before it reads.
  g_nProfileNameIndex = 0;  // as at process start
  char name[64] = {};
  DWORD length = sizeof(name);
  ASSERT_EQ(0u, WLanGetNextProfileName(name, &length));
  EXPECT_EQ(nameAt(1), name) << "next alone starts at index 1";

  const CString root = g_pWlanLibMain->GetProfileKey();
  EXPECT_EQ(0u, WLanSetProfileRoot("Software\\Elsewhere"));
  EXPECT_EQ(root, g_pWlanLibMain->GetProfileKey()) << "WLanSetProfileRoot has no effect";

  // A second delete on the now-empty profile key must still return 0.
  EXPECT_EQ(0u, WLanDeleteAllProfiles());
  EXPECT_EQ(0u, WLanGetProfileCount());
  EXPECT_EQ(0u, WLanDeleteAllProfiles()) << "an empty profile key";
}

}  // namespace flat_test
