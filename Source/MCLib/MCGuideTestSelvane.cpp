// The proof validation page: the reference files, the reference patches among
// the test colours and the report.

#include <algorithm>
#include <cmath>
#include <memory>

#include "MCLib/MCGuide.h"
#include "MCLib/MCGuideTestBase.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtCharts/IT8FormatReader.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorText.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtObjectDeleter.h"
#include "ZtData/ZtDataBase.h"
#include "ZtEval/ZtEvaluateMeasurements.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtIterateDir.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtDocWriters/ZtDocWriter.h"

namespace {

// Passed to GetPCS2DCSTrafo when the reference colours are turned into display colours.
constexpr int kRelativeIntent = 1;
constexpr int kWedgePatches = 46;
constexpr int kWedgeRow = 23;

using TrafoPtr = std::unique_ptr<ZtTrafo, ZtObjectDeleter>;

ZtString Number(const char* format, double value) {
  return MCGuideTest::NumberText(format, value);
}

ZtString Components(const ZtVector& v, int count) {
  ZtString text;
  for (int c = 0; c < count; ++c) text += Number("%6.2f ", v[c]);
  return text;
}

// The colour of a Lab value for a table cell: RGB, clipped to 0..255.
ZtVector CellColor(const ZtVector& lab) {
  ZtVector rgb = ZtColorConversion(ZtSpace::RGB, lab);
  ClipZtColor(rgb, 0.0);
  return rgb;
}

// An empty vector stands for "no colour given" in whichever of the two colour arguments of
// ColoredTableCell is not wanted.
ZtVector NoColor() {
  return ZtVector();
}

// The reference folder below the resources folder.
ZtFileSpec ReferenceFolder() {
  ZtFileSpec resources;
  resources.SetPath(kZtFolderResources);
  ZtFileSpec folder;
  folder.SetFullName(resources.GetPath() + MCGuideTestSelvane::kReferenceFolder + "/");
  return folder;
}

}  // namespace

MCGuideTestSelvane::MCGuideTestSelvane(MCGuide& guide, long id) : MCGuideTest(guide, id) {
  // The call is qualified because virtual dispatch does not reach a further derived class during
  // construction.
  MCGuideTestSelvane::InitColors();
}

MCGuideTestSelvane::~MCGuideTestSelvane() = default;

// Patch names exist only for the wedge of 46 patches, laid out as two rows of 23: index 0 is A1,
// index 22 is A23, index 23 is B1 and index 45 is B23. With another count the name is empty.
ZtString MCGuideTestSelvane::PatchName(int index, int count) {
  if (count != kWedgePatches) return ZtString();
  ZtString name;
  name.printf("%c%d", index < kWedgeRow ? 'A' : 'B', index % kWedgeRow + 1);
  return name;
}

void MCGuideTestSelvane::DoMessage(const ZtMessage& message) {
  if (message.GetCmd() == ZtNamedDeviceCommand && message.GetData() == kReferenceFileData) {
    // The number is the index that Activate sent along with the file name, so it fits
    // mReferenceFiles as long as that list is not read again. It is stored before the base handles
    // the message, so the base already works with the new choice.
    mChosenReference = static_cast<int>(message.GetData2());
  }
  MCGuideTest::DoMessage(message);
}

void MCGuideTestSelvane::Activate() {
  MCGuideTest::Activate();
  try {
    ZtIterateDirGetFiles walker;
    walker.Start(ReferenceFolder(), 1);
    mReferenceFiles = walker.GetFileList();
    for (int i = 0; i < mReferenceFiles.GetCount(); ++i) {
      // Each file is announced by name together with its index in the list; DoMessage gets that
      // index back as the choice.
      CallUI(
          ZtMessage(ZtNamedDeviceCommand, GetRefID(), kReferenceFileData, mReferenceFiles[i].GetName(), i));
    }
  } catch (const ZtError&) {
    // No reference folder: the page validates its own test colours only.
  }
}

void MCGuideTestSelvane::DoStatus() {
  MCGuideTest::DoStatus();
}

