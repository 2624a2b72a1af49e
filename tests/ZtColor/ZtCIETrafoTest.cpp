/*
 * Compares colour conversions made by one transform with results put together by hand from single
 * conversion steps. The expected side calls the base, spectral and Lcs functions directly, in the
 * order the path should take, so a wrong route shows up as a numeric difference. A large table
 * covers single source and destination pairs, and later tests cover longer paths, the free
 * conversion functions, rejected input and changes of white and observer. Those last changes act
 * on one object step by step, so their checks depend on the order of the calls. The final test
 * sets the Lab conversions against lcms2.
 */
#include "ZtColor/ZtCIETrafo.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <functional>
#include <random>
#include <string>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtLcsConversion.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "support/ZtTestKit.h"

namespace ztcietrafo_test {

using namespace ZtSpace;
using Base = ZtCIEBaseConversion;
using Spectral = ZtSpectralConversion;

// The type check lets the comparison go on, but the dimension check stops it, because the loop
// indexes b with a's dimension. ASSERT_EQ returns from this helper alone, so a table loop that
// calls it still runs its remaining rows.
void ExpectVectorNear(const ZtVector& a, const ZtVector& b, double tol) {
  EXPECT_EQ(a.GetType(), b.GetType())
      << ZtColorType::GetName(a.GetType()).c_str() << " vs " << ZtColorType::GetName(b.GetType()).c_str();
  ASSERT_EQ(a.GetDim(), b.GetDim());
  for (int i = 0; i < a.GetDim(); ++i) EXPECT_NEAR(a[i], b[i], tol) << "channel " << i;
}

// One row of the path table: a colour of the row's type, a destination, and
// the result that the row's step (and the steps after it) must give.
struct PathCase {
  const char* row;
  ZtVector colour;
  unsigned long dst;
  std::function<ZtVector()> expected;  // empty: "ZtWrongDataType"
};

TEST(ZtCIETrafoTest, EveryRowOfThePathTable) {
  // Source and destination are both 0 here because the table calls Convert, which gets the
  // destination as an argument and the source type from the colour itself.
  const ZtCIETrafo trafo(0, 0);
  const ZtVector& white = trafo.GetRefXYZ();
  // The CIECAM02 rows expect what the base functions give for an empty parameter vector, so they
  // also check that a fresh transform behaves as if no parameters were set.
  const ZtVector params;
  // The expected Lcs values are taken against D50, so the Lcs rows hold only if a new transform
  // starts with that same Lcs white.
  const ZtLcsConversion lcs(D50XYZ());
  const ZtVector xyz = ZtColor(XYZ, 30, 40, 20);
  const ZtVector lab = ZtColor(Lab, 60, 20, -30);
  const ZtVector jch = ZtColor(JCh, 60, 30, 200);
  const ZtVector refl = EqualSpectrum(Remission, 0.4);
  const ZtVector emis = D65Emission();
  const ZtVector dens = EqualSpectrum(Density, 0.5);
  const ZtVector& base = trafo.GetWhiteBase();
  const ZtMatrix& o = Observer2Deg();
  // The lambdas capture the locals above by reference and run in the loop below, so the table must
  // not outlive this test body. A row with nullptr instead of a lambda stands for a pair that must
  // be refused, such as XYZ to RGB.
  const PathCase cases[] = {
      {"JCh to Jab", jch, Jab, [&] { return Base::JCh2Jab(jch); }},
      {"JCh to other", jch, XYZ, [&] { return Base::CIECAM02ToXYZ(jch, white, params); }},
      {"Jab", Base::JCh2Jab(jch), JCh, [&] { return Base::Jab2JCh(Base::JCh2Jab(jch)); }},
      {"LCh", ZtColor(LCh, 50, 10, 90), Lab, [&] { return Base::LCh2Lab(ZtColor(LCh, 50, 10, 90)); }},
      {"LChu", ZtColor(LChu, 50, 10, 90), Luv, [&] { return Base::LChuv2Luv(ZtColor(LChu, 50, 10, 90)); }},
      {"Lab to LCh", lab, LCh, [&] { return Base::Lab2LCh(lab); }},
      {"Lab to LabX", lab, LabX, [&] { return ZtVector(4, LabX, 60.0, 20.0, -30.0, 0.0); }},
      {"Lab to other", lab, XYZ, [&] { return Base::Lab2XYZ(lab, white); }},
      {"LabX", ZtVector(4, LabX, 60.0, 20.0, -30.0, 7.0), Lab, [&] { return lab; }},
      {"Lcs to Lcsh", ZtColor(Lcs, 50, 20, 10), Lcsh,
       [&] { return Base::Lcs2LcsH(ZtColor(Lcs, 50, 20, 10)); }},
      {"Lcs to other", ZtColor(Lcs, 50, 20, 10), XYZ, [&] { return lcs.Lcs2XYZ(ZtColor(Lcs, 50, 20, 10)); }},
      {"Lcsh", ZtColor(Lcsh, 50, 20, 10), Lcs, [&] { return Base::LcsH2Lcs(ZtColor(Lcsh, 50, 20, 10)); }},
      {"Luv to LChu", ZtColor(Luv, 50, 20, 10), LChu,
       [&] { return Base::Luv2LChuv(ZtColor(Luv, 50, 20, 10)); }},
      {"Luv to other", ZtColor(Luv, 50, 20, 10), XYZ,
       [&] { return Base::Luv2XYZ(ZtColor(Luv, 50, 20, 10), white); }},
      {"XYZ to DENS", xyz, DENS, [&] { return Base::XYZ2DensityCMYK(xyz, white); }},
      {"XYZ to JCh", xyz, JCh, [&] { return Base::XYZToCIECAM02(xyz, white, params); }},
      {"XYZ to Jab", xyz, Jab, [&] { return Base::JCh2Jab(Base::XYZToCIECAM02(xyz, white, params)); }},
      {"XYZ to Lab", xyz, Lab, [&] { return Base::XYZ2Lab(xyz, white); }},
      {"XYZ to LCh", xyz, LCh, [&] { return Base::Lab2LCh(Base::XYZ2Lab(xyz, white)); }},
      {"XYZ to LabX", xyz, LabX,
       [&] {
         // LabX carries a fourth channel that plain Lab lacks. Going to LabX fills it with 0, and
         // the LabX row shows the way back, where the value 7 in that channel is dropped.
         const ZtVector l = Base::XYZ2Lab(xyz, white);
         return ZtVector(4, LabX, l[0], l[1], l[2], 0.0);
       }},
      {"XYZ to Luv", xyz, Luv, [&] { return Base::XYZ2Luv(xyz, white); }},
      {"XYZ to LChu", xyz, LChu, [&] { return Base::Luv2LChuv(Base::XYZ2Luv(xyz, white)); }},
      {"XYZ to Lcs", xyz, Lcs, [&] { return lcs.XYZ2Lcs(xyz); }},
      {"XYZ to XYZN", xyz, XYZN, [&] { return Base::XYZ2XYZNorm(xyz, white); }},
      {"XYZ to Yuv", xyz, Yuv, [&] { return Base::XYZ2Yuv(xyz); }},
      {"XYZ to Yxy", xyz, Yxy, [&] { return Base::XYZ2Yxy(xyz); }},
      {"XYZ to emis", xyz, Emission, [&] { return Spectral::XYZ2Emission(xyz, o); }},
      {"XYZ to kelv", xyz, Kelvin, [&] { return ZtVector(1, Kelvin, Spectral::XYZ2Temperature(xyz, o)); }},
      {"XYZ to other", xyz, RGB, nullptr},
      {"XYZN", ZtColor(XYZN, 0.5, 0.5, 0.5), XYZ,
       [&] { return Base::XYZNorm2XYZ(ZtColor(XYZN, 0.5, 0.5, 0.5), white); }},
      {"Yuv", ZtColor(Yuv, 50, 0.2, 0.45), XYZ, [&] { return Base::Yuv2XYZ(ZtColor(Yuv, 50, 0.2, 0.45)); }},
      {"Yxy", ZtColor(Yxy, 50, 0.3, 0.35), XYZ, [&] { return Base::Yxy2XYZ(ZtColor(Yxy, 50, 0.3, 0.35)); }},
      {"dens to DENS", dens, DENS, [&] { return Spectral::Density2DensityCMYK(dens); }},
      {"dens to other", dens, Remission, [&] { return Spectral::Density2Remission(dens, ZtVector()); }},
      {"emis to refl", emis, Remission, [&] { return Spectral::Emission2Remission(emis, base); }},
      {"emis to CIE", emis, XYZ, [&] { return Spectral::Emission2XYZ(emis, o); }},
      {"emis to tran", emis, Transmission, [&] { return Spectral::Emission2Transmission(emis, base); }},
      {"emis to other", emis, RGB, nullptr},
      {"kelv to CIE", ZtColor(Kelvin, 6500), Emission, [&] { return Spectral::DaylightEmission(6500, o); }},
      {"kelv to other", ZtColor(Kelvin, 6500), RGB, nullptr},
      {"refl to dens", refl, Density, [&] { return Spectral::Remission2Density(refl, ZtVector()); }},
      {"refl to CIE", refl, XYZ, [&] { return Spectral::Remission2XYZ(refl, base, o); }},
      {"refl to emis", refl, Emission, [&] { return Spectral::Remission2Emission(refl, base); }},
      {"refl to tran", refl, Transmission, [&] { return EqualSpectrum(Transmission, 0.4); }},
      {"refl to other", refl, HSV, nullptr},
      {"tran to refl", EqualSpectrum(Transmission, 0.4), Remission, [&] { return refl; }},
      {"tran to CIE", EqualSpectrum(Transmission, 0.4), XYZ,
       [&] { return Spectral::Remission2XYZ(refl, base, o); }},
      {"tran to emis", EqualSpectrum(Transmission, 0.4), Emission,
       [&] { return Spectral::Transmission2Emission(EqualSpectrum(Transmission, 0.4), base); }},
      {"tran to other", EqualSpectrum(Transmission, 0.4), CMYK, nullptr},
      {"DENS is an end point", ZtVector(4, DENS, 1.0, 1.0, 1.0, 1.0), Lab, nullptr},
      {"device types", ZtColor(RGB, 1, 2, 3), XYZ, nullptr},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.row);
    // A std::function made from nullptr is empty and tests false. It has to be caught here, since
    // calling it in the other branch would throw std::bad_function_call.
    if (!c.expected) {
      zttest::ScopedDebugLevel quiet(-1);
      EXPECT_ZT_ERROR(trafo.Convert(c.dst, c.colour), ZtErr::WrongDataType);
    } else {
      ExpectVectorNear(trafo.Convert(c.dst, c.colour), c.expected(), 1e-9);
    }
  }
}

