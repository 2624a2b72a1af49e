// libTORVIK as its callers see it: loaded by path, its exports, and its
// answers on the real libftdi1 backend where no instrument is attached.
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/ZtExportedSymbols.h"
#include "support/ZtStderrCapture.h"
#include "support/ZtTestKit.h"

namespace libtorvikdeliverable_test {

// Checks the built library from outside, by its symbol table and by calls through pointers looked
// up at run time. The first test fixes the exported names exactly, so a helper that becomes
// visible fails it just as a lost entry point does. The second runs one session in order, with
// calls before an open, the failed open and calls after it, and compares return values and the
// text on stderr. It needs a machine with no instrument attached.
TEST(LibTORVIKDeliverableTest, ExportsTheTwentyOneFunctionsOnly) {
  bool started = false;
  // started tells a tool that did not run from a library that exports nothing.
  std::vector<std::string> names = zttest::OwnExportedSymbols(ZT_LIBTORVIK, &started);
  ASSERT_TRUE(started) << "nm could not be run";
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"TORVIKautocal",
                                             "TORVIKautomeas",
                                             "TORVIKcal",
                                             "TORVIKclose",
                                             "TORVIKgetapiversion",
                                             "TORVIKgetcurrentdevicecal",
                                             "TORVIKgetcurrentsystemcal",
                                             "TORVIKgetdevicecalname",
                                             "TORVIKgetfirmwareversion",
                                             "TORVIKgetserial",
                                             "TORVIKgetsystemcalname",
                                             "TORVIKgettemp",
                                             "TORVIKhint",
                                             "TORVIKloaddevicecal",
                                             "TORVIKmeas",
                                             "TORVIKopen",
                                             "TORVIKretrievedevicecal",
                                             "TORVIKselectdevicecal",
                                             "TORVIKselectsystemcal",
                                             "TORVIKsetlaser",
                                             "TORVIKsetprecision"}));
}

// Freshly loaded, the library is silent until the first open; with no
// instrument attached the open answers 1 and the device stays closed.
TEST(LibTORVIKDeliverableTest, WithoutAnInstrumentOpenAnswersOne) {
  // The capture begins before dlopen, so anything printed while loading would count as well.
  zttest::StderrCapture err;
  // RTLD_NOW resolves the library's undefined functions here, so a missing one fails the load
  // instead of a later call.
  void* library = dlopen(ZT_LIBTORVIK, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  // dlsym returns an untyped address, so each cast has to match the library's signature by hand;
  // the compiler cannot notice a difference.
  auto open = reinterpret_cast<int32_t (*)(int32_t)>(dlsym(library, "TORVIKopen"));
  auto close = reinterpret_cast<void (*)()>(dlsym(library, "TORVIKclose"));
  auto precision = reinterpret_cast<void (*)(int32_t)>(dlsym(library, "TORVIKsetprecision"));
  auto apiVersion = reinterpret_cast<int32_t (*)(char*)>(dlsym(library, "TORVIKgetapiversion"));
  auto temperature = reinterpret_cast<int32_t (*)(float*)>(dlsym(library, "TORVIKgettemp"));
  auto serial = reinterpret_cast<int32_t (*)(char*)>(dlsym(library, "TORVIKgetserial"));
  auto hint = reinterpret_cast<void (*)(const float*)>(dlsym(library, "TORVIKhint"));
  ASSERT_TRUE(open && close && precision && apiVersion && temperature && serial && hint);

  char text[16] = "";
  float celsius = 0;
  const float xyz[3] = {20, 20, 20};
  precision(1);
  EXPECT_EQ(apiVersion(text), 0);
  EXPECT_STREQ(text, "1.0.2");
  EXPECT_EQ(temperature(&celsius), 0);
  hint(xyz);
  EXPECT_EQ(serial(text), -7);
  close();
  EXPECT_EQ(err.Text(), "") << "nothing is logged before the first open";

  ASSERT_EQ(open(0), 1) << "a TORVIK is attached to this machine";
  EXPECT_EQ(serial(text), -7);
  EXPECT_EQ(temperature(&celsius), 0);
  // A closed device is no error for the temperature: the call returns 0 with absolute zero,
  // whereas the serial number answers -7.
  EXPECT_FLOAT_EQ(celsius, -273.15f);
  close();
  // The whole text is compared, so the order and the absence of further lines count. Even a failed
  // open starts the logging: the same calls before it printed nothing.
  EXPECT_EQ(err.Text(),
            "TORVIKopen: no TORVIK found.\nTORVIKgetserial.\nTORVIKgetserial: error -7.\n"
            "TORVIKgettemp: -273.15 deg C.\nTORVIKclose: close driver.\n");
  dlclose(library);
}

}  // namespace libtorvikdeliverable_test
