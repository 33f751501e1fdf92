// The older build's own request rows: its handle check, scan walk, supplicant and packet
// codes, which the current build echoes.
#include "service/handlers/tests/RequestTableTests.h"
#include "service/testing/DispatchFixture.h"

namespace {

using servicetest::Reply;
using servicetest::RequestHandlers;
using servicetest::Word;

TEST_F(RequestHandlers, OlderBuildAnswersItsOwnCodes) {
  DWORD h = OpenSeeded();
  struct Case {
    DWORD code;
    std::vector<std::string> blocks;
    DWORD result;
    size_t replyBlocks;
  } cases[] = {
      {156, {Word(h)}, 0, 2},  // and 4 zero bytes
      {156, {Word(h + 1000)}, 5, 1},
      {157, {Word(h + 1000)}, 5, 1},
      {158, {}, 0, 2},                  // the driver's version
      {158, {Word(h), Word(7)}, 0, 2},  // "in any"
      {132, {Word(h)}, 0, 2},           // the authentication mode
      {132, {Word(h), Word(0)}, 1, 1},  // "in 1"
      {133, {Word(h + 1000), Word(0)}, 5, 1},
      {146, {Word(h + 1000)}, 5, 1},
      {126, {}, 0, 1},
  };
  for (const Case& c : cases) {
    Reply r = Call(c.code, c.blocks);
    ASSERT_TRUE(r.answered) << "code " << c.code;
    EXPECT_EQ(r.Result(), c.result) << "code " << c.code;
    EXPECT_EQ(r.blocks.size(), c.replyBlocks) << "code " << c.code;
    if (c.code == 156 && r.blocks.size() == 2) {
      EXPECT_EQ(r.blocks[1], Word(0));
    }
  }
}

// The version is the one the open read: the same word a direct query of the driver gives.
TEST_F(RequestHandlers, DriverVersionIsTheOneReadAtTheOpen) {
  const DWORD kOidGenDriverVersion = 0x00010110;
  g_dwAdapterDriverVersion = 0xFFFF;
  DWORD h = OpenSeeded();
  Reply direct = Call(142, {Word(h), Word(kOidGenDriverVersion), Word(2)});
  ASSERT_EQ(direct.Result(), 0u);
  ASSERT_EQ(direct.blocks.at(1).size(), 2u);
  DWORD expected = (BYTE)direct.blocks[1][0] | (DWORD)(BYTE)direct.blocks[1][1] << 8;
  EXPECT_NE(expected, 0u);
  Reply r = Call(158, {});
  ASSERT_EQ(r.Result(), 0u);
  EXPECT_EQ(r.blocks.at(1), Word(expected));
  WLanClose();
  EXPECT_EQ(Call(158, {}).Result(), 28u) << "without the library";
  ASSERT_EQ(WLanOpen(nullptr, 0), 0u);
}

struct WalkStep {
  DWORD length = 0;    // block 1
  std::string result;  // block 2: 12-byte header and one entry
  DWORD Word(size_t at) const { return ReadWireDword((const BYTE*)result.data() + at); }
  std::string Bssid() const { return result.substr(12 + 8, 6); }
};

// The walk hands out the driver's scan one entry per request, then length 0, then the first
// entry of a fresh fetch. Nothing scans for it: before any scan the driver has no results.
TEST_F(RequestHandlers, ScanWalkGivesOneEntryPerRequest) {
  DWORD h = OpenSeeded();
  auto step = [&] {
    Reply r = Call(157, {Word(h)});
    EXPECT_EQ(r.Result(), 0u);
    EXPECT_EQ(r.blocks.size(), 3u);
    WalkStep s;
    if (r.blocks.size() < 3) return s;
    s.length = ReadWireDword((const BYTE*)r.blocks[1].data());
    s.result = r.blocks[2];
    EXPECT_EQ(s.length, s.result.size());
    return s;
  };
  EXPECT_EQ(step().length, 0u) << "no scan asked for yet";

  ASSERT_EQ(Call(60, {Word(h)}).Result(), 0u);
  Reply all = Call(62, {Word(h), Word(16384)});
  ASSERT_EQ(all.Result(), 0u);
  ASSERT_GE(all.blocks.at(1).size(), 12u);
  DWORD version = ReadWireDword((const BYTE*)all.blocks[1].data() + 4);
  DWORD count = ReadWireDword((const BYTE*)all.blocks[1].data() + 8);
  ASSERT_GE(count, 3u) << "the seeded networks";

  std::vector<WalkStep> walk;
  for (DWORD i = 0; i <= count; ++i) walk.push_back(step());
  for (DWORD i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    const WalkStep& s = walk[i];
    ASSERT_GE(s.length, 12u + 8u);
    EXPECT_EQ(s.Word(0), s.length) << "total length of this one-entry set";
    EXPECT_EQ(s.Word(4), version);
    EXPECT_EQ(s.Word(8), 1u);
    EXPECT_EQ(s.Word(12 + 4), s.length - 12) << "the entry's own length";
    if (i) {
      EXPECT_NE(s.Bssid(), walk[i - 1].Bssid());
    }
  }
  EXPECT_EQ(walk[count].length, 0u) << "after the last entry";
  WalkStep again = step();
  ASSERT_GT(again.length, 12u + 8u);
  EXPECT_EQ(again.Bssid(), walk[0].Bssid()) << "a new walk starts at the first entry";
}

}  // namespace
