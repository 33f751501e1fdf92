// libFuzzer target for the command frame and the dispatcher, over stub handlers.
//
// Each input is used twice: as one receive handed straight to the dispatcher, and as a
// stream cut into pieces (the first byte chooses the piece size, at most 64 pieces) through
// the frame reader.
// Every served row of the current build's table gets a stub that reads its blocks the way
// real handlers do and writes outputs of sizes taken from the input, oversized ones
// included, so the slot bounds and the reply rules are exercised. Invariants are checked with __builtin_trap.
#include <cstdint>
#include <cstring>

#include "service/CommandDispatcher.h"
#include "service/fuzz/ReplyCheck.h"
#include "service/handlers/ServiceRequestTable.h"

using fuzzing::CheckReply;

namespace {

DWORD StubHandler(CRequestCall& call) {
  std::string text = call.Text(0);
  DWORD size = call.Size(1);
  DWORD wanted = call.Dword(2);  // may be far above a slot: Out must cap it
  BYTE* out = call.Out(1 + (int)(call.Handle() % 3), wanted);
  memset(out, 0x5A, wanted > kCommandSlotSize ? kCommandSlotSize : wanted);
  if (!text.empty()) call.OutText(3, text.c_str());
  if (size) call.OutDword(2, size);
  return call.Dword(3) & 1;  // sometimes a failure, so block 0 goes back alone
}

CRequestTable StubTable() {
  CRequestTable t = ServiceRequestTable();
  for (_REQUEST_ROW& r : t)
    if (r.answer == RequestAnswer::kHandler) r.pfnHandler = StubHandler;
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const CRequestTable table = StubTable();
  static CCommandDispatcher dispatcher(table);
  const BYTE* reply;
  size_t n = dispatcher.Dispatch(data, size, &reply);
  CheckReply(reply, n);

  // One reader for the run: a fresh one reserves two frames' worth of buffer, and that
  // allocation alone would cost more than the rest of an input.
  static CFrameReader reader;
  reader.Reset();
  // At most 64 pieces: byte-by-byte feeding of a 64 KB input would spend the run in the
  // reader's bookkeeping instead of on new inputs.
  size_t piece = size ? 1 + data[0] * 7 : 1;
  if (piece < size / 64) piece = size / 64;
  for (size_t at = 0; at < size; at += piece) {
    reader.Append(data + at, size - at < piece ? size - at : piece);
    const BYTE* frame;
    size_t length;
    while (reader.Next(&frame, &length)) {
      size_t total;
      if (CheckFrame(frame, length, &total) != FrameCheck::kComplete || total != length) __builtin_trap();
      n = dispatcher.Dispatch(frame, length, &reply);
      CheckReply(reply, n);
    }
  }
  return 0;
}
