// What the message queue's files share: the cursor's screen position, the sent messages a
// waiting thread answers, the input resolution a fetch runs and the paint search.
#pragma once
#include "platform/ui/ui_internal.h"

namespace sim {

// Where the mouse was last seen (screen coordinates); every queued message carries it.
extern POINT g_cursor;

// Answers the messages other threads sent to this queue (queue.cpp).
void ProcessSent(CMsgQueue& q);

// Whether a key is down in the queue's key state (queue_input.cpp).
bool KeyDown(CMsgQueue& q, int vk);
// Turns raw input (screen point or key) into the message the target window receives.
// Returns false when the input has nowhere to go (queue_input.cpp).
bool ResolveInput(CMsgQueue& q, MSG* m, bool commit);

// The first window of the thread (parents before children) that needs painting
// (paint_requests.cpp).
HWND FindPaint(DWORD tid, HWND filter);

}  // namespace sim
