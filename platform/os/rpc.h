// UUIDs: UuidCreate from the kernel's random source, and their text form both ways.
//
// The text form is Windows': 8-4-4-4-12 hexadecimal digits, lower case from UuidToStringA;
// sim::GuidToText gives the registry's upper-case form in braces.
#pragma once
#include <string>

#include "platform/base/wintypes.h"

typedef LONG RPC_STATUS;
typedef unsigned char* RPC_CSTR;
#define RPC_S_OK 0L
#define RPC_S_OUT_OF_MEMORY 14L
#define RPC_S_INVALID_STRING_UUID 1705L
#define RPC_S_UUID_NO_ADDRESS 1739L

RPC_STATUS UuidCreate(UUID* uuid);
// *text is allocated; free it with RpcStringFreeA.
RPC_STATUS UuidToStringA(const UUID* uuid, RPC_CSTR* text);
RPC_STATUS UuidFromStringA(RPC_CSTR text, UUID* uuid);
RPC_STATUS RpcStringFreeA(RPC_CSTR* text);

namespace sim {
// "{4D36E972-E325-11CE-BFC1-08002BE10318}"
std::string GuidToText(const GUID& guid);
// Accepts the form with or without braces, any case.
bool GuidFromText(const std::string& text, GUID* guid);
}  // namespace sim