// Loads the chosen file into the reference members. A negative index means that nothing is chosen
// and leaves them as they are; an index past the list throws, which InitColors catches.
void MCGuideTestSelvane::ReadChosenReference() {
  if (mChosenReference < 0) return;
  if (mChosenReference >= mReferenceFiles.GetCount()) ZT_THROW(ZtErr::IndexError);
  const ZtFileSpec file = mReferenceFiles[mChosenReference];
  ZtString text;
  {
    ZtFile in(file, kZtReadAccess);
    text = in.ReadString();
  }
  ZtMatrix lab, cmyk;
  ZtDataBase header;
  // The same text is parsed twice, once for the Lab columns and once for the CMYK columns; the
  // header entries are taken on the second pass.
  IT8Format2MatrixReader(lab, ZtSpace::Lab, nullptr).ReadFromString(text);
  IT8Format2MatrixReader(cmyk, ZtSpace::CMYK, &header).ReadFromString(text);
  // Column i of both matrices must describe the same patch. The members are assigned after this
  // check, so a file that fails to parse or to match leaves the previous reference whole.
  if (lab.Width() != cmyk.Width()) ZT_THROW(ZtErr::DimMismatch);
  mReferenceLab = lab;
  mReferenceCMYK = cmyk;
  mReferenceDescription = header.GetString("DESCRIPTOR", ZtString()) + " (" + file.GetName() + ")\n" +
                          header.GetString("PRINT_CONDITIONS", ZtString());
}

void MCGuideTestSelvane::InitColors() {
  MCGuideTest::InitColors();
  // Taken before any reference patch is added, this count is the border between the page's own
  // colours and the reference. WriteReport and WriteGrayBalance rely on it.
  mTestColorCount = mTestColors.Width();
  try {
    ZtICCProfile profile;
    profile.ReadFile(GetProfileToTest(), ZtICCProfileBasic::kReadAll);
    // The transform is owned here and released with the block; a profile without one gives null,
    // which ends the attempt in the catch below.
    const TrafoPtr toDisplay(profile.GetPCS2DCSTrafo(kRelativeIntent));
    if (!toDisplay) ZT_THROW(ZtErr::InvalidTrafo);
    ReadChosenReference();
    // Every test colour has a name slot: a reference too long for them is
    // left out whole rather than cut.
    if (mTestColorCount + mReferenceLab.Width() > kMaxColors) ZT_THROW(ZtErr::IndexError);
    for (int i = 0; i < mReferenceLab.Width(); ++i) {
      ZtVector rgb = ZtColorConversion(
          ZtSpace::RGB, toDisplay->Transform(ZtCIEConversion(ZtSpace::XYZ, mReferenceLab.GetColVector(i))));
      // Display values can fall outside the range for colours the display cannot show, so each
      // channel is held within 0 to 255 before it becomes a test colour.
      for (int c = 0; c < 3; ++c) rgb[c] = std::clamp(rgb[c], 0.0, 255.0);
      AddColor(rgb, "", "");
    }
  } catch (const ZtError&) {
    // No readable profile or reference: the page's own test colours alone.
  }
  // One column for each test colour, the reference patches included, so this has to follow the
  // last AddColor.
  mMeasuredColors = ZtMatrix(3, mTestColors.Width(), ZtSpace::XYZ);
}

