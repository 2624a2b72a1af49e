/*
 * Reads display identification data through a DDC and a NEC controller and checks the return
 * value, the buffer and the exact calls the controller received. The controllers are recording
 * doubles from a test plug-in, scripted by name through Configure, and Calls hands out what they
 * reported since the previous look. Tests loop over Kinds, so one body covers both readers. The
 * EDID caches outlive a test object, so the fixture clears them on construction. The last test
 * replaces the plug-in double with a local class that re-enters the opener.
 */
#include "MCLib/ZtAppMCTools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtDevices/ZtDDCDevice.h"
#include "ZtDevices/ZtNECDevice.h"
#include "ZtTools/ZtModuleMgr.h"
#include "plugins/ZtTestControllerDoubles.h"
#include "support/ZtDeviceHost.h"
#include "support/ZtEDIDBuilder.h"
#include "support/ZtTestKit.h"

namespace ztappmctools_test {

using Bytes = std::vector<unsigned char>;

std::string Hex(const Bytes& bytes) {
  ZtString hex;
  hex.Bin2Str(bytes.data(), static_cast<long>(bytes.size()));
  return hex.c_str();
}

// The builder's block is brought to the full EDID size with zeros, because the tests compare it
// with whole 256-byte output buffers and a shorter vector would never be equal.
Bytes EDIDOf(const char* vendor, uint16_t product) {
  zttest::EDIDBuilder builder;
  builder.vendor = vendor;
  builder.product = product;
  Bytes edid = builder.Build();
  edid.resize(ZtAppMCTools::kEDIDSize, 0);
  return edid;
}

// One kind of controller as the tools see it: its double's name, the reader
// and the calls of one read over it.
struct Kind {
  const char* name;
  // The controller travels as void* because the module manager hands it out that way; each lambda
  // casts it back to its own device type.
  std::function<int(void*, long, unsigned char*)> read;
  // The calls of one uncached, successful read in order, the opening call first. For DDC and index
  // 1 that is "ConnectMonitor 1 0", "ReadEDID", "Disconnect".
  std::function<std::vector<std::string>(long)> calls;
};

// The order counts: ARefusedOpenIsAnsweredAtOnce pairs these entries by position with its own list
// of opening calls.
std::vector<Kind> Kinds() {
  return {
      {"ZtDDCDevice",
       [](void* c, long i, unsigned char* e) {
         return ZtAppMCTools::GetDDCEDID(static_cast<ZtDDCDevice*>(c), i, e);
       },
       [](long i) {
         return std::vector<std::string>{"ConnectMonitor " + std::to_string(i) + " 0", "ReadEDID",
                                         "Disconnect"};
       }},
      {"ZtNECDevice",
       [](void* c, long i, unsigned char* e) {
         return ZtAppMCTools::GetNECEDID(static_cast<ZtNECDevice*>(c), i, e);
       },
       [](long i) {
         return std::vector<std::string>{"Open " + std::to_string(i) + " 0", "ReadEDID", "Close"};
       }},
  };
}

// The recording controllers of the test plug-in, made through the module
// manager, and the calls they report.
class ZtAppMCToolsTest : public zttest::QuietTest {
 protected:
  // Without this, an index cached by an earlier test would be answered without any controller
  // call.
  ZtAppMCToolsTest() { ZtAppMCTools::ClearEDIDCaches(); }
  ~ZtAppMCToolsTest() override {
    // Each object goes back under the name it was created with. This body runs before the members
    // are destroyed, so the plug-in host still exists here.
    for (auto& [name, object] : mMade) ZtModuleMgr::Instance()->DeleteObj(name.c_str(), object);
  }

  void* Make(const char* name) {
    void* object = ZtModuleMgr::Instance()->CreateObj(name);
    mMade.emplace_back(name, object);
    return object;
  }
  void Configure(const char* name, const std::string& key, const std::string& value) {
    mHost.Configure(name, key, value);
  }
  // The calls the controller reported since the last look, without "Create".
  std::vector<std::string> Calls(const char* name) {
    // mSeen is one cursor for all controllers: looking at one name also moves past the events of
    // the others. Tests therefore call this once after setting up, just to drop old events, and
    // then look at one controller at a time.
    std::vector<std::string> calls;
    const std::string prefix = std::string(name) + ":";
    const std::vector<std::string>& events = mHost.Events();
    for (; mSeen < events.size(); ++mSeen) {
      const std::string& e = events[mSeen];
      // rfind with position 0 is a starts-with test; "ZtDDCDevice:ReadEDID" is returned as
      // "ReadEDID".
      if (e.rfind(prefix, 0) == 0 && e != prefix + "Create") calls.push_back(e.substr(prefix.size()));
    }
    return calls;
  }

