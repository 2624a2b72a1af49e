/*
 * Collects strips and spots that a hand-held instrument has measured and stored by itself, and
 * files them into the chart's patches. QueryDevice drives the work: its first call synchronises,
 * later ones ask what is stored and pass it to GetStripData or GetSpotData, which fetch the values
 * one by one. Nearly all requests go through ReadWrite, which reconnects once after a lost
 * connection. Strips are read only when mIgnoreTID is set or the target definition was accepted.
 * mActIndex and mLastStrip carry the place between calls, so their order of change matters.
 */
#include "ZtAppClasses/ZtAppMeasPulseReflective.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtMath/ZtVector.h"

namespace {

constexpr const char* kPulseName = "Pulse";
constexpr long kAnswerRoom = 8192;
// The battery answers in steps of 25 %; at 1 step or less the user is told.
constexpr int kChargeStep = 25;
constexpr int kLowCharge = 1;
// "%-2d" in the strip command holds at most two digits.
constexpr int kMostPatchesPerStrip = 99;
constexpr long kMostStripNumber = 999999;
constexpr const char* kStripListSeparators = "\n\r\t ,";
constexpr const char* kDefinitionSeparators = " \n\r";

// The number in the first word after the label's colon; a missing label
// is an answer the window cannot read.
int NumberAfter(const std::string& text, const char* label) {
  // Line breaks count as separators, so a label with no value takes the next word: "Strip
  // Length:\nTotal Patches: 96" gives "Total" for the strip length, which atoi turns into 0.
  const size_t at = text.find(label);
  if (at == std::string::npos) ZT_THROW_MSG(ZtErr::MeasureUnexpectedReply, label);
  const size_t start = text.find_first_not_of(kDefinitionSeparators, at + std::strlen(label));
  if (start == std::string::npos) return 0;
  const size_t stop = text.find_first_of(kDefinitionSeparators, start);
  return std::atoi(text.substr(start, stop - start).c_str());
}

// The words of a list, separators of any number between them.
std::vector<std::string> Words(const std::string& text, const char* separators) {
  std::vector<std::string> words;
  size_t start = text.find_first_not_of(separators);
  while (start != std::string::npos) {
    const size_t stop = text.find_first_of(separators, start);
    words.push_back(text.substr(start, stop - start));
    start = stop == std::string::npos ? stop : text.find_first_not_of(separators, stop);
  }
  return words;
}

// A stored strip's number; -1 for a word that is none (a sign, or more
// strips than any instrument holds).
int StripNumber(const std::string& word) {
  // On overflow strtol returns the largest or smallest long, so the range check below also turns
  // an overlong number into -1.
  const long number = std::strtol(word.c_str(), nullptr, 10);
  return number >= 0 && number <= kMostStripNumber ? static_cast<int>(number) : -1;
}

std::string Std(const ZtString& text) {
  // The explicit length keeps text behind a zero byte, which a plain C string copy would cut off.
  return std::string(text.c_str(), static_cast<size_t>(text.length()));
}

}  // namespace

ZtAppMeasPulseReflective::ZtAppMeasPulseReflective() = default;

ZtAppMeasPulseReflective::~ZtAppMeasPulseReflective() = default;

// --- The instrument ------------------------------------------------------------------------

ZtString ZtAppMeasPulseReflective::ReadWrite(const ZtString& key, const ZtString& argument) {
  // Callers can ask without a device: the empty answer reads as the number 0 or as no target
  // definition.
  if (!mDevice) return ZtString();
  try {
    return AskDevice(key.c_str(), argument, kAnswerRoom);
  } catch (const ZtError& e) {
    if (e.GetErr() != ZtErr::MeasDeviceNotFound) throw;
  }
  // The connection was lost: reconnect once; the next heartbeat then
  // synchronises again.
  mInitialised = false;
  // The second attempt stands outside the try block, so a connection that fails again reaches the
  // caller instead of looping.
  mDevice->Close();
  mDevice->Open();
  return AskDevice(key.c_str(), argument, kAnswerRoom);
}

int ZtAppMeasPulseReflective::GetBatteryCharge() {
  return static_cast<int>(std::atol(ReadWrite("BatteryStatus", "6").c_str()));
}

void ZtAppMeasPulseReflective::SendPatchesPerStrip(int patches) {
  if (patches < 0 || patches > kMostPatchesPerStrip)
    ZT_THROW_MSG(ZtErr::ArgErr, "The instrument takes at most 99 patches per strip");
  // The number is left-aligned in two places to keep the command at seven characters: 7 gives
  // "0007 DS" and 24 gives "00024DS"; 100 would make it longer.
  ReadWrite("SendReceive", ZtFormat("000%-2dDS", patches).c_str());
}

