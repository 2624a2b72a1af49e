#include "TnCp2101.h"

#include "Rv_USB_Wrapper.h"
#include "ZtUSBStandIn.h"
#include "support/ZtCP210xResponder.h"
#include "support/ZtScopedSleep.h"
#include "support/ZtTestKit.h"

namespace tncp2101_test {

// The diagnostic lines of the scope.
class LogCapture {
 public:
  // The sink is swapped first and the list emptied after, so the scope starts without lines of an
  // earlier one. The old sink is kept for the destructor to put back.
  LogCapture() : mPrevious(ZtUSBSetLogSink(&LogCapture::Record)) { Lines().clear(); }
  ~LogCapture() { ZtUSBSetLogSink(mPrevious); }
  // The sink is a plain function without an object, so the lines live in one static list shared by
  // all captures; a nested capture would empty the list of the outer one.
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  // Compares whole lines, not parts of them.
  static bool Has(const std::string& line) {
    return std::find(Lines().begin(), Lines().end(), line) != Lines().end();
  }

 private:
  static void Record(const char* line) { Lines().push_back(line); }
  ZtUSBLogSink mPrevious;
};

class TnCp2101Test : public ::testing::Test {
 protected:
  // The bridge has to be attached before TnCp2101 is built, since construction already queries it;
  // that query is then cleared from the request list.
  void SetUp() override {
    bridge = zttest::AttachCP210x(scoped.standIn);
    cp = std::make_unique<TnCp2101>();
    bridge->requests.clear();
  }

