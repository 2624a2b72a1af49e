// The Pulse over a simulated XDS framework.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtVector.h"
#include "ZtPulseDevice.h"
#include "support/ZtInstrumentTestKit.h"
#include "support/ZtTestKit.h"
#include "support/ZtVendorSDKSimulators.h"

namespace ztpulsedevice_test {

// A spectral record: 31 big-endian values, the first first, rising by step.
std::string Record(unsigned first, unsigned step = 0) {
  std::string bytes;
  for (unsigned i = 0; i < 31; ++i) {
    // Must stay within 16 bits, since the two bytes below keep no more. 0x8000 becomes the bytes
    // 80 and 00, and a whole record is 31 * 2 = 62 bytes.
    const unsigned value = first + i * step;
    bytes += static_cast<char>(value >> 8);
    bytes += static_cast<char>(value & 0xFF);
  }
  return bytes;
}

// The order of the members matters: the simulator is constructed before the device and destroyed
// after it, so the device finds the framework throughout its life.
class ZtPulseDeviceTest : public zttest::QuietTest {
 protected:
  zttest::SimulatedXds mXds;
  ZtPulseDevice mDevice;
};

TEST_F(ZtPulseDeviceTest, OpenConfiguresTheInstrumentAndListens) {
  mDevice.Open();
  EXPECT_EQ(mXds.attempts, (std::vector<std::string>{"53280:0"}));
  // The complete sequence is compared, so adding, dropping or reordering a setup command in Open
  // fails here.
  EXPECT_EQ(mXds.Sent(),
            (std::vector<std::string>{"CE", "RI", "0318CF", "011BCF", "0022CF", "0105CF", "000FCF"}));
  EXPECT_TRUE(mXds.Listening());
  EXPECT_EQ(mXds.mask, 2);
  mDevice.Close();
  // Close both ends the listening and disconnects, the latter exactly once.
  EXPECT_FALSE(mXds.Listening());
  EXPECT_EQ(mXds.disconnects, 1);
}

TEST_F(ZtPulseDeviceTest, WithoutTheFrameworkOpenFailsAfterThreeAttempts) {
  mXds.present = false;
  EXPECT_ZT_ERROR(mDevice.Open(), ZtErr::MeasDeviceNotFound);
  EXPECT_EQ(mXds.attempts.size(), 3u);
}

TEST_F(ZtPulseDeviceTest, ModeStartsAtOneAndTakesOneOrFive) {
  EXPECT_EQ(mDevice.GetMode(), ZtMeasDevice::kSingleReflectance);
  mDevice.SetMode(ZtMeasDevice::kScanReflectance);
  EXPECT_EQ(mDevice.GetMode(), ZtMeasDevice::kScanReflectance);
  // Refused with an error, not ignored.
  EXPECT_ZT_ERROR(mDevice.SetMode(ZtMeasDevice::kEmission), ZtErr::IllegalMeasureMode);
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "SupportsMode", "5"), "1");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "SupportsMode", "2"), "0");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "Name"), "Pulse");
}

TEST_F(ZtPulseDeviceTest, RecordOfHalfScaleIsOneEverywhere) {
  const ZtVector spectrum = mDevice.String2Vector(zttest::Text(Record(0x8000)));
  ASSERT_EQ(spectrum.GetDim(), 36);
  EXPECT_EQ(spectrum.GetType(), ZtSpace::Remission);
  // A value v becomes v / 65536 * 2, so 0x8000 gives 32768 / 65536 * 2 = 1.0. All 36 bands are
  // checked, including those the 31 values do not cover.
  for (int i = 0; i < 36; ++i) EXPECT_DOUBLE_EQ(spectrum[i], 1.0) << i;
  // 61 bytes is one short of a full record. It is refused rather than padded.
  EXPECT_ZT_ERROR(mDevice.String2Vector(zttest::Text(Record(0x8000).substr(0, 61))),
                  ZtErr::IllegalMeasurementData);
}