ZtMeasDevice* ZtAppMeasPulseReflective::OpenDevice() {
  if (mDevice) return mDevice;
  try {
    if (mGivenDevice) {
      mDevice = mGivenDevice;
    } else {
      ZtMeasDeviceMgr* manager = ZtMeasDeviceMgr::Instance();
      // Device and mode are chosen before the manager opens the instrument. It is opened for
      // single reflectance and switched to scanning further down, once the battery has been read.
      manager->SetDevice(mDeviceName.isEmpty() ? ZtString(kPulseName) : mDeviceName);
      manager->SetMode(ZtMeasDevice::kSingleReflectance);
      mDevice = manager->OpenDevice(true);
    }
    if (mDevice) {
      const int charge = GetBatteryCharge();
      // Step 1 is reported as "<= 25%" and step 0 as "<= 0%"; opening goes on in both cases.
      if (charge <= kLowCharge)
        SendUI(ZtAlertBox, 0, ZtFormat("Battery charge low! (<= %d%%)", charge * kChargeStep).c_str(), false);
      mDevice->SetMode(ZtMeasDevice::kScanReflectance);
      SetMode(mScanMode);
      SendUI(ZtInfoBox, 34, "Measuring device connected!");
      UpdateScanModes();
    }
  } catch (const ZtError& e) {
    ReportOpenFailure(e);
  }
  return mDevice;
}

void ZtAppMeasPulseReflective::ReportOpenFailure(const ZtError& error) {
  // A device the manager opened before the failure goes back to it, so
  // that a restarted run opens it afresh.
  if (mDevice) ZtAppMeasWindowBase::CloseDevice();
  if (error.GetErr() == ZtErr::CalibrationFailed) {
    SendUI(ZtAlertBox, 0, "Calibration failed!", false, ZtErr::CalibrationFailed);
    Stop();
  } else {
    Stop();
    SendUI(ZtAlertBox, 8, "No Measuring Device found!", false);
  }
}

void ZtAppMeasPulseReflective::CloseDevice() {
  ZtAppMeasWindowBase::CloseDevice();
}

void ZtAppMeasPulseReflective::UpdateScanModes() {
  OfferScanModes({kMeasureModePatchRow, kMeasureModePatchColumn, kMeasureModeScanRow});
}

// --- Start ---------------------------------------------------------------------------------

void ZtAppMeasPulseReflective::Init(ZtMeasDevice* device) {
  ZtAppMeasReflectiveBase::Init(device);
  // Makes the next QueryDevice send "Sync" and run InitialQueryDevice before it reads anything.
  mInitialised = false;
  SendUI(ZtMeasureWinShowStatus, 0, "Initializing...");
  SendUI(ZtEnableControl, ZtMeasureWinManualSelect, "1");
  SendUI(ZtEnableControl, ZtMeasureWinIgnoreTID, "1");
  SendUI(ZtMeasureWinIgnoreTID, mIgnoreTID ? 1 : 0, ZtString());
}

void ZtAppMeasPulseReflective::SetColors(const ZtMatrix& colors, int stripSize, const ZtMatrix& measured) {
  ZtAppMeasReflectiveBase::SetColors(colors, stripSize, measured);
  // Comes after the base call because the strip length is taken from the new chart's width. With a
  // target definition in use, the window sends no length.
  if (mIgnoreTID) SendPatchesPerStrip(GetChartWidth());
}

void ZtAppMeasPulseReflective::DoMeasurement() {}

// Empty like DoMeasurement: the values arrive through GetSpotData and GetStripData when
// QueryDevice finds them stored.
void ZtAppMeasPulseReflective::DoSpotMeasurement() {}

void ZtAppMeasPulseReflective::DoScanMeasurement() {}

// --- Target definition ---------------------------------------------------------------------

bool ZtAppMeasPulseReflective::QueryTargetDefinition(int* totalPatches, int* stripLength) {
  const std::string definition = Std(ReadWrite("SendTargetDefinition", ZtString()));
  if (definition.empty()) return false;
  if (stripLength) *stripLength = NumberAfter(definition, "Strip Length:");
  if (totalPatches) *totalPatches = NumberAfter(definition, "Total Patches:");
  return true;
}

bool ZtAppMeasPulseReflective::CheckTargetDefinition(int totalPatches, int stripLength) {
  const int length = GetChartHeight();
  const int n = GetPatchCount();
  // Also keeps the division below from dividing by zero.
  if (length <= 0) return false;
  // A chart of one-patch strips is one strip for the instrument.
  if (length == 1 && totalPatches < stripLength && totalPatches == n) return true;
  // A chart of 48 patches in 4 strips has 12 per strip: the definition fits with a strip length of
  // 12 and a total of 37 to 48, so only the last strip may be partly filled.
  const int perStrip = n / length;
  return stripLength == perStrip && (length - 1) * perStrip < totalPatches &&
         totalPatches <= length * perStrip;
}

