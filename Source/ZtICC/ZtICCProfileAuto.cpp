/*
 * Builds complete profiles from a single source: a named-colour profile from a chart or a pair of
 * matrices, or a one-table profile from colour transforms. Both Fill overloads build a 16-bit
 * 'A2B0' table on its own, let SetClassFor write the header's spaces and class from the
 * transform's end types, and add the table last. SetColors likewise completes its tag before it
 * writes the header. An exception while a table or colour list is being filled therefore leaves
 * the header and the tags as they were.
 */
#include "ZtICC/ZtICCProfileAuto.h"

#include "ZtCharts/ZtColorChart.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtGamut/ZtLink.h"
#include "ZtICC/ZtICCLutFill.h"
#include "ZtICC/ZtICCSequenceTag.h"
#include "ZtICC/ZtICCVersionTable.h"
#include "ZtICC/ZtNamedColor2TypeTag.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafoList.h"

namespace {

// Table sizes below this are taken as the smallest a table can have.
constexpr int kSmallestUsable = 3;
constexpr int kSmallest = 2;

// Raises 0, 1 or a negative count to 2, so a caller can pass 0 for no preference; 17 stays 17.
int AtLeastTwo(int count) {
  return count < kSmallestUsable ? kSmallest : count;
}

// The order of the list is the priority: null entries and transforms reporting type 0 are passed
// over, and 0 means that none knows its source.
unsigned long FirstSrcType(std::initializer_list<ZtTrafo*> trafos) {
  for (ZtTrafo* trafo : trafos) {
    if (trafo && trafo->GetSrcType() != 0) return trafo->GetSrcType();
  }
  return 0;
}

// Each transform is asked for its output type given its own source type.
unsigned long FirstDstType(std::initializer_list<ZtTrafo*> trafos) {
  for (ZtTrafo* trafo : trafos) {
    if (trafo && trafo->GetDstType(trafo->GetSrcType()) != 0) return trafo->GetDstType(trafo->GetSrcType());
  }
  return 0;
}

}  // namespace

ZtICCProfileAuto::ZtICCProfileAuto() = default;

ZtICCProfileAuto::~ZtICCProfileAuto() = default;

void ZtICCProfileAuto::SetColors(const ZtColorChart& chart) {
  const unsigned long deviceType = chart.GetMatrix(ZtSpace::DevSpace).GetType();
  const ZtMatrix measured = chart.GetMatrix(ZtSpace::CIESpace);
  if (measured.Width() == 0) {
    ZT_THROW_MSG(ZtErr::Message,
                 "The chart holds no measured colours (XYZ or L*a*b*): a named-colour profile gives every colour "
                 "its measured value, so it cannot be made from device values alone.");
  }
  const unsigned long measuredType = measured.GetType();
  // The header needs a real colour space, so a chart whose device type is not one is stored as
  // CMYK.
  const unsigned long colourSpace = ZtColorType::IsColorSpace(deviceType) ? deviceType : ZtSpace::CMYK;
  // Only XYZ and Lab can be the connection space; measured values of another type are declared as
  // Lab.
  const unsigned long pcs =
      measuredType == ZtSpace::XYZ || measuredType == ZtSpace::Lab ? measuredType : ZtSpace::Lab;
  ZtSmartPtr<ZtNamedColor2TypeTag> tag;
  tag.Set(new ZtNamedColor2TypeTag(ZtICCSig("ncl2")), true);
  tag->SetTypes(colourSpace, pcs);
  tag->SetColors(chart);
  Header()->deviceClass = ZtICCSig("nmcl");
  Header()->colorSpace = static_cast<uint32_t>(colourSpace);
  Header()->pcs = static_cast<uint32_t>(pcs);
  AddTag(tag);
  // The colours are held relative to the connection space's white.
  AddColorantTag(ZtICCSig("wtpt"), D50XYZ());
}

// An empty matrix is not put into the chart, so the checks and fallbacks of the chart overload
// decide what happens without it.
void ZtICCProfileAuto::SetColors(const ZtMatrix& device, const ZtMatrix& measured) {
  ZtSmartPtr<ZtColorChart> chart;
  chart.Set(new ZtColorChart(), true);
  if (device.Width() > 0) chart->SetMatrix(device, false);
  if (measured.Width() > 0) chart->SetMatrix(measured, false);
  SetColors(*chart);
}

