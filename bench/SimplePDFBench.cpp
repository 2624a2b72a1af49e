// The document builder and the DeviceN sampling beside their peers, in one
// run: a 100-page report with 10 MB of images built and saved into memory
// (libqpdf building the same object graph and writing it with QPDFWriter),
// and the DeviceN space of a 7-colour profile (lcms2 sampling the same
// relative colorimetric transform into the same 3^7 grid).
// libqpdf 11 asks its users to choose how PointerHolder behaves.
#define POINTERHOLDER_TRANSITION 4
#include <benchmark/benchmark.h>

#include <lcms2.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileRec.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFTools.h"
#include "ZtPDF/SimplePDF.h"
#include "ZtPixMap/ZtPixMap.h"
#include "support/ZtLcmsNColorProfiles.h"

namespace {

// Builds one report with SimplePDF and with libqpdf, and samples one 7-colour profile through
// MakeDeviceN and through lcms2. PageContent and Images feed both report builders, so the page
// text and pixels are the same on either side, and each builder saves into memory and reports the
// byte count of its last save. Content streams refer to fonts and images by name, so the names
// registered as resources must match those PageContent writes. SevenColorProfile writes its file
// on first use, and both sampling benchmarks open it before their loops.
constexpr int kPages = 100;
constexpr int kImages = 40;
// 40 RGB images of 295 x 295 pixels: 10.4 MB of samples.
constexpr unsigned long kImageSize = 295;

std::string PageContent(int page) {
  std::string content = "BT /F1 12 Tf 72 770 Td (Page " + std::to_string(page + 1) + ") Tj ET\n";
  for (int i = 0; i < 60; ++i) {
    // Every page gets 60 rectangles, shifted right by one unit per page so that the streams
    // differ. On page 3, i = 20 gives x = 743 % 500 = 243 and y = 220. The largest corner is below
    // 540 by 662, inside the 612 by 792 page.
    content += std::to_string((i * 37 + page) % 500) + " " + std::to_string((i * 11) % 700) + " 40 12 re f\n";
  }
  // Pages beyond the fortieth reuse the images in turn: page index 45 draws Image5.
  content += "q 200 0 0 200 72 300 cm /Image" + std::to_string(page % kImages) + " Do Q\n";
  return content;
}

std::vector<std::string> ImageSamples() {
  std::vector<std::string> images;
  for (int k = 0; k < kImages; ++k) {
    std::string samples(kImageSize * kImageSize * 3, '\0');
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<char>((i / 3 + k * 17 + (i % 3) * 40) % 256);
    images.push_back(std::move(samples));
  }
  return images;
}

const std::vector<std::string>& Images() {
  static const std::vector<std::string> images = ImageSamples();
  return images;
}

void BM_SimplePDFReport100Pages(benchmark::State& state) {
  std::vector<ZtSmartPtr<ZtPixMap>> pixmaps;
  for (const std::string& samples : Images()) {
    ZtSmartPtr<ZtPixMap> pixmap;
    pixmap.Set(new ZtPixMap(), true);
    pixmap->Alloc(kImageSize, kImageSize, ZtSpace::RGB, ZtPixMap::kFormat8, 0, -1);
    // Copies 261075 bytes in one go, which relies on the pixmap holding its rows of 885 bytes
    // without padding between them.
    std::copy(samples.begin(), samples.end(), static_cast<char*>(pixmap->GetPixMapData()));
    pixmaps.push_back(pixmap);
  }
  const ZtFileSpec file(ZtString("image.tif"));
  size_t written = 0;
  for (auto _ : state) {
    SimplePDF pdf;
    pdf.Init();
    pdf.SetInfo("Title", "Report");
    // Set on the page tree, the box is inherited by pages that have none of their own; the libqpdf
    // builder writes it into each page instead.
    pdf.GetPageTree().DictPut(gNames[PDFN::MediaBox], pdf.NewObj(false, "[0 0 612 792]"), true);
    pdf.AddResource("Font", "F1", pdf.NewObj(true, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    for (int k = 0; k < kImages; ++k) {
      pdf.AddResource("XObject", ("Image" + std::to_string(k)).c_str(),
                      pdf.AddImage(file, static_cast<ZtPixMap*>(pixmaps[k]), "", 3));
    }
    for (int page = 0; page < kPages; ++page) {
      pdf.AddPage(PageContent(page).c_str());
      // The title counts pages from 1 while the page argument counts from 0; 792 is the height of
      // the MediaBox.
      pdf.AddBookmark(("Page " + std::to_string(page + 1)).c_str(), page, 0, 792);
    }
    ZtBuffer out;
    out.Open(kZtWriteAccess);
    pdf.GetDoc()->Save(&out, false, true, false);
    // Read before out goes out of scope at the end of the iteration.
    written = out.GetSize();
  }
  state.counters["bytes"] = static_cast<double>(written);
}
BENCHMARK(BM_SimplePDFReport100Pages)->Unit(benchmark::kMillisecond);

void BM_QpdfReport100Pages(benchmark::State& state) {
  size_t written = 0;
  for (auto _ : state) {
    QPDF pdf;
    pdf.emptyPDF();
    // PDF wants the Info entry of the trailer to be an indirect reference, hence
    // makeIndirectObject.
    QPDFObjectHandle info = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Title (Report) >>"));
    pdf.getTrailer().replaceKey("/Info", info);
    QPDFObjectHandle font = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    for (int k = 0; k < kImages; ++k) {
      QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf, Images()[k]);
      // The dictionary names no filter because the samples are handed over raw; the writer
      // compresses them when saving.
      image.replaceDict(QPDFObjectHandle::parse(
          "<< /Type /XObject /Subtype /Image /BitsPerComponent 8 /Width " + std::to_string(kImageSize) +
          " /Height " + std::to_string(kImageSize) + " /ColorSpace /DeviceRGB >>"));
      xobjects.replaceKey("/Image" + std::to_string(k), image);
    }
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", QPDFObjectHandle::parse("<< >>"));
    resources.getKey("/Font").replaceKey("/F1", font);
    resources.replaceKey("/XObject", xobjects);
    QPDFPageDocumentHelper pages(pdf);
    for (int page = 0; page < kPages; ++page) {
      QPDFObjectHandle dict =
          pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
      // resources is a direct dictionary, so it is written out within each page, while the font
      // and the images it refers to are indirect objects stored once.
      dict.replaceKey("/Resources", resources);
      dict.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, PageContent(page)));
      pages.addPage(dict, false);
    }
    QPDFWriter writer(pdf);
    // The target must be chosen before write(), and the buffer can be fetched only after it.
    writer.setOutputMemory();
    writer.setCompressStreams(true);
    writer.setStreamDataMode(qpdf_s_compress);
    writer.write();
    written = writer.getBufferSharedPointer()->getSize();
  }
  state.counters["bytes"] = static_cast<double>(written);
}
BENCHMARK(BM_QpdfReport100Pages)->Unit(benchmark::kMillisecond);