bool ZtAppMeasPulseReflective::Ask(const ZtString& question) {
  ZtMessageCollector answers;
  CallUI(ZtMessage(ZtQuestion, 0, answers.GetRefID(), question));
  for (int i = 0; i < answers.GetCount(); ++i) {
    const ZtMessage answer = answers.GetMessage(i);
    if (answer.GetCmd() == ZtAnswer) return answer.GetData() != 0;
  }
  // No answer counts as no: the strip question then deletes the stored strips, while the spot
  // question keeps the spots.
  return false;
}

void ZtAppMeasPulseReflective::InitialQueryDevice() {
  int total = 0;
  int length = 0;
  if (QueryTargetDefinition(&total, &length)) {
    if (CheckTargetDefinition(total, length)) {
      if (Ask("The instrument contains strip data from a previous measurement. Synchronize measurement "
              "data?")) {
        // The definition has just been checked, so QueryDevice need not ask for it again and reads
        // the stored strips in the same call.
        mAccepted = true;
        mSync = true;
      } else {
        ReadWrite("ClearStripData", ZtString());
        mSync = false;
      }
    } else {
      // Strips stored for another layout cannot be matched to this chart, so they are deleted
      // without a question.
      ReadWrite("ClearStripData", ZtString());
    }
  }
  if (std::atol(ReadWrite("Spots", ZtString()).c_str()) > 0 &&
      Ask("The instrument contains spot data from a previous measurement. Throw Away?"))
    ReadWrite("ClearSpotData", ZtString());
  if (mIgnoreTID) SendPatchesPerStrip(GetFrameWidth());
}

// --- Reading ------------------------------------------------------------------------------

int ZtAppMeasPulseReflective::ActualRow() const {
  if (mActIndex < 0) return -1;
  // Counting vertically the frame row is the position in the strip;
  // counting horizontally it is the strip itself.
  const int width = GetFrameWidth();
  const int height = GetFrameHeight();
  // In a frame 12 wide and 4 high, index 29 lies in row 29 / 12 = 2 when counted horizontally and
  // in row 29 % 4 = 1 when counted vertically.
  if (IsCountHorizontal()) return width > 0 ? mActIndex / width : -1;
  return height > 0 ? mActIndex % height : -1;
}

void ZtAppMeasPulseReflective::GetStripData(int strip) {
  if (!mDevice) return;
  // With mLastStrip at -1 the strip goes into the row of its own number; otherwise mLastStrip
  // names the row, and the status line shows both numbers when they differ.
  const bool ownRow = mLastStrip == -1 || mLastStrip == strip;
  // The instrument counts from 1; wide enough for any strip.
  const long long number = static_cast<long long>(strip) + 1;
  const std::string arguments =
      ownRow ? ZtFormat("\t%lld", number) : ZtFormat("\t%d\t%lld", mLastStrip + 1, number);
  SendStatus(ZtString("Receiving strip %1") + arguments.c_str(), true);
  ReadWrite("GetStripData", ZtFormat("%lld", number).c_str());
  const int row = ownRow ? strip : mLastStrip;
  const int width = GetFrameWidth();
  const int height = GetFrameHeight();
  const int n = GetPatchCount();
  // In a frame 12 wide and 4 high, row 2 fills the indices 24 to 35 when counted horizontally, and
  // 2, 6, 10 up to 46 when counted vertically.
  for (int k = 0; k < width; ++k) {
    // Wide: a row outside the frame gives cells outside the chart.
    const long long index = IsCountHorizontal() ? static_cast<long long>(row) * width + k
                                                : row + static_cast<long long>(k) * height;
    // A cell past the last patch (in a short last strip) has no patch.
    const bool inChart = index >= 0 && index < n;
    ZtVector value;
    // Fetched even for a cell without a patch, so that an empty value can end the strip; a value
    // found there is dropped.
    mDevice->GetData(value);
    if (value.GetDim() == 0) {
      // Only a short row may end early: the last one, or one whose
      // remaining cells lie past the chart's last patch.
      if (row == height - 1 || !inChart) break;
      ZT_THROW_MSG(ZtErr::NoMeasurementData, "A strip ended early");
    }
    if (inChart) SetMeasColor(static_cast<int>(index), value);
  }
  if (mIgnoreTID) {
    mLastStrip = mActIndex;
    SendPatchesPerStrip(width);
  } else {
    // Back to -1, so that the next strip goes into the row of its own number again.
    mLastStrip = -1;
  }
  UpdateUI();
}