TEST_F(ZtPulseDeviceTest, SpectrumRepeatsItsEnds) {
  const ZtVector spectrum = mDevice.String2Vector(zttest::Text(Record(1000, 100)));
  // Repeats the scaling so that the expected numbers can be written as raw values.
  const auto value = [](unsigned v) { return v / 65536.0 * 2.0; };
  // Record value i lands in band i + 2. Bands 0 and 1 repeat the first value, and bands 33 to 35
  // repeat the last, 1000 + 30 * 100 = 4000 in band 32.
  EXPECT_DOUBLE_EQ(spectrum[0], value(1000));
  EXPECT_DOUBLE_EQ(spectrum[1], value(1000));
  EXPECT_DOUBLE_EQ(spectrum[2], value(1000));
  EXPECT_DOUBLE_EQ(spectrum[3], value(1100));
  EXPECT_DOUBLE_EQ(spectrum[32], value(4000));
  EXPECT_DOUBLE_EQ(spectrum[35], value(4000));
}

TEST_F(ZtPulseDeviceTest, MeasureReadsTheNextSpot) {
  mXds.Answer("00101GM", Record(0x4000));
  mXds.Answer("00201GM", Record(0x8000), 1);
  mDevice.Open();
  // The event tells the device that one spot is available, which lets Measure fetch it without
  // asking for a measurement.
  mXds.SendEvents({"GM1"});
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "Spots"), "1");
  ZtVector data;
  mDevice.Measure(data);
  EXPECT_EQ(mXds.Sent().back(), "00101GM");
  mDevice.GetData(data);
  // 0x4000 is 16384 / 65536 * 2 = 0.5.
  EXPECT_DOUBLE_EQ(data[10], 0.5);
  // A reading is handed out once; the second call gives an empty vector.
  mDevice.GetData(data);
  EXPECT_EQ(data.GetDim(), 0);
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "Spots"), "0");
  // All read: the instrument is asked to measure first; its status 1 means
  // no data.
  EXPECT_ZT_ERROR(mDevice.Measure(data), ZtErr::NoMeasurementData);
  const std::vector<std::string> sent = mXds.Sent();
  // With no unread spot, RM comes before the fetch. The spot number has moved on from 001 to 002,
  // and a CE follows the failed fetch.
  EXPECT_EQ(sent[sent.size() - 3], "RM");
  EXPECT_EQ(sent[sent.size() - 2], "00201GM");
  EXPECT_EQ(sent.back(), "CE");
}

TEST_F(ZtPulseDeviceTest, EventsSetFlagsCountsAndTheDefinition) {
  mDevice.Open();
  // TS and GM without a number, TS1000, TS-1 and the unknown XX5 must change nothing. Each event
  // is still answered with 1, and the strips are listed in ascending order with a space before
  // each number.
  const std::vector<int> results =
      mXds.SendEvents({"TS12", "TS3", "GM7", "STtarget one", "TS", "GM", "TS1000", "TS-1", "XX5"});
  EXPECT_EQ(results, std::vector<int>(9, 1));
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "Strips"), " 3 12");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "Spots"), "7");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "SendTargetDefinition"), "target one");
  EXPECT_EQ(mXds.Sent().back(), "000FCF");  // answered from the event, nothing sent
}

// Events arrive on the framework's thread while the application reads.
TEST_F(ZtPulseDeviceTest, EventsFromAnotherThreadWhileReading) {
  mDevice.Open();
  std::vector<std::string> messages;
  for (int i = 0; i < 200; ++i) {
    messages.push_back("TS" + std::to_string(i));
    messages.push_back("GM" + std::to_string(i));
    messages.push_back("STdefinition " + std::to_string(i));
  }
  // From here two threads use the device's strip flags, spot count and definition, so the device
  // has to guard them itself.
  std::thread framework = mXds.EventThread(messages);
  for (int i = 0; i < 200; ++i) {
    // Large enough for all strips at once: numbers 0 to 199 with their leading spaces take 20 +
    // 270 + 400 = 690 characters.
    char out[2000];
    mDevice.ReadWrite("Strips", nullptr, out, sizeof(out));
    mDevice.ReadWrite("Spots", nullptr, out, sizeof(out));
    mDevice.ReadWrite("SendTargetDefinition", nullptr, out, sizeof(out));
  }
  // The values read during the loop depend on timing and are not checked. After the join no event
  // is outstanding, so the last ones sent, both 199, must have won.
  framework.join();
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "Spots"), "199");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "SendTargetDefinition"), "definition 199");
}

