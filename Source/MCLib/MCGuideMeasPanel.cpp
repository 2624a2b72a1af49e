#include "MCLib/MCGuideMeasPanel.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MCLib/MCGuide.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtCommObject.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtCharts/IT8FormatReader.h"
#include "ZtCharts/IT8FormatWriter.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorText.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDate.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtModels/MonitorCalibrator.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// Colour-space classes of the chart reader's search.
constexpr unsigned long kCIESpaces = 1;
constexpr unsigned long kDeviceSpaces = 2;
// The PCS-to-device transform of the display profile for this intent
// (relative colorimetric) shows a colorimetric chart.
constexpr int kChartIntent = 1;
constexpr int kPrecision = 5;
constexpr int kFieldCountOfGuideTypes = 7;

constexpr const char* kOpenRequest = "Select Text-File\t\tText-Profiles (*.txt)|*.txt";
constexpr const char* kSaveRequest = "Select Text-File\tUntitled.txt\tText-Profiles (*.txt)|*.txt";
// What a save of the measurements says, the file's path for "%1".
constexpr const char* kMeasurementsSaved = "The measurements were saved as %1.";
constexpr const char* kMeasurementsKept = "The measurements were not saved: %1 holds an earlier file.";

bool IsChartGuide(int guideType) {
  return guideType == MCGuideHvBasic || guideType == MCGuideHvPro;
}

// The numbers of a text separated by blanks; a word that is no number ends
// the list.
std::vector<double> NumbersOf(const ZtString& text) {
  std::istringstream in(text.c_str());
  std::vector<double> numbers;
  double value = 0;
  while (in >> value) numbers.push_back(value);
  return numbers;
}

// A header value or sample id from outside text with every control
// character (line ends above all) made a blank: the reader would otherwise
// take the rest for a new keyword or a new row.
ZtString OneLine(const ZtString& text) {
  std::string line(text.c_str(), static_cast<size_t>(text.length()));
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return ZtString(line.c_str());
}

// A matrix read by one of the chart readers; unreadable data is absent.
template <class Read>
ZtMatrix ReadChartPart(Read read) {
  ZtMatrix values;
  try {
    read(values);
  } catch (const ZtError&) {
    return ZtMatrix();
  }
  return values;
}

void CopySampleIds(const ZtDataBase& chart, ZtDataBase& header) {
  const ZtDataBase* ids = chart.GetDB("SAMPLE_ID");
  if (!ids) return;
  auto* copy = new ZtDataBase();
  for (int i = 0; i < ids->GetCount(); ++i) copy->SetString(ids->GetIndexedName(i), OneLine(ids->GetIndexedValue(i)));
  header.SetDB("SAMPLE_ID", copy, true);
}

}  // namespace

MCGuideMeasPanel::MCGuideMeasPanel(MCGuide& guide, long id)
    : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand), mCurrentColor(WhiteRGB()) {
  EnableSave(false);
  EnableStart(false);
  mChartInfo.Clear();
}

void MCGuideMeasPanel::EnableSave(bool enable) {
  SendToGUI(ZtEnableControl, MCMeasureChartSave, ZtString(enable ? "1" : "0"));
}

void MCGuideMeasPanel::EnableStart(bool enable) {
  SendToGUI(ZtEnableControl, MCMeasureStartStop, ZtString(enable ? "1" : "0"));
}

void MCGuideMeasPanel::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case ZtHeartbeat:
      MCGuideMeasPanelBase::DoMessage(message);
      DoIdle();
      return;
    case MCMeasureStartStop:
      MCGuideMeasPanelBase::DoMessage(message);
      ToggleRunning();
      return;
    case MCMeasureColor: {
      MCGuideMeasPanelBase::DoMessage(message);
      const std::vector<double> numbers = NumbersOf(message.GetStr());
      if (numbers.size() != 3) return;
      mCurrentColor = ZtVector(3, ZtSpace::RGB, numbers[0], numbers[1], numbers[2]);
      EnableStart(true);
      return;
    }
    case MCMeasureChartLoad:
      MCGuideMeasPanelBase::DoMessage(message);
      if (message.GetData() == -1) {
        ClearChart();
      } else if (message.GetData() == -2) {
        MeasureChartLoadFromString(message);
      } else {
        MeasureChartLoad(message);
      }
      return;
    case MCMeasureChartSave:
      MCGuideMeasPanelBase::DoMessage(message);
      if (message.GetData2() == -1) {
        MeasureChartSaveToString(message);
      } else {
        MeasureChartSave(message);
      }
      return;
    default:
      MCGuideMeasPanelBase::DoMessage(message);
      return;
  }
}

