// Docking a window into the system tray. The tray owns the selection _NET_SYSTEM_TRAY_S<n>
// for its screen; a dock request is a 32-bit client message of type _NET_SYSTEM_TRAY_OPCODE
// to the owner with the icon's window id, and the icon says through _XEMBED_INFO which
// embedding version it speaks and whether it wants to be mapped.
#include "platform/ui/x11/x11_tray.h"

#include <cstdio>

namespace sim {
namespace {
const long kRequestDock = 0;
const long kEmbedVersion = 0;
const long kEmbedMapped = 1L << 0;

void SetEmbedInfo(Display* dpy, Window icon, bool mapped) {
  Atom info = XInternAtom(dpy, "_XEMBED_INFO", False);
  // Format-32 property data is an array of long in Xlib, whatever the size of long.
  long data[2] = {kEmbedVersion, mapped ? kEmbedMapped : 0};
  XChangeProperty(dpy, icon, info, info, 32, PropModeReplace, (unsigned char*)data, 2);
}
}  // namespace

bool X11TrayDock(Display* dpy, Window icon) {
  char name[32];
  snprintf(name, sizeof(name), "_NET_SYSTEM_TRAY_S%d", DefaultScreen(dpy));
  Atom selection = XInternAtom(dpy, name, False);
  SetEmbedInfo(dpy, icon, true);
  // Held so the owner cannot go away between the look-up and the request: a message to a
  // window that is gone would be a protocol error.
  XGrabServer(dpy);
  Window owner = XGetSelectionOwner(dpy, selection);
  if (owner != 0) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = owner;
    e.xclient.message_type = XInternAtom(dpy, "_NET_SYSTEM_TRAY_OPCODE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = kRequestDock;
    e.xclient.data.l[2] = (long)icon;
    XSendEvent(dpy, owner, False, NoEventMask, &e);
  }
  XUngrabServer(dpy);
  XFlush(dpy);
  return owner != 0;
}

void X11TraySetMapped(Display* dpy, Window icon, bool mapped) { SetEmbedInfo(dpy, icon, mapped); }

}  // namespace sim