void ZtAppMeasPulseReflective::GetSpotData(int count) {
  if (!mDevice) return;
  SendStatus(count == 1 ? ZtString("Receiving spot measurement")
                        : ZtString(ZtFormat("Receiving %%1 spot measurements\t%d", count).c_str()),
             true);
  for (int i = 0; i < count; ++i) {
    ZtVector value;
    mDevice->Measure(value);
    mDevice->GetData(value);
    if (value.GetDim() == 0) ZT_THROW_MSG(ZtErr::NoMeasurementData, "A stored spot without values");
    // Stored before IncActColor moves the index on; the other order would put each value one patch
    // too far.
    SetMeasColor(mActIndex, value);
    IncActColor();
    UpdateUI();
  }
  SendUI(ZtMeasureWinShowStatus, 0, ZtString());
}

void ZtAppMeasPulseReflective::ReadStoredStrips() {
  // The list is asked for once, before the loop, so a strip measured while the others are being
  // read waits for the next call.
  for (const std::string& word : Words(Std(ReadWrite("Strips", ZtString())), kStripListSeparators)) {
    if (mSync) SendStatus(ZtFormat("Synchronizing strip %%1\t%d", mActIndex + 1).c_str());
    const int strip = StripNumber(word);
    if (strip < 0) continue;
    mActIndex = ActualRow();
    // In free reading the user's row wins over the instrument's numbering: with row 2 picked and
    // strip 5 listed, GetStripData(4) finds mLastStrip at 2 and fills row 2.
    if (mIgnoreTID || strip == 0) mLastStrip = mActIndex;
    const int before = mActIndex;
    GetStripData(strip - 1);
    if (mActIndex == before) IncActColor();
    if (mActIndex != strip && strip >= 1 && !mIgnoreTID && !mSync && mActIndex > 0) --mActIndex;
  }
}

void ZtAppMeasPulseReflective::QueryDevice() {
  if (!mInitialised) {
    ReadWrite("Sync", ZtString());
    InitialQueryDevice();
  }
  const bool scanning = mScanMode == kMeasureModeScanRow;
  // Free reading needs no definition, and once one is accepted this check is skipped in later
  // calls.
  if (!mAccepted && !mIgnoreTID && scanning) {
    int total = 0;
    int length = 0;
    if (QueryTargetDefinition(&total, &length)) {
      if (CheckTargetDefinition(total, length)) {
        mAccepted = true;
      } else {
        SendStatus("Wrong TID!");
        ReadWrite("ClearStripData", ZtString());
      }
    } else {
      SendStatus("Please measure TID");
    }
  }
  const bool reading = mAccepted || mIgnoreTID;
  if (reading && scanning) ReadStoredStrips();
  // Spots carry no strip layout, so they are read without an accepted definition.
  if (mScanMode == kMeasureModePatchRow || mScanMode == kMeasureModePatchColumn) {
    const int spots = static_cast<int>(std::atol(ReadWrite("Spots", ZtString()).c_str()));
    if (spots > 0) GetSpotData(spots);
  }
  if (reading && scanning) {
    if (mSync) {
      mActIndex = 0;
    } else {
      const int unmeasured = GetUnmeasuredStripNr();
      // In free reading the index stays where the user or the last strip left it.
      if (unmeasured >= 0 && !mIgnoreTID) mActIndex = unmeasured;
    }
    const int n = GetPatchCount();
    // The upper limit comes first: for an empty chart it gives -1, which the next line raises to
    // 0.
    if (mActIndex > n - 1) mActIndex = n - 1;
    if (mActIndex < 0) mActIndex = 0;
  }
  if (reading && GetUnmeasuredStripNr() >= 0) {
    UpdateMarker();
    UpdateMessages();
  }
  // Reached only when nothing above threw, so a first synchronisation that failed is repeated by
  // the next call.
  mInitialised = true;
  // Taking over old strips lasts for one call; later calls move on to the next unmeasured strip.
  mSync = false;
}

// --- Messages ------------------------------------------------------------------------------

void ZtAppMeasPulseReflective::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case ZtColorClicked:
      // The user picks patches only while strips are read freely.
      if (mIgnoreTID && message.GetData() != -1) {
        mActIndex = static_cast<int>(message.GetData());
        UpdateMarker();
      }
      return;
    case ZtMeasureWinSelectedStrip:
      if (mIgnoreTID) {
        mSelectedIndex = static_cast<int>(message.GetData());
        UpdateCmpMarker();
      }
      return;
    case ZtMeasureWinIgnoreTID:
      mIgnoreTID = message.GetData() != 0;
      // Switching to free reading tells the instrument the strip length at once; switching it off
      // sends nothing.
      if (mIgnoreTID) SendPatchesPerStrip(GetChartWidth());
      return;
    default:
      ZtAppMeasReflectiveBase::DoMessage(message);
  }
}