void MCGuideMeasPanel::ClearChart() {
  mCurrentColor = WhiteRGB();
  mMeasuredWhite = ZtVector();
  mDisplayValues = ZtMatrix();
  mMeasuredValues = ZtMatrix();
  mChartDeviceValues = ZtMatrix();
  mChartColorValues = ZtMatrix();
  mCounter = 0;
  EnableSave(false);
  EnableStart(false);
}

void MCGuideMeasPanel::Start() {
  mCounter = 0;
  SendRunButton(MCMeasureStartStopName, true);
  MCGuideMeasPanelBase::Start();
}

void MCGuideMeasPanel::Stop() {
  SendRunButton(MCMeasureStartStopName, false);
  MCGuideMeasPanelBase::Stop();
}

void MCGuideMeasPanel::DoIdle() {
  if (!IsActive() || !IsRunning()) return;
  if (mCurrentColor.GetType() == ZtSpace::RGB) {
    if (mCounter++ % 5 == 0) MeasureXYZ(mCurrentColor);
  }
  if (mDisplayValues.GetType() != ZtSpace::RGB) return;
  const int count = mDisplayValues.Width();
  if (mCounter == 0) mMeasuredWhite = MeasureXYZ(WhiteRGB());
  if (mCounter < count) {
    const ZtVector xyz = MeasureXYZ(mDisplayValues.GetColVector(mCounter));
    mMeasuredValues.SetColVector(mCounter, xyz);
    ++mCounter;
    SendToGUI(MCMeasureChartProgress, static_cast<long>(mCounter) * 1000 / count, ZtString());
  } else {
    Stop();
    EnableSave(true);
  }
}

void MCGuideMeasPanel::TakeChart(const ZtMatrix& device, const ZtMatrix& colour) {
  if (device.GetType() == ZtSpace::RGB) {
    mDisplayValues = device;
    mChartDeviceValues = device;
    mMeasuredValues = ZtMatrix(3, device.Width(), ZtSpace::XYZ);
    mMeasuredValues.Fill(0.0);
  } else if (colour.Width() > 0) {
    mChartDeviceValues = device;
    mChartColorValues = colour;
    mMeasuredValues = ZtMatrix(3, colour.Width(), ZtSpace::XYZ);
    mMeasuredValues.Fill(0.0);
    ZtFileSpec file;
    ZtMonitorMgr::Instance()->GetSystemProfile(static_cast<int>(mGuide.GetCalibrator().GetMonitorIndex()), file);
    ZtICCProfile profile;
    profile.ReadFile(file, ZtICCProfileBasic::kReadAll);
    ZtTrafo* toDisplay = nullptr;
    try {
      toDisplay = profile.GetPCS2DCSTrafo(kChartIntent);
    } catch (const ZtError&) {
      toDisplay = nullptr;
    }
    if (!toDisplay) ZT_THROW(ZtErr::FormatErr);
    const std::unique_ptr<ZtTrafo, void (*)(ZtTrafo*)> owned(toDisplay, [](ZtTrafo* t) { t->Delete(); });
    mDisplayValues = ZtColorConversionMatrix(ZtSpace::RGB, owned->TransformMatrix(colour, nullptr));
  } else {
    ZT_THROW(ZtErr::FormatErr);
  }
  mCurrentColor = ZtVector();
  EnableSave(false);
  EnableStart(mDisplayValues.Width() > 0);
}

ZtString MCGuideMeasPanel::FileFromMessageOrDialog(const ZtMessage& message, long dialog, const char* request) {
  const auto namesFile = [](const ZtString& path) {
    return !path.isEmpty() && path[path.length() - 1] != '/';
  };
  if (namesFile(message.GetStr())) return message.GetStr();
  ZtMessageCollector answers;
  CallUI(ZtMessage(dialog, GetRefID(), answers.GetRefID(), ZtString(request)));
  if (answers.GetCount() == 0) return ZtString();
  const ZtString chosen = answers.GetMessage(answers.GetCount() - 1).GetStr();
  return namesFile(chosen) ? chosen : ZtString();
}

void MCGuideMeasPanel::MeasureChartLoad(const ZtMessage& message) {
  const ZtString path = FileFromMessageOrDialog(message, ZtOpenFileDialog, kOpenRequest);
  if (path.isEmpty()) return;
  const ZtFileSpec file(path);
  const ZtMatrix device = ReadChartPart([&](ZtMatrix& m) {
    IT8Format2MatrixReader(m, kDeviceSpaces, nullptr).ReadFromFile(file);
  });
  const ZtMatrix colour = ReadChartPart([&](ZtMatrix& m) {
    IT8Format2MatrixReader(m, kCIESpaces, nullptr).ReadFromFile(file);
  });
  TakeChart(device, colour);
}

