"""The GUI walk: Orvane driven as a user drives it, through the accessibility
bus (pyatspi) and xdotool. scripts/orvane-walk.py runs it; command.py makes
its command line, and options.py declares every option once: its help and
the steps it brings, from which the parser, the steps a command line asks
for and the walk's command line test are made.

The walk (walk.py) holds its helpers and a walk object for each page or job;
none inherits another's methods. The helpers (helpers.py makes them, each
given the few others it needs, and a walk of a page holds them all under
the same names), plumbing first:

  program         what the walk knows of the program: its process, its start,
                  the guide window on the bus and on the X server
  bookkeeping     the facts and the log (log), and waits with a time limit
                  that answer the program's boxes (wait)
  desktop         X windows, the pointer, clicks and keys (xdotool, xprop,
                  wmctrl)
  accessibility   the program and its controls read on the accessibility bus
                  (bus)
  boxes           alerts and questions answered (boxes), the file chooser
                  (chooser)
  controls        controls found once shown; navigation entries, lists,
                  fields and buttons driven; the information field
  files           the simulated card's table, saved profiles, the display's
                  record
  guide_window    the program started, the guide window awaited, clicked
                  first, captured, closed (guide)
  readers         a screen reader of its own process (screen_reader.py) and
                  the recorder of what one is told (told.py), as processes
                  beside the walk (screen_reader, told)

and the walks, by the page or the job they exercise, each given the walks
whose steps it takes up:

  calibration     Start, Settings, Calibration, Save Profile, Test Profile,
                  White-Point (the default walk)
  finetuning      the Finetuning page, a finetuning saved and kept
  select_profile  Select Profile's list (ProfileList, which other walks use)
                  and its walks: saving again, a profile without a
                  calibration, activating over work not saved and over typed
                  targets
  settings        targets typed and chosen, a reference profile
  remember        what the program keeps over a restart
  every_page      every page and mode, the About window
  keyboard        Tab through the page shown
  window_fit      the maximized window on a small screen
  tool_pages      Spot Color, Edit Whitepoint, Lightbox
  leaving         closing during a run or a test, quitting unsaved, after T-AVEC,
                  T-AVEC's uniformity
  record          targets kept as typed, channel ticks, the quit question,
                  calibrations over a finetuning and missing their target
  saving          Save Profile's refused names and its profile types
  saving_over     a report saved over a file the user saved earlier, T-AVEC's
                  report saved
  reader          what a screen reader names every control, and the program's
                  output while one reads past the About window
  heard           what a screen reader is told of fields, controls and
                  readings reached or measured
  heard_results   what a screen reader is told of a calibration's result,
                  the save, the profile test and its report, About after them
  info_line       every page's instruction told as it opens, and the
                  information line whole on every page

A new walk goes into the module of its page (or a new module beside them,
its class a PageWalk made in Walk.__init__ with the walks it uses), and its
option, with its help and its steps ("<owner>.<method>"), into the table of
options.py: nothing else lists it.
"""
