// The frame table shared by the dispatcher's tests and the server's: malformed and special
// requests with the reply each must get (or none).
#pragma once
#include <string>
#include <vector>

#include "service/CommandFrame.h"

struct FrameCase {
  std::string name;
  std::vector<BYTE> request;
  enum Expect { kNoReply, kEchoWhole, kBlockZeroOnly } expect;
  bool malformed;  // refused by the frame check (the others are dropped or echoed by code)
};

inline std::string Word(DWORD v) {
  std::string b(4, '\0');
  WriteWireDword(reinterpret_cast<BYTE*>(&b[0]), v);
  return b;
}

inline std::vector<BYTE> WithTotal(std::vector<BYTE> f, DWORD total) {
  WriteWireDword(f.data() + 4, total);
  return f;
}

// The largest request that can be answered: 65556 bytes in four blocks.
inline std::vector<BYTE> LargestRequest() {
  std::string full(kCommandSlotSize, 'x');
  std::string last(kCommandMaxRequest - kCommandHeaderSize - 16 - 3 * kCommandSlotSize, 'y');
  full[0] = full[1] = full[2] = full[3] = 0;  // block 0 starts with a zero word: all four come back
  return BuildFrame(kCommandKindRequest, 0, {full, full, full, last});
}

inline std::vector<FrameCase> MalformedAndSpecialFrames() {
  std::vector<FrameCase> cases;
  auto ok = BuildFrame(kCommandKindRequest, 0, {Word(0), "abc"});
  cases.push_back({"total one more", WithTotal(ok, (DWORD)ok.size() + 1), FrameCase::kNoReply, true});
  auto shorter = ok;
  shorter.pop_back();
  cases.push_back({"total one less", WithTotal(shorter, (DWORD)shorter.size()), FrameCase::kNoReply, true});
  // Kept malformed on a stream: a total too large by a few bytes would take the start of the
  // next frame as its spare bytes.
  auto spare = ok;
  spare.insert(spare.end(), {'s', 'p', 'a', 'r', 'e'});
  cases.push_back({"spare bytes inside the total", WithTotal(spare, (DWORD)spare.size()), FrameCase::kNoReply, true});
  auto five = BuildFrame(kCommandKindRequest, 0, {Word(0), "a", "b", "c"});
  WriteWireDword(five.data() + 36, 5);
  cases.push_back({"block count 5", five, FrameCase::kNoReply, true});
  auto past = BuildFrame(kCommandKindRequest, 0, {Word(0), "abcd"});
  WriteWireDword(past.data() + 48, 200);  // block 1 claims more than the frame holds
  cases.push_back({"block past the end", past, FrameCase::kNoReply, true});
  auto big = BuildFrame(kCommandKindRequest, 0, {std::string(kCommandSlotSize + 1, 'z')});
  cases.push_back({"block over 16384", big, FrameCase::kNoReply, true});
  for (DWORD code : {10u, 11u, 161u, 167u, 0xFFFFFFFFu})
    cases.push_back(
        {"code " + std::to_string(code), BuildFrame(kCommandKindRequest, code, {Word(0)}), FrameCase::kNoReply, false});
  cases.push_back({"kind 2 code 3 echoes", BuildFrame(2, 3, {Word(0), "q"}), FrameCase::kEchoWhole, false});
  cases.push_back({"code 0 echoes", BuildFrame(kCommandKindRequest, 0, {Word(0)}), FrameCase::kEchoWhole, false});
  cases.push_back({"code 0 without blocks", BuildFrame(kCommandKindRequest, 0, {}), FrameCase::kEchoWhole, false});
  cases.push_back({"first word of block 0 non-zero", BuildFrame(kCommandKindRequest, 0, {Word(7), "rest"}),
                   FrameCase::kBlockZeroOnly, false});
  cases.push_back({"empty block 0 reads as a zero word", BuildFrame(kCommandKindRequest, 0, {"", "x", "y"}),
                   FrameCase::kEchoWhole, false});
  cases.push_back({"65556-byte request", LargestRequest(), FrameCase::kEchoWhole, false});
  auto huge = BuildFrame(kCommandKindRequest, 0,
                         {std::string(kCommandSlotSize, 0), std::string(kCommandSlotSize, 0),
                          std::string(kCommandSlotSize, 0), std::string(kCommandSlotSize, 0)});
  cases.push_back({"four full blocks (65592 bytes)", huge, FrameCase::kNoReply, true});
  return cases;
}

// The reply the case expects, built from its request.
inline std::vector<BYTE> ExpectedReply(const FrameCase& c) {
  if (c.expect == FrameCase::kEchoWhole) return c.request;
  std::vector<BYTE> r(c.request.begin(), c.request.begin() + kCommandHeaderSize + 8);
  WriteWireDword(r.data() + 4, (DWORD)r.size());
  WriteWireDword(r.data() + 36, 1);
  return r;
}
