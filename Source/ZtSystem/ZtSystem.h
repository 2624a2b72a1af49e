#ifndef ZTSYSTEM_ZTSYSTEM_H
#define ZTSYSTEM_ZTSYSTEM_H

#include <cstdint>

#include "ZtCore/ZtClock.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDate.h"

class ZtFileSpec;
class ZtStream;

// The system's gateway to operating-system services: static members only,
// no instances.
//
// File operations that fail follow one rule: when the file they were given
// still exists afterwards, the error has code 18 and the text
// "System-Error=<errno>"; otherwise its code is the system's error number and
// its text "err".
class ZtSystem {
 public:
  ZtSystem() = delete;

  // --- Files and folders ------------------------------------------------------------
  // True when the file can be opened for reading (it is closed again at
  // once). Throws nothing.
  static bool FileExists(const ZtFileSpec& spec);
  // True when the path resolves to a folder. Throws nothing.
  static bool DirExists(const ZtFileSpec& spec);
  // True when the file can be opened for update; a file that was missing is
  // created for the test and removed again. Throws nothing.
  static bool FileIsWritable(const ZtFileSpec& spec);
  // True when the process may write to the path. Throws nothing.
  static bool DirIsWritable(const ZtFileSpec& spec);
  // Copies the whole source over the destination. The copy goes to a
  // temporary file beside the destination first, so a failure leaves the
  // destination as it was.
  static void CopyFile(const ZtFileSpec& source, const ZtFileSpec& destination);
  // Renames the source to the destination.
  static void MoveFile(const ZtFileSpec& source, const ZtFileSpec& destination);
  // MoveFile, or, where renaming fails, a copy followed by removing the source
  // when either side is writable; "ZtFileAccessErr" otherwise.
  static void MoveFileAcrossVolumes(const ZtFileSpec& source, const ZtFileSpec& destination);
  static void RemoveFile(const ZtFileSpec& spec);
  // Moves the file into the user's trash (the trash folder's "files", with a
  // ".trashinfo" record in its "info" sibling), under its own name or a
  // numbered one when that is taken.
  static void TrashFile(const ZtFileSpec& spec);
  // Removes an empty folder; the system's code and "err" on failure.
  static void RemoveEmptyDir(const ZtFileSpec& spec);
  // Creates one folder; "ZtDirCreationError" on failure. An existing folder
  // is success.
  static void CreateDir(const ZtFileSpec& spec);
  // Creates the folder and the missing folders above it; answers 0.
  // "ZtDirCreationError" when the chain runs out of path.
  static int CreateDirRecursive(const ZtFileSpec& spec);
  static short SetFileVisible(const ZtFileSpec& spec, bool visible);
  // A file is locked when its owner may not write to it. Throws nothing.
  static bool IsFileLocked(const ZtFileSpec& spec);
  // Gives the owner the right to write again; nothing when the file cannot
  // be found.
  static void UnLockFile(const ZtFileSpec& spec);
  // The modification time in local time, without offset. "ZtNotFound" for a
  // file that cannot be found.
  static ZtDate GetFileDate(const ZtFileSpec& spec);
  // Always "ZtUndefProc": files carry no version here.
  static void GetFileVersion(const ZtFileSpec& spec, int* version);
  // A spec with an empty path and name: the current working folder.
  static ZtFileSpec GetWorkingDir();
  // Makes the folder the process's working folder; "ZtSystemError" when that
  // fails.
  static void SetWorkingDir(const ZtFileSpec& folder);
  // The running program's executable.
  static ZtFileSpec GetProcessFile();
  // The program of that name found on PATH; an empty spec when there is none.
  static ZtFileSpec GetApplicationSpec(const ZtString& name, long creator = 0,
                                       const ZtString& bundleID = ZtString());
  // Profiles need no installing here: nothing.
  static void InstallICCProfile(const ZtFileSpec& spec);
  static void UninstallICCProfile(const ZtFileSpec& spec);