// Follows conversions that need several steps. Lcsh goes through Lcs and XYZ to DENS, Kelvin
// through an emission spectrum and XYZ to Lab, and a remission through XYZ to Kelvin.
TEST(ZtCIETrafoTest, ThreeStepPaths) {
  const ZtCIETrafo trafo(0, 0);
  const ZtVector& white = trafo.GetRefXYZ();
  const ZtMatrix& o = Observer2Deg();
  const ZtLcsConversion lcs(D50XYZ());
  const ZtVector lcsh = ZtColor(Lcsh, 50, 20, 100);
  ExpectVectorNear(trafo.Convert(DENS, lcsh), Base::XYZ2DensityCMYK(lcs.Lcs2XYZ(Base::LcsH2Lcs(lcsh)), white),
                   1e-9);
  ExpectVectorNear(trafo.Convert(Lab, ZtColor(Kelvin, 5000)),
                   Base::XYZ2Lab(Spectral::Emission2XYZ(Spectral::DaylightEmission(5000, o), o), white),
                   1e-9);
  const ZtVector refl = EqualSpectrum(Remission, 0.5);
  // No white base was set, so the expected value uses the D50 emission, which is what the
  // transform must start with for the two temperatures to agree.
  const ZtVector kelvin = trafo.Convert(Kelvin, refl);
  EXPECT_EQ(kelvin.GetDim(), 1);
  EXPECT_NEAR(kelvin[0], Spectral::XYZ2Temperature(Spectral::Remission2XYZ(refl, D50Emission(), o), o), 1e-9);
  const ZtVector emis = D65Emission();
  // An emission reaches DENS by the spectral route, through remission and density, and not through
  // XYZ2DensityCMYK as the Lcsh path above does. The order of the nested calls is the order of the
  // path, read from the inside out.
  ExpectVectorNear(trafo.Convert(DENS, emis),
                   Spectral::Density2DensityCMYK(Spectral::Remission2Density(
                       Spectral::Emission2Remission(emis, D50Emission()), ZtVector())),
                   1e-9);
}

