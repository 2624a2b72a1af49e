// Profiles from the colour data of PDF files: the display profile of a
// CalRGB colour space.

#include <cstdint>
#include <memory>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDate.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtMath/ZtEncryption.h"
#include "ZtMath/ZtVector.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFTools.h"

namespace {

// Three numbers of array from first, each times scale; the given defaults
// without an array.
ZtVector Triple(PDFObj array, int first, double scale, unsigned long type, const ZtVector& fallback) {
  if (array.GetType() == kPDFNull) return fallback;
  ZtVector v(3, type);
  for (int i = 0; i < 3; ++i) v[i] = static_cast<double>(array.ArrayGet(first + i).GetFloat()) * scale;
  return v;
}

// Every profile of one CalRGB gets the same bytes, so the header's date is
// fixed.
const ZtDate kCalRGBDate(2010, 2, 25, 17, 47, 0);

}  // namespace

ZtICCProfileMntr* PDFTools::CalRGB2ICCProfile(PDFObj colorSpace) {
  const PDFObj dict = colorSpace.Resolved().ArrayGet(1).GetResolved(kPDFDict);
  const PDFObj matrix = dict.DictGet(gNames[PDFN::Matrix]).Resolved();
  const PDFObj gamma = dict.DictGet(gNames[PDFN::Gamma]).Resolved();
  const ZtVector red = Triple(matrix, 0, 100.0, ZtSpace::XYZ, ZtVector(3, ZtSpace::XYZ, 100, 0, 0));
  const ZtVector green = Triple(matrix, 3, 100.0, ZtSpace::XYZ, ZtVector(3, ZtSpace::XYZ, 0, 100, 0));
  const ZtVector blue = Triple(matrix, 6, 100.0, ZtSpace::XYZ, ZtVector(3, ZtSpace::XYZ, 0, 0, 100));
  const ZtVector gammas = Triple(gamma, 0, 1.0, ZtSpace::RGB, ZtVector(3, ZtSpace::RGB, 1, 1, 1));

  // The name tells profiles of other parameters apart: the hashes of the
  // four vectors' texts, added with 32-bit wrap-around.
  uint32_t sum = 0;
  for (const ZtVector* v : {&red, &green, &blue, &gammas}) {
    sum += static_cast<uint32_t>(ZtEncryption::CalcHashCode(v->GetString()));
  }
  ZtString name;
  name.printf("CalRGB-%08lx", static_cast<long>(static_cast<int32_t>(sum)));

  std::unique_ptr<ZtICCProfileMntr, void (*)(ZtICCProfileMntr*)> profile(
      new ZtICCProfileMntr(), [](ZtICCProfileMntr* p) { p->Delete(); });
  profile->SetColorants(red, green, blue);
  profile->SetGamma(gammas);
  profile->SetWhite(D50XYZ(), true);
  profile->AddDescriptionTag(name, 0);
  profile->SetDataSource(name);
  profile->SetDate(kCalRGBDate);
  return profile.release();
}
