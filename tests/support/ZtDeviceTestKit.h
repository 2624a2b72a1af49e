#ifndef TESTS_SUPPORT_ZTDEVICETESTKIT_H
#define TESTS_SUPPORT_ZTDEVICETESTKIT_H

// Helpers of the display-test tests: a writer that logs the report calls it
// receives in readable form, a display that lcms2 plays (a gamma display of
// sRGB primaries with the white of a colour temperature, adapted from D50 by
// Bradford, at a luminance, with a black), its profile transform, and the
// collect-measure-hand-back cycle of a window.

#include <lcms2.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtEval/ZtDeviceTestMgr.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtDocWriters/ZtNullWriter.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtTestKit.h"
#include "support/ZtTestPaths.h"

namespace zttest {

// Logs the report calls, composed ones (cells, sections) as one entry each:
// "cell:text", "cell:text|text colour|cell colour", "text:…", "option:name=value",
// "table:n", "endtable", "page:n", "section:…", "graphic", "move:x,y",
// "line:x,y", "drawtext:t,x,y", "endgraphic", "save", "restore".
class ReportLog : public ZtNullWriter {
 public:
  std::vector<std::string> calls;
  // Every number handed to a drawing call.
  std::vector<double> numbers;

  void Text(const ZtString& text) override { calls.push_back("text:" + Bytes(text)); }
  void SetOption(const ZtString& name, const ZtString& value) override {
    ZtNullWriter::SetOption(name, value);
    calls.push_back("option:" + Bytes(name) + "=" + Bytes(value));
  }
  void SaveState() override {
    ZtNullWriter::SaveState();
    calls.push_back("save");
  }
  void RestoreState() override {
    ZtNullWriter::RestoreState();
    calls.push_back("restore");
  }
  void BeginTable(int columns) override { calls.push_back("table:" + std::to_string(columns)); }
  void EndTable() override { calls.push_back("endtable"); }
  void NewPage(int needed) override { calls.push_back("page:" + std::to_string(needed)); }
  void TableCell(const ZtString& text) override { calls.push_back("cell:" + Bytes(text)); }
  void ColoredTableCell(const ZtString& text, const ZtVector& textColor, const ZtVector& cellColor) override {
    calls.push_back("cell:" + Bytes(text) + "|" + Color(textColor) + "|" + Color(cellColor));
  }
  void Section(const ZtString& text, bool) override { calls.push_back("section:" + Bytes(text)); }
  void BeginGraphic(double w, double h, double x, double y) override {
    numbers.insert(numbers.end(), {w, h, x, y});
    calls.push_back("graphic");
  }
  void EndGraphic(int) override { calls.push_back("endgraphic"); }
  void Move(double x, double y) override { Point("move:", x, y); }
  void Line(double x, double y) override { Point("line:", x, y); }
  void DrawRect(double x, double y, double w, double h) override {
    numbers.insert(numbers.end(), {x, y, w, h});
    calls.push_back("rect");
  }
  void FillRect(double x, double y, double w, double h) override {
    numbers.insert(numbers.end(), {x, y, w, h});
    calls.push_back("fillrect");
  }
  void DrawText(const ZtString& text, double x, double y) override {
    numbers.insert(numbers.end(), {x, y});
    calls.push_back("drawtext:" + Bytes(text) + "," + Num(x) + "," + Num(y));
  }

  // All calls as one text, one per line.
  std::string All() const {
    std::string all;
    for (const std::string& c : calls) all += c + "\n";
    return all;
  }
  bool Has(const std::string& call) const {
    for (const std::string& c : calls)
      if (c == call) return true;
    return false;
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  // The calls that begin with prefix, in order.
  std::vector<std::string> Starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
  // The index of the first call equal to call, or -1.
  int IndexOf(const std::string& call) const {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i] == call) return static_cast<int>(i);
    return -1;
  }

  // Whether a call prints "nan" or "inf" as a number (not inside a word).
  bool PrintsInvalidNumber() const {
    for (const std::string& c : calls) {
      for (const char* bad : {"nan", "inf"}) {
        for (size_t at = c.find(bad); at != std::string::npos; at = c.find(bad, at + 1)) {
          if (at == 0 || !std::isalpha(static_cast<unsigned char>(c[at - 1]))) return true;
        }
      }
    }
    return false;
  }

  static std::string Color(const ZtVector& c) {
    if (c.GetDim() != 3) return "-";
    return Num(c[0]) + " " + Num(c[1]) + " " + Num(c[2]);
  }
  static std::string Num(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
  }

 private:
  void Point(const char* kind, double x, double y) {
    numbers.insert(numbers.end(), {x, y});
    calls.push_back(kind + Num(x) + "," + Num(y));
  }
};

// A transform given by a function.
class FunctionTrafo : public ZtTrafo {
 public:
  explicit FunctionTrafo(std::function<ZtVector(const ZtVector&)> f) : mF(std::move(f)) {}
  ZtVector Transform(const ZtVector& v) override { return mF(v); }

 private:
  std::function<ZtVector(const ZtVector&)> mF;
};

// The white of a colour temperature on the daylight locus (lcms2), Y = 1.
inline cmsCIEXYZ DaylightWhite(double kelvin) {
  cmsCIExyY xyY;
  cmsWhitePointFromTemp(&xyY, kelvin);
  xyY.Y = 1;
  cmsCIEXYZ xyz;
  cmsxyY2XYZ(&xyz, &xyY);
  return xyz;
}

