// Where something first failed: one line on standard error per call and object.
//
//   first failure: RegSetValueExA error 5 on HKEY_LOCAL_MACHINE\...\Profile\Home, value ESSID
//   first failure: W32N_MakeNdisRequest error 0xC0010017 on OID 0x0D010113
//
// An error up to 0xFFFF (a system or Winsock code) is written in decimal, a larger one (an
// NDIS status) in hex.
//
// "First" is per process and per pair of call and object: a pair's later failures are not
// written again, even after successes in between, so a retry loop or a poll that fails every
// tick leaves one line. A service's standard error is its log in the machine's run folder;
// the utility's is its terminal.
//
// Only names reach the log: the call, its error code and the object it failed on (a socket
// address, a device name, a key path and a value name). There is no parameter for data, so a
// request's blocks, a value's contents and a profile's secrets cannot be written here; a
// caller passes the name of what failed, never what it held.
#pragma once

#include "platform/base/wintypes.h"

void RecordFailure(const char* call, DWORD error, const char* object);

// Tests: lines go to the hook instead of standard error (null goes back to standard error),
// and the pairs already written are forgotten, so each test sees its own first failures.
typedef void (*PFN_FAILURE_LINE)(const char* line, void* context);
void SetFailureLineHook(PFN_FAILURE_LINE hook, void* context);
