// The X11 presenter: top-level windows' surfaces shown in real X windows, with mouse and
// keyboard fed back into the message queues. A program picks it with UiStartDefaultPresenter:
// when DISPLAY is set and UI_HEADLESS is not "1".
#pragma once

namespace sim {

// Connects to the display (nullptr: $DISPLAY) and installs the presenter; false when the
// display cannot be opened. Idempotent.
bool UiX11Start(const char* display);
// Removes the presenter, closes its windows and the connection.
void UiX11Stop();
bool UiX11Running();
// The X11 presenter when the environment asks for a display; otherwise stays headless.
bool UiStartDefaultPresenter();

}  // namespace sim