  // --- Launching and child processes -------------------------------------------------
  // Opens the URL with the user's preferred program (xdg-open).
  static void LaunchURL(const ZtString& url);
  // A new mail message: "mailto:" with the recipient, subject and body
  // percent-encoded.
  static void LaunchMail(const ZtString& to, const ZtString& subject, const ZtString& body);
  // Opens the file with its preferred program, as a percent-encoded file URL.
  static void LaunchFile(const ZtFileSpec& document);
  // Opens the document with the program at applicationPath, or, when that is
  // empty, at the application spec; with neither, as LaunchFile(document).
  // The stream is not used.
  static void LaunchFile(const ZtFileSpec& document, const ZtFileSpec& application,
                         const ZtString& applicationPath, ZtStream* stream);
  // Opens the folder that holds the file in the file browser.
  static void RevealFile(const ZtFileSpec& spec);
  // Runs a shell command (/bin/sh -c; running the text as shell code is the
  // point, so callers never build it from outside names). Its standard
  // output goes to output (dropped when output is null) until it ends or no
  // output comes for timeout milliseconds; then the call waits for the
  // command's end, still draining its output. Answers the wait status (the
  // exit code in bits 8 to 15), 0 at once for timeout 0 (the command runs on
  // unobserved), 0 when no pipe can be made and -1 when no process can be
  // started or waiting fails. The folder and the last argument are not used.
  static int ExecuteCommandLine(const ZtString& command, const ZtFileSpec& folder, ZtStream* output,
                                int timeout, long unused = 0);

  // --- Clipboard, keyboard and sounds (X; nothing without a display) ------------------
  static bool ClipboardHasData();
  // The clipboard's UTF-8 text; empty when there is none.
  static ZtString CopyFromClipboard();
  static void CopyToClipboard(const ZtString& text);
  // Whether a key is down: key 0 counts as down; 1 to 10 are the named keys
  // (Escape, Command, Shift, right Shift, Caps Lock, Option, Option, right
  // Option, Control, right Control), 11 and above Macintosh key codes. With
  // a modifier (same numbering), whether the key and the modifier are down.
  static bool TestKey(int key, long modifier);
  // The lowest Macintosh key code whose key is down, or -1.
  static int GetNativeKey();
  // True while Command and the period key are both down.
  static bool KeyBreak();
  static void Beep(int sound);
  // What Beep does instead of ringing the bell. Tests record the sounds with
  // it; null restores the bell. Answers the previous one.
  using BeepFunc = void (*)(int sound);
  static BeepFunc SetBeepFunc(BeepFunc beep);

  // --- Time -----------------------------------------------------------------------------
  // Delay, TickCount, TickCountSince, SetTickSource and SetSleepFunc are the
  // core's clock (ZtCore/ZtClock.h), which the floors below this one use.
  // Sleeps ms rounded up to whole 1/60 s; answers TickCount() afterwards, 0
  // at once for ms below 1.
  static unsigned long Delay(long ms);
  // Milliseconds of a monotonic clock (since the system started). Never fails.
  static uint64_t TickCount();
  // now - start in milliseconds; now 0 means TickCount(). When now is below
  // start (a wrapped count) the answer is now itself.
  static unsigned long TickCountSince(unsigned long start, unsigned long now = 0);
  static unsigned long StartTimeMeasurement();
  // The current time stamp: there is no processor-time accounting.
  static unsigned long CPUTime();
  // Writes "'<label>' duration: <seconds>s" to the debug output (level 1).
  static void EndTimeMeasurement(unsigned long start, const ZtString& label);
  // The current local date and time to the second, without offset.
  // "ZtUndefProc" when the clock cannot be read.
  static ZtDate GetDate();

  // The clock behind TickCount. Tests replace it to control time; null
  // restores the monotonic clock. Answers the previous source.
  using TickSource = ZtTickSource;
  static TickSource SetTickSource(TickSource source);
  // The clock behind GetDate. Tests replace it to fix the date that dated
  // file names carry; null restores the local clock. Answers the previous
  // source.
  using DateSource = ZtDate (*)();
  static DateSource SetDateSource(DateSource source);
  // The sleep behind Delay, in milliseconds. Tests replace it so that no
  // test waits; null restores the real sleep. Answers the previous one.
  using SleepFunc = ZtSleepFunc;
  static SleepFunc SetSleepFunc(SleepFunc sleep);

  // --- System information and state ---------------------------------------------------
  static int GetCPUCount();
  // The process's resident size and its virtual size beyond that, in KiB;
  // nothing when resident is null, both 0 when they cannot be read.
  static void GetMemoryInfo(unsigned long* resident, unsigned long* other);
  // The kernel's name and release ("Linux 6.1.0-18-amd64").
  static ZtString GetSystemVersionStr();
  // true keeps the display awake (the X screen saver and DPMS switched off);
  // false gives the display back its previous settings. Repeating a value
  // does nothing more.
  static void SystemActive(bool active);
  // Remembers the mode; there is no menu bar to hide here. Answers whether
  // the previous mode was the shown one.
  static bool ShowMenuBar(bool show);
};

// The display contrast preference does not exist here: 0, and nothing stored.
double GetMacContrastEnhancement();
bool SetMacContrastEnhancement(double value);

// Frees a mutex made by ZtCreateMutex (ZtCore/ZtDebug.h) after destroying
// it; nothing for null.
void ZtDestroyMutex(void* m);

#endif
