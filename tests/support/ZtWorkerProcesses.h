#ifndef TESTS_SUPPORT_ZTWORKERPROCESSES_H
#define TESTS_SUPPORT_ZTWORKERPROCESSES_H

// Work of one test shared out between worker processes of the test program:
// each worker runs the same test alone (--gtest_filter), told its index and
// the number of workers by the environment, and its part of the work, in a
// private home of its own when the test makes one; the test fails where a
// worker does, with what the worker said. For the random sweeps whose runs
// each take a process's whole state (a guide, a home, the display manager).
//
//     zttest::WorkerProcesses{.prefix = "ZT_SWEEP", .settings = {"ZT_SWEEP_SEED=150"}}.Run(
//         [&](long worker, long workers) { /* every workers-th run from worker */ });

#include <functional>
#include <string>
#include <vector>

namespace zttest {

// A whole number from the environment; fallback when it is unset or empty.
long EnvNumber(const char* name, long fallback);

struct WorkerProcesses {
  // <prefix>_WORKERS sets how many workers (default one per core, at least
  // two; 1 to 64); <prefix>_WORKER tells a worker its index.
  std::string prefix{};
  // Further environment of every worker ("NAME=value"): what it needs to
  // run the same work (a seed, a count).
  std::vector<std::string> settings{};
  // Each worker's time limit.
  int timeoutSeconds = 1200;
  // Whether each worker's output goes into this test's log.
  bool showOutput = false;
  // What a failing worker said that matters (its failing run), from all it
  // wrote; all of it when not given.
  std::function<std::string(const std::string& out)> failureOf{};

  // The number of workers.
  long Count() const;
  // Runs body(worker, workers) in each worker process; in a worker, or with
  // one worker, here.
  void Run(const std::function<void(long worker, long workers)>& body) const;
};

}  // namespace zttest

#endif