  zttest::DeviceHost mHost{{std::string(zttest::PluginDir()) + "/ZtTestControllersPlugin.so"}};
  std::vector<std::pair<std::string, void*>> mMade;
  size_t mSeen = 0;
};

TEST_F(ZtAppMCToolsTest, AnEDIDIsReadOverTheControllerOnceAndThenComesFromTheCache) {
  // Both kinds use index 0 and index 11 here, and the second kind still has to reach its
  // controller, so the two readers must not share a cache.
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    void* controller = Make(kind.name);
    const Bytes first = EDIDOf("LCA", 0x24C0);
    Configure(kind.name, "EDID", Hex(first));
    Calls(kind.name);
    Bytes edid(256, 0);
    EXPECT_EQ(kind.read(controller, 0, edid.data()), 0);
    EXPECT_EQ(edid, first);
    EXPECT_EQ(Calls(kind.name), kind.calls(0));

    // Another display under the same index: the first one's EDID stays.
    Configure(kind.name, "EDID", Hex(EDIDOf("SAM", 0x026A)));
    Bytes again(256, 0);
    EXPECT_EQ(kind.read(controller, 0, again.data()), 0);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(Calls(kind.name).empty());
    // The highest cached index.
    EXPECT_EQ(kind.read(controller, 11, again.data()), 0);
    EXPECT_EQ(kind.read(controller, 11, again.data()), 0);
    // Two reads but one set of calls: the first filled the entry for index 11 and the second was
    // served from it.
    EXPECT_EQ(Calls(kind.name), kind.calls(11));
  }
}

TEST_F(ZtAppMCToolsTest, IndexesOutsideTheCacheAreReadEveryTime) {
  for (const Kind& kind : Kinds()) {
    // The nearest indexes on either side of the cached range 0 to 11.
    for (const long index : {12L, -1L}) {
      SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(index));
      void* controller = Make(kind.name);
      const Bytes edid = EDIDOf("JEN", 0x2401);
      Configure(kind.name, "EDID", Hex(edid));
      Calls(kind.name);
      const std::vector<std::string> once = kind.calls(index);
      // The expected list is the calls of one read twice over, six entries, since neither read may
      // be served from the cache.
      std::vector<std::string> twice = once;
      twice.insert(twice.end(), once.begin(), once.end());
      Bytes out(256, 0);
      EXPECT_EQ(kind.read(controller, index, out.data()), 0);
      EXPECT_EQ(kind.read(controller, index, out.data()), 0);
      EXPECT_EQ(out, edid);
      EXPECT_EQ(Calls(kind.name), twice);
    }
  }
}

TEST_F(ZtAppMCToolsTest, AFailedReadIsClosedAndNotKept) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    void* controller = Make(kind.name);
    Configure(kind.name, "EDID", Hex(EDIDOf("IOD", 0x1882)));
    // ReadEDID now answers 5. The reader must pass that on unchanged and still make its closing
    // call, which is the last entry of calls(1).
    Configure(kind.name, "ReadEDID", "5");
    Calls(kind.name);
    Bytes out(256, 0);
    EXPECT_EQ(kind.read(controller, 1, out.data()), 5);
    EXPECT_EQ(Calls(kind.name), kind.calls(1));

    // A read that throws closes the display too; the error goes on.
    Configure(kind.name, "ReadEDID", "0");
    Configure(kind.name, "Fail ReadEDID", "4");
    EXPECT_ZT_ERROR(kind.read(controller, 1, out.data()), ZtErr::MemFullErr);
    EXPECT_EQ(Calls(kind.name), kind.calls(1));

    // The next call reads again, and keeps what it read.
    Configure(kind.name, "Fail ReadEDID", "");
    EXPECT_EQ(kind.read(controller, 1, out.data()), 0);
    EXPECT_EQ(kind.read(controller, 1, out.data()), 0);
    // One set of calls for two reads proves both that the failures left nothing in the cache and
    // that the first success did.
    EXPECT_EQ(Calls(kind.name), kind.calls(1));
    EXPECT_EQ(out, EDIDOf("IOD", 0x1882));
  }
}

TEST_F(ZtAppMCToolsTest, ARefusedOpenIsAnsweredAtOnce) {
  // Entry k must belong to the same controller as Kinds()[k].
  const std::vector<std::pair<const char*, const char*>> opens = {{"ZtDDCDevice", "ConnectMonitor"},
                                                                  {"ZtNECDevice", "Open"}};
  for (size_t k = 0; k < opens.size(); ++k) {
    const Kind kind = Kinds()[k];
    SCOPED_TRACE(kind.name);
    void* controller = Make(kind.name);
    Configure(kind.name, opens[k].second, "3");
    Calls(kind.name);
    // The filler value shows that a refused open leaves the caller's buffer untouched.
    Bytes out(256, 0x11);
    EXPECT_EQ(kind.read(controller, 2, out.data()), 3);
    // Only the opening call is expected: a display that was not opened is neither read nor closed.
    EXPECT_EQ(Calls(kind.name), std::vector<std::string>{kind.calls(2)[0]});
    EXPECT_EQ(out, Bytes(256, 0x11));
  }
}