// The 7-colour profile, written once.
const std::string& SevenColorProfile() {
  static const std::string path = [] {
    // Takes the first seven ink names, so kInkNames must hold at least that many.
    std::vector<std::string> names(zttest::kInkNames, zttest::kInkNames + 7);
    return zttest::WriteNColorProfile("/tmp/zt-simplepdf-bench-7clr.icc", 7, names);
  }();
  return path;
}

void BM_MakeDeviceN7Colour(benchmark::State& state) {
  // The profile is opened once outside the loop; the timed part is a new document, the colour
  // space made in it, and the document's release.
  ZtICCProfile* profile = ZtICCProfile::NewFromFile(ZtFileSpec(ZtString(SevenColorProfile().c_str())));
  ZtICCProfileRec record(profile, true);
  for (auto _ : state) {
    PDFDocInterface* doc = NewPDFDoc();
    benchmark::DoNotOptimize(PDFTools::MakeDeviceN(record, ZtSpace::MultiColor(7), doc, nullptr));
    doc->Delete();
  }
}
BENCHMARK(BM_MakeDeviceN7Colour)->Unit(benchmark::kMillisecond);

void BM_Lcms2Sample7Colour(benchmark::State& state) {
  cmsHPROFILE profile = cmsOpenProfileFromFile(SevenColorProfile().c_str(), "r");
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  // Seven channels of two bytes each, which must agree with the in array of seven 16-bit values
  // below.
  const cmsUInt32Number format = COLORSPACE_SH(PT_MCH7) | CHANNELS_SH(7) | BYTES_SH(2);
  // 2187 is 3 to the power of 7: three steps for each of the seven inks, with three bytes per grid
  // point.
  std::vector<unsigned char> samples(2187 * 3);
  for (auto _ : state) {
    // Created and deleted within the loop, so building the transform counts towards the time. Both
    // profiles must stay open until the loop ends, because each iteration uses them again.
    cmsHTRANSFORM transform = cmsCreateTransform(profile, format, lab, TYPE_Lab_DBL,
                                                 INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    for (long index = 0; index < 2187; ++index) {
      cmsUInt16Number in[7];
      long rest = index;
      // Reads index as a base-3 number, lowest digit first, and maps the digits 0, 1 and 2 to 0,
      // 32768 and 65535. Index 5 has the digits 2, 1, 0 and so on: the first ink full, the second
      // half, the rest none. The first ink varies fastest.
      for (int k = 0; k < 7; ++k, rest /= 3) in[k] = static_cast<cmsUInt16Number>((rest % 3) * 32767.5 + 0.5);
      cmsCIELab out;
      cmsDoTransform(transform, in, &out, 1);
      // Rounds L from 0..100 onto 0..255, so 50 becomes 128 and 100 becomes 255.
      samples[index * 3] = static_cast<unsigned char>(out.L * 2.55 + 0.5);
      // Shifts a by 128 and rounds, so -128 becomes 0, a neutral 0 becomes 128 and 127 becomes
      // 255; b is treated the same way.
      samples[index * 3 + 1] = static_cast<unsigned char>(out.a + 128.5);
      samples[index * 3 + 2] = static_cast<unsigned char>(out.b + 128.5);
    }
    cmsDeleteTransform(transform);
    benchmark::DoNotOptimize(samples.data());
  }
  cmsCloseProfile(lab);
  cmsCloseProfile(profile);
}
BENCHMARK(BM_Lcms2Sample7Colour)->Unit(benchmark::kMillisecond);

}  // namespace
