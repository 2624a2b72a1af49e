#ifndef ZTCOLOR_ZTCOLORTYPE_H
#define ZTCOLOR_ZTCOLORTYPE_H

#include "ZtCore/ZtString.h"
#include "ZtMath/ZtVector.h"

// A four-character code as the unsigned value that colour vectors carry: the
// first character in the most significant byte, as in ICC signatures.
constexpr unsigned long ZtSig(const char (&code)[5]) {
  return (static_cast<unsigned long>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<unsigned long>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<unsigned long>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<unsigned long>(static_cast<unsigned char>(code[3]));
}

// The colour-type codes by name. The class codes 0 to 4 double as types that
// mean "some space of that class".
namespace ZtSpace {
constexpr unsigned long NoSpace = 0;
constexpr unsigned long CIESpace = 1;
constexpr unsigned long DevSpace = 2;
constexpr unsigned long NormSpace = 3;
constexpr unsigned long OtherSpace = 4;

constexpr unsigned long XYZ = ZtSig("XYZ ");
constexpr unsigned long XYZN = ZtSig("XYZN");
constexpr unsigned long Yxy = ZtSig("Yxy ");
constexpr unsigned long Yuv = ZtSig("Yuv ");
constexpr unsigned long Lab = ZtSig("Lab ");
constexpr unsigned long LabX = ZtSig("LabX");
constexpr unsigned long Luv = ZtSig("Luv ");
constexpr unsigned long LCh = ZtSig("LCh ");
constexpr unsigned long LChu = ZtSig("LChu");
constexpr unsigned long Jab = ZtSig("Jab ");
constexpr unsigned long JCh = ZtSig("JCh ");
constexpr unsigned long Lcs = ZtSig("Lcs ");
constexpr unsigned long Lcsh = ZtSig("Lcsh");
constexpr unsigned long Kelvin = ZtSig("kelv");
constexpr unsigned long Remission = ZtSig("refl");
constexpr unsigned long Transmission = ZtSig("tran");
constexpr unsigned long Emission = ZtSig("emis");
constexpr unsigned long Density = ZtSig("dens");
constexpr unsigned long RGB = ZtSig("RGB ");
constexpr unsigned long HLS = ZtSig("HLS ");
constexpr unsigned long HSV = ZtSig("HSV ");
constexpr unsigned long GRAY = ZtSig("GRAY");
constexpr unsigned long CMY = ZtSig("CMY ");
constexpr unsigned long CMYK = ZtSig("CMYK");
constexpr unsigned long DENS = ZtSig("DENS");

// The multi-colour spaces 1CLR to FCLR and the normalised spaces nrm1 to nrm?
// for n = 1 to 15 channels.
constexpr unsigned long MultiColor(int n) {
  return (static_cast<unsigned long>(n < 10 ? '0' + n : 'A' + n - 10) << 24) | 0x434C52ul;
}
constexpr unsigned long Norm(int n) {
  return 0x6E726D30ul + static_cast<unsigned long>(n);
}
}  // namespace ZtSpace

// What a colour-type code means: channel count, class, ranges, names and the
// related codes. Stateless; every operation is a pure function of the code.
// Unknown codes get the defaults of "no colour space" (class 0, three
// channels of 0 to 100) rather than an error.
class ZtColorType {
 public:
  // Value ranges of GetMinValues / GetMaxValues.
  enum Form { kFloat = 0, kByte = 1, kWord = 2 };

  // --- Classification ---------------------------------------------------------
  static bool IsColorSpace(unsigned long code);
  static unsigned long Type2ColorSpace(unsigned long code);
  static unsigned long GetColorSpaceClass(unsigned long code);
  static bool IsColorSpaceClass(unsigned long code);
  static bool SameColorSpaceClass(unsigned long a, unsigned long b);
  static bool CompatibleColorSpace(unsigned long a, unsigned long b);
  static bool IsCIESpace(unsigned long code);
  static bool IsCIEWhiteBasedSpace(unsigned long code);
  static bool IsSpectralSpace(unsigned long code);
  static bool IsInkSpace(unsigned long code);
  static bool IsMultiColorSpace(unsigned long code);
  static bool IsDeviceSpace(unsigned long code);
  static bool IsDensityColorSpace(unsigned long code);
  static unsigned long GetPolarSystem(unsigned long code, unsigned long fallback);
  static unsigned long GetCartesianSystem(unsigned long code, unsigned long fallback);

  // --- Dimensions and ranges --------------------------------------------------
  static int GetDim(unsigned long code);
  // Channel indices are not checked: channels past the listed ones repeat the
  // last listed range.
  static double GetMinValue(unsigned long code, int channel);
  static double GetMaxValue(unsigned long code, int channel);
  static double GetByteMinValue(unsigned long code, int channel);
  static double GetByteMaxValue(unsigned long code, int channel);
  static double GetWordMinValue(unsigned long code, int channel);
  static double GetWordMaxValue(unsigned long code, int channel);
  static double GetRange(unsigned long code);
  // GetMinValue and GetMaxValue of channels 0 to count - 1 with one look-up
  // of the code, for conversions of whole colours.
  static void GetMinMaxValues(unsigned long code, int count, double* min, double* max);
  // A vector of the code's type and dimension; a form other than 0, 1 or 2
  // throws "ZtArgErr".
  static ZtVector GetMinValues(unsigned long code, int form);
  static ZtVector GetMaxValues(unsigned long code, int form);

  // --- Codes from a channel count (0 outside 1 to 15) --------------------------
  static unsigned long Dim2InkSpace(int n);
  static unsigned long Dim2MultiColorSpace(int n);
  static unsigned long Dim2MultiColorSpaceNOCMYK(int n);
  // Throws "ZtDimMismatch" outside 1 to 15.
  static unsigned long Dim2NormSpace(int n);
  static unsigned long Color2NormSpace(unsigned long code);

  // --- Names ------------------------------------------------------------------
  static ZtString GetName(unsigned long code);
  // The code whose display name the text is (first) or contains (then),
  // compared without regard to case; 0 when none.
  static unsigned long GetType(const ZtString& name);
  // style 1 gives the full ink names of CMYK.
  static ZtString GetChannelName(unsigned long code, int channel, int style);
};

#endif