void ZtICCProfileAuto::SetClassFor(unsigned long srcType, unsigned long dstType) {
  Header()->colorSpace = static_cast<uint32_t>(srcType);
  Header()->pcs = static_cast<uint32_t>(dstType);
  // Lab to XYZ, for example, gives an abstract profile, while RGB to CMYK or RGB to Lab gives a
  // device link. A 'wtpt' or 'pseq' tag already present is kept.
  if (ZtColorType::IsCIESpace(srcType) && ZtColorType::IsCIESpace(dstType)) {
    Header()->deviceClass = ZtICCSig("abst");
    // An abstract profile works between connection spaces of white D50.
    if (!GetTag(ZtICCSig("wtpt"), false)) AddColorantTag(ZtICCSig("wtpt"), D50XYZ());
    return;
  }
  Header()->deviceClass = ZtICCSig("link");
  if (!GetTag(ZtICCSig("pseq"), false)) AddSequenceDescTag();
}

// Any of the three stages may be null as long as the others supply both end types.
void ZtICCProfileAuto::Fill(ZtTrafo* trafo, ZtTrafo* inputCurves, ZtTrafo* outputCurves, int gridPoints,
                            int inputEntries, int outputEntries, ZtProgress* progress) {
  const unsigned long srcType = FirstSrcType({trafo, inputCurves, outputCurves});
  // The output curves come before the input curves here, being nearer to the table's output side.
  const unsigned long dstType = FirstDstType({trafo, outputCurves, inputCurves});
  if (srcType == 0 || dstType == 0) ZT_THROW_MSG(ZtErr::ArgErr, "no colour types for the table");
  // Missing stages pass their colours on unchanged.
  ZtDefaultColorTrafo grid(srcType, dstType), inputs(srcType, srcType), outputs(dstType, dstType);
  if (!trafo) trafo = &grid;
  if (!inputCurves) inputCurves = &inputs;
  if (!outputCurves) outputCurves = &outputs;
  // A transform that reports no dimension of its own gets the channel count of its colour type.
  const int srcDim = trafo->GetSrcDim() > 0 ? trafo->GetSrcDim() : ZtColorType::GetDim(srcType);
  const int dstDim = trafo->GetDstDim(srcDim) > 0 ? trafo->GetDstDim(srcDim) : ZtColorType::GetDim(dstType);
  ZtSmartPtr<ZtICCLutTag> tag =
      ZtNewLut16Tag(ZtICCSig("A2B0"), srcDim, dstDim, AtLeastTwo(inputEntries), AtLeastTwo(outputEntries),
                    AtLeastTwo(gridPoints), srcType, dstType);
  ZtFillLutGrid(*tag, {trafo}, progress);
  ZtTrafoList in, out;
  in.AddBack(inputCurves, false);
  out.AddBack(outputCurves, false);
  ZtFillLutInput(*tag, in, srcType, dstType);
  ZtFillLutOutput(*tag, out, srcType, dstType);
  SetClassFor(srcType, dstType);
  AddTag(tag);
}

// Takes one transform and has it split into input curves, grid and output curves, which fill the
// matching parts of the table. Unlike the other overload it does not raise small entry counts to
// 2, so the caller must pass usable ones.
void ZtICCProfileAuto::Fill(ZtTrafo& trafo, int gridPoints, int inputEntries, int outputEntries,
                            ZtProgress* progress) {
  const unsigned long srcType = trafo.GetSrcType();
  const unsigned long dstType = trafo.GetDstType(srcType);
  ZtTrafoList inputs, grid, outputs;
  ZtLink::SeparateLinearization(trafo, inputs, grid, outputs, gridPoints);
  const int srcDim = trafo.GetSrcDim();
  ZtSmartPtr<ZtICCLutTag> tag = ZtNewLut16Tag(ZtICCSig("A2B0"), srcDim, trafo.GetDstDim(srcDim), inputEntries,
                                              outputEntries, gridPoints, srcType, dstType);
  ZtFillLutInput(*tag, inputs, srcType, dstType);
  ZtFillLutGrid(*tag, grid, progress);
  ZtFillLutOutput(*tag, outputs, srcType, dstType);
  SetClassFor(srcType, dstType);
  AddTag(tag);
}

// The link's two devices, known by no profile.
void ZtICCProfileAuto::AddSequenceDescTag() {
  ZtSmartPtr<ZtICCSequenceDescTag> tag;
  tag.Set(new ZtICCSequenceDescTag(ZtICCSig("pseq")), true);
  // The header's version decides the form of the descriptions, so it has to be set before a link
  // is filled.
  tag->SetVersion4(ZtICCVersionTable::DescriptionType(Header()->version) == ZtICCSig("mluc"));
  tag->AddDevicesOf(GetDCS(), GetPCS());
  AddTag(tag);
}
