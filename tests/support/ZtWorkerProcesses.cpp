/*
 * Splits a test by launching the test program again, once per worker, filtered to the current
 * test. Each child reaches Run again, finds its index in the environment and calls the body
 * instead of launching more children; the parent collects the results.
 */
#include "support/ZtWorkerProcesses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>

#include "support/ZtTestKit.h"

namespace zttest {

long EnvNumber(const char* name, long fallback) {
  const char* value = std::getenv(name);
  // Text without a leading number gives 0, not the fallback; "12x" gives 12.
  return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

long WorkerProcesses::Count() const {
  // hardware_concurrency may return 0 when the count is unknown.
  const long cores = std::max(2L, static_cast<long>(std::thread::hardware_concurrency()));
  return std::clamp(EnvNumber((prefix + "_WORKERS").c_str(), cores), 1L, 64L);
}

void WorkerProcesses::Run(const std::function<void(long worker, long workers)>& body) const {
  const long workers = Count();
  // -1 marks the parent, since worker indexes start at 0.
  const long worker = EnvNumber((prefix + "_WORKER").c_str(), -1);
  if (worker >= 0 || workers == 1) {
    body(std::max(worker, 0L), workers);
    return;
  }
  // Resolved here because env, which starts the worker, would find itself under this link.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  std::vector<std::future<ToolResult>> runs;
  for (long w = 0; w < workers; ++w) {
    // Passing the count keeps every worker's split equal to the parent's.
    std::vector<std::string> argv = {"env", prefix + "_WORKER=" + std::to_string(w),
                                     prefix + "_WORKERS=" + std::to_string(workers)};
    argv.insert(argv.end(), settings.begin(), settings.end());
    argv.push_back(self);
    argv.push_back(filter);
    const int timeout = timeoutSeconds;
    // Without launch::async the runs could be deferred to get() and go one after another.
    runs.push_back(
        std::async(std::launch::async, [argv, timeout] { return RunTool(argv, "", timeout, true); }));
  }
  for (long w = 0; w < workers; ++w) {
    const ToolResult run = runs[static_cast<size_t>(w)].get();
    if (showOutput) std::printf("worker %ld:\n%s", w, run.out.c_str());
    EXPECT_TRUE(run.started && !run.timedOut && run.exitCode == 0)
        << "worker " << w << " of " << workers << " (exit " << run.exitCode
        << (run.timedOut ? ", timed out" : "") << "):\n"
        << (failureOf ? failureOf(run.out) : run.out) << run.err;
  }
}

}  // namespace zttest