TEST_F(ZtPulseDeviceTest, SyncTakesStripsAndSpotsFromTheInstrument) {
  mDevice.Open();
  // Strip 5 is known from an event but absent from the instrument's list. Sync replaces the flags
  // instead of adding to them, so 5 must vanish.
  mXds.SendEvents({"TS5"});
  // The numbers are separated by CR LF, a comma, and a tab with a space, and all of these must be
  // accepted.
  mXds.Answer("01TT", "3\r\n12,7\t 999");
  mXds.Answer("00GM", "4");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "Sync"), "");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "Strips"), " 3 7 12 999");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "Spots"), "4");
  // One bad entry is enough to refuse the reply, even after a good one: 1000 is just past the
  // accepted 999, -1 is negative, and x is no number.
  for (const char* reply : {"3 1000", "12 -1", "3 x"}) {
    SCOPED_TRACE(reply);
    mXds.Answer("01TT", reply);
    EXPECT_ZT_ERROR(zttest::InstrumentAnswer(mDevice, "Sync"), ZtErr::IndexError);
  }
}

TEST_F(ZtPulseDeviceTest, StripDataHandsOutOneSpectrumPerRecord) {
  mDevice.Open();
  mXds.SendEvents({"TS12", "TS3"});
  // Three records joined without separators, 186 bytes in all, which the device must cut every 62
  // bytes.
  mXds.Answer("01201TS", Record(0x8000) + Record(0x4000) + Record(0x2000));
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "GetStripData", "12"), "");
  // Fetching strip 12 takes it off the list; strip 3 is still waiting.
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "Strips"), " 3");
  const double expected[] = {1.0, 0.5, 0.25};
  for (double value : expected) {
    ZtVector data;
    mDevice.GetData(data);
    ASSERT_EQ(data.GetDim(), 36);
    EXPECT_DOUBLE_EQ(data[20], value);
  }
  // The strip is used up after three spectra, which shows as an empty vector and not as an error.
  ZtVector past;
  mDevice.GetData(past);
  EXPECT_EQ(past.GetDim(), 0);
  EXPECT_ZT_ERROR(zttest::InstrumentAnswer(mDevice, "GetStripData", "1000"), ZtErr::IndexError);
  // The method checks the range itself, so a direct call is covered as well as the text key.
  EXPECT_ZT_ERROR(mDevice.GetStripData(-1), ZtErr::IndexError);
}

TEST_F(ZtPulseDeviceTest, TargetDefinitionAskedOnceWhenTheInstrumentHasNone) {
  mDevice.Open();
  // An empty reply with status 4. The device remembers that it has asked, so the second request
  // below gives an empty answer without sending again.
  mXds.Answer("ST", "", 4);
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "SendTargetDefinition"), "");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "SendTargetDefinition"), "");
  int asked = 0;
  // Each comparison adds 0 or 1, which counts the ST commands.
  for (const std::string& command : mXds.Sent()) asked += command == "ST";
  EXPECT_EQ(asked, 1);
  // Clearing the strip data also forgets that the definition was asked for, so the next request
  // goes to the instrument again.
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "ClearStripData"), "");
  mXds.Answer("ST", "chart A");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "SendTargetDefinition"), "chart A");
}

TEST_F(ZtPulseDeviceTest, CommandKeysSendTheirCommands) {
  mDevice.Open();
  // The input becomes the prefix of the command, with a width that depends on the key: two digits
  // for SN and BA ("07", "01"), one for GI ("3").
  mXds.Answer("07SN", "PU123");
  mXds.Answer("3GI", "info");
  mXds.Answer("01BA", "80%");
  mXds.Answer("CS", "ready");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "SerialNumber", "7"), "PU123");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "GetInformation", "3"), "info");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "BatteryStatus", "1"), "80%");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "Status"), "ready");
  // "PU123" needs six bytes with its terminator. This key refuses a short buffer, whereas
  // SendReceive cuts its reply.
  EXPECT_ZT_ERROR(zttest::InstrumentAnswer(mDevice, "SerialNumber", "7", 5), ZtErr::BufferTooSmall);
  // Gives a spot count of 3, so that the "0" below is the effect of ClearSpotData.
  mXds.SendEvents({"GM3"});
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "ClearSpotData"), "");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "Spots"), "0");
  EXPECT_EQ(zttest::InstrumentAnswer(mDevice, "Version"), "11780");
}

