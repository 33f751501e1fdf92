// The few shapes a request handler takes, as templates over the flat function they call.
//
// Most codes differ only in which flat function they call and how its arguments sit in the
// blocks: the handle in block 0, a value or a caller's size in block 1, an output record in
// block 1. Each shape is written once here; a code's row in the request list names its
// shape and function. Every input record is read from its zero-padded slot, so a short
// block reads as zeros, and every output is written within one slot.
#pragma once
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/securezero.h"
#include "service/RequestTable.h"
#include "wlanlib/api/FlatInterface.h"

namespace handlers {

// A record from a block: the slot is 16 KB and zeroed past the block's bytes.
template <class T>
T InRecord(const CRequestCall& c, int block) {
  static_assert(sizeof(T) <= kCommandSlotSize, "record larger than a slot");
  T value;
  memcpy(&value, c.In(block), sizeof(T));
  return value;
}

// Records may carry secrets: the shapes' own copies are wiped once the call is done (the
// dispatcher wipes the slots and what the calls left on the stack).

template <class T>
void OutRecord(CRequestCall& c, int block, const T& value) {
  memcpy(c.Out(block, sizeof(T)), &value, sizeof(T));
}

// A scratch buffer of one slot, for functions that write up to a caller's size.
struct CScratch {
  std::vector<BYTE> bytes = std::vector<BYTE>(kCommandSlotSize + 1, 0);
  char* text() { return reinterpret_cast<char*>(bytes.data()); }
  std::string Terminated() const {
    const char* p = reinterpret_cast<const char*>(bytes.data());
    return std::string(p, strnlen(p, kCommandSlotSize));
  }
};

// H: F(handle).
template <DWORD (*F)(HADAPTER)>
DWORD HandleOnly(CRequestCall& c) {
  return F(c.Handle());
}

// H, V: F(handle, value of block 1).
template <class V, DWORD (*F)(HADAPTER, V)>
DWORD HandleValue(CRequestCall& c) {
  return F(c.Handle(), (V)c.Dword(1));
}

// H -> block 1: a value or record the function fills.
template <class T, DWORD (*F)(HADAPTER, T*)>
DWORD HandleOut(CRequestCall& c) {
  CWipedRecord<T> value;
  DWORD result = F(c.Handle(), &value.value);
  OutRecord(c, 1, value.value);
  return result;
}

// H -> block 1: N bytes (BSSID and MAC addresses).
template <size_t N, DWORD (*F)(HADAPTER, BYTE*)>
DWORD HandleOutBytes(CRequestCall& c) {
  BYTE bytes[N] = {};
  DWORD result = F(c.Handle(), bytes);
  memcpy(c.Out(1, N), bytes, N);
  return result;
}

// H, record in block 1 taken by value.
template <class T, DWORD (*F)(HADAPTER, T)>
DWORD HandleInRecord(CRequestCall& c) {
  return F(c.Handle(), InRecord<T>(c, 1));
}

// H, record in block 1 taken by address.
template <class T, DWORD (*F)(HADAPTER, const T*)>
DWORD HandleInPointer(CRequestCall& c) {
  CWipedRecord<T> value(InRecord<T>(c, 1));
  return F(c.Handle(), &value.value);
}

// H, text in block 1.
template <DWORD (*F)(HADAPTER, const char*)>
DWORD HandleInText(CRequestCall& c) {
  std::string text = c.Text(1);  // a passphrase, for one of its codes
  DWORD result = F(c.Handle(), text.c_str());
  SecureZeroMemory(&text[0], text.size());
  return result;
}

// H, Size -> block 1: text written within the caller's size.
template <DWORD (*F)(HADAPTER, char*, DWORD)>
DWORD HandleSizedText(CRequestCall& c) {
  CScratch buffer;
  DWORD result = F(c.Handle(), buffer.text(), c.Size(1));
  c.OutText(1, buffer.Terminated().c_str());
  return result;
}

// H -> block 1: text into a buffer of one slot (the function takes no size).
template <DWORD (*F)(HADAPTER, char*, DWORD)>
DWORD HandleSlotText(CRequestCall& c) {
  CScratch buffer;
  DWORD result = F(c.Handle(), buffer.text(), kCommandSlotSize);
  c.OutText(1, buffer.Terminated().c_str());
  return result;
}

// H -> block 1: the text's length (with the NUL), block 2: the text; buffer of `Size`
// bytes, or the caller's size from block 1 when Size is 0.
template <DWORD Size, DWORD (*F)(HADAPTER, char*, DWORD*)>
DWORD HandleCountedText(CRequestCall& c) {
  CScratch buffer;
  DWORD length = Size ? Size : c.Size(1);
  DWORD result = F(c.Handle(), buffer.text(), &length);
  std::string text = buffer.Terminated();
  c.OutDword(1, (DWORD)text.size() + 1);
  c.OutText(2, text.c_str());
  return result;
}

// H, Size (block 1 also carries the request) -> block 1: Size bytes.
template <DWORD (*F)(HADAPTER, void*, DWORD)>
DWORD HandleSizedBuffer(CRequestCall& c) {
  CScratch buffer;
  DWORD size = c.Size(1);
  memcpy(buffer.bytes.data(), c.In(1), size);
  DWORD result = F(c.Handle(), buffer.bytes.data(), size);
  memcpy(c.Out(1, size), buffer.bytes.data(), size);
  return result;
}

// H, a record in block 1 of the block's own length that the call uses in place (packet
// records) -> the result alone: a frame read stays in the service.
template <DWORD (*F)(HADAPTER, void*, DWORD)>
DWORD HandleRecordInPlace(CRequestCall& c) {
  CScratch buffer;
  DWORD size = c.InLength(1);
  memcpy(buffer.bytes.data(), c.In(1), size);
  return F(c.Handle(), buffer.bytes.data(), size);
}

// H -> block 1: N label entries, the adapter's list up to and with its end entry, then zeros.
// The end entry is the one with an empty text, whatever its value (the 802.11g rates end
// with 255): reading on would copy whatever lies behind the list.
template <size_t N, DWORD (*F)(HADAPTER, _LABEL_ENTRY**)>
DWORD HandleLabels(CRequestCall& c) {
  _LABEL_ENTRY* list = nullptr;
  DWORD result = F(c.Handle(), &list);
  BYTE* out = c.Out(1, (DWORD)(N * sizeof(_LABEL_ENTRY)));
  memset(out, 0, N * sizeof(_LABEL_ENTRY));
  for (size_t i = 0; list && i < N; ++i) {
    memcpy(out + i * sizeof(_LABEL_ENTRY), &list[i], sizeof(_LABEL_ENTRY));
    if (list[i].szLabel[0] == 0) break;
  }
  return result;
}

// No arguments.
template <DWORD (*F)()>
DWORD NoArguments(CRequestCall&) {
  return F();
}

// Text in block 0.
template <DWORD (*F)(const char*)>
DWORD TextArgument(CRequestCall& c) {
  return F(c.Text(0).c_str());
}

// -> block 1: a value or record.
template <class T, DWORD (*F)(T*)>
DWORD OutArgument(CRequestCall& c) {
  T value;
  memset(&value, 0, sizeof(value));
  DWORD result = F(&value);
  OutRecord(c, 1, value);
  return result;
}

}  // namespace handlers
