/*
 * Checks the lookup-table tags for both signatures: how they are read from bytes, built with Set,
 * dumped, and turned into a chain of transforms. Most tests assemble a body from Lut4Parts, read
 * it through ReadLut4 and hold the result in a TagRef, while the Set tests build a tag on the
 * stack and compare its bytes. Offsets count from the start of the element, so the eight bytes of
 * type and reserved field plus the 24-byte header put the first element at 32. FileData strings
 * begin after those eight bytes, which is why they are indexed from 24. The last tests cover the
 * single transforms without a whole chain.
 */
#include "ZtICC/ZtICC4LutTag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtColor/ZtCLUT.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtByteOrder.h"
#include "ZtICC/ZtICC4LutBytes.h"
#include "ZtICC/ZtICC4LutTrafo.h"
#include "ZtICC/ZtICCCurveTag.h"
#include "ZtICC/ZtICCLutTrafo.h"
#include "ZtICC/ZtICCTestBytes.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtTestKit.h"

namespace zticc4luttag_test {

using zticc_test::CLUTElement;
using zticc_test::CurvElement;
using zticc_test::Lut4Body;
using zticc_test::Lut4Parts;
using zticc_test::MatrixElement;
using zticc_test::ParaElement;

constexpr icTagTypeSignature kMAB = ZtICCSig("mAB ");
constexpr icTagTypeSignature kMBA = ZtICCSig("mBA ");

// A tag read from an element as the profile reader reads it (big-endian).
ZtICC4LutTag* ReadLut4(icTagTypeSignature type, const std::string& body) {
  // The element is the type signature, four zero bytes and then the body, so the tag size set
  // below is eight more than the body's length. The caller has to release the returned tag with
  // Delete; the tests do so through TagRef.
  const std::string element = zticc_test::Be32(type) + std::string(4, '\0') + body;
  auto* tag = new ZtICC4LutTag(type, ZtICCSig("A2B0"));
  tag->SetTagSize(static_cast<unsigned long>(element.size()));
  ZtBuffer stream(element.data(), static_cast<unsigned long>(element.size()));
  tag->Read(stream, 0);
  return tag;
}

// Owns one tag and calls Delete on it at the end of the scope, also when an ASSERT macro returns
// early from the test. Copying is disabled because two holders would both call Delete on the same
// tag.
struct TagRef {
  explicit TagRef(ZtICC4LutTag* t) : tag(t) {}
  ~TagRef() { tag->Delete(); }
  TagRef(const TagRef&) = delete;
  TagRef& operator=(const TagRef&) = delete;
  ZtICC4LutTag* operator->() const { return tag; }
  ZtICC4LutTag* tag;
};

std::string Identity3Curves() {
  return CurvElement({}) + CurvElement({}) + CurvElement({});
}

// A body with all five elements present for three channels. The A curves mix a sampled curve, a
// parametric curve and an empty one, so elements of different lengths follow each other. The
// matrix and the 8-bit cube are identities; tests replace single parts to get their own case.
Lut4Parts FullParts() {
  Lut4Parts p;
  p.aCurves = CurvElement({0, 32768, 65535}) + ParaElement(0, {2.2}) + CurvElement({});
  p.bCurves =
      ParaElement(3, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045}) + CurvElement({}) + CurvElement({});
  p.mCurves = Identity3Curves();
  p.matrix = MatrixElement({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  p.clut = CLUTElement({2, 2, 2}, 1, zticc_test::IdentityCube(1));
  return p;
}

// The curve getters hand out tag objects that the caller must release, so each test that fetches
// curves ends with this call.
void ReleaseCurves(ZtArray<ZtICCTag*>& curves) {
  for (int i = 0; i < curves.GetCount(); ++i) curves[i]->Delete();
}

// Returns the type names in the order in which AddTrafos chains the members. The names are copied
// into strings, so they stay valid after the local list is gone.
std::vector<std::string> MemberNames(ZtICC4LutTag& tag) {
  ZtTrafoList list;
  tag.AddTrafos(&list, 1);
  std::vector<std::string> names;
  for (int i = 0; i < list.Size(); ++i) names.emplace_back(list.GetTrafo(i)->GetTypeName());
  return names;
}

// The two types run the same elements in opposite directions: A curves, CLUT, M curves, matrix, B
// curves for kMAB, and the reverse for kMBA. The M curves are therefore at index 2 in both chains,
// which is the member whose channel-wise property is read below.
TEST(ZtICC4LutTag, MembersFollowEachTypesOrderAndMCurvesAreNotChannelWise) {
  TagRef ab(ReadLut4(kMAB, Lut4Body(FullParts())));
  EXPECT_EQ(MemberNames(*ab.tag),
            (std::vector<std::string>{"ZtICCLinTrafo", "ZtICC4LutLutTrafo", "ZtICCLinTrafo",
                                      "ZtICC4LutMatrixTrafo", "ZtICCLinTrafo"}));
  ZtTrafoList list;
  ab->AddTrafos(&list, 1);
  EXPECT_EQ(list.GetTrafo(2)->GetProperty(kZtTrafoPropChannelWise), ZtString("0"));
  // The A curves are the 3-entry table: its middle sample shows they come first.
  ZtArray<ZtICCTag*> a = ab->GetACurves();
  ASSERT_EQ(a.GetCount(), 3);
  EXPECT_STREQ(a[0]->GetTypeName(), "ZtICCCurveTag");
  EXPECT_STREQ(a[1]->GetTypeName(), "ZtICCParametricCurveTag");
  ReleaseCurves(a);

  TagRef ba(ReadLut4(kMBA, Lut4Body(FullParts())));
  EXPECT_EQ(MemberNames(*ba.tag),
            (std::vector<std::string>{"ZtICCLinTrafo", "ZtICC4LutMatrixTrafo", "ZtICCLinTrafo",
                                      "ZtICC4LutLutTrafo", "ZtICCLinTrafo"}));
}

// With only B curves in the body the chain shrinks to a single member for either type. An absent
// element gives a null data pointer, so callers must test for it before reading.
TEST(ZtICC4LutTag, OnlyBCurvesGiveOneMember) {
  for (icTagTypeSignature type : {kMAB, kMBA}) {
    Lut4Parts p;
    p.bCurves = Identity3Curves();
    TagRef tag(ReadLut4(type, Lut4Body(p)));
    EXPECT_EQ(MemberNames(*tag.tag).size(), 1u);
    EXPECT_FALSE(tag->HasACurves());
    EXPECT_TRUE(tag->HasBCurves());
    EXPECT_EQ(tag->GetDataPtr(ZtICC4LutTag::kCLUT), nullptr);
  }
}

// The A curves sit on the outer side of the CLUT and the B and M curves on the other side. With 3
// inputs and 4 outputs, kMAB has 3 A curves and 4 B and M curves, while kMBA has 4 A curves and 3
// of the others. An index outside 0 to 2 counts as zero curves.
TEST(ZtICC4LutTag, CountCurvesFollowsTheType) {
  struct Case {
    icTagTypeSignature type;
    int a, b, m;
  };
  for (const Case& c : {Case{kMAB, 3, 4, 4}, Case{kMBA, 4, 3, 3}}) {
    ZtICC4LutTag tag(c.type, ZtICCSig("A2B0"));
    tag.Set(3, 4, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(tag.CountCurves(0), c.a);
    EXPECT_EQ(tag.CountCurves(1), c.b);
    EXPECT_EQ(tag.CountCurves(2), c.m);
    EXPECT_EQ(tag.CountCurves(3), 0);
    EXPECT_EQ(tag.CountCurves(-1), 0);
  }
}

// The three-sample curve takes 8 + 4 + 3 * 2 = 18 bytes and is padded to 20; the parametric one
// takes 8 + 4 + 5 * 4 = 32 and needs no padding. The second curve thus starts 20 bytes after the
// first and the third 52 bytes after it. Without the padding the later curves would not begin on a
// four-byte boundary.
TEST(ZtICC4LutTag, SetPlacesCurvesAtTheirPaddedSizes) {
  ZtICCCurveTag curv(0);
  curv.SetCurve(ZtVector(3, 0, 0.0, 0.25, 1.0), 0, 1);
  ZtICCParametricCurveTag para(0);
  para.SetParams(3, ZtVector(5, 0, 2.4, 0.9, 0.1, 0.07, 0.04));
  ZtArray<ZtICCTag*> set;
  set.Insert(set.GetCount(), &curv);
  set.Insert(set.GetCount(), &para);
  set.Insert(set.GetCount(), &curv);
  ZtICC4LutTag tag(kMBA, ZtICCSig("B2A0"));
  // Of the pointers after the channel counts, the second takes the B curves, the fourth the matrix
  // and the fifth the CLUT. The curve objects live on the stack here and stay with the test.
  tag.Set(3, 3, nullptr, &set, nullptr, nullptr, nullptr);
  EXPECT_EQ(curv.GetSize(), 20u);
  EXPECT_EQ(para.GetSize(), 32u);
  EXPECT_EQ(tag.GetElementOffset(ZtICC4LutTag::kBCurves), 32u);
  EXPECT_EQ(tag.GetSize(), 8u + 24u + 20u + 32u + 20u);
  const std::string data = zticc_test::FileData(tag);
  EXPECT_EQ(data.substr(24 + 20, 4), "para");
  EXPECT_EQ(data.substr(24 + 52, 4), "curv");
  ZtArray<ZtICCTag*> back = tag.GetBCurves();
  ASSERT_EQ(back.GetCount(), 3);
  EXPECT_EQ(zticc_test::Element(*back[1]), zticc_test::Element(para));
  EXPECT_EQ(zticc_test::Element(*back[2]), zticc_test::Element(curv));
  ReleaseCurves(back);
}

// Matrix entries are fixed-point numbers with 16 fraction bits, so 65536 stands for 1.0; nine
// coefficients are followed by three offsets. GetMatrix fills in the identity when there is no
// element, but GetMatrixTrafo returns null, so a caller must check that pointer.
TEST(ZtICC4LutTag, MatrixWithoutElementIsTheIdentity) {
  ZtICC4LutTag tag(kMAB, ZtICCSig("A2B0"));
  tag.Set(3, 3, nullptr, nullptr, nullptr, nullptr, nullptr);
  const ZtArray<long> m = tag.GetMatrix();
  const std::vector<long> expected = {65536, 0, 0, 0, 65536, 0, 0, 0, 65536, 0, 0, 0};
  ASSERT_EQ(m.GetCount(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(m[i], expected[i]) << i;
  EXPECT_EQ(tag.GetMatrixTrafo(), nullptr);
}

// Reading a value swaps the data to host order, and writing must give big-endian bytes again. Both
// precisions are run because 16-bit CLUT entries need swapping while 8-bit entries must be left
// alone.
TEST(ZtICC4LutTag, ReadAccessWriteGivesTheSameBytes) {
  for (int precision : {1, 2}) {
    Lut4Parts p = FullParts();
    p.matrix = MatrixElement({0.5, -0.25, 0, 0, 1, 0, 0, 0, 1, 0.125, 0, -1});
    p.clut = CLUTElement({2, 2, 2}, precision, zticc_test::IdentityCube(precision));
    const std::string body = Lut4Body(p);
    TagRef tag(ReadLut4(kMAB, body));
    const ZtArray<long> m = tag->GetMatrix();  // brings the data to host order
    // -0.25 * 65536 = -16384, and the last offset, -1, becomes -65536; the sign has to survive the
    // swap.
    EXPECT_EQ(m[1], -16384);
    EXPECT_EQ(m[11], -65536);
    EXPECT_EQ(tag->GetDataOrder(), static_cast<eEndian>(ZtGetEndian()));
    // Node 7 is the last of the 2 * 2 * 2 nodes, the corner where all three inputs are at their
    // maximum.
    EXPECT_EQ(tag->GetLutVector(7).Value(0), 1.0);
    EXPECT_EQ(zticc_test::FileData(*tag.tag), body) << "precision " << precision;
  }
}

// A null array leaves the element's offset at 0, meaning absent. An empty array still gets an
// offset, 32, but adds no bytes, so the size stays at 8 + 24.
TEST(ZtICC4LutTag, SetWithNullAndEmptyArrays) {
  ZtArray<ZtICCTag*> empty;
  ZtICC4LutTag tag(kMAB, ZtICCSig("A2B0"));
  tag.Set(3, 3, nullptr, &empty, nullptr, nullptr, nullptr);
  EXPECT_EQ(tag.GetElementOffset(ZtICC4LutTag::kACurves), 0u);
  EXPECT_EQ(tag.GetElementOffset(ZtICC4LutTag::kBCurves), 32u);
  EXPECT_EQ(tag.GetSize(), 32u);
}

// Two inputs with 9 grid points each give 81 nodes; 81 * 3 outputs * 2 bytes = 486 bytes of
// entries after the 20-byte CLUT header.
TEST(ZtICC4LutTag, SetReservesTheCLUTRounded) {
  std::vector<unsigned short> entries(81 * 3, 0x1234);
  ZtCLUT clut;
  ZtArray<int> grid;
  grid.Insert(grid.GetCount(), 9);
  grid.Insert(grid.GetCount(), 9);
  clut.SetGridPoints(grid);
  clut.SetOutDim(3);
  clut.SetPrecision(2);
  clut.SetData(entries.data());
  ZtICC4LutTag tag(kMAB, ZtICCSig("A2B0"));
  tag.Set(2, 3, nullptr, nullptr, nullptr, nullptr, &clut);
  EXPECT_EQ(tag.GetSize(), 8u + 24u + 508u);  // 20 + 486 rounded up
  const ZtCLUT back = tag.GetCLUT();
  EXPECT_EQ(back.GetGridPoints(1), 9);
  ZtArray<unsigned short> words;
  words.ReSize(3);
  // Node 80 is the last one, so this shows that the entries were stored right to the end.
  back.GetWords(80, words);
  EXPECT_EQ(words[2], 0x1234);
  const std::string data = zticc_test::FileData(tag);
  // The explicit length keeps the zero byte in the expected string, which would otherwise end at
  // it. That byte is the grid count of a third input, which this table does not have.
  EXPECT_EQ(data.substr(24, 3), std::string("\x09\x09\x00", 3));
  EXPECT_EQ(data[24 + 16], 2);
  EXPECT_EQ(data.substr(24 + 20, 2), "\x12\x34");
}

TEST(ZtICC4LutTag, DumpWithoutCLUT) {
  Lut4Parts p;
  p.bCurves = CurvElement({}) + CurvElement({}) + CurvElement({});
  TagRef tag(ReadLut4(kMAB, Lut4Body(p)));
  const std::string dump = zticc_test::DumpOf(*tag.tag);
  // 61 is the length of the expected text, so the comparison covers the whole opening of the dump.
  // Without a CLUT the channel counts and the precision are printed as 0.
  EXPECT_EQ(dump.substr(0, 61), "Input channels: 0\nOutput channels: 0\nGrid size:\nPrecision: 0\n");
  EXPECT_NE(dump.find("A curves:\nNone\nB curves:\nB curve 0\n"), std::string::npos);
  EXPECT_NE(dump.find("Matrix:\nNone\nLUT:\n0\n"), std::string::npos);
  EXPECT_EQ(dump.substr(dump.size() - 7), "LUT:\n0\n");
}

TEST(ZtICC4LutTag, DumpListsMatrixAndNodes) {
  TagRef tag(ReadLut4(kMAB, Lut4Body(FullParts())));
  const std::string dump = zticc_test::DumpOf(*tag.tag);
  EXPECT_NE(dump.find("Grid size: 2 2 2\nPrecision: 1\n"), std::string::npos);
  EXPECT_NE(dump.find("Matrix:\n0\t1.000000\n1\t0.000000\n"), std::string::npos);
  EXPECT_NE(dump.find("7\t1\t1\t1\t255\t255\t255\n"), std::string::npos);
}

// 8-bit entries are divided by 255, not 256, so a full entry gives exactly 1.0. The node is held
// by value and can be used after the transform has been released.
TEST(ZtICC4LutTag, EightBitFullEntriesAreOne) {
  TagRef tag(ReadLut4(kMAB, Lut4Body(FullParts())));
  ZtICC4LutLutTrafo* lut = tag->GetLutTrafo(1);
  const ZtVector node = lut->GetLutVector(7);
  lut->Delete();
  for (int c = 0; c < 3; ++c) EXPECT_EQ(node.Value(c), 1.0);
}

// Curves, a CLUT and a matrix with offset, evaluated through the members as
// computed by hand.
TEST(ZtICC4LutTag, AddTrafosEvaluatesTheElements) {
  Lut4Parts p;
  p.aCurves = ParaElement(0, {2.0}) + CurvElement({}) + CurvElement({});
  p.clut = CLUTElement({2, 2, 2}, 2, zticc_test::IdentityCube(2));
  p.mCurves = Identity3Curves();
  p.matrix = MatrixElement({0.5, 0, 0, 0, 1, 0, 0, 0, 1, 0.25, 0, 0});
  p.bCurves = Identity3Curves();
  TagRef tag(ReadLut4(kMAB, Lut4Body(p)));
  ZtTrafoList list;
  tag->AddTrafos(&list, 1);
  const ZtVector r = list.Transform(ZtVector(3, 0, 0.5, 0.3, 0.9));
  // The first channel is 0.5 squared by the A curve, 0.25, then halved and offset by the matrix:
  // 0.125 + 0.25 = 0.375. The other two pass through identities and keep their values.
  EXPECT_NEAR(r.Value(0), 0.5 * 0.25 + 0.25, 1e-4);
  EXPECT_NEAR(r.Value(1), 0.3, 1e-4);
  EXPECT_NEAR(r.Value(2), 0.9, 1e-4);
}

// --- Bad input --------------------------------------------------------------------------------

TEST(ZtICC4LutTag, ParaOfTypeAboveFourIsAnArgumentError) {
  Lut4Parts p;
  p.bCurves = ParaElement(5, {1, 1, 1, 1, 1, 1, 1}) + CurvElement({}) + CurvElement({});
  TagRef tag(ReadLut4(kMAB, Lut4Body(p)));
  EXPECT_ZT_ERROR(tag->GetBCurves(), ZtErr::ArgErr);
}

// A failing Set must leave the earlier content as it was, so the bytes are compared after each
// refusal. The matrix is one entry short of the required twelve.
TEST(ZtICC4LutTag, SetRefusesShortMatrixAndMisfitCurves) {
  ZtICC4LutTag tag(kMAB, ZtICCSig("A2B0"));
  tag.Set(3, 3, nullptr, nullptr, nullptr, nullptr, nullptr);
  const std::string before = zticc_test::FileData(tag);
  ZtArray<long> eleven;
  eleven.ReSize(11);
  EXPECT_ZT_ERROR(tag.Set(3, 3, nullptr, nullptr, nullptr, &eleven, nullptr), ZtErr::IndexError);
  EXPECT_EQ(zticc_test::FileData(tag), before);

  // A curve that claims four bytes more than it writes.
  class LongCurve : public ZtICCCurveTag {
   public:
    LongCurve() : ZtICCCurveTag(0) {}
    unsigned long GetSize() const override { return ZtICCCurveTag::GetSize() + 4; }
  };
  // An empty curve writes 12 bytes, but this one claims 16, so the space reserved for it and the
  // bytes written disagree. The tag does not take over the curve, and the test releases it.
  LongCurve* curve = new LongCurve();
  curve->SetCurve(ZtVector(), 0, 1);
  ZtArray<ZtICCTag*> set;
  set.Insert(set.GetCount(), curve);
  EXPECT_ZT_ERROR(tag.Set(1, 1, nullptr, &set, nullptr, nullptr, nullptr), ZtErr::UnexpectedErr);
  EXPECT_EQ(zticc_test::FileData(tag), before);
  curve->Delete();
}

// Damaged bodies: every accessor and the byte swap refuse them and leave
// the bytes as they are.
TEST(ZtICC4LutTag, DamagedBodiesAreInvalidAndStayUnchanged) {
  struct Case {
    const char* name;
    std::string body;
    bool curvesOnly = false;  // the other elements stay readable
  };
  // The last curve announces 1000 samples and holds none. The header and its offsets are intact,
  // so only walking through the curves finds the damage.
  Lut4Parts runningCurve;
  runningCurve.bCurves = CurvElement({}) + CurvElement({}) + zticc_test::Be32(ZtICCSig("curv")) +
                         zticc_test::Be32(0) + zticc_test::Be32(1000);
  // This offset is 16 below 2^31, so adding an element's length to it in signed 32-bit arithmetic
  // would overflow instead of showing that it lies past the end.
  std::string offsetPast = Lut4Body(FullParts());
  zticc_test::Put32(offsetPast, 16, 0x7FFFFFF0);  // the CLUT
  // An offset of 12 is below 32, the first position after the type, the reserved field and the
  // header.
  std::string offsetInHeader = Lut4Body(FullParts());
  zticc_test::Put32(offsetInHeader, 8, 12);  // the matrix inside the header
  // 255 to the power of 15 does not fit into 64 bits, so the node count must be bounded while it
  // is multiplied up, not after.
  Lut4Parts hugeGrid = FullParts();
  hugeGrid.inputs = 15;
  hugeGrid.clut = CLUTElement(std::vector<int>(16, 255), 2, {});
  Lut4Parts grid0 = FullParts();
  grid0.clut = CLUTElement({2, 0, 2}, 1, zticc_test::IdentityCube(1));
  Lut4Parts grid1 = FullParts();
  grid1.clut = CLUTElement({2, 1, 2}, 1, zticc_test::IdentityCube(1));
  // The grid asks for 2 * 2 * 3 = 12 nodes, but the data is that of the 2 * 2 * 2 cube. If A
  // curves followed, their bytes could make up the missing length.
  Lut4Parts shortCLUT = FullParts();
  shortCLUT.clut = CLUTElement({2, 2, 3}, 2, zticc_test::IdentityCube(2));
  shortCLUT.aCurves.clear();  // the CLUT ends the body
  Lut4Parts precision3 = FullParts();
  precision3.clut = CLUTElement({2, 2, 2}, 3, zticc_test::IdentityCube(2));
  Lut4Parts shortMatrix;
  shortMatrix.matrix = MatrixElement({1, 0, 0, 0, 1});
  const std::vector<Case> cases = {
      {"header cut short", std::string(20, '\0')},
      {"curve past the data", Lut4Body(runningCurve), true},
      {"offset past the data", offsetPast},
      {"offset inside the header", offsetInHeader},
      {"16 grid bytes of 255", Lut4Body(hugeGrid)},
      {"grid count 0", Lut4Body(grid0)},
      {"grid count 1", Lut4Body(grid1)},
      {"CLUT shorter than its grid", Lut4Body(shortCLUT)},
      {"precision 3", Lut4Body(precision3)},
      {"matrix cut short", Lut4Body(shortMatrix)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TagRef tag(ReadLut4(kMAB, c.body));
    if (c.curvesOnly) {
      EXPECT_ZT_ERROR(tag->GetBCurves(), ZtErr::InvalidICCTag);
      EXPECT_ZT_ERROR(zticc_test::DumpOf(*tag.tag), ZtErr::InvalidICCTag);
    } else {
      EXPECT_ZT_ERROR(tag->GetElementOffset(ZtICC4LutTag::kCLUT), ZtErr::InvalidICCTag);
      EXPECT_ZT_ERROR(tag->GetCLUT(), ZtErr::InvalidICCTag);
      EXPECT_ZT_ERROR(tag->SwapData(), ZtErr::InvalidICCTag);
    }
    ZtTrafoList list;
    EXPECT_ZT_ERROR(tag->AddTrafos(&list, 1), ZtErr::InvalidICCTag);
    // The list must stay empty even where intact A curves would have come first, so a failure
    // never leaves half a chain behind.
    EXPECT_EQ(list.Size(), 0);
    if (!c.curvesOnly) {
      EXPECT_EQ(tag->GetDataOrder(), kBigEndian);
    }
    // A refused swap must not have reversed part of the data, or the written bytes would differ
    // from those read.
    EXPECT_EQ(zticc_test::FileData(*tag.tag), c.body);
  }
}

// --- The element transforms --------------------------------------------------------------------

TEST(ZtICC4LutMatrixTrafo, OffsetAndClipping) {
  Lut4Parts p;
  p.matrix = MatrixElement({1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0, 0});
  TagRef tag(ReadLut4(kMBA, Lut4Body(p)));
  ZtICC4LutMatrixTrafo* trafo = tag->GetMatrixTrafo();
  const ZtVector r = trafo->Transform(ZtVector(3, 0, 0.7, 0.2, 0.2));
  trafo->Delete();
  EXPECT_DOUBLE_EQ(r.Value(0), 1.0);
  EXPECT_DOUBLE_EQ(r.Value(1), 0.2);
  EXPECT_DOUBLE_EQ(r.Value(2), 0.2);
}

// The first component is left alone and the other two are scaled by 256/255 towards the table and
// 256/257 the other way. The factors are not exact inverses: their product is 65536/65535.
TEST(ZtAdaptICC4LabNorm, ScalesABOnly) {
  struct Case {
    bool toTable;
    double ab;
  };
  for (const Case& c : {Case{true, 0.5 * 256.0 / 255.0}, Case{false, 0.5 * 256.0 / 257.0}}) {
    ZtAdaptICC4LabNorm adapt(c.toTable);
    const ZtVector r = adapt.Transform(ZtVector(3, 0, 1.0, 0.5, 0.5));
    EXPECT_DOUBLE_EQ(r.Value(0), 1.0);
    EXPECT_DOUBLE_EQ(r.Value(1), c.ab);
    EXPECT_DOUBLE_EQ(r.Value(2), c.ab);
  }
  // The same results as plain decimals, so a mistake shared by the formulas above and the code
  // would still show.
  EXPECT_NEAR(ZtAdaptICC4LabNorm(true).Transform(ZtVector(3, 0, 1.0, 0.5, 0.5)).Value(1), 0.50196, 1e-5);
  EXPECT_NEAR(ZtAdaptICC4LabNorm(false).Transform(ZtVector(3, 0, 1.0, 0.5, 0.5)).Value(1), 0.498054, 1e-6);
}

// Towards Lab the gray value is inverted: 0 gives L = 100, 1 gives L = 0 and 0.25 gives 75. For
// XYZ the value scales the white point linearly, so 0.5 gives Y = 50. One half reads the same with
// or without inversion, so only the Lab checks settle the direction.
TEST(ZtGrayTRCTrafo, IdentityCurveToAndFromThePCS) {
  auto gray = [](unsigned long src, unsigned long dst) {
    ZtGrayTRCTrafo* t = new ZtGrayTRCTrafo();
    // One channel without any curve set acts as the identity, so the results below come from the
    // conversion alone.
    t->GetLin()->SetDim(1);
    t->SetSrcType(src);
    t->SetDstType(dst);
    return t;
  };
  ZtGrayTRCTrafo* toLab = gray(ZtSpace::GRAY, ZtSpace::Lab);
  EXPECT_NEAR(toLab->Transform(ZtVector(1, ZtSpace::Norm(1), 0.0)).Value(0), 100.0, 1e-9);
  EXPECT_NEAR(toLab->Transform(ZtVector(1, ZtSpace::Norm(1), 1.0)).Value(0), 0.0, 1e-9);
  const ZtVector lab = toLab->Transform(ZtVector(1, ZtSpace::Norm(1), 0.25));
  EXPECT_EQ(lab.GetType(), ZtSpace::Lab);
  EXPECT_NEAR(lab.Value(0), 75.0, 1e-9);
  EXPECT_EQ(lab.Value(1), 0.0);
  toLab->Delete();

  ZtGrayTRCTrafo* toXYZ = gray(ZtSpace::GRAY, ZtSpace::XYZ);
  const ZtVector xyz = toXYZ->Transform(ZtVector(1, ZtSpace::Norm(1), 0.5));
  EXPECT_NEAR(xyz.Value(0), 96.42 * 0.5, 0.01);
  EXPECT_NEAR(xyz.Value(1), 50.0, 1e-9);
  EXPECT_NEAR(xyz.Value(2), 82.49 * 0.5, 0.01);
  toXYZ->Delete();

  ZtGrayTRCTrafo* fromXYZ = gray(ZtSpace::XYZ, ZtSpace::GRAY);
  // Half of the white point 96.42, 100, 82.49, so the gray value has to come back as 0.5.
  const ZtVector g = fromXYZ->Transform(ZtVector(3, ZtSpace::XYZ, 48.21, 50, 41.25));
  EXPECT_EQ(g.GetType(), ZtSpace::GRAY);
  EXPECT_NEAR(ZtColorTrafo::Any2Norm(g).Value(0), 0.5, 1e-9);
  fromXYZ->Delete();

  ZtGrayTRCTrafo* fromLab = gray(ZtSpace::Lab, ZtSpace::GRAY);
  // The inversion holds on the way back too: L = 25 gives 1 - 0.25 = 0.75.
  EXPECT_NEAR(ZtColorTrafo::Any2Norm(fromLab->Transform(ZtVector(3, ZtSpace::Lab, 25, 0, 0))).Value(0), 0.75,
              1e-9);
  fromLab->Delete();
}

}  // namespace zticc4luttag_test