// The reply is cut so that its terminator fits.
TEST_F(ZtPulseDeviceTest, SendReceiveCutsTheReplyToTheBuffer) {
  mDevice.Open();
  mXds.Answer("XY", "0123456789");
  char out[8];
  // A known filler makes any write past the stated size visible.
  std::memset(out, 'z', sizeof(out));
  // The size given is 6 although the array has 8 bytes: five characters and the terminator fill
  // out[0] to out[5], and out[6] must keep its filler.
  mDevice.ReadWrite("SendReceive", "XY", out, 6);
  EXPECT_STREQ(out, "01234");
  EXPECT_EQ(out[6], 'z');
  EXPECT_ZT_ERROR(mDevice.ReadWrite("SendReceive", nullptr, out, 6), ZtErr::ArgErr);
}

TEST_F(ZtPulseDeviceTest, ExchangeFailures) {
  mDevice.Open();
  int status = 0;
  // The limit is tested from both sides: a reply of 8191 bytes is refused, one of 8190 arrives
  // whole.
  mXds.Answer("BIG", std::string(8191, 'a'));
  EXPECT_ZT_ERROR(mDevice.SendReceive("BIG", status, false), ZtErr::BufferTooSmall);
  mXds.Answer("NEARLY", std::string(8190, 'a'));
  EXPECT_EQ(mDevice.SendReceive("NEARLY", status, false).length(), 8190);
  // The reply holds one byte but reports a length of 100000. The reported length has to be checked
  // before anything is copied by it.
  mXds.replies["LIE"] = zttest::SimulatedXds::Reply{"a", 0, true, 100000};
  EXPECT_ZT_ERROR(mDevice.SendReceive("LIE", status, false), ZtErr::BufferTooSmall);
  // 0x10000 is one more than 16 bits can hold and is refused; 0xFFFF below is the largest status
  // passed on.
  mXds.Answer("WIDE", "", 0x10000);
  EXPECT_ZT_ERROR(mDevice.SendReceive("WIDE", status, false), ZtErr::MeasureCommunicationError);
  mXds.Answer("EDGE", "", 0xFFFF);
  mDevice.SendReceive("EDGE", status, false);
  EXPECT_EQ(status, 0xFFFF);
  mXds.replies["DEAD"].ok = false;
  EXPECT_ZT_ERROR(mDevice.SendReceive("DEAD", status, false), ZtErr::MeasDeviceNotFound);
  // The exchange itself works, but a non-zero status makes the calibration fail.
  mXds.Answer("CR", "", 2);
  EXPECT_ZT_ERROR(mDevice.WhiteCalibration(), ZtErr::CalibrationFailed);
}

TEST_F(ZtPulseDeviceTest, BufferChecks) {
  // Status and Sync are included because they normally send commands; the bad arguments must be
  // found first. The Name row refuses 19 bytes although "Pulse" needs six, so the minimum is fixed
  // here too.
  zttest::ExpectReadWriteFailures(mDevice, {
                                               {"Name", nullptr, 19, ZtErr::BufferTooSmall},
                                               {"Name", nullptr, 100, ZtErr::ArgErr, true},
                                               {"SupportsMode", "1", 4, ZtErr::BufferTooSmall},
                                               {"SupportsMode", nullptr, 100, ZtErr::ArgErr},
                                               {"Status", nullptr, 100, ZtErr::ArgErr, true},
                                               {"Strips", nullptr, 100, ZtErr::ArgErr, true},
                                               {"Sync", nullptr, 100, ZtErr::ArgErr, true},
                                               {nullptr, nullptr, 100, ZtErr::ArgErr},
                                           });
  EXPECT_TRUE(mXds.Sent().empty());
}

}  // namespace ztpulsedevice_test