// lcms2's colour temperature of an XYZ colour.
inline double LcmsKelvin(const ZtVector& xyz) {
  const cmsCIEXYZ c{xyz[0], xyz[1], xyz[2]};
  cmsCIExyY xyY;
  cmsXYZ2xyY(&xyY, &c);
  double kelvin = 0;
  cmsTempFromWhitePoint(&kelvin, &xyY);
  return kelvin;
}

// A display of sRGB primaries and one gamma: the relative colours of its
// D50 gamma profile (lcms2) moved by Bradford to the white of a colour
// temperature, scaled to the luminance, plus a black of the white's
// chromaticity. Profile() is the display's profile transform (D50 XYZ,
// white Y = 100).
class ModelDisplay {
 public:
  ModelDisplay(double kelvin, double luminance, double black = 0, double gamma = 2.2)
      : mProfile(LcmsGammaProfile(gamma)),
        mToXYZ(mProfile),
        mWhite(DaylightWhite(kelvin)),
        mLuminance(luminance),
        mBlack(black) {}
  ~ModelDisplay() { cmsCloseProfile(mProfile); }
  ModelDisplay(const ModelDisplay&) = delete;
  ModelDisplay& operator=(const ModelDisplay&) = delete;

  ZtVector Measure(const ZtVector& rgb) const {
    const cmsCIEXYZ relative = mToXYZ.Relative(rgb);
    cmsCIEXYZ adapted;
    cmsAdaptToIlluminant(&adapted, cmsD50_XYZ(), &mWhite, &relative);
    return XYZ(mLuminance * adapted.X + mBlack * mWhite.X, mLuminance * adapted.Y + mBlack * mWhite.Y,
               mLuminance * adapted.Z + mBlack * mWhite.Z);
  }
  ZtVector White() const { return Measure(RGB(255, 255, 255)); }

  // The profile transform, owned by the caller (Delete).
  ZtTrafo* NewProfile() const {
    return new FunctionTrafo([this](const ZtVector& rgb) {
      const cmsCIEXYZ r = mToXYZ.Relative(rgb);
      return XYZ(100 * r.X, 100 * r.Y, 100 * r.Z);
    });
  }

 private:
  cmsHPROFILE mProfile;
  LcmsRGBToXYZ mToXYZ;
  cmsCIEXYZ mWhite;
  double mLuminance;
  double mBlack;
};

// The source tree's data folder, where the shipped charts and references live.
inline std::string ShippedResources() {
  return (std::filesystem::path(FixtureDir()) / "../../../data").lexically_normal().string();
}

// The window's cycle: collection pass, every reference colour measured by
// the function, the measurements handed back.
inline void MeasureWith(ZtDeviceTestMgr& mgr, const std::function<ZtVector(const ZtVector&)>& measure) {
  mgr.CalcRefColors();
  const ZtMatrix ref = mgr.GetRefColors();
  ZtMatrix xyz(3, ref.Width(), ZtSpace::XYZ);
  for (int i = 0; i < ref.Width(); ++i) xyz.SetColVector(i, measure(ref.GetColVector(i)));
  mgr.SetMeasColors(xyz);
}

// The global "TAVECVersion" for one scope (a manager reads it when made).
class ScopedTAVEC {
 public:
  explicit ScopedTAVEC(int version) : mOld(ZtGlobalData::GetInt("TAVECVersion", 3)) {
    ZtGlobalData::SetInt("TAVECVersion", version);
  }
  ~ScopedTAVEC() { ZtGlobalData::SetInt("TAVECVersion", mOld); }
  ScopedTAVEC(const ScopedTAVEC&) = delete;
  ScopedTAVEC& operator=(const ScopedTAVEC&) = delete;

 private:
  int mOld;
};

// Loads a video-card table into a display: the identity, but the first
// lostRed entries of the red channel repeat entry 0 (each costs one tone
// step), or with flat every entry of every channel 0.
inline void LoadVideoCardTable(int display, int lostRed, bool flat = false) {
  std::unique_ptr<ZtGamma, void (*)(ZtGamma*)> gamma(ZtGamma::New(), [](ZtGamma* g) { g->Delete(); });
  gamma->SetMonitorIndex(display);
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) {
      unsigned short v = static_cast<unsigned short>(i * 257);
      if (flat || (c == 0 && i <= lostRed)) v = 0;
      gamma->SetValue(c, i, v);
    }
  }
  gamma->Set();
}

// A display's video-card table as read back, channel after channel.
inline std::vector<unsigned short> VideoCardTable(int display = 0) {
  std::unique_ptr<ZtGamma, void (*)(ZtGamma*)> gamma(ZtGamma::New(), [](ZtGamma* g) { g->Delete(); });
  gamma->SetMonitorIndex(display);
  gamma->Get();
  std::vector<unsigned short> entries;
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < gamma->ValueCount(); ++i) entries.push_back(gamma->GetValue(c, i));
  }
  return entries;
}

// A calibration in display 0's video card: curves of gamma 1.8, 2.0 and 2.2
// up to 250, 245 and 255.
inline void LoadCalibrationCurves() {
  std::unique_ptr<ZtGamma, void (*)(ZtGamma*)> gamma(ZtGamma::New(), [](ZtGamma* g) { g->Delete(); });
  gamma->Get();
  gamma->Fill(ZtVector(3, 0, 0.0, 0.0, 0.0), ZtVector(3, 0, 250.0, 245.0, 255.0),
              ZtVector(3, 0, 1.8, 2.0, 2.2));
  gamma->Set();
}

}  // namespace zttest

#endif
