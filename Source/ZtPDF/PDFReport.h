#ifndef ZTPDF_PDFREPORT_H
#define ZTPDF_PDFREPORT_H

#include "ZtCore/ZtString.h"
#include "ZtData/ZtList.h"
#include "ZtPDF/PDFObj.h"

class PDFDocInterface;
class ZtReport;

// Files what a PDF document in memory holds in a report: version and Info
// entries, counts of pages, images and forms, the PDF/X output intent,
// embedded ICC profiles, spot colours, Separation and DeviceN spaces and the
// shading types in use. The resources of every page, and of every form,
// image soft mask and graphics state reachable from them, are walked;
// content streams are not interpreted. Every name written starts with the
// prefix.
class PDFReport {
 public:
  PDFReport() = default;

  // "ZtArgErr" without document or report.
  void Analyze(PDFDocInterface* document, ZtReport* report, const ZtString& prefix);
  // Only the collecting steps, for the document of an earlier Analyze.
  void Prepare();

  // Collecting
  void CollectXObjects(PDFObj node);
  void AddForm(PDFObj form);
  void AddImage(PDFObj image);
  void AddGS(PDFObj extGState);
  void CollectColorSpaces();

  // Reporting
  void GetBasicInfo();
  void GetPDFXInfo();
  void GetEmbeddedProfiles();
  void GetSpotColors();
  void GetDeviceN();
  void GetShadings();
  // Signatures are not analysed.
  void GetSignatures() {}

  const ZtList<PDFObj>& GetPageList() const { return mPages; }
  const ZtList<PDFObj>& GetFormList() const { return mForms; }
  const ZtList<PDFObj>& GetImageList() const { return mImages; }
  const ZtList<PDFObj>& GetColorSpaceList() const { return mColorSpaces; }

 private:
  void CollectPages();
  // The graphics-state soft mask's part (the mask or its G): an image or a form.
  void AddMaskPart(PDFObj part);

  PDFDocInterface* mDocument = nullptr;
  ZtReport* mReport = nullptr;
  ZtString mPrefix;
  ZtList<PDFObj> mPages;
  ZtList<PDFObj> mForms;
  ZtList<PDFObj> mImages;
  ZtList<PDFObj> mShadings;
  ZtList<PDFObj> mResources;
  ZtList<PDFObj> mColorSpaces;
  ZtList<PDFObj> mGStates;
};

#endif
