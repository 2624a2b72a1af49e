"""The GUI walk: Orvane driven as a user drives it, through the accessibility
bus (pyatspi) and xdotool. scripts/orvane-walk.py runs it; the command line,
each option's walk and the facts it notes are described in command.py.

The walk is one object, Walk (walk.py), assembled from small classes, one a
module, that only add methods: every walk step reads and sets the same few
things (the command line's options, the program's process, the guide window
on the bus and on the X server, the alerts seen, the facts noted), and a
method moved from one big class into a mixin keeps its body unchanged, calling
the others as self.<name> wherever they live. The modules, plumbing first:

  bookkeeping     the facts and the log, and waits with a time limit
  desktop         X windows, the pointer and the keys (xdotool, xprop, wmctrl)
  accessibility   the program and its controls found on the accessibility bus
  screen_reader   a screen reader of its own process, started by accessibility
  told            what a screen reader is told, recorded by a process of its
                  own, started by heard
  controls        navigation entries, lists, fields and buttons driven
  boxes           alerts and questions answered, the file chooser
  guide_window    the program started, the guide window awaited, captured, closed
  files           the simulated card's table, saved profiles, the display's record

and the walks, by the page or the job they exercise:

  calibration     Start, Settings, Calibration, Save Profile, Test Profile,
                  White-Point (the default walk)
  finetuning      the Finetuning page, a finetuning saved and kept
  select_profile  Select Profile, saving again, a profile without a calibration,
                  activating over work not saved and over typed targets
  settings        targets typed and chosen, a reference profile
  remember        what the program keeps over a restart
  every_page      every page and mode, the About window
  keyboard        Tab through the page shown
  window_fit      the first click, the maximized window on a small screen
  tool_pages      Spot Color, Edit Whitepoint, Lightbox
  leaving         closing during a run or a test, quitting unsaved, after T-AVEC,
                  T-AVEC's uniformity
  record          targets kept as typed, channel ticks, the quit question,
                  calibrations over a finetuning and missing their target
  saving          Save Profile's refused names and its profile types
  reader          what a screen reader names every control, and the program's
                  output while one reads past the About window
  heard           what a screen reader is told of fields, controls and
                  results, and the information line whole on every page

A new walk goes into the module of its page (or a new module beside them, its
class added to Walk's bases), its option into command.py and its steps into
Walk.steps().
"""
