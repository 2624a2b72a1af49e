"""What the walk knows of the program it drives: its process and when it
started, and its guide window on the accessibility bus and on the X server.
The guide window's helper (guide_window) sets them; the others read them."""


class Program:
    """The program's process (proc), its start on the walk's clock (start),
    the guide window on the accessibility bus (frame) and its X window id
    (window); None (0 for start) until the walk has them."""

    def __init__(self):
        self.proc = None
        self.start = 0.0
        self.frame = None
        self.window = None