TEST_F(ZtAppMCToolsTest, NoControllerOrNoBufferIsMinusOne) {
  Bytes out(256, 0);
  EXPECT_EQ(ZtAppMCTools::GetDDCEDID(nullptr, 0, out.data()), -1);
  EXPECT_EQ(ZtAppMCTools::GetNECEDID(nullptr, 0, out.data()), -1);
  auto* ddc = static_cast<ZtDDCDevice*>(Make("ZtDDCDevice"));
  auto* nec = static_cast<ZtNECDevice*>(Make("ZtNECDevice"));
  Calls("ZtDDCDevice");
  Calls("ZtNECDevice");
  EXPECT_EQ(ZtAppMCTools::GetDDCEDID(ddc, 0, nullptr), -1);
  EXPECT_EQ(ZtAppMCTools::GetNECEDID(nec, 0, nullptr), -1);
  EXPECT_EQ(ZtAppMCTools::OpenDDCDevice(nullptr, 0, nullptr), -1);
  EXPECT_TRUE(Calls("ZtDDCDevice").empty());
  EXPECT_TRUE(Calls("ZtNECDevice").empty());
}

TEST_F(ZtAppMCToolsTest, OpenersPassTheControllersAnswer) {
  auto* ddc = static_cast<ZtDDCDevice*>(Make("ZtDDCDevice"));
  auto* nec = static_cast<ZtNECDevice*>(Make("ZtNECDevice"));
  Calls("ZtDDCDevice");
  long port = 7;
  EXPECT_EQ(ZtAppMCTools::OpenDDCDevice(ddc, 4, &port), 0);
  // The DDC opener leaves the port as it was, whereas the NEC opener below sets it to -2 even when
  // Open answers an error.
  EXPECT_EQ(port, 7);
  EXPECT_EQ(Calls("ZtDDCDevice"), std::vector<std::string>{"ConnectMonitor 4 0"});
  Configure("ZtDDCDevice", "ConnectMonitor", "-43");
  EXPECT_EQ(ZtAppMCTools::OpenDDCDevice(ddc, 4, nullptr), -43);

  Calls("ZtNECDevice");
  Configure("ZtNECDevice", "Open", "2");
  EXPECT_EQ(ZtAppMCTools::OpenNECDevice(nec, 1, &port), 2);
  EXPECT_EQ(port, -2);
  EXPECT_EQ(Calls("ZtNECDevice"), std::vector<std::string>{"Open 1 0"});
  // Without a controller the port is still set.
  port = 7;
  EXPECT_EQ(ZtAppMCTools::OpenNECDevice(nullptr, 1, &port), -1);
  EXPECT_EQ(port, -2);
}

// A NEC controller whose Open calls the opener again, as a page reached
// from inside an open would.
class NestingNEC : public zttestcontrollers::NECDouble {
 public:
  NestingNEC() : NECDouble("NestingNEC") {}
  int Open(int index, int reserved) override {
    ++opens;
    // A value the opener would not write itself, so that a change by the nested call would show.
    nestedPort = 5;
    nested = ZtAppMCTools::OpenNECDevice(this, index, &nestedPort);
    // Thrown after the nested call, while the outer opener is still in progress, so its count has
    // to come down during unwinding.
    if (fail) ZT_THROW(ZtErr::IOErr);
    return NECDouble::Open(index, reserved);
  }
  int opens = 0;
  int nested = 0;
  long nestedPort = 0;
  bool fail = false;
};

TEST_F(ZtAppMCToolsTest, ANestedNECOpenIsRefusedAndLeavesThePortAlone) {
  auto* nec = new NestingNEC();
  long port = 0;
  EXPECT_EQ(ZtAppMCTools::OpenNECDevice(nec, 0, &port), 0);
  // The nested call was refused before it reached Open; otherwise Open would call itself without
  // end.
  EXPECT_EQ(nec->opens, 1);
  EXPECT_EQ(nec->nested, -1);
  EXPECT_EQ(nec->nestedPort, 5);
  EXPECT_EQ(port, -2);

  // An error of Open goes on, and the count is down again afterwards.
  nec->fail = true;
  EXPECT_ZT_ERROR(ZtAppMCTools::OpenNECDevice(nec, 0, &port), ZtErr::IOErr);
  nec->fail = false;
  EXPECT_EQ(ZtAppMCTools::OpenNECDevice(nec, 0, &port), 0);
  // The first open, the one that threw and the one after it. Had the count stayed up after the
  // error, the last would have answered -1 without reaching Open.
  EXPECT_EQ(nec->opens, 3);
  nec->Delete();
}

}  // namespace ztappmctools_test
