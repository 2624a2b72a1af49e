#ifndef TESTS_SUPPORT_ZTTESTPATHS_H
#define TESTS_SUPPORT_ZTTESTPATHS_H

namespace zttest {

// The fixtures folder of the test program's folder (tests/<Folder>/fixtures).
const char* FixtureDir();

// The folder of the plug-ins built for the tests.
const char* PluginDir();

}  // namespace zttest

// The same, for code that names them as macros.
#define ZT_TEST_FIXTURES (::zttest::FixtureDir())
#define ZT_TEST_PLUGIN_DIR (::zttest::PluginDir())

#endif
