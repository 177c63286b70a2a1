#!/usr/bin/python3
"""close-window.py WINDOW_ID: asks the X11 window to close the way a window manager does,
with a WM_DELETE_WINDOW client message."""
import sys

from Xlib import X, display
from Xlib.protocol import event


def main() -> int:
    window_id = int(sys.argv[1], 0)
    d = display.Display()
    window = d.create_resource_object("window", window_id)
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    message = event.ClientMessage(window=window, client_type=protocols,
                                  data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    # A round trip, not a flush: a connection closed right after a flush can lose the request
    # before the server has taken it, and the window then never hears of it.
    d.sync()
    d.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
