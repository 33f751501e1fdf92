// A client running as another user, for the server's peer check.
#pragma once
#include <cstdint>

enum class ForeignResult { kNotPossible, kRefused, kAnswered };

// Forks a child that takes on uid (and gid), connects to 127.0.0.1:port, sends a code 0
// request and waits up to 5 s for a reply. Needs root; kNotPossible otherwise.
ForeignResult ForeignUserRoundTrip(uint16_t port, uint32_t uid);
