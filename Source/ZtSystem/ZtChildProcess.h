#ifndef ZTSYSTEM_ZTCHILDPROCESS_H
#define ZTSYSTEM_ZTCHILDPROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

// A program started with an argument vector (posix_spawnp, never a shell),
// its standard input and output each a pipe to us, /dev/null or ours. Every
// child is reaped: by Wait, or, when the object ends first, by a background
// thread that waits for it.
class ZtChildProcess {
 public:
  enum class Channel { kNull, kPipe, kInherit };

  ZtChildProcess() = default;
  ~ZtChildProcess();
  ZtChildProcess(const ZtChildProcess&) = delete;
  ZtChildProcess& operator=(const ZtChildProcess&) = delete;

  // Starts argv[0] (looked up on PATH unless it holds a '/'). Answers 0, or
  // the error number when no pipe could be made or the program not started.
  // errors is kInherit or kNull.
  int Start(const std::vector<std::string>& argv, Channel input, Channel output,
            Channel errors = Channel::kInherit);

  // Writes all bytes to the child's input; false when it stopped reading. A
  // closed pipe does not raise SIGPIPE in this process.
  bool WriteInput(const std::string& bytes);
  void CloseInput();
  // The read end of the child's output, or -1.
  int OutputFd() const { return mOutput; }
  void CloseOutput();

  // Waits for the child's end, retrying on EINTR. Answers the wait status,
  // or -1 when waiting fails (or there is no child).
  int Wait();
  // Waits at most ms milliseconds; true when the child has ended (its status
  // then comes from Wait without blocking).
  bool WaitFor(int ms);
  // Whether the child has ended, without waiting; while it runs the output
  // can still be read.
  bool HasEnded();
  void Kill();

  // Starts the program with the input given (its error output dropped), its
  // output collected until it
  // ends or timeoutMs pass (then it is killed). Answers the output; status
  // gets the wait status, or -1 when it did not start or was killed.
  static std::string Capture(const std::vector<std::string>& argv, const std::string& input, int timeoutMs,
                             int* status);

 private:
  bool PollEnd(int ms);

  pid_t mPid = -1;
  int mInput = -1;
  int mOutput = -1;
  int mPidFd = -1;  // readable when the child ends
  bool mEnded = false;
  int mStatus = -1;
};

#endif
