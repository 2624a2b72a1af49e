#ifndef MCLIB_ZTAPPMCTOOLS_H
#define MCLIB_ZTAPPMCTOOLS_H

class ZtDDCDevice;
class ZtNECDevice;

// Openers of the DDC/CI and NEC display controllers on a display, and
// readers of a display's EDID through them. The readers keep what they read
// for display indexes 0 to 11 for the life of the process, so that a display
// is read over its controller once: asking a display for its EDID costs a
// connection, and the answer does not change while the program runs. Used on
// the application's single thread only.
class ZtAppMCTools {
 public:
  // -1 without a controller, else the result of ConnectMonitor(index, 0)
  // (0: connected). The port is not used.
  static int OpenDDCDevice(ZtDDCDevice* controller, long index, long* port);
  // Opens only when no other call of it is in progress on this thread: then
  // *port (when given) becomes -2 and the result is the controller's
  // Open(index, 0). A nested call, or no controller, gives -1 and leaves the
  // controller and *port alone.
  static int OpenNECDevice(ZtNECDevice* controller, long index, long* port);
  // 0 when edid (256 bytes) holds the display's EDID: from the cache, or read
  // over the controller (connected, read, disconnected again also after a
  // failed read). -1 without a controller or buffer; a failed connection's
  // or read's result otherwise. Only successful reads are kept.
  static int GetDDCEDID(ZtDDCDevice* controller, long index, unsigned char* edid);
  // The same over the NEC controller (Open, ReadEDID, Close).
  static int GetNECEDID(ZtNECDevice* controller, long index, unsigned char* edid);

  // Forgets every kept EDID: for tests, whose displays change under one
  // index within a process.
  static void ClearEDIDCaches();

  static constexpr int kCachedDisplays = 12;
  static constexpr int kEDIDSize = 256;
};

#endif