// Writes one row each for gamma, white, luminance and black. The table has five columns:
// WriteGammaCells and WriteLuminanceCells must fill exactly the three between the row name and the
// last cell, or the following cells shift.
void MCGuideTestSelvane::WriteCalibrationTable(ZtDocWriter& w, const Values& v) {
  const ZtVector& K = v.black;
  const ZtVector& W = v.white;
  w.Section("Calibration:", true);
  w.Text("\n");
  w.SetOption("TableBorder", "1");
  w.SetOption("CellWidths", "150 80 80 80 80");
  w.BeginTable(5);
  for (const char* heading : {"", "Target", "Current", "Deviation", "dE76"}) w.TableCell(heading);
  w.TableCell("Gamma");
  WriteGammaCells(w, v);
  w.TableCell("");

  const double kelvin = v.targetKelvin;
  const ZtVector targetWhite = ZtColorConversion(ZtSpace::XYZ, v.targetWhite);
  ZtVector scaledW = W;
  // The measured white is brought to the target's luminance, so the difference shows the colour
  // error and not the brightness. With a target Y of 100 and a measured Y of 125 the factor is
  // 0.8. A white with Y of 0 stays unscaled.
  if (W[1] != 0) scaledW *= targetWhite[1] / W[1];
  w.TableCell("White Point");
  w.TableCell(Number("%.0f", kelvin));
  w.TableCell(Number("%.0f", v.whiteKelvin));
  w.TableCell(Number("%+.0f %%", (v.whiteKelvin - kelvin) / kelvin * 100));
  w.TableCell(Number("%3.1f", ZtColorDifference(kZtDeltaE76).Delta(targetWhite, scaledW)));

  w.TableCell("cd/m\xc2\xb2");
  WriteLuminanceCells(w, v);
  w.TableCell("");

  w.TableCell("Black Point");
  w.TableCell("");
  w.TableCell(Number("%.0f", K[1]));
  w.TableCell("");
  w.TableCell("");
  w.EndTable();
  w.Text("\n\n");
}

void MCGuideTestSelvane::WriteMediaTable(ZtDocWriter& w, const ZtMatrix& measuredLab) {
  w.Section("Media Report:", true);
  w.Text(mReferenceDescription);
  w.Text("\n\n");
  w.SetOption("TableBorder", "1");
  w.SetOption("CellWidths", "150 80 80 80");
  w.BeginTable(4);
  w.TableCell("");
  w.TableCell("Tolerance");
  w.TableCell("Result");
  w.TableCell("");
  w.Text("\n");
  ZtEvaluateMeasurements evaluation;
  evaluation.SetData(mReferenceCMYK, measuredLab, mReferenceLab);
  // Without measured patches, or when the evaluation returns 0, the table keeps its heading row
  // alone.
  if (measuredLab.Width() > 0 && evaluation.Evaluate() != 0) {
    for (int row = 0; row <= 5; ++row) {
      const double limit = evaluation.GetLimit(row);
      // A negative limit marks a row that has no tolerance to report.
      if (limit < 0) continue;
      w.TableCell(ZtEvaluateMeasurements::GetName(row));
      w.TableCell(Number("%4.1f", limit));
      w.TableCell(Number("%4.1f", evaluation.GetResult(row)));
      const double quality = evaluation.GetQuality(row);
      // Quality is rated against 1: 0.8 gives "OK", exactly 1.0 still does, 1.2 gives "Not OK". A
      // negative value leaves the cell empty.
      if (quality > 1.0) {
        w.ColoredTableCell("Not OK", ZtVector(3, ZtSpace::RGB, 192, 0, 0), NoColor());
      } else if (quality >= 0.0) {
        w.ColoredTableCell("OK", ZtVector(3, ZtSpace::RGB, 0, 192, 0), NoColor());
      } else {
        w.TableCell("");
      }
    }
  }
  w.EndTable();
  w.Text("\n");
}

