#ifndef TESTS_FUZZ_ZTCHARTFORMATSFUZZCHECK_H
#define TESTS_FUZZ_ZTCHARTFORMATSFUZZCHECK_H

// What the chart-file fuzz target and its corpus test ask of any bytes: the
// CSC reader, the PSN reader and the colour chart's text reader either read
// or raise a ZtError. What reads holds whole colours; the PSN reader makes
// nothing larger than its text can hold; a CSC pair that reads is written
// and reads back with the same types and counts; a chart of up to three sets
// is written and reads back with the sets of the first set's count.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ZtCharts/CSCFormatMatrixReader.h"
#include "ZtCharts/CSCFormatMatrixWriter.h"
#include "ZtCharts/PSNFormatMatrixReader.h"
#include "ZtCharts/ZtColorChart.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"

namespace chartfuzz {

struct Outcome {
  int setsRead = 0;   // non-empty sets the readers delivered
  std::string fault;  // empty when nothing went wrong
};

inline bool HoldsWholeColours(const ZtMatrix& m) {
  if (m.Width() == 0) return true;
  return m.GetType() != 0 && m.Height() == ZtColorType::GetDim(m.GetType());
}

inline void CheckCSC(const ZtString& text, Outcome& outcome) {
  ZtMatrix device;
  ZtMatrix measured;
  try {
    CSCFormatMatrixReader(device, measured).ReadFromString(text);
  } catch (const ZtError&) {
    return;
  }
  if (!HoldsWholeColours(device) || !HoldsWholeColours(measured)) {
    outcome.fault = "the CSC reader left a part of a colour";
    return;
  }
  if (device.GetType() && measured.GetType() && device.Width() != measured.Width()) {
    outcome.fault = "the CSC reader gave sets of different counts";
    return;
  }
  outcome.setsRead += (device.Width() > 0) + (measured.Width() > 0);
  if (device.Width() == 0 || measured.Width() == 0) return;
  ZtMatrix backDevice;
  ZtMatrix backMeasured;
  try {
    const ZtString written = CSCFormatMatrixWriter(device, measured).Write2String();
    CSCFormatMatrixReader(backDevice, backMeasured).ReadFromString(written);
  } catch (const ZtError& error) {
    outcome.fault = std::string("a CSC pair that reads does not write and read back: ") + error.what();
    return;
  }
  // RGB is written as ink and comes back as RGB; CMYK may come back as RGB
  // when its black rounds to 0.
  const bool sameDevice = backDevice.GetType() == device.GetType() ||
                          (device.GetType() == ZtSpace::CMYK && backDevice.GetType() == ZtSpace::RGB);
  if (!sameDevice || backMeasured.GetType() != measured.GetType() || backDevice.Width() != device.Width() ||
      backMeasured.Width() != measured.Width()) {
    outcome.fault = "a CSC pair reads back with other types or counts";
  }
}

inline void CheckPSN(const ZtString& text, Outcome& outcome) {
  ZtMatrix device;
  ZtMatrix lab;
  bool failed = false;
  try {
    PSNFormatMatrixReader(device, lab).ReadFromString(text);
  } catch (const ZtError&) {
    failed = true;
  }
  const long room = text.length() + 1;
  if (static_cast<long>(device.Width()) * device.Height() > room || 3L * lab.Width() > room) {
    outcome.fault = "the PSN reader made more than its text can hold";
  } else if (!HoldsWholeColours(device) || !HoldsWholeColours(lab)) {
    outcome.fault = "the PSN reader left a part of a colour";
  } else if (!failed) {
    outcome.setsRead += (device.Width() > 0) + (lab.Width() > 0);
  }
}

inline void CheckChart(const ZtString& text, Outcome& outcome) {
  ZtColorChart* chart = new ZtColorChart();
  ZtColorChart* back = new ZtColorChart();
  try {
    chart->ReadFromString(text);
  } catch (const ZtError&) {
    chart->Delete();
    back->Delete();
    return;
  }
  for (int i = 0; i < chart->GetMatrixCount() && outcome.fault.empty(); ++i) {
    if (!HoldsWholeColours(chart->GetIndexedMatrix(i)))
      outcome.fault = "a chart set holds a part of a colour";
    if (chart->GetIndexedMatrix(i).Width() > 0) ++outcome.setsRead;
  }
  if (outcome.fault.empty() && chart->GetMatrixCount() > 0 && chart->GetMatrixCount() <= 3 &&
      chart->GetIndexedMatrix(0).Width() > 0) {
    try {
      back->ReadFromString(chart->WriteToString());
      // The writer keeps the sets of the first set's count.
      const int width = chart->GetIndexedMatrix(0).Width();
      int written = 0;
      for (int i = 0; i < chart->GetMatrixCount(); ++i)
        written += chart->GetIndexedMatrix(i).Width() == width;
      bool same = back->GetMatrixCount() == written;
      for (int i = 0; same && i < back->GetMatrixCount(); ++i)
        same = back->GetIndexedMatrix(i).Width() == width;
      if (!same) outcome.fault = "a chart reads back with other sets or counts";
    } catch (const ZtError& error) {
      // Values grown too long for a token are refused by the writer.
      if (error.GetErr() != ZtErr::BufferTooSmall) {
        outcome.fault = std::string("a chart that reads does not write and read back: ") + error.what();
      }
    }
  }
  chart->Delete();
  back->Delete();
}

inline Outcome CheckChartBytes(const uint8_t* data, size_t size) {
  Outcome outcome;
  const ZtString text(data, static_cast<long>(size), false);
  CheckCSC(text, outcome);
  if (outcome.fault.empty()) CheckPSN(text, outcome);
  if (outcome.fault.empty()) CheckChart(text, outcome);
  return outcome;
}

}  // namespace chartfuzz

#endif
