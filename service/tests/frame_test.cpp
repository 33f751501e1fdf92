// The frame check and the stream reader: lengths and limits, partial and joined reads, and
// recovery after a bad frame.
#include <gtest/gtest.h>

#include "service/CommandFrame.h"
#include "service/tests/FrameCases.h"

namespace {

std::vector<std::vector<BYTE>> ReadAll(CFrameReader& reader) {
  std::vector<std::vector<BYTE>> out;
  const BYTE* f;
  size_t n;
  while (reader.Next(&f, &n)) out.emplace_back(f, f + n);
  return out;
}

TEST(CommandFrame, CheckRefusesEveryMalformedHeaderAndBlock) {
  for (const FrameCase& c : MalformedAndSpecialFrames()) {
    size_t total;
    FrameCheck check = CheckFrame(c.request.data(), c.request.size(), &total);
    EXPECT_EQ(!c.malformed, check == FrameCheck::kComplete && total == c.request.size()) << c.name;
  }
  // Short inputs: a prefix of a good frame waits for more, a foreign byte is refused at once.
  auto good = BuildFrame(kCommandKindRequest, 3, {Word(0)});
  size_t total;
  for (size_t n = 1; n < good.size(); ++n) EXPECT_EQ(FrameCheck::kIncomplete, CheckFrame(good.data(), n, &total)) << n;
  const BYTE foreign[] = {0xE1, 0x00};
  EXPECT_EQ(FrameCheck::kBad, CheckFrame(foreign, sizeof(foreign), &total));
  // Totals outside 40..65556 and totals that cannot hold the block lengths.
  for (DWORD t : {0u, 8u, 39u, 65557u, 0xFFFFFFFFu})
    EXPECT_EQ(FrameCheck::kBad, CheckFrame(WithTotal(good, t).data(), 40, &total)) << t;
  auto two = BuildFrame(kCommandKindRequest, 3, {});
  WriteWireDword(two.data() + 36, 2);
  EXPECT_EQ(FrameCheck::kBad, CheckFrame(WithTotal(two, 44).data(), 40, &total));
  // A length word near 2^32 cannot wrap the offset arithmetic.
  auto wrap = BuildFrame(kCommandKindRequest, 3, {Word(0), Word(0)});
  WriteWireDword(wrap.data() + 40, 0xFFFFFFF8u);
  EXPECT_EQ(FrameCheck::kBad, CheckFrame(wrap.data(), wrap.size(), &total));
}

TEST(CommandFrame, ReaderJoinsSplitFramesAndSplitsJoinedOnes) {
  auto a = BuildFrame(kCommandKindRequest, 3, {Word(0)}, 1);
  auto b = BuildFrame(kCommandKindRequest, 4, {Word(0), std::string(3000, 'b')}, 2);
  CFrameReader reader;
  // Byte by byte: nothing until the last byte of a.
  for (size_t i = 0; i + 1 < a.size(); ++i) {
    reader.Append(&a[i], 1);
    EXPECT_TRUE(ReadAll(reader).empty());
  }
  reader.Append(&a.back(), 1);
  EXPECT_EQ(std::vector<std::vector<BYTE>>{a}, ReadAll(reader));
  // Both in one piece, plus the start of a third: two frames, the rest kept.
  std::vector<BYTE> joined = a;
  joined.insert(joined.end(), b.begin(), b.end());
  joined.insert(joined.end(), a.begin(), a.begin() + 10);
  reader.Append(joined.data(), joined.size());
  EXPECT_EQ((std::vector<std::vector<BYTE>>{a, b}), ReadAll(reader));
  EXPECT_EQ(10u, reader.Buffered());
  reader.Append(a.data() + 10, a.size() - 10);
  EXPECT_EQ(std::vector<std::vector<BYTE>>{a}, ReadAll(reader));
  EXPECT_EQ(0u, reader.Dropped());
}

TEST(CommandFrame, ReaderSkipsABadFrameWithoutLosingTheNextOne) {
  auto probe = BuildFrame(kCommandKindRequest, 0, {Word(0)}, 99);
  for (const FrameCase& c : MalformedAndSpecialFrames()) {
    if (!c.malformed) continue;
    CFrameReader reader;
    std::vector<BYTE> stream = c.request;
    stream.insert(stream.end(), probe.begin(), probe.end());
    reader.Append(stream.data(), stream.size());
    EXPECT_EQ(std::vector<std::vector<BYTE>>{probe}, ReadAll(reader)) << c.name;
    EXPECT_GE(reader.Dropped(), 1u) << c.name;
  }
  // Stray bytes and a short request before a good one.
  CFrameReader reader;
  std::vector<BYTE> stream = {1, 2, 3, 0xE1, 0xA7, 0x20, 0x5C, 8, 0, 0, 0};
  stream.insert(stream.end(), probe.begin(), probe.end());
  reader.Append(stream.data(), stream.size());
  EXPECT_EQ(std::vector<std::vector<BYTE>>{probe}, ReadAll(reader));
}

TEST(CommandFrame, PushFrameLayout) {
  auto push = BuildPushFrame(0x8004, "{6B3F2A51-9C4E-4D8A-B1F7-3E2C5D9A0B74}");
  ASSERT_EQ(53u + 38, push.size());
  _COMMAND_HEADER h;
  memcpy(&h, push.data(), sizeof(h));
  EXPECT_EQ(WD_COMMAND_MAGIC, h.dwMagic);
  EXPECT_EQ(push.size(), h.dwTotalLength);
  EXPECT_EQ(0u, h.dwKind);
  EXPECT_EQ(1u, h.dwCode);
  EXPECT_EQ(2u, h.dwBlockCount);
  EXPECT_EQ(4u, ReadWireDword(&push[40]));
  EXPECT_EQ(0x8004u, ReadWireDword(&push[44]));
  EXPECT_EQ(39u, ReadWireDword(&push[48]));
  EXPECT_EQ(0, push.back());
  EXPECT_EQ(0u, ReadWireDword(&BuildPushFrame(0x8000, "x")[16]));
}

}  // namespace
