// For the tests of the handlers, the host and what the fuzz targets found: the library
// opened on a seeded private machine and this build's request table behind a dispatcher,
// with requests given as blocks and replies cut back into blocks.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "service/CommandDispatcher.h"
#include "service/handlers/ServiceRequestTable.h"
#include "service/testing/SeededMachine.h"
#include "wlanlib/api/FlatInterface.h"

namespace servicetest {

struct Reply {
  bool answered = false;
  std::vector<std::string> blocks;
  DWORD Result() const {
    return blocks.empty() || blocks[0].size() < 4 ? 0xFFFFFFFF : ReadWireDword((const BYTE*)blocks[0].data());
  }
};

inline std::string Word(DWORD v) {
  BYTE b[4];
  WriteWireDword(b, v);
  return std::string((const char*)b, 4);
}

inline std::string Text(const char* s) { return std::string(s, strlen(s) + 1); }

class RequestHandlers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(machine.Seed());
    machine.Enter();
    ASSERT_EQ(WLanOpen(nullptr, 0), 0u);
  }
  void TearDown() override { WLanClose(); }
  Reply Call(DWORD code, const std::vector<std::string>& blocks) {
    std::vector<BYTE> frame = BuildFrame(kCommandKindRequest, code, blocks);
    const BYTE* out = nullptr;
    size_t n = dispatcher.Dispatch(frame.data(), frame.size(), &out);
    Reply r;
    if (!n) return r;
    r.answered = true;
    _COMMAND_HEADER h;
    memcpy(&h, out, sizeof(h));
    size_t at = kCommandHeaderSize;
    for (DWORD i = 0; i < h.dwBlockCount && at + 4 <= n; ++i) {
      DWORD len = ReadWireDword(out + at);
      r.blocks.emplace_back((const char*)out + at + 4, len);
      at += 4 + len;
    }
    return r;
  }
  DWORD OpenSeeded() {
    Reply first = Call(4, {});
    EXPECT_EQ(first.Result(), 0u);
    Reply opened = Call(8, {first.blocks.at(1)});
    EXPECT_EQ(opened.Result(), 0u);
    return ReadWireDword((const BYTE*)opened.blocks.at(1).data());
  }

  servicetest::CSeededMachine machine;
  CCommandDispatcher dispatcher{ServiceRequestTable()};
};

}  // namespace servicetest
