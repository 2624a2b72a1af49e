// ZtPDFWriter: calibrated RGB from a display model, images recorded and
// placed in the content, and the image XObjects made at End.
#include <cmath>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtDocWriters/ZtPDFWriter.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtRGBXYZBaseTrafo.h"
#include "ZtPDF/PDFObj.h"
#include "ZtPDF/SimplePDF.h"
#include "ZtPixMap/ZtPixMap.h"

namespace ztpdfwriter {
int Round(double value);
}  // namespace ztpdfwriter

// --- Calibrated RGB -------------------------------------------------------------------------------

void ZtPDFWriter::AddCalRGB(const ZtString& name, ZtRGBXYZCurveTrafo& model) {
  ZtDefaultColorTrafo toXYZ(0, ZtSpace::XYZ);
  const ZtVector* primaries[3] = {&RedRGB(), &GreenRGB(), &BlueRGB()};
  ZtVector full[3];
  double gamma[3];
  for (int c = 0; c < 3; ++c) {
    // A copy is halved, because the primaries themselves are shared and must keep their values.
    ZtVector half = *primaries[c];
    half *= 0.5;
    full[c] = toXYZ.Transform(model.Transform(*primaries[c]));
    const ZtVector halfXYZ = toXYZ.Transform(model.Transform(half));
    // A primary without luminance has no gamma; its logarithm would put
    // NaN into the file.
    if (!(full[c][1] > 0) || !(halfXYZ[1] > 0))
      ZT_THROW_DETAIL(ZtErr::ArgErr, "CalRGB: a primary has no luminance at full or half drive");
    // Solves half/full = 0.5^gamma for the exponent. With luminances 4.6 and 21 the ratio is 0.219
    // and gamma 2.19, written as 2.2.
    gamma[c] = std::log(halfXYZ[1] / full[c][1]) / std::log(0.5);
    // Scaled only after gamma is taken, though the ratio would come out the same; the matrix gets
    // a hundredth of the XYZ values.
    full[c] *= 0.01;
  }
  ZtString definition = "[/CalRGB <<\n/WhitePoint [0.9642 1 0.8250]\n/Gamma [";
  definition += ZtString().printf("%.1f %.1f %.1f]\n/Matrix [", gamma[0], gamma[1], gamma[2]);
  // CalRGB expects the matrix primary by primary, X Y Z of red first, then green, then blue.
  definition += ZtString().printf("%.4f %.4f %.4f ", full[0][0], full[0][1], full[0][2]);
  definition += ZtString().printf("%.4f %.4f %.4f ", full[1][0], full[1][1], full[1][2]);
  definition += ZtString().printf("%.4f %.4f %.4f]\n", full[2][0], full[2][1], full[2][2]);
  definition += ">>]";
  // The "CalRGB" in the definition is what EnsureGraphicState1 looks for to scale this space's
  // components from 0..255.
  AddColorSpace(name, definition, "");
}

// --- Images ----------------------------------------------------------------------------------------

void ZtPDFWriter::Image(ZtPixMap* image, double width, double height, double x, double y,
                        const ZtString& options) {
  if (!image) ZT_THROW_DETAIL(ZtErr::ArgErr, "Image without image");
  // The same pixmap with the same encoding and colour space is recorded once and placed many
  // times. The match is by pointer, and AddImages takes the pixels only at End, so they must not
  // change until then.
  const int encoding = OptionInt("ImageEncoding", "0");
  int index = -1;
  for (int i = 0; i < mImages.GetCount() && index < 0; ++i) {
    const ZtImage& entry = mImages[i];
    // The colour space is compared too: the same pixels asked for in
    // another space are another image.
    if (entry.pixMap == image && entry.encoding == encoding && entry.colorSpace.cmp(options) == 0) index = i;
  }
  // An empty file name marks an image that came from memory; AddImages then passes on an empty
  // file spec.
  if (index < 0) index = AddImageEntry(ZtString(), image, options, encoding);
  PlaceImage(index, width, height, x, y);
}

