// The test programs' main: GoogleTest's, except that a run in which every
// test that ran was skipped (a missing tool on a developer's machine) ends
// with 77, which CTest shows as skipped (SKIP_RETURN_CODE).
//
// No test reaches the machine's system bus, and so its colord: the system
// bus's address names none (support/ZtColordBus.h starts a private one).
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/dev/null/no-system-bus-in-tests", 1);
  ::testing::InitGoogleTest(&argc, argv);
  const int failed = RUN_ALL_TESTS();
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  if (failed == 0 && unit.test_to_run_count() > 0 && unit.skipped_test_count() == unit.test_to_run_count())
    return 77;
  return failed;
}