TEST(ZtCIETrafoTest, DefaultConversions) {
  // The white of the conversion itself has X/Xn = Y/Yn = Z/Zn = 1, so L = 116 * 1 - 16 = 100 and
  // both a and b are 0. This pins the default white to D50.
  ExpectVectorNear(ZtCIEConversion(Lab, D50XYZ()), ZtColor(Lab, 100, 0, 0), 1e-6);
  const ZtVector lab = ZtColor(Lab, 1, 2, 3);
  EXPECT_EQ(ZtCIEConversion(Lab, lab), lab);
  const ZtVector labx = ZtCIEConversion(LabX, lab);
  EXPECT_EQ(labx.GetDim(), 4);
  EXPECT_EQ(labx[3], 0);
  EXPECT_EQ(ZtCIEConversion(Lab, ZtVector(4, LabX, 1.0, 2.0, 3.0, 9.0)).GetDim(), 3);
  // With X = 0 the temperature comes out as 0, still in a vector of one channel, so a caller gets
  // a value to test and not an empty result.
  const ZtVector zeroKelvin = ZtCIEConversion(Kelvin, ZtColor(XYZ, 0, 10, 10));
  EXPECT_EQ(zeroKelvin.GetDim(), 1);
  EXPECT_EQ(zeroKelvin[0], 0);
  EXPECT_NEAR(ZtCIEConversion(XYZ, ZtColor(Kelvin, 6500))[1], 100, 1e-9);
  // At 3000 K the expected spectrum is that of a black body, while the 5000 K and 6500 K cases
  // above expect the daylight spectrum.
  EXPECT_EQ(ZtCIEConversion(Emission, ZtColor(Kelvin, 3000)),
            Spectral::BlackBodyEmission(3000, Observer2Deg()));
  // Transmission and remission share their numbers: 0.3 stays 0.3 in each band and the type alone
  // changes, so exact equality is right here.
  EXPECT_EQ(ZtCIEConversion(Remission, EqualSpectrum(Transmission, 0.3)), EqualSpectrum(Remission, 0.3));

  ZtMatrix m(3, 5, XYZ);
  // Colours are stored as columns. Column c gets X = 10 + c, so column 4 holds 14, 20, 30, the
  // colour that the check on the result converts singly.
  for (int c = 0; c < 5; ++c) m.SetColVector(c, ZtColor(XYZ, 10 + c, 20, 30));
  const ZtMatrix labs = ZtCIEConversionMatrix(Lab, m);
  EXPECT_EQ(labs.GetType(), Lab);
  EXPECT_EQ(labs.Height(), 3);
  EXPECT_EQ(labs.Width(), 5);
  ExpectVectorNear(labs.GetColVector(4), Base::XYZ2Lab(ZtColor(XYZ, 14, 20, 30), D50XYZ()), 1e-6);
  EXPECT_EQ(ZtCIEConversionMatrix(Lab, labs), labs);
  // Converting spectra changes the height from 36 bands to 3 channels and keeps the width, one
  // column per colour. Column 0 has remission 0 in each band, so a fully black spectrum is part of
  // the input.
  ZtMatrix spectra(36, 5, Remission);
  for (int c = 0; c < 5; ++c) spectra.SetColVector(c, EqualSpectrum(Remission, 0.1 * c));
  const ZtMatrix xyz = ZtCIEConversionMatrix(XYZ, spectra);
  EXPECT_EQ(xyz.Height(), 3);
  EXPECT_EQ(xyz.Width(), 5);
}

