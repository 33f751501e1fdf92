// Fixed-size records: wire, registry and driver records are plain structs, packed where
// the Windows layout has no padding, with their size and every offset the system relies on
// checked at compile time:
//
//   #pragma pack(push, 1)
//   struct _EXAMPLE { DWORD dwSize; char szName[32]; };
//   #pragma pack(pop)
//   WD_RECORD_SIZE(_EXAMPLE, 36);
//   WD_RECORD_OFFSET(_EXAMPLE, szName, 4);
#pragma once
#include <cstddef>
#include <cstring>
#include <type_traits>

#define WD_RECORD_SIZE(type, bytes) static_assert(sizeof(type) == (bytes), #type " must be " #bytes " bytes")
#define WD_RECORD_OFFSET(type, field, off) \
  static_assert(offsetof(type, field) == (off), #type "." #field " must be at offset " #off)

// Reads a T from a byte buffer that may be shorter than T: the missing tail is zero.
template <class T>
T ReadRecord(const void* data, size_t length) {
  static_assert(std::is_trivially_copyable<T>::value, "records are plain data");
  T out;
  memset(&out, 0, sizeof(out));
  if (data) memcpy(&out, data, length < sizeof(T) ? length : sizeof(T));
  return out;
}