void MCGuideMeasPanel::MeasureChartLoadFromString(const ZtMessage& message) {
  const ZtString text = message.GetStr();
  // The header goes to a copy first, so that a chart that fails leaves the
  // chart information as it was.
  ZtDataBase info = mChartInfo;
  const ZtMatrix device = ReadChartPart([&](ZtMatrix& m) {
    IT8Format2MatrixReader(m, kDeviceSpaces, &info).ReadFromString(text);
  });
  const ZtMatrix colour = ReadChartPart([&](ZtMatrix& m) {
    IT8Format2MatrixReader(m, kCIESpaces, nullptr).ReadFromString(text);
  });
  if (device.GetType() != ZtSpace::RGB && colour.Width() == 0) ZT_THROW(ZtErr::FormatErr);
  mChartInfo = info;
  TakeChart(device, colour);
}

ZtMatrix MCGuideMeasPanel::ExtraColumns(long colourType) const {
  const auto type = static_cast<unsigned long>(colourType);
  if (type == 0 || type == mMeasuredValues.GetType()) return ZtMatrix();
  ZtCIETrafo trafo(mMeasuredValues.GetType(), type);
  trafo.SetRefXYZ(mMeasuredWhite, true);
  return trafo.ConvertMatrix(type, mMeasuredValues);
}

void MCGuideMeasPanel::MeasureChartSave(const ZtMessage& message) {
  const ZtString path = FileFromMessageOrDialog(message, ZtSaveFileDialog, kSaveRequest);
  if (path.isEmpty()) return;
  const ZtMatrix extra = ExtraColumns(message.GetData());
  ZtDataBase header;
  if (!mDeviceName.isEmpty()) header.SetString("INSTRUMENTATION", OneLine(mDeviceName));
  header.SetString("MONITORWHITE", ZtColor2ZtString(mMeasuredWhite, nullptr, true));
  const bool chartColumns = mChartDeviceValues.Width() == mMeasuredValues.Width();
  // Measurements saved earlier are the user's: replaced only after a yes.
  const ZtFileSpec file(path);
  if (!MayReplaceFile(file)) {
    SendToGUI(ZtInfoBox, 0, ZtApplication::TranslatedSentence(kMeasurementsKept, path));
    return;
  }
  IT8FormatMatrixWriter writer(chartColumns ? mChartDeviceValues : mDisplayValues, mMeasuredValues, extra, &header,
                               kPrecision);
  writer.Write2File(file);
  // What was written and where, on the information line (and so to screen
  // readers).
  SendToGUI(ZtInfoBox, 0, ZtApplication::TranslatedSentence(kMeasurementsSaved, path));
}

void MCGuideMeasPanel::MeasureChartSaveToString(const ZtMessage& message) {
  const ZtMatrix extra = ExtraColumns(message.GetData());
  const bool chartGuide = IsChartGuide(mGuide.GetGuideType());
  ZtDataBase header;
  if (chartGuide) {
    header.SetString("IS12642", ZtString());
    header.SetString("ORIGINATOR", OneLine(mChartInfo.GetString("ORIGINATOR", ZtString("Halvik GmbH"), false)));
    const ZtString descriptor = mChartInfo.GetString("DESCRIPTOR", ZtString(), false);
    if (!descriptor.isEmpty()) header.SetString("DESCRIPTOR", OneLine(descriptor));
    header.SetString("CREATED",
                     OneLine(mChartInfo.GetString("CREATED", ZtSystem::GetDate().GetISOString(), false)));
  }
  if (!mDeviceName.isEmpty()) header.SetString("INSTRUMENTATION", OneLine(mDeviceName));
  if (chartGuide) {
    header.SetInt("NUMBER_OF_FIELDS", kFieldCountOfGuideTypes);
    header.SetInt("NUMBER_OF_SETS", mChartInfo.GetString("NUMBER_OF_SETS", ZtString(), false).atol());
    CopySampleIds(mChartInfo, header);
  } else {
    header.SetString("MONITORWHITE", ZtColor2ZtString(mMeasuredWhite, nullptr, true));
  }
  ZtString text;
  if (mChartDeviceValues.Width() == mMeasuredValues.Width()) {
    if (chartGuide) {
      text = IT8FormatMatrixWriter(mMeasuredValues, extra, ZtMatrix(), &header, kPrecision).Write2String();
    } else {
      text = IT8FormatMatrixWriter(mChartDeviceValues, mMeasuredValues, extra, &header, kPrecision).Write2String();
    }
  } else {
    text = IT8FormatMatrixWriter(mDisplayValues, mMeasuredValues, extra, &header, kPrecision).Write2String();
  }
  SendToGUI(MCMeasureChartSave, 0, text);
}