int ZtPDFWriter::AddImageEntry(const ZtString& file, ZtPixMap* pixMap, const ZtString& colorSpace,
                               int encoding) {
  ZtImage entry;
  entry.file = file;
  entry.pixMap = pixMap;
  entry.colorSpace = colorSpace;
  entry.encoding = encoding;
  mImages.AddBack(entry);
  // The position in the list is the image's name in the page content and in the resources, so
  // entries must not be removed or reordered.
  return mImages.GetCount() - 1;
}

void ZtPDFWriter::ImageFile(const ZtFileSpec& file, double width, double height, double x, double y,
                            const ZtString& options) {
  const int encoding = OptionInt("ImageEncoding", "0");
  // The full name is the key, so a file placed repeatedly with equal encoding and colour space is
  // read only once.
  const ZtString path = file.GetFullName();
  int index = -1;
  for (int i = 0; i < mImages.GetCount() && index < 0; ++i) {
    const ZtImage& entry = mImages[i];
    // Entries made from memory have no path and are passed over here.
    if (!entry.file.isEmpty() && entry.file.cmp(path) == 0 && entry.encoding == encoding &&
        entry.colorSpace.cmp(options) == 0)
      index = i;
  }
  if (index < 0) {
    // Recorded only once read: an entry without image would fail End and
    // lose the whole report.
    ZtSmartPtr<ZtPixMap> pixMap;
    pixMap.Set(ZtPixMap::New(file), true);
    if (!pixMap) ZT_THROW_DETAIL(ZtErr::UndefProc, ("no image module reads " + path).c_str());
    pixMap->ReadFile(file);
    index = AddImageEntry(path, pixMap, options, encoding);
  }
  PlaceImage(index, width, height, x, y);
}

void ZtPDFWriter::PlaceImage(int index, double width, double height, double x, double y) {
  // The image's operators may not stand between a path and its painting, so pending lines are
  // stroked first.
  if (mInGraphic) Stroke();
  ZtPixMap* pixMap = mImages[index].pixMap;
  const double pw = static_cast<double>(pixMap->GetWidth());
  const double ph = static_cast<double>(pixMap->GetHeight());
  // -1 leaves a size open. With both open one pixel takes one unit; with one open the proportions
  // decide, so 400 x 200 pixels at width 100 get height 50. An image without pixels in the divisor
  // gets 0 instead of a division by zero.
  if (width == -1 && height == -1) {
    width = pw;
    height = ph;
  } else if (height == -1) {
    height = pw > 0 ? width * ph / pw : 0;
  } else if (width == -1) {
    width = ph > 0 ? height * pw / ph : 0;
  }

  double left = 0;
  double bottom = 0;
  if (mInGraphic) {
    // Inside a graphic box x and y are offsets of the lower left corner from the box's corner, and
    // -1 means no offset.
    left = mGraphicX + (x == -1 ? 0 : x);
    bottom = mGraphicY + (y == -1 ? 0 : y);
  } else {
    // In the text flow -1 centres between the margins, and y is the upper edge, hence the height
    // is taken off: mY 700 and height 120 put the lower edge at 580.
    left = x == -1 ? Left() + (Right() - Left() - width) * 0.5 : x;
    bottom = (y == -1 ? mY : y) - height;
  }
  EndTextObject();
  // An image XObject fills the unit square, so the matrix carries both size and place. q and Q
  // keep it from the content that follows.
  Append(ZtString().printf(" q %.2f 0 0 %.2f %.2f %.2f cm ", width, height, left, bottom));
  Append(ZtString().printf("/Image%d Do\n", index));
  Append("Q\n");
  mPageEmpty = false;
  if (!mInGraphic) {
    // In the flow the text goes on below the image. Inside a box the position stays as it is,
    // since EndGraphic decides where the text continues.
    mY -= ztpdfwriter::Round(height);
    NextLine();
  }
}

void ZtPDFWriter::AddImages(SimplePDF& pdf) {
  for (int i = 0; i < mImages.GetCount(); ++i) {
    const ZtImage& entry = mImages[i];
    const ZtFileSpec file = entry.file.isEmpty() ? ZtFileSpec() : ZtFileSpec(entry.file);
    // The number has to equal the one PlaceImage wrote, as the content finds the image by this
    // name.
    pdf.AddResource("XObject", ZtString().printf("Image%d", i),
                    pdf.AddImage(file, entry.pixMap, entry.colorSpace, entry.encoding));
  }
}