class ZtCIETrafoErrorTest : public zttest::QuietTest {};

TEST_F(ZtCIETrafoErrorTest, WrongTypesAndSizes) {
  EXPECT_ZT_ERROR(ZtCIEConversion(XYZ, ZtColor(RGB, 1, 2, 3)), ZtErr::WrongDataType);
  ZtCIETrafo trafo(XYZ, 0);
  // White and base are copied before the setters are tried. A reference into the transform could
  // follow a change, and the equality checks below would then prove nothing about a rejected call
  // leaving the state alone.
  const ZtVector white = trafo.GetRefXYZ();
  const ZtVector base = trafo.GetWhiteBase();
  EXPECT_ZT_ERROR(trafo.SetRefXYZ(ZtColor(Lab, 100, 0, 0), false), ZtErr::WrongDataType);
  EXPECT_ZT_ERROR(trafo.SetWhiteBase(EqualSpectrum(Remission, 1), 0), ZtErr::WrongDataType);
  // An observer must be 3 by 36. The first matrix has one band too few and the next one a channel
  // too many, so height and width are tested separately.
  EXPECT_ZT_ERROR(trafo.SetObserver(ZtMatrix(3, 35)), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(trafo.SetObserver(ZtMatrix(4, 36)), ZtErr::ArgErr);
  EXPECT_EQ(trafo.GetRefXYZ(), white);
  EXPECT_EQ(trafo.GetWhiteBase(), base);
  EXPECT_ZT_ERROR(trafo.ConvertMatrix(Lab, ZtMatrix(3, 0, XYZ)), ZtErr::IndexError);
  // Destination 0: the colour's type is the only one it reaches.
  EXPECT_ZT_ERROR(trafo.Transform(ZtColor(XYZ, 1, 2, 3)), ZtErr::WrongDataType);
  // The colour has type 0 as well, which equals the destination, so it comes back unchanged and no
  // conversion is looked up.
  EXPECT_EQ(trafo.Transform(ZtColor(0, 1, 2, 3)), ZtColor(0, 1, 2, 3));
}

TEST(ZtCIETrafoTest, TypesAndDimensions) {
  ZtCIETrafo trafo(XYZ, 0);
  // While the destination is 0 the transform answers with the type it is asked about. Once a
  // destination is set further down, the argument no longer matters: GetDstDim(0) gives 1 for
  // Kelvin.
  EXPECT_EQ(trafo.GetDstType(Lab), Lab);
  EXPECT_EQ(trafo.GetSrcDim(), 3);
  EXPECT_EQ(trafo.GetDstDim(99), 3);
  trafo.SetSrcType(Remission);
  trafo.SetDstType(Kelvin);
  EXPECT_EQ(trafo.GetSrcDim(), 36);
  EXPECT_EQ(trafo.GetDstDim(0), 1);
  trafo.SetDstType(Lab);
  // The source type is still Remission at this point, yet an XYZ colour is converted. Transform
  // goes by the type the colour carries, and the source type set on the object does not restrict
  // it.
  EXPECT_EQ(trafo.Transform(D50XYZ()).GetType(), Lab);
  EXPECT_STREQ(trafo.GetTypeName(), "ZtTrafo");
}

// Walks one transform through several whites, so each block starts from the state the block before
// has left. Moving a block changes what the later ones see.
TEST(ZtCIETrafoTest, WhitesAndObservers) {
  ZtCIETrafo trafo(XYZ, Lab);
  const ZtMatrix& o2 = Observer2Deg();
  const ZtVector d65 = Spectral::Emission2XYZ(D65Emission(), o2);
  // A second argument of 0 leaves the spectrum unscaled: the reference white must equal the XYZ of
  // the D65 emission as it stands. The value 50 further down scales the base until Y is 50.
  trafo.SetWhiteBase(D65Emission(), 0);
  ExpectVectorNear(trafo.GetRefXYZ(), d65, 1e-9);
  ExpectVectorNear(trafo.Convert(Lab, d65), ZtColor(Lab, 100, 0, 0), 1e-9);
  // The Lcs conversion follows the new white.
  EXPECT_NEAR(trafo.Convert(Lcs, d65)[0], 100, 1e-9);
  // A scaled white base: Y = 50.
  trafo.SetWhiteBase(D65Emission(), 50);
  EXPECT_NEAR(trafo.GetRefXYZ()[1], 50, 1e-9);
  trafo.ScaleWhiteBaseY(100);
  EXPECT_NEAR(trafo.GetRefXYZ()[1], 100, 1e-9);
  // Another observer changes the reference white but not the Lcs white.
  const ZtVector lcsBefore = trafo.Convert(Lcs, ZtColor(XYZ, 20, 30, 10));
  trafo.SetObserver(Observer10Deg());
  // The expected white is computed from the transform's current white base, so the earlier scaling
  // to Y = 100 under the 2 degree observer is already contained in it.
  ExpectVectorNear(trafo.GetRefXYZ(), Spectral::Emission2XYZ(trafo.GetWhiteBase(), Observer10Deg()), 1e-9);
  EXPECT_EQ(trafo.Convert(Lcs, ZtColor(XYZ, 20, 30, 10)), lcsBefore);
  // SetRefXYZ with the white base follows the colour.
  ZtCIETrafo other(XYZ, Lab);
  // The flag true asks for the white base to follow the colour. The base then differs from the D50
  // emission the object started with, while GetRefXYZ returns the given colour exactly.
  other.SetRefXYZ(D65XYZ(), true);
  EXPECT_EQ(other.GetRefXYZ(), D65XYZ());
  EXPECT_NE(other.GetWhiteBase(), D50Emission());
  EXPECT_NEAR(other.Convert(Lcs, D65XYZ())[0], 100, 1e-9);
  other.SetCIECAM02Param(ZtVector(1, 0, 64.0));
  EXPECT_EQ(other.GetCIECAM02Param().GetDim(), 1);
  EXPECT_EQ(other.XYZ2Lcs(D65XYZ(), ZtVector())[0], other.Convert(Lcs, D65XYZ())[0]);
}

// --- Against lcms2 ---------------------------------------------------------------

TEST(ZtCIETrafoTest, LabLegsAgreeWithLcms) {
  std::mt19937 random(21);
  std::uniform_real_distribution<double> unit(0, 100);
  for (const ZtVector* white : {&D50XYZ(), &D65XYZ()}) {
    ZtCIETrafo trafo(XYZ, Lab);
    // The flag false changes the reference white alone, which is enough here because both Lab
    // directions are computed from XYZ and that white.
    trafo.SetRefXYZ(*white, false);
    const cmsCIEXYZ w = {(*white)[0], (*white)[1], (*white)[2]};
    for (int i = 0; i < 500; ++i) {
      // Braced initialisers are evaluated from left to right, so the three draws go to X, Y and Z
      // in that order, and the fixed seed repeats the same colours from run to run.
      const cmsCIEXYZ c = {unit(random), unit(random), unit(random)};
      cmsCIELab lab;
      cmsXYZ2Lab(&w, &lab, &c);
      const ZtVector ours = trafo.Transform(ZtColor(XYZ, c.X, c.Y, c.Z));
      EXPECT_NEAR(ours[0], lab.L, 1e-9);
      EXPECT_NEAR(ours[1], lab.a, 1e-9);
      EXPECT_NEAR(ours[2], lab.b, 1e-9);
      cmsCIEXYZ back;
      cmsLab2XYZ(&w, &back, &lab);
      // Each side converts its own Lab value back, so this compares two full round trips and not
      // just the inverse formula on a shared input.
      const ZtVector ourBack = trafo.Convert(XYZ, ours);
      EXPECT_NEAR(ourBack[0], back.X, 1e-9);
      EXPECT_NEAR(ourBack[2], back.Z, 1e-9);
    }
  }
}

}  // namespace ztcietrafo_test
