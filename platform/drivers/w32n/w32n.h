// The outside packet-driver library: bind adapters, carry OID requests and raw frames.
//
// On Windows this is a separate DLL the utility and the older service link against; here it
// is a platform library over the simulated drivers (driver.h) and the devices table. Its
// records keep the 32-bit Windows layouts the callers fill by offset: the 568-byte request
// record, the 20-byte OVERLAPPED area whose last 4 bytes hold the event handle, and the
// 780-byte adapter registry record (three 260-byte texts).
//
// One fact for a reader of a 64-bit build: the request record's data-buffer field is 4
// bytes at offset 28. A host pointer does not fit, so W32N_SetRequestBuffer also stores its
// high half at offset 44 (zero where pointers are 32 bits); always set and read the buffer
// through the two helpers below.
//
// Every call leaves W32N_GetLastError's value for the calling thread: 0 after success.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/record.h"
#include "platform/base/wintypes.h"

#define W32N_REQUEST_QUERY 0
#define W32N_REQUEST_SET 1

#pragma pack(push, 1)
struct W32N_REQUEST {
  BYTE Reserved[20];
  DWORD RequestType;  // W32N_REQUEST_QUERY or W32N_REQUEST_SET
  DWORD Oid;
  DWORD InformationBuffer;  // low 32 bits of the data buffer's address
  DWORD InformationBufferLength;
  DWORD BytesDone;              // written by a query, read by a set
  DWORD BytesNeeded;            // when the buffer was too short
  DWORD InformationBufferHigh;  // high 32 bits of the address (64-bit hosts)
  BYTE Tail[520];
};

// The 32-bit OVERLAPPED layout. A native OVERLAPPED may be passed too: its event handle
// starts at the same offset and handles are small values.
struct W32N_OVERLAPPED {
  DWORD Internal;      // the request's NDIS status on completion
  DWORD InternalHigh;  // bytes done on completion
  DWORD Offset;
  DWORD OffsetHigh;
  DWORD hEvent;  // set when the request completes; reset when it starts
};

struct W32N_ADAPTER_REGISTRY_INFO {
  char szInstance[260];     // the device's PnP instance id (callers overwrite it)
  char szDescription[260];  // "[<class key index>] <description>"
  char szAdapterName[260];  // the name W32N_OpenAdapterA and the supplicant take: "{GUID}"
};
#pragma pack(pop)
typedef W32N_REQUEST* PW32N_REQUEST;
typedef W32N_ADAPTER_REGISTRY_INFO* PW32N_ADAPTER_REGISTRY_INFO;
WD_RECORD_SIZE(W32N_REQUEST, 568);
WD_RECORD_OFFSET(W32N_REQUEST, RequestType, 20);
WD_RECORD_OFFSET(W32N_REQUEST, Oid, 24);
WD_RECORD_OFFSET(W32N_REQUEST, InformationBuffer, 28);
WD_RECORD_OFFSET(W32N_REQUEST, InformationBufferLength, 32);
WD_RECORD_OFFSET(W32N_REQUEST, BytesDone, 36);
WD_RECORD_OFFSET(W32N_REQUEST, BytesNeeded, 40);
WD_RECORD_OFFSET(W32N_REQUEST, InformationBufferHigh, 44);
WD_RECORD_SIZE(W32N_OVERLAPPED, 20);
WD_RECORD_OFFSET(W32N_OVERLAPPED, hEvent, 16);
static_assert(offsetof(OVERLAPPED, hEvent) == 16, "a native OVERLAPPED keeps its event where the library reads it");
WD_RECORD_SIZE(W32N_ADAPTER_REGISTRY_INFO, 780);
WD_RECORD_OFFSET(W32N_ADAPTER_REGISTRY_INFO, szDescription, 260);
WD_RECORD_OFFSET(W32N_ADAPTER_REGISTRY_INFO, szAdapterName, 520);

inline void W32N_SetRequestBuffer(W32N_REQUEST* request, void* buffer) {
  uint64_t address = reinterpret_cast<uintptr_t>(buffer);
  request->InformationBuffer = DWORD(address);
  request->InformationBufferHigh = DWORD(address >> 32);
}
inline void* W32N_RequestBuffer(const W32N_REQUEST* request) {
  uint64_t address = (uint64_t(request->InformationBufferHigh) << 32) | request->InformationBuffer;
  return reinterpret_cast<void*>(uintptr_t(address));
}

// The adapter registry records, one per present network adapter in the devices table's
// order; the position is kept here, per process. 0 when the record was filled;
// ERROR_NO_MORE_ITEMS at the end (the position then stays at the end until the next First).
DWORD W32N_GetFirstAdapterRegistryInfo(PW32N_ADAPTER_REGISTRY_INFO info);
DWORD W32N_GetNextAdapterRegistryInfo(PW32N_ADAPTER_REGISTRY_INFO info);
// The network adapter class key path under HKLM (no trailing backslash).
LPCSTR W32N_GetNetCardRegistryPath();

// Binds an adapter by its name: "{GUID}" or "\Device\{GUID}" (prefix without case).
// INVALID_HANDLE_VALUE when no such adapter is present.
HANDLE W32N_OpenAdapterA(LPCSTR adapterName);
void W32N_CloseAdapter(HANDLE adapter);

// Carries the request to the adapter's driver and completes it before returning (the
// simulated drivers never pend), whatever `wait` says: the record's BytesDone/BytesNeeded
// and the overlapped area's status and count are written, and its event is set. Returns 0
// on success, else the NDIS status (or NDIS_STATUS_ADAPTER_NOT_OPEN / NDIS_STATUS_INVALID_DATA
// for a bad handle or record).
DWORD W32N_MakeNdisRequest(HANDLE adapter, PW32N_REQUEST request, LPVOID overlapped, BOOL wait);

// Raw frames. A send takes a frame of 14 to 1514 bytes and returns nonzero when accepted.
// A read asks for a frame into `buffer`; nothing arrives on the simulated medium, so it
// returns FALSE with ERROR_IO_PENDING (the event stays clear) and writes nothing.
BOOL W32N_PacketSend(HANDLE adapter, const void* frame, DWORD length, LPVOID packet, LPVOID overlapped);
BOOL W32N_PacketRead(HANDLE adapter, LPVOID buffer, LPVOID packet, LPVOID overlapped, BOOL wait);
// Stops the adapter's own frames (source address at `addressOffset`) from coming back to
// reads. Nonzero on success.
BOOL W32N_DisableLoopback(HANDLE adapter, DWORD addressOffset, DWORD addressLength, const BYTE* address);

// The calling thread's error from the last call (a Win32 code; 0 when none).
DWORD W32N_GetLastError();

namespace sim {
// For tests. Frames the library accepted, in order, and the loopback switch-offs asked for.
struct W32nFrame {
  std::string adapter;  // connection id
  std::vector<BYTE> bytes;
};
struct W32nLoopbackCall {
  std::string adapter;
  DWORD addressOffset = 0;
  DWORD addressLength = 0;
  BYTE address[6] = {};
};
std::vector<W32nFrame> W32nSentFrames();
std::vector<W32nLoopbackCall> W32nLoopbackCalls();
void W32nClearLogs();
// Fault rules (platform/base/faults.h), subject the connection id: "W32N_PacketSend" and
// "W32N_DisableLoopback" refuse with the rule's error; "W32N_GetLastError" reports the
// rule's error in place of the real one.
}  // namespace sim
