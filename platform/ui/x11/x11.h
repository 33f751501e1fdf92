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
// The display the environment asks for (DISPLAY, unless UI_HEADLESS is "1"), or nullptr.
const char* UiWantedDisplay();
// The X11 presenter on UiWantedDisplay; false when none is wanted or it cannot be opened.
bool UiStartDefaultPresenter();

}  // namespace sim
