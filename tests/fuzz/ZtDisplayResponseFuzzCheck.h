#ifndef TESTS_FUZZ_ZTDISPLAYRESPONSEFUZZCHECK_H
#define TESTS_FUZZ_ZTDISPLAYRESPONSEFUZZCHECK_H

// What must hold for any readings a display's response is fitted to
// (Source/ZtModels/ZtDisplayResponse): the fit takes them, or refuses them
// with one of its own errors ("ZtDimMismatch", "ZtIllegalMeasurementData",
// "ZtSingularMatrixErr"); a fitted response gives finite, rising lights from
// 0 at black, finite colours, and curves through no table that run from 0
// to 1 (or refuses with "ZtIllegalMeasurementData"). The readings are text,
// one reading a line: the drives R G B (0..255) and the colour X Y Z, each
// any number strtod reads, nan and inf among them. Shared by the libFuzzer
// target and the test that runs its seed corpus.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtDisplayResponse.h"

namespace displayresponsefuzz {

struct Outcome {
  std::string fault;  // empty when everything held
  bool read = false;  // whether the fit took the readings
};

constexpr size_t kMostReadings = 256;

// The readings of the text: six numbers a line, lines of fewer ignored.
inline void Readings(const std::string& text, ZtMatrix& rgb, ZtMatrix& xyz) {
  std::vector<std::vector<double>> rows;
  std::istringstream lines(text);
  std::string line;
  while (rows.size() < kMostReadings && std::getline(lines, line)) {
    std::vector<double> row;
    const char* p = line.c_str();
    while (row.size() < 6) {
      char* end = nullptr;
      const double v = std::strtod(p, &end);
      if (end == p) break;
      row.push_back(v);
      p = end;
    }
    if (row.size() == 6) rows.push_back(row);
  }
  const int n = static_cast<int>(rows.size());
  rgb = ZtMatrix(3, n, ZtSpace::RGB);
  xyz = ZtMatrix(3, n, ZtSpace::XYZ);
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) {
      rgb(k, i) = rows[static_cast<size_t>(i)][static_cast<size_t>(k)];
      xyz(k, i) = rows[static_cast<size_t>(i)][static_cast<size_t>(k + 3)];
    }
  }
}

inline bool OwnError(unsigned long code) {
  return code == ZtErr::DimMismatch || code == ZtErr::IllegalMeasurementData ||
         code == ZtErr::SingularMatrixErr;
}

inline std::string CheckFitted(const ZtDisplayResponse& response) {
  static const double kDrives[] = {0, 1e-9, 0.25, 1, 7.5, 8, 64.5, 128, 200, 254.99, 255, 300, -4};
  for (int c = 0; c < 3; ++c) {
    if (response.Light(c, 0) != 0) return "a light above 0 at black";
    double last = 0;
    for (double drive = 1; drive <= 255; drive += 1) {
      const double light = response.Light(c, drive);
      if (!std::isfinite(light) || light < 0) return "a light that is no finite number at or above 0";
      // Rising, but for the last bits where two samples hold one light.
      if (light < last * (1 - 1e-12)) return "a light that falls as the drive rises";
      last = light;
    }
    for (double drive : kDrives) {
      if (!std::isfinite(response.Light(c, drive))) return "a light that is no finite number";
    }
  }
  for (double drive : kDrives) {
    const ZtVector colour = response.XYZ(ZtVector(3, ZtSpace::RGB, drive, 255 - drive, drive / 2));
    for (int k = 0; k < 3; ++k) {
      if (!std::isfinite(colour[k])) return "a colour that is no finite number";
    }
  }
  ZtColorLinearization curves(ZtSpace::RGB);
  try {
    response.Through(nullptr, 17, curves);
  } catch (const ZtError& e) {
    if (e.GetErr() == ZtErr::IllegalMeasurementData) return std::string();
    return std::string("the curves raised ") + e.what();
  }
  for (int c = 0; c < 3; ++c) {
    for (double level : {0.0, 0.5, 1.0}) {
      const double value = curves.GetCurve(c).Linearize(level);
      if (!(value >= 0 && value <= 1)) return "a curve outside 0..1";
    }
  }
  return std::string();
}

inline Outcome Check(const uint8_t* data, size_t size) {
  Outcome outcome;
  ZtMatrix rgb, xyz;
  Readings(std::string(reinterpret_cast<const char*>(data), size), rgb, xyz);
  ZtDisplayResponse response;
  try {
    response.Fit(rgb, xyz);
  } catch (const ZtError& e) {
    if (!OwnError(e.GetErr())) outcome.fault = std::string("the fit raised ") + e.what();
    return outcome;
  }
  outcome.read = true;
  try {
    outcome.fault = CheckFitted(response);
  } catch (const ZtError& e) {
    outcome.fault = std::string("a fitted response raised ") + e.what();
  }
  return outcome;
}

}  // namespace displayresponsefuzz

#endif