void MCGuideTestSelvane::WriteGrayBalance(ZtDocWriter& w, const Values& v) {
  const ZtVector& W = v.white;
  ZtVector whiteRef = ZtColorConversion(ZtSpace::XYZ, v.targetWhite);
  // Here the target white is scaled to the measured luminance, the reverse of the calibration
  // table, because the grays are converted as measured. Chroma then tells how far a gray is from
  // the target white's hue-free axis.
  if (whiteRef[1] != 0) whiteRef *= W[1] / whiteRef[1];
  ZtCIETrafo cie(ZtSpace::XYZ, ZtSpace::LCh);
  cie.SetRefXYZ(whiteRef, false);

  w.SaveState();
  w.Section("Gray Balance:", true);
  w.Text("\n\n");
  w.SetOption("CellAlign", "Left Center");
  w.SetOption("CellWidths", "150 80 80 80");
  w.BeginTable(4);
  for (const char* heading : {"Color", "Kelvin", "Delta C*", "Gamma"}) w.TableCell(heading);
  // The second bound keeps the reference patches, which follow the page's own colours, out of the
  // gray rows.
  for (int i = mBlackIndex; i <= mWhiteIndex && i < mTestColorCount; ++i) {
    const ZtVector xyz = mMeasuredColors.GetColVector(i);
    WriteGrayNameCell(w, i);
    w.TableCell(Number("%5.0f", ZtColorConversion(ZtSpace::Kelvin, xyz)[0]));
    w.TableCell(Number("%5.2f", cie.Convert(ZtSpace::LCh, xyz)[1]));
    double gamma = 0;
    // GrayGamma fills gamma and tells whether there is a value; otherwise the cell is empty, but
    // it is still written to keep the row at four cells.
    w.TableCell(GrayGamma(i, v, gamma) ? Number("%5.2f", gamma) : ZtString());
  }
  w.EndTable();
  w.Text("\n" + AverageGammaText(v) + "\n");
  w.Text("\n");
  w.RestoreState();
  w.NewPage(-1);
}

// Lists reference and measurement side by side. Column i of measuredLab, mReferenceLab and
// mReferenceCMYK must be the same patch, which holds because InitColors adds the patches in
// reference order.
void MCGuideTestSelvane::WriteMeasurementTable(ZtDocWriter& w, const ZtMatrix& measuredLab) {
  w.SaveState();
  w.Section("Measurement Data", true);
  w.Text("\n");
  w.SetOption("CellWidths", "40 120 120 120 60");
  w.BeginTable(5);
  for (const char* heading : {"Name", "CMYK", "Reference (Lab)", "Measurement (Lab)", "deltaE"}) {
    w.TableCell(heading);
  }
  const ZtColorDifference delta76(kZtDeltaE76);
  const int count = measuredLab.Width();
  for (int i = 0; i < count; ++i) {
    const ZtVector reference = mReferenceLab.GetColVector(i);
    const ZtVector measured = measuredLab.GetColVector(i);
    const ZtVector referenceColor = CellColor(reference);
    const double delta = delta76.Delta(reference, measured);
    // The deltaE cell darkens by 10 levels per unit: a difference of 3 gives gray 225, and from
    // 25.5 on it is black.
    const double level = std::clamp(255.0 - 10.0 * delta, 0.0, 255.0);
    w.ColoredTableCell(PatchName(i, count), NoColor(), referenceColor);
    w.ColoredTableCell(Components(mReferenceCMYK.GetColVector(i), 4), NoColor(), referenceColor);
    w.ColoredTableCell(Components(reference, 3), NoColor(), referenceColor);
    w.ColoredTableCell(Components(measured, 3), NoColor(), CellColor(measured));
    w.ColoredTableCell(Number("%6.2f", delta), NoColor(), ZtVector(3, ZtSpace::RGB, level, level, level));
  }
  w.EndTable();
  w.Text("\n");
  w.RestoreState();
}

void MCGuideTestSelvane::WriteReport(ZtDocWriter& w) {
  ZtDataBase info;
  Values v;
  v.info = &info;
  // CollectValues comes first, since v.adapted is the source of the measured patches below.
  CollectValues(v);
  // The measured reference patches follow the page's own test colours.
  const int patches = mTestColors.Width() - mTestColorCount;
  ZtMatrix measuredLab(3, patches, ZtSpace::Lab);
  for (int i = 0; i < patches; ++i) {
    measuredLab.SetColVector(i, ZtCIEConversion(ZtSpace::Lab, v.adapted.GetColVector(mTestColorCount + i)));
  }

  BeginReport(w, "Selvane Calibration Report", GetProfileToTest().GetFullName());
  // Closes the table that BeginReport leaves open, before the first section starts.
  w.EndTable();
  w.Text("\n\n");

  WriteCalibrationTable(w, v);
  WriteMediaTable(w, measuredLab);
  WriteGrayBalance(w, v);
  WriteMeasurementTable(w, measuredLab);
  w.End();
}
