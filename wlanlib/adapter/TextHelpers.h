// Small text helpers the adapter operations share: comma fields, hex pairs, time text.
//
// Each takes its output's capacity: the texts they read come from the registry or from a
// client, so no length is trusted.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/mfc/cstring.h"

// Copies the n-th comma-separated field (counting from 1) of text into out (outSize
// bytes, always terminated, cut to fit); out is empty when the text has fewer fields.
// Returns the number of fields in the text (0 for an empty text).
int GetCommaField(const char* text, char* out, size_t outSize, int n);

// Converts pairs of hex digits (either case, high digit first) into bytes; an odd last
// digit forms a byte alone. Returns the byte count (half the length, rounded up), or -1
// when the text holds a non-hex character or the bytes do not fit in outSize.
int HexPairsToBytes(const char* text, BYTE* out, size_t outSize);

// "%d %b %Y %H:%M:%S" of a time in seconds since 1970, in local time; empty when the time
// cannot be converted.
CString FormatTimeText(LONGLONG time);