  ZtUSBScopedStandIn scoped;
  zttest::ScopedSleep sleep;
  LogCapture log;
  std::shared_ptr<zttest::CP210xBridge> bridge;
  std::unique_ptr<TnCp2101> cp;
};

TEST_F(TnCp2101Test, AsksBridgeZeroForItsPropertiesAtStart) {
  ZtUSBScopedStandIn other;
  auto fresh = zttest::AttachCP210x(other.standIn);
  TnCp2101 watcher;
  EXPECT_EQ(fresh->RequestCodes(), (std::vector<uint8_t>{0x0F}));
  EXPECT_EQ(watcher.MonitorCount(), 1);
  EXPECT_TRUE(LogCapture::Has("Entered monitorCount"));
}

TEST_F(TnCp2101Test, SetBaudRateSendsLittleEndian) {
  EXPECT_EQ(cp->SetBaud(115200, 0), 0);
  ASSERT_EQ(bridge->requests.size(), 1u);
  const zttest::CP210xRequest& request = bridge->requests[0];
  EXPECT_EQ(request.requestType, 0x41);
  EXPECT_EQ(request.request, 0x1E);
  EXPECT_EQ(request.value, 0);
  EXPECT_EQ(request.index, 0);
  // The rate travels in the data, with value left at 0. 115200 is 0x0001C200, so the lowest byte
  // goes first: 00 C2 01 00.
  EXPECT_EQ(request.data, (std::vector<uint8_t>{0x00, 0xC2, 0x01, 0x00}));
  unsigned long baud = 0;
  EXPECT_EQ(cp->GetBaud(&baud, 0), 0);
  EXPECT_EQ(baud, 115200u);
}

TEST_F(TnCp2101Test, OpenMonitorLeaves38400AndWaits) {
  EXPECT_EQ(cp->OpenMonitor(0), 0);
  // The order is: set the rate, read it back, then enable the bridge with value 1.
  EXPECT_EQ(bridge->RequestCodes(), (std::vector<uint8_t>{0x1E, 0x1D, 0x00}));
  EXPECT_EQ(bridge->requests[2].value, 1);
  EXPECT_TRUE(bridge->enabled);
  EXPECT_EQ(bridge->baud, 38400u);
  EXPECT_EQ(zttest::ScopedSleep::Total(), 500u);
  EXPECT_TRUE(LogCapture::Has("Entered OpenMonitor"));
  // A caller that wants another rate sets it afterwards.
  cp->SetBaud(115200, 0);
  EXPECT_EQ(bridge->baud, 115200u);
}

TEST_F(TnCp2101Test, CloseMonitorSendsNothing) {
  cp->OpenMonitor(0);
  bridge->requests.clear();
  // Both records are emptied after the open, so that anything found below would come from
  // CloseMonitor. The bridge stays enabled afterwards.
  bridge->device->log.clear();
  cp->CloseMonitor(0);
  EXPECT_TRUE(bridge->requests.empty());
  EXPECT_TRUE(bridge->device->log.empty());
  EXPECT_TRUE(bridge->enabled);
}

TEST_F(TnCp2101Test, PurgeAndResetDropThePaddingFirst) {
  struct Case {
    const char* name;
    std::function<int(TnCp2101&)> call;
    uint8_t request;
    uint16_t value;
  };
  const Case cases[] = {
      {"purge", [](TnCp2101& c) { return c.F_MCCI_PurgeQueue(0x0F, 0); }, 0x12, 0x000F},
      {"reset", [](TnCp2101& c) { return c.F_MCCI_RESETDeviceAtIndex(0); }, 0x11, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The five bytes arrive in one transfer and one is asked for, which leaves four in the
    // padding. The cases share the fixture's bridge, so this refill is needed for each of them.
    bridge->toHost = {{1, 2, 3, 4, 5}};
    char byte = 0;
    unsigned long length = 1;
    ASSERT_EQ(cp->ReadData(&byte, &length, 0, 10), 0);
    Rv_USB_DeviceWrapper* device = cp->UsbWrapper().DeviceAtIndex(0);
    ASSERT_EQ(device->PaddingBufCountAtInterfaceIndex(0), 4u);
    bridge->requests.clear();
    EXPECT_EQ(c.call(*cp), 0);
    EXPECT_EQ(device->PaddingBufCountAtInterfaceIndex(0), 0u);
    ASSERT_EQ(bridge->requests.size(), 1u);
    EXPECT_EQ(bridge->requests[0].requestType, 0x41);
    EXPECT_EQ(bridge->requests[0].request, c.request);
    EXPECT_EQ(bridge->requests[0].value, c.value);
  }
}

TEST_F(TnCp2101Test, SendFitsOneWriteAndWaitsForTheDrain) {
  // The polls read 14, 9 and 4 queued bytes and the next one 0, which makes three waits. A tick of
  // 1/60 s is 16.7 ms, counted as 17.
  bridge->drainPerPoll = 5;  // 14 bytes: three polls still see bytes queued
  const char message[] = "calibrate now!";
  EXPECT_EQ(cp->SendData(message, 14, 0, 100), 0);
  EXPECT_EQ(bridge->writes, (std::vector<uint32_t>{14}));
  EXPECT_EQ(std::string(bridge->received.begin(), bridge->received.end()), "calibrate now!");
  EXPECT_EQ(bridge->outQueue, 0u);
  // Three polls, each one tick of 1/60 s.
  EXPECT_EQ(zttest::ScopedSleep::Total(), 3u * 17u);
  EXPECT_TRUE(LogCapture::Has("Entered sendData, length 14"));
}

TEST_F(TnCp2101Test, SendCutsToTheTransmitQueue) {
  bridge->maxTxQueue = 4;
  const char message[] = "0123456789";
  EXPECT_EQ(cp->SendData(message, 10, 0, 100), 0);
  // Ten bytes through a queue of four go out as 4, 4 and 2.
  EXPECT_EQ(bridge->writes, (std::vector<uint32_t>{4, 4, 2}));
  EXPECT_EQ(std::string(bridge->received.begin(), bridge->received.end()), "0123456789");
}

TEST_F(TnCp2101Test, SendFailures) {
  struct Case {
    const char* name;
    std::function<void(zttest::CP210xBridge&)> fault;
    int expected;
    bool noDeviceLine;
  };
  // A refused request gives -3, a failed write or a queue that does not empty in time gives -4,
  // and a device that disappears gives -1 with its own log line. With a transmit queue of 0 no
  // piece could ever be sent, so the call has to end with -4 instead of looping. The first status
  // query comes before the write, so removal at the second one falls into the drain wait.
  const Case cases[] = {
      {"GET_PROPS fails", [](auto& b) { b.failRequest[0x0F] = kZtUSBPipeStalled; }, -3, false},
      {"GET_COMM_STATUS fails", [](auto& b) { b.failRequest[0x10] = kZtUSBPipeStalled; }, -3, false},
      {"bulk write fails", [](auto& b) { b.bulkOutStatus = kZtUSBTimeout; }, -4, false},
      {"queue never empties before the write", [](auto& b) { b.outQueue = 1, b.drainPerPoll = 0; }, -4,
       false},
      {"queue never drains after the write", [](auto& b) { b.drainPerPoll = 0; }, -4, false},
      {"transmit queue of 0", [](auto& b) { b.maxTxQueue = 0; }, -4, false},
      {"removed while draining", [](auto& b) { b.removeAtStatusQuery = 2; }, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZtUSBScopedStandIn scopedCase;
    auto b = zttest::AttachCP210x(scopedCase.standIn);
    TnCp2101 bridgeCase;
    // The fault goes in after construction, because construction itself sends the 0x0F request
    // that the first case makes fail. The log is emptied next, so the line looked for must come
    // from SendData.
    c.fault(*b);
    LogCapture::Lines().clear();
    EXPECT_EQ(bridgeCase.SendData("abc", 3, 0, 20), c.expected);
    EXPECT_EQ(LogCapture::Has("no Device Error"), c.noDeviceLine);
  }
}

TEST_F(TnCp2101Test, ReadCollectsUntilTheLengthIsMet) {
  bridge->toHost = {{'a', 'b'}, {'c', 'd', 'e'}};
  char buffer[8] = {};
  // The first transfer brings two of the four bytes, so a second one is needed; its surplus 'e' is
  // not delivered.
  unsigned long length = 4;
  EXPECT_EQ(cp->ReadData(buffer, &length, 0, 50), 0);
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
}

// The patience is a time: a read that brings nothing gives up after about the
// time-out (polls of one tick, 17 ms), not after time-out polls.
TEST_F(TnCp2101Test, ReadPatienceIsTheTimeOut) {
  char buffer[4];
  unsigned long length = 4;
  EXPECT_EQ(cp->ReadData(buffer, &length, 0, 1000), -4);
  EXPECT_EQ(length, 0u);
  // Waits of 17 ms reach the limit at the 59th, with 1003 ms; 58 of them make 986. The total may
  // therefore pass the time-out by less than one tick.
  EXPECT_GE(zttest::ScopedSleep::Total(), 1000u);
  EXPECT_LT(zttest::ScopedSleep::Total(), 1000u + 17u);
}

TEST_F(TnCp2101Test, ReadShortOrFailing) {
  struct Case {
    const char* name;
    int emptyReadStatus;
    unsigned long length;
  };
  // Both cases answer -4 and differ in the length: the three bytes that came are kept when nothing
  // follows, and given up when the following read fails.
  const Case cases[] = {{"following reads bring nothing", kZtUSBSuccess, 3},
                        {"following read fails", kZtUSBTimeout, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bridge->toHost = {{'x', 'y', 'z'}};
    bridge->emptyReadStatus = c.emptyReadStatus;
    char buffer[8] = {};
    unsigned long length = 4;
    EXPECT_EQ(cp->ReadData(buffer, &length, 0, 30), -4);
    EXPECT_EQ(length, c.length);
    // Drops whatever the case left behind, since the next one uses the same bridge.
    cp->F_MCCI_PurgeQueue(0x0F, 0);
  }
}

TEST_F(TnCp2101Test, GetRequestsConvertOnlyOnSuccess) {
  Communication_Properties_Response properties;
  // The odd values 7, 9, 11 and 13 mark the records, so that a failed request that writes into one
  // is noticed.
  properties.ulMaxTxQueue = 7;
  Serial_Status_Response status;
  status.ulAmountInOutQueue = 9;
  Flow_Control_State_Response flow;
  flow.ulXonLimit = 11;
  unsigned long baud = 13;
  for (uint8_t request : {0x0F, 0x10, 0x14, 0x1D}) bridge->failRequest[request] = kZtUSBPipeStalled;
  EXPECT_EQ(cp->F_MCCI_GET_PROPS(&properties, 0), kZtUSBPipeStalled);
  EXPECT_EQ(cp->F_MCCI_GET_COMM_STATUS(&status, 0), kZtUSBPipeStalled);
  EXPECT_EQ(cp->F_MCCI_GET_FLOW(&flow, 0), kZtUSBPipeStalled);
  EXPECT_EQ(cp->F_MCCI_GET_BAUDRATE(&baud, 0), kZtUSBPipeStalled);
  EXPECT_EQ(properties.ulMaxTxQueue, 7u);
  EXPECT_EQ(status.ulAmountInOutQueue, 9u);
  EXPECT_EQ(flow.ulXonLimit, 11u);
  EXPECT_EQ(baud, 13u);
  bridge->failRequest.clear();
  // Four different bytes reveal a wrong byte order. The drain is set to 0 because a status query
  // would otherwise lower the queue before it is reported.
  bridge->outQueue = 0x01020304;
  bridge->drainPerPoll = 0;
  EXPECT_EQ(cp->F_MCCI_GET_PROPS(&properties, 0), 0);
  EXPECT_EQ(cp->F_MCCI_GET_COMM_STATUS(&status, 0), 0);
  EXPECT_EQ(properties.ulMaxTxQueue, 64u);
  EXPECT_EQ(properties.ulMaxBaud, 921600u);
  EXPECT_EQ(status.ulAmountInOutQueue, 0x01020304u);
}

// A reply shorter than the record's numbers is a failure, not a record of
// stale values: a short comm status must not end the drain wait.
TEST_F(TnCp2101Test, ShortReplyIsAFailure) {
  // The original handler is copied out first and captured by value, because the assignment below
  // replaces the one stored in the device.
  auto full = bridge->device->onControl;
  bridge->device->onControl = [full](ZtUSBDeviceRequest* request) {
    const int status = full(request);
    // The status stays that of a successful request; the transferred count alone tells that the
    // reply was cut to two bytes.
    if (request->request == 0x10 || request->request == 0x1D) request->done = 2;
    return status;
  };
  Serial_Status_Response status;
  status.ulAmountInOutQueue = 9;
  unsigned long baud = 13;
  EXPECT_EQ(cp->F_MCCI_GET_COMM_STATUS(&status, 0), kZtUSBError);
  EXPECT_EQ(cp->F_MCCI_GET_BAUDRATE(&baud, 0), kZtUSBError);
  EXPECT_EQ(status.ulAmountInOutQueue, 9u);
  EXPECT_EQ(baud, 13u);
  // The status query before the write already fails, so the send ends with -3 and no byte reaches
  // the bridge.
  EXPECT_EQ(cp->SendData("abc", 3, 0, 20), -3);
  EXPECT_TRUE(bridge->writes.empty());
}

TEST_F(TnCp2101Test, FlowRoundTripsInLittleEndian) {
  Flow_Control_State_Response flow;
  flow.ulControlHandshake = 0x01;
  flow.ulFlowReplace = 0x40;
  flow.ulXonLimit = 0x80;
  flow.ulXoffLimit = 0x01020304;
  EXPECT_EQ(cp->F_MCCI_SET_FLOW(&flow, 0), 0);
  ASSERT_EQ(bridge->requests.size(), 1u);
  EXPECT_EQ(bridge->requests[0].request, 0x13);
  // Each field takes four bytes on the wire whatever the size of unsigned long, 16 in all, and
  // 0x01020304 goes out as 4, 3, 2, 1.
  EXPECT_EQ(bridge->requests[0].data,
            (std::vector<uint8_t>{1, 0, 0, 0, 0x40, 0, 0, 0, 0x80, 0, 0, 0, 4, 3, 2, 1}));
}

// An index without a bridge addresses no device: every request answers the
// no-device status (not success), records stay as they were, and a send does
// not report success.
TEST_F(TnCp2101Test, VanishedIndexAnswersNoDevice) {
  ZtUSBScopedStandIn scopedCase;
  auto first = zttest::AttachCP210x(scopedCase.standIn);
  auto second = zttest::AttachCP210x(scopedCase.standIn);
  TnCp2101 two;
  ASSERT_EQ(two.MonitorCount(), 2);
  // The second bridge is the one removed, so index 0 keeps its meaning and index 1 becomes the
  // vacant one.
  second->device->Remove();
  EXPECT_EQ(two.MonitorCount(), 1);
  unsigned long baud = 77;
  Serial_Status_Response status;
  status.ulErrors = 5;
  EXPECT_EQ(two.SetBaud(9600, 1), kZtUSBNoDevice);
  EXPECT_EQ(two.GetBaud(&baud, 1), kZtUSBNoDevice);
  EXPECT_EQ(two.F_MCCI_GET_COMM_STATUS(&status, 1), kZtUSBNoDevice);
  EXPECT_EQ(two.OpenMonitor(1), kZtUSBNoDevice);
  EXPECT_EQ(two.F_MCCI_PurgeQueue(0x0F, 1), kZtUSBNoDevice);
  // A negative index is answered like one past the end.
  EXPECT_EQ(two.F_MCCI_RESETDeviceAtIndex(-1), kZtUSBNoDevice);
  EXPECT_EQ(baud, 77u);
  EXPECT_EQ(status.ulErrors, 5u);
  // Send and read do not pass the no-device status on but answer with their own codes, -3 and -4,
  // and the read also sets the length to 0.
  EXPECT_EQ(two.SendData("abc", 3, 1, 10), -3);
  char buffer[4];
  unsigned long length = 4;
  EXPECT_EQ(two.ReadData(buffer, &length, 1, 10), -4);
  EXPECT_EQ(length, 0u);
  // The bridge still attached is untouched by all this.
  EXPECT_EQ(two.SetBaud(19200, 0), 0);
  EXPECT_EQ(first->baud, 19200u);
}

}  // namespace tncp2101_test
