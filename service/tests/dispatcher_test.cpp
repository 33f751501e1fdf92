// The dispatcher over the current build's request table: the frame table, the rows'
// answers and block rules, and the reply rules.
#include <gtest/gtest.h>

#include <cstring>

#include "service/CommandDispatcher.h"
#include "service/handlers/ServiceRequestTable.h"
#include "service/tests/FrameCases.h"

namespace {

std::vector<BYTE> Answer(CCommandDispatcher& d, const std::vector<BYTE>& request) {
  const BYTE* reply;
  size_t n = d.Dispatch(request.data(), request.size(), &reply);
  return n ? std::vector<BYTE>(reply, reply + n) : std::vector<BYTE>();
}

TEST(CommandDispatcher, FrameTable) {
  CCommandDispatcher d(ServiceRequestTable());
  for (const FrameCase& c : MalformedAndSpecialFrames()) {
    std::vector<BYTE> expected = c.expect == FrameCase::kNoReply ? std::vector<BYTE>() : ExpectedReply(c);
    EXPECT_EQ(expected, Answer(d, c.request)) << c.name;
  }
  // Byte for byte, with the uninterpreted header bytes returned as received.
  BYTE reserved[16];
  for (int i = 0; i < 16; ++i) reserved[i] = (BYTE)(0xA0 + i);
  auto echo = BuildFrame(kCommandKindRequest, 0, {Word(0), "abc"}, 0x11223344, reserved);
  EXPECT_EQ(echo, Answer(d, echo));
  auto seven = BuildFrame(kCommandKindRequest, 0, {Word(7), "abc"});
  EXPECT_EQ(48u, Answer(d, seven).size());
}

// Handlers for a test table.
DWORD VersionHandler(CRequestCall& call) {
  call.OutText(1, "5.01.1.00");
  return 0;
}
DWORD FailingHandler(CRequestCall& call) {
  call.OutText(1, "should not be sent");
  call.OutDword(2, 5);
  return 28;
}
DWORD g_sawNonZeroAbsentSlot = 0;
DWORD SlotInspectingHandler(CRequestCall& call) {
  for (int b = (int)call.InCount(); b < 4; ++b) {
    if (call.InLength(b) != 0) ++g_sawNonZeroAbsentSlot;
    for (DWORD i = 0; i < kCommandSlotSize; ++i)
      if (call.In(b)[i]) {
        ++g_sawNonZeroAbsentSlot;
        break;
      }
  }
  call.OutDword(1, call.Dword(1));
  return 0;
}
DWORD TextHandler(CRequestCall& call) {
  call.OutText(1, call.Text(0).c_str());
  return 0;
}

CRequestTable TestTable() {
  CRequestTable t = ServiceRequestTable();
  t[3].pfnHandler = VersionHandler;          // in any
  t[19].pfnHandler = FailingHandler;         // in 2
  t[25].pfnHandler = SlotInspectingHandler;  // in 2
  t[12].pfnHandler = TextHandler;            // in 1
  return t;
}

struct ReplyOf {
  std::vector<std::string> blocks;
  DWORD total;
};
ReplyOf Parse(const std::vector<BYTE>& r) {
  ReplyOf out{{}, r.size() >= 8 ? ReadWireDword(&r[4]) : 0};
  size_t at = 40;
  for (DWORD i = 0; r.size() >= 40 && i < ReadWireDword(&r[36]); ++i) {
    DWORD n = ReadWireDword(&r[at]);
    out.blocks.emplace_back(reinterpret_cast<const char*>(&r[at + 4]), n);
    at += 4 + n;
  }
  return out;
}

TEST(CommandDispatcher, RowsRunHandlersUnderTheirBlockRulesAndTheReplyRules) {
  CRequestTable table = TestTable();
  CCommandDispatcher d(table);
  struct Case {
    const char* name;
    DWORD code;
    std::vector<std::string> blocks;
    std::vector<std::string> reply;
  } cases[] = {
      {"result and text", 3, {}, {Word(0), std::string("5.01.1.00", 10)}},
      {"in any takes four blocks", 3, {"a", "b", "c", "d"}, {Word(0), std::string("5.01.1.00", 10)}},
      {"wrong block count gives 1 alone", 19, {Word(1)}, {Word(1)}},
      {"a failing handler sends block 0 alone", 19, {Word(1), Word(1)}, {Word(28)}},
      {"text measured within its block", 12, {std::string("abc")}, {Word(0), std::string("abc", 4)}},
      {"echo row ignores the block rule", 124, {Word(0), "x", "y"}, {Word(0), "x", "y"}},
  };
  for (const Case& c : cases) {
    ReplyOf r = Parse(Answer(d, BuildFrame(kCommandKindRequest, c.code, c.blocks)));
    EXPECT_EQ(c.reply, r.blocks) << c.name;
    size_t total = 40;
    for (auto& b : c.reply) total += 4 + b.size();
    EXPECT_EQ(total, r.total) << c.name;
  }
}

TEST(CommandDispatcher, AbsentSlotsAreZeroAfterALargerRequest) {
  CRequestTable table = TestTable();
  CCommandDispatcher d(table);
  std::string junk(kCommandSlotSize, '\xEE');
  Answer(d, BuildFrame(kCommandKindRequest, 0, {Word(0), junk, junk, std::string(100, '\xEE')}));
  g_sawNonZeroAbsentSlot = 0;
  ReplyOf r = Parse(Answer(d, BuildFrame(kCommandKindRequest, 25, {Word(0), std::string("\x05", 1)})));
  EXPECT_EQ(0u, g_sawNonZeroAbsentSlot);
  // The short block 1 reads as a word with zero padding, not the previous request's bytes.
  EXPECT_EQ((std::vector<std::string>{Word(0), Word(5)}), r.blocks);
}

TEST(RequestTable, DescriptionsNeverShowSecretBlocks) {
  std::string passphrase = "correct horse battery";
  auto secret = BuildFrame(kCommandKindRequest, 92, {"home", passphrase});
  std::string text = DescribeCommandFrame(ServiceRequestTable(), secret.data(), secret.size());
  EXPECT_NE(std::string::npos, text.find("WLanWriteProfile"));
  EXPECT_EQ(std::string::npos, text.find("63 6F 72"));  // "cor"
  auto plain = BuildFrame(kCommandKindRequest, 22, {Word(0), "cor"});
  EXPECT_NE(std::string::npos,
            DescribeCommandFrame(ServiceRequestTable(), plain.data(), plain.size()).find("63 6F 72"));
}

}  // namespace
