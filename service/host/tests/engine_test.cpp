// The engine over the library opened on a private machine seeded as simhost seeds one:
// which profile an arrival applies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/drivers/model.h"
#include "service/host/ServiceEngine.h"
#include "service/testing/SeededMachine.h"
#include "wlanlib/api/FlatInterface.h"

namespace {

using servicetest::kSeededId;

class Engine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(machine.Seed());
    machine.Enter();
    ASSERT_EQ(WLanOpen(nullptr, 0), 0u);
    engine.reset(new CServiceEngine());
    char id[MAX_PATH];
    ASSERT_EQ(engine->GetCurrentConnectionId(id, sizeof(id)), sizeof(kSeededId));
    ASSERT_STREQ(id, kSeededId);
    _ADAPTERINFO info;
    ASSERT_EQ(WLanGetFirstAdapter(&info), 0u);
    handle = WLanOpenAdapter(info);  // the engine's adapter, one more reference
    ASSERT_NE(handle, 0u);
    ASSERT_EQ(WLanSetProfileRootFromAdapter(handle), 0u);
  }
  void TearDown() override {
    WLanCloseAdapter(handle);
    engine.reset();
    WLanClose();
  }
  void Store(const char* name, const char* ssid) {
    _TAG_PROPERTY p;
    memset(&p, 0, sizeof(p));
    strcpy(p.Head.szProfileName, name);
    strcpy(p.Head.szESSID, ssid);
    p.Head.wNetworkType = 1;
    ASSERT_EQ(WLanWriteProfile(name, &p), 0u) << name;
  }
  void SetCurrent(const char* name) {
    _TAG_PROPERTY p;
    memset(&p, 0, sizeof(p));
    strcpy(p.Head.szProfileName, name);
    ASSERT_EQ(WLanSetCurrentProfile(handle, &p), 0u);
  }
  std::string CurrentName() const { return engine->CurrentProfile().Head.szProfileName; }
  std::string CurrentSsid() const { return engine->CurrentProfile().Head.szESSID; }

  servicetest::CSeededMachine machine;
  std::unique_ptr<CServiceEngine> engine;
  HADAPTER handle = 0;
};

TEST_F(Engine, WithoutCurrentProfileTheDefaultIsApplied) {
  Store("Office", "Corp");
  engine->ApplyProfileForAdapter();
  EXPECT_EQ(CurrentName(), "Default");
}

TEST_F(Engine, CurrentProfileIsFoundWithoutCase) {
  Store("OFFICE", "Corp");
  Store("Home", "House");
  SetCurrent("office");
  engine->ApplyProfileForAdapter();
  EXPECT_EQ(CurrentName(), "OFFICE");
  EXPECT_EQ(CurrentSsid(), "Corp");
}

// A one-character name is a profile like any other, also when it is listed first.
TEST_F(Engine, AOneCharacterCurrentProfileIsApplied) {
  Store("A", "Short");
  Store("Home", "House");
  SetCurrent("a");
  engine->ApplyProfileForAdapter();
  EXPECT_EQ(CurrentName(), "A");
  EXPECT_EQ(CurrentSsid(), "Short");
}

TEST_F(Engine, StoredDefaultGivesWayToTheBuiltOne) {
  Store("default", "Stored");
  SetCurrent("default");
  engine->ApplyProfileForAdapter();
  EXPECT_NE(CurrentSsid(), "Stored");
}

TEST_F(Engine, CurrentProfileNamingNoStoredProfileAppliesTheDefault) {
  Store("Home", "House");
  SetCurrent("Gone");
  engine->ApplyProfileForAdapter();
  EXPECT_EQ(CurrentName(), "Default");
}

// What reaches the driver, not only which profile was chosen: the default profile's SSID
// text names no network and goes out empty, in any case, and a stored SSID goes out as is.
TEST_F(Engine, TheDriverReceivesTheAppliedProfilesSsid) {
  Store("Office", "Corp");
  Store("Brand", "korvane");
  const struct {
    const char* current;  // "CurrentProfile", or null to leave it
    const char* profile;
    const char* driverSsid;
  } steps[] = {
      {nullptr, "Default", ""},     {"office", "Office", "Corp"}, {"Gone", "Default", ""},
      {"Office", "Office", "Corp"}, {"brand", "Brand", ""},
  };
  for (const auto& step : steps) {
    if (step.current) SetCurrent(step.current);
    engine->ApplyProfileForAdapter();
    EXPECT_EQ(CurrentName(), step.profile) << (step.current ? step.current : "no CurrentProfile");
    sim::AdapterModel m;
    ASSERT_TRUE(sim::ModelRead(kSeededId, &m));
    EXPECT_EQ(m.desiredSsid, step.driverSsid) << step.profile;
    EXPECT_EQ(m.ssidSet, step.driverSsid[0] != 0) << step.profile;
  }
  EXPECT_EQ(CurrentSsid(), "korvane") << "the chosen profile keeps its own SSID";
}

}  // namespace
