// The older build's own request rows: its handle check, scan walk, supplicant and packet
// codes, which the current build echoes.
#include "service/handlers/DispatchFixture.h"

namespace {

using servicetest::RequestHandlers;
using servicetest::Reply;
using servicetest::Word;

TEST_F(RequestHandlers, OlderBuildAnswersItsOwnCodes) {
  DWORD h = OpenSeeded();
  struct Case {
    DWORD code;
    std::vector<std::string> blocks;
    DWORD result;
    size_t replyBlocks;
  } cases[] = {
      {156, {Word(h)}, 0, 1},
      {156, {Word(h + 1000)}, 5, 1},
      {157, {Word(h + 1000)}, 5, 1},
      {158, {}, 0, 1},
      {132, {Word(h)}, 0, 2},      // the authentication mode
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
  }
}

}  // namespace
