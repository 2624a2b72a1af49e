// The bridge library as its callers see it: loaded by path, its exports, and
// its answers on the real USB backend where no bridge is attached.
#include <dlfcn.h>

#include "ZtUSB.h"
#include "support/ZtExportedSymbols.h"
#include "support/ZtTestKit.h"

namespace cp2101bridgelibrary_test {

TEST(Cp2101BridgeLibraryTest, ExportsTheBridgeFunctionsOnly) {
  bool started = false;
  std::vector<std::string> names = zttest::OwnExportedSymbols(ZT_CP2101_BRIDGE, &started);
  ASSERT_TRUE(started);
  // Sorting makes the check independent of the order in the symbol table. The expected list is in
  // byte order, capitals before lower case, so a new export has to go in at its sorted place.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"CloseMonitor", "GetBaud", "OpenMonitor", "SetBaud", "initTnCp2101",
                                      "monitorCount", "myUSBInterface", "purgeDeviceAtIndex", "readData",
                                      "releaseTnCp2101", "resetDeviceAtIndex", "sendData"}));
}

TEST(Cp2101BridgeLibraryTest, AnswersNoDeviceWithoutBridges) {
  void* library = dlopen(ZT_CP2101_BRIDGE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  // A missing name is recorded and the lookups go on, so one run reports all missing names. The
  // ASSERT_TRUE after the casts then stops the test before a null pointer is called.
  auto symbol = [&](const char* name) {
    void* address = dlsym(library, name);
    EXPECT_NE(address, nullptr) << name;
    return address;
  };
  // dlsym returns a bare address, so these signatures are restated by hand and the compiler cannot
  // compare them with the library. A changed export needs its cast changed here too.
  auto init = reinterpret_cast<void* (*)()>(symbol("initTnCp2101"));
  auto release = reinterpret_cast<void (*)()>(symbol("releaseTnCp2101"));
  auto count = reinterpret_cast<int (*)()>(symbol("monitorCount"));
  auto setBaud = reinterpret_cast<long (*)(unsigned long, short)>(symbol("SetBaud"));
  auto getBaud = reinterpret_cast<long (*)(unsigned long*, short)>(symbol("GetBaud"));
  auto purge = reinterpret_cast<int (*)(short)>(symbol("purgeDeviceAtIndex"));
  auto reset = reinterpret_cast<int (*)(short)>(symbol("resetDeviceAtIndex"));
  auto send = reinterpret_cast<int (*)(char*, int, int, unsigned long)>(symbol("sendData"));
  auto read = reinterpret_cast<int (*)(char*, unsigned long*, int, unsigned long)>(symbol("readData"));
  // This export is a variable: its address is that of the library's own pointer, so *object shows
  // the current value after init and after release.
  auto object = static_cast<void**>(symbol("myUSBInterface"));
  ASSERT_TRUE(init && release && count && setBaud && getBaud && purge && reset && send && read && object);

  char bytes[4] = {'a', 'b', 'c', 'd'};
  unsigned long length = 4;
  // Before the bridge object exists nothing is sent.
  EXPECT_EQ(*object, nullptr);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(send(bytes, 4, 0, 10), -1);

  void* made = init();
  EXPECT_NE(made, nullptr);
  EXPECT_EQ(*object, made);
  // No CP210x is attached to this machine (or it has no USB access at all).
  ASSERT_EQ(count(), 0) << "a CP210x bridge is attached";
  unsigned long baud = 1234;
  EXPECT_EQ(setBaud(115200, 0), kZtUSBNoDevice);
  EXPECT_EQ(getBaud(&baud, 0), kZtUSBNoDevice);
  EXPECT_EQ(baud, 1234u);
  EXPECT_EQ(purge(0), kZtUSBNoDevice);
  EXPECT_EQ(reset(0), kZtUSBNoDevice);
  EXPECT_EQ(send(bytes, 4, 0, 10), -3);
  // The length goes in as 4 and comes back as 0, unlike the baud value above, which the failing
  // call leaves at 1234.
  EXPECT_EQ(read(bytes, &length, 0, 10), -4);
  EXPECT_EQ(length, 0u);
  release();
  // This reads memory inside the library, so it has to come before dlclose.
  EXPECT_EQ(*object, nullptr);
  dlclose(library);
}

}  // namespace cp2101bridgelibrary_test
