/*
 * Checks the store of device corrections: how its entries are loaded from files and built-in
 * resources, edited and saved, and how they are turned into XYZ transforms. An entry can carry
 * paired measurements, a matrix, an observer, a linearization or a profile, and CalcTrafo builds a
 * list of transforms from what it finds. The store is a single shared instance, so the fixture
 * deletes it after each test and gives each one a temporary home. lcms2 and Eigen serve as
 * independent references for the stored texts and the fitted matrix. The lists that CalcTrafo
 * returns belong to the caller.
 */
#include "ZtDevices/ZtMeasureCorrection.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <eigen3/Eigen/Dense>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDataBase.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtEncryption.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtTools/ZtResourceMgr.h"
#include "support/ZtTestKit.h"

namespace ztmeasurecorrection_test {

using XYZ = std::array<double, 3>;

// A CGATS text of XYZ samples.
std::string Cgats(const std::vector<XYZ>& samples) {
  std::string text =
      "CGATS.17\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_ID XYZ_X XYZ_Y XYZ_Z\nEND_DATA_FORMAT\n";
  text += ZtFormat("NUMBER_OF_SETS %d\nBEGIN_DATA\n", static_cast<int>(samples.size()));
  // Sample names count from 1. Six decimals keep the rounding well below the tolerances of the
  // tests that read such texts back.
  for (size_t i = 0; i < samples.size(); ++i)
    text +=
        ZtFormat("%d %.6f %.6f %.6f\n", static_cast<int>(i + 1), samples[i][0], samples[i][1], samples[i][2]);
  return text + "END_DATA\n";
}

// One column for each sample and one row for each of X, Y and Z: the shape that SetData takes and
// ReadXYZData returns.
ZtMatrix Columns(const std::vector<XYZ>& samples) {
  ZtMatrix m(3, static_cast<int>(samples.size()), ZtSpace::XYZ);
  for (int c = 0; c < m.Width(); ++c) {
    for (int r = 0; r < 3; ++r) m(r, c) = samples[static_cast<size_t>(c)][static_cast<size_t>(r)];
  }
  return m;
}

// Five samples for a 3 x 3 matrix leave the fit overdetermined, so together with the noise below
// it has to be a real least-squares solution. The first three are linearly independent, which
// makes that solution unique.
const std::vector<XYZ> kData = {
    {41.2, 21.3, 1.9}, {35.8, 71.5, 11.9}, {18.0, 7.2, 95.0}, {95.0, 100.0, 108.9}, {20.0, 20.0, 20.0}};
// What a reference instrument read on the same patches: a fixed 3 x 3
// distortion of kData with a little noise.
std::vector<XYZ> Reference() {
  const double m[3][3] = {{1.05, 0.02, -0.01}, {0.01, 0.98, 0.03}, {-0.02, 0.01, 1.10}};
  std::vector<XYZ> out;
  for (size_t i = 0; i < kData.size(); ++i) {
    XYZ r{};
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 3; ++b) r[a] += m[a][b] * kData[i][b];
      // In each sample one component gets +0.1 and the other two −0.1. For the first sample X is
      // 1.05 × 41.2 + 0.02 × 21.3 − 0.01 × 1.9 = 43.667, and with the noise 43.767.
      r[a] += 0.1 * ((i + a) % 3 == 0 ? 1 : -1);
    }
    out.push_back(r);
  }
  return out;
}

class ZtMeasureCorrectionTest : public zttest::QuietTest {
 protected:
  // Without this the entries of one test would still be there in the next. The body runs before
  // mHome is destroyed, so the instance goes while its folder still exists.
  ~ZtMeasureCorrectionTest() override { ZtMeasureCorrection::DeleteInstance(); }

  ZtMeasureCorrection& Corrections() { return *ZtMeasureCorrection::Instance(); }
  // The name is copied into a std::string before the temporary file spec and its text are gone.
  static std::string UserFile() { return ZtFileSpec("ZtDeviceCorrections.txt", 9).GetFullName().c_str(); }
  static std::string LogFile() { return ZtFileSpec("ZtDeviceCorrectionsLog.txt", 9).GetFullName().c_str(); }
  // A correction entry in a data base file.
  static std::string Entry(const std::string& key, const std::string& body) {
    // The body has to bring its own line ends, since the closing brace follows it directly.
    return key + " = \n{\n" + body + "}\n";
  }
  // The entry stays part of the data base, so changes made through the pointer act on the stored
  // correction and it must not be deleted.
  ZtDataBase* EntryNamed(const char* key) { return Corrections().GetDataBase().GetDB(key); }

  zttest::TempHome mHome;
};

// --- Loading ---------------------------------------------------------------------------

TEST_F(ZtMeasureCorrectionTest, MergesTheShippedFileIntoTheUsersFile) {
  // "Both" exists on both sides: the shipped Device replaces the old one, while Keep, which only
  // the user has, survives. The merge therefore works key by key and does not replace whole
  // entries.
  zttest::WriteFile(UserFile(),
                    Entry("Mine", "  Device = A\n") + Entry("Both", "  Device = Old\n  Keep = 1\n"));
  const std::string shipped = mHome.WriteFile(
      "res/DeviceCorrections.txt", Entry("Both", "  Device = New\n") + Entry("Shipped", "  Device = B\n"));
  // The trailing slash names a folder, in which Init looks for DeviceCorrections.txt. A path to a
  // file is treated differently, as a later test shows.
  Corrections().Init(ZtFileSpec(ZtString(mHome.Path("res/").c_str())));
  ASSERT_EQ(Corrections().GetCount(), 3);
  const int both = Corrections().FindCorrection("Both");
  EXPECT_EQ(Corrections().GetValue(both, "Device", ""), ZtString("New"));
  EXPECT_EQ(Corrections().GetValue(both, "Keep", ""), ZtString("1"));
  EXPECT_GE(Corrections().FindCorrection("Mine"), 0);
  EXPECT_GE(Corrections().FindCorrection("Shipped"), 0);
}

TEST_F(ZtMeasureCorrectionTest, CopiesTheShippedFileWhenTheUserHasNone) {
  mHome.WriteFile("res/DeviceCorrections.txt", Entry("Shipped", "  Device = B\n"));
  Corrections().Init(ZtFileSpec(ZtString(mHome.Path("res/").c_str())));
  EXPECT_EQ(Corrections().GetCount(), 1);
  // The copy has to be on disk and not just in memory.
  EXPECT_NE(zttest::ReadFile(UserFile()).find("Shipped"), std::string::npos);
}

// A file planted in the folder where a host starts is never read; the one
// in the folder the caller names is.
TEST_F(ZtMeasureCorrectionTest, IgnoresAShippedFileInTheWorkingFolder) {
  mHome.WriteFile("cwd/DeviceCorrections.txt", Entry("Planted", "  Device = X\n"));
  // The working folder belongs to the whole process, so it is put back right after Init and before
  // the checks.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(mHome.Path("cwd"));
  Corrections().Init(ZtFileSpec(ZtString(mHome.Path("empty/").c_str())));
  std::filesystem::current_path(before);
  EXPECT_EQ(Corrections().FindCorrection("Planted"), -1);
  // With nothing shipped in the named folder, Init must not leave a user file behind either.
  EXPECT_FALSE(std::filesystem::exists(UserFile()));
}

TEST_F(ZtMeasureCorrectionTest, ANamedFileIsReadAlone) {
  // The user's file is there on purpose: a count of 1 below shows that it was not merged into the
  // named one.
  zttest::WriteFile(UserFile(), Entry("Mine", "  Device = A\n"));
  const std::string named = mHome.WriteFile("named.txt", Entry("Named", "  Device = N\n"));
  Corrections().Init(ZtFileSpec(ZtString(named.c_str())));
  EXPECT_EQ(Corrections().GetCount(), 1);
  // The entry's text has no "Name" line; the answer is the key of the entry itself.
  EXPECT_EQ(Corrections().GetValue(0, "Name", ""), ZtString("Named"));
  EXPECT_EQ(Corrections().GetFileSpec().GetFullName(), ZtString(named.c_str()));
  // Missing files are no error.
  Corrections().Init(ZtFileSpec(ZtString(mHome.Path("missing.txt").c_str())));
  // Init starts afresh, so the entry from the named file is gone and not kept from the call
  // before.
  EXPECT_EQ(Corrections().GetCount(), 0);
}

// The log goes into the application-support folder, through a safe write,
// not under a fixed name into the shared temporary folder.
TEST_F(ZtMeasureCorrectionTest, WritesTheLogIntoTheSupportFolder) {
  zttest::WriteFile(UserFile(), Entry("b", "  Device = A\n") + Entry("a", "  Device = A\n"));
  // An empty file spec names no shipped folder, but the user's file is still loaded.
  Corrections().Init(ZtFileSpec());
  const std::string log = zttest::ReadFile(LogFile());
  ASSERT_FALSE(log.empty());
  // The user's file lists b before a, so the log does not simply follow the order of the file.
  EXPECT_LT(log.find("a ="), log.find("b ="));
  EXPECT_FALSE(std::filesystem::exists(mHome.Path("tmp/ZtDeviceCorrectionsLog.txt")));
}

TEST_F(ZtMeasureCorrectionTest, LoadsTheBuiltInCorrections) {
  ZtString scrambled = "Device = Builtin\nDisplay = Lab\n";
  // Encrypts the text in place. The values checked below are readable only if Init decrypts the
  // resource before parsing it.
  ZtEncryption::AutoEncrypt(scrambled);
  auto* resources = new ZtDataBase();
  resources->SetString("DeviceCorrections/Factory", scrambled);
  ZtResourceMgr::Instance()->AddDB(resources);
  // The named file does not exist, so the one entry counted below can come only from the
  // resources.
  Corrections().Init(ZtFileSpec(ZtString(mHome.Path("none.txt").c_str())));
  // The resource manager is shared by all tests. The data base has to be taken out before it is
  // deleted, or the manager would keep a pointer to freed memory.
  ZtResourceMgr::Instance()->RemoveDB();
  resources->Delete();
  ASSERT_EQ(Corrections().GetCount(), 1);
  EXPECT_EQ(Corrections().GetValue(0, "Device", ""), ZtString("Builtin"));
  // The last part of the resource path, "Factory", becomes the name of the correction.
  EXPECT_EQ(Corrections().GetValue(0, "Name", ""), ZtString("Factory"));
}

// --- Entries -------------------------------------------------------------------------------

TEST_F(ZtMeasureCorrectionTest, LooksUpAndEditsEntries) {
  ZtMeasureCorrection& c = Corrections();
  const int a = c.NewCorrection("A");
  c.SetValue(a, "Device", "meter");
  c.SetValue(a, "Display", "Lab");
  const int b = c.NewCorrection("B");
  c.SetValue(b, "Device", "other");
  const int d = c.NewCorrection("D");
  c.SetValue(d, "Device", "meter");

  EXPECT_EQ(c.FindCorrection("B"), b);
  EXPECT_EQ(c.FindCorrection("missing"), -1);
  EXPECT_EQ(c.GetValue(a, "Absent", "def"), ZtString("def"));
  // A bad index and a missing key are answered differently: index 9 gives an empty text and not
  // the default, while the missing key above gives the default. Writing to a bad index is ignored.
  EXPECT_EQ(c.GetValue(9, "Device", "def"), ZtString());
  c.SetValue(9, "Device", "ignored");
  ZtArray<ZtString> list;
  c.GetCorrections(&list, "meter");
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list[1], ZtString("D"));
  // The list is refilled, not extended. It holds two names because "meter", used by A and D, is
  // listed once.
  c.GetDeviceList(&list);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list[0], ZtString("meter"));
  // A null list is accepted and simply left alone.
  c.GetCorrections(nullptr, "meter");

  // A new correction of an existing name keeps the index and empties it.
  EXPECT_EQ(c.NewCorrection("A"), a);
  EXPECT_EQ(c.GetValue(a, "Device", "none"), ZtString("none"));
  // The name survives the emptying because it is the key of the entry and not one of its values.
  EXPECT_EQ(c.GetValue(a, "Name", ""), ZtString("A"));
  EXPECT_EQ(c.GetCount(), 3);
}

TEST_F(ZtMeasureCorrectionTest, SaveDropsTransientKeysInMemoryToo) {
  ZtMeasureCorrection& c = Corrections();
  // Two entries are needed: the check below looks at the second one, so a clean-up that stopped
  // after the first would be noticed.
  for (const char* name : {"One", "Two"}) {
    const int i = c.NewCorrection(name);
    c.SetValue(i, "_OldEmission22XYZ", "true");
    c.SetValue(i, "Device", "meter");
  }
  // With an empty file spec the corrections go into the user's file.
  c.Save(ZtFileSpec());
  EXPECT_EQ(c.GetValue(1, "_OldEmission22XYZ", "gone"), ZtString("gone"));
  const std::string saved = zttest::ReadFile(UserFile());
  EXPECT_EQ(saved.find("_Old"), std::string::npos);
  EXPECT_NE(saved.find("Two"), std::string::npos);
}

// --- Measurements -------------------------------------------------------------------------

TEST_F(ZtMeasureCorrectionTest, SetDataStoresCGATSThatLcmsReads) {
  ZtMeasureCorrection& c = Corrections();
  const int i = c.NewCorrection("Pair");
  const std::vector<XYZ> reference = Reference();
  // The reference comes first and the data to be corrected second. Swapped, the later fit would
  // run in the opposite direction.
  c.SetData(i, Columns(reference), Columns(kData));
  for (const char* key : {"Reference", "Data"}) {
    const std::vector<XYZ>& want = std::string(key) == "Data" ? kData : reference;
    const ZtString text = c.GetValue(i, key, "");
    // lcms2 parses the text on its own, so a mistake shared by the project's writer and reader
    // cannot hide. The handle belongs to the test and is freed at the end of the round.
    cmsHANDLE it8 = cmsIT8LoadFromMem(nullptr, text.c_str(), static_cast<cmsUInt32Number>(text.length()));
    ASSERT_NE(it8, nullptr) << key;
    ASSERT_EQ(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"), static_cast<double>(want.size())) << key;
    for (size_t s = 0; s < want.size(); ++s) {
      const char* names[] = {"XYZ_X", "XYZ_Y", "XYZ_Z"};
      for (int ch = 0; ch < 3; ++ch)
        EXPECT_NEAR(cmsIT8GetDataRowColDbl(it8, static_cast<int>(s), cmsIT8FindDataFormat(it8, names[ch])),
                    want[s][static_cast<size_t>(ch)], 1e-3)
            << key << " " << s << " " << ch;
    }
    cmsIT8Free(it8);
  }
  // Read back, the inline texts give the same columns.
  const ZtMatrix back = c.ReadXYZData(c.GetDataBase().GetIndexedDB(i), "Data");
  EXPECT_TRUE(back == Columns(kData) || (back - Columns(kData)).AbsMax() < 1e-3);
}

// "Reference" inline, "Data" a file and a folder: the file and every text
// file of the folder are averaged by the method named exactly.
TEST_F(ZtMeasureCorrectionTest, ReadsInlineTextsAndAveragesListedFiles) {
  mHome.WriteFile("c/one.txt", Cgats({{10, 10, 10}, {0, 0, 0}}));
  mHome.WriteFile("c/set/two.txt", Cgats({{20, 20, 20}, {0, 0, 0}}));
  mHome.WriteFile("c/set/three.it8", Cgats({{60, 60, 60}, {0, 0, 3}}));
  // This file would not parse as a measurement; its extension has to keep it out of the folder's
  // average, while .it8 is taken in.
  mHome.WriteFile("c/set/skipped.icc", "not a measurement");
  // The names in the list are relative to the folder of the corrections file, here c, and not to
  // the working folder.
  const std::string corrections = mHome.WriteFile(
      "c/list.txt",
      Entry("E", "  Data = \"file:one.txt; folder:set\"\n  Reference = \"" + Cgats({{1, 2, 3}}) + "\"\n"));
  Corrections().Init(ZtFileSpec(ZtString(corrections.c_str())));
  ZtDataBase* entry = EntryNamed("E");
  ASSERT_NE(entry, nullptr);

  const ZtMatrix reference = Corrections().ReadXYZData(entry, "Reference");
  ASSERT_EQ(reference.Width(), 1);
  EXPECT_EQ(reference(2, 0), 3.0);

  struct Case {
    const char* method;
    double first;
  };
  // The first samples are 10, 20 and 60: their mean is 90 / 3 = 30 and their median 20. Only the
  // exact spelling "Median" selects the median; "median" and an empty method fall back to the
  // mean.
  for (const Case& c : {Case{"Average", 30}, Case{"median", 30}, Case{"Median", 20}, Case{"", 30}}) {
    entry->SetString("AveragingMethod", c.method);
    const ZtMatrix data = Corrections().ReadXYZData(entry, "Data");
    // Files are averaged sample by sample: three files of two samples give two columns, not six.
    ASSERT_EQ(data.Width(), 2) << c.method;
    EXPECT_EQ(data.GetType(), ZtSpace::XYZ) << c.method;
    EXPECT_NEAR(data(0, 0), c.first, 1e-9) << c.method;
  }
  // A missing key gives an empty matrix and no error, so callers have to look at the width.
  EXPECT_EQ(Corrections().ReadXYZData(entry, "Absent").Width(), 0);
}

TEST_F(ZtMeasureCorrectionTest, BadMeasurementListsAreRefused) {
  mHome.WriteFile("c/small.txt", Cgats({{1, 1, 1}}));
  mHome.WriteFile("c/large.txt", Cgats({{1, 1, 1}, {2, 2, 2}}));
  // "Sizes" pairs one sample with two, which cannot be averaged position by position. In "None"
  // the file and the folder do not exist and "other:" is not a known prefix, although small.txt
  // itself is there.
  const std::string file = mHome.WriteFile(
      "c/list.txt", Entry("Sizes", "  Data = \"file:small.txt;file:large.txt\"\n") +
                        Entry("None", "  Data = \"file:missing.txt; folder:nowhere; other:small.txt\"\n"));
  Corrections().Init(ZtFileSpec(ZtString(file.c_str())));
  EXPECT_ZT_ERROR(Corrections().ReadXYZData(EntryNamed("Sizes"), "Data"), ZtErr::DimMismatch);
  const ZtError error = zttest::ErrorOf([&] { Corrections().ReadXYZData(EntryNamed("None"), "Data"); });
  EXPECT_EQ(error.GetErr(), static_cast<unsigned long>(ZtErr::NotFound));
  // The message repeats the list as written, so a user can find the entry that leads nowhere.
  EXPECT_NE(std::string(error.what()).find("file:missing.txt; folder:nowhere"), std::string::npos);
}

// --- Transforms ------------------------------------------------------------------------------

// The fitted matrix is the least-squares solution that Eigen finds for the
// same columns, and the transform maps the data onto the reference.
TEST_F(ZtMeasureCorrectionTest, CalcTrafoFitsTheLeastSquaresMatrix) {
  ZtMeasureCorrection& c = Corrections();
  const int i = c.NewCorrection("Fit");
  const std::vector<XYZ> reference = Reference();
  c.SetData(i, Columns(reference), Columns(kData));
  ZtMatrix matrix;
  ZtTrafoList* list = c.CalcTrafo(c.GetDataBase().GetIndexedDB(i), matrix);
  // A fit from measurements gives two transforms, where a fixed matrix alone gives one.
  EXPECT_EQ(list->Size(), 2);

  // Eigen gets one sample in each row, the transpose of the layout that Columns uses.
  Eigen::MatrixXd data(kData.size(), 3), ref(kData.size(), 3);
  for (size_t s = 0; s < kData.size(); ++s) {
    for (int k = 0; k < 3; ++k) {
      data(static_cast<long>(s), k) = kData[s][static_cast<size_t>(k)];
      ref(static_cast<long>(s), k) = reference[s][static_cast<size_t>(k)];
    }
  }
  // Solves data × X = reference for rows. The correction multiplies column vectors from the left,
  // so the solution has to be transposed before it is compared.
  const Eigen::MatrixXd solution = data.colPivHouseholderQr().solve(ref).transpose();
  ASSERT_EQ(matrix.Height(), 3);
  ASSERT_EQ(matrix.Width(), 3);
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(matrix(r, k), solution(r, k), 1e-4) << r << k;
  }
  const ZtVector out = list->Transform(ZtVector(3, ZtSpace::XYZ, kData[0][0], kData[0][1], kData[0][2]));
  // The noise keeps the fit from hitting the reference exactly, hence the wide tolerance of 0.3.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], reference[0][static_cast<size_t>(k)], 0.3) << k;
  list->Delete();
}

TEST_F(ZtMeasureCorrectionTest, CalcTrafoOfAFixedMatrix) {
  ZtMeasureCorrection& c = Corrections();
  const int fixed = c.NewCorrection("Fixed");
  // The text begins with the two dimensions, and the last nine numbers are the elements. The
  // leading 2 doubles X, so 1 becomes 2.
  c.SetValue(fixed, "MatrixXYZ", "3 3 0 2 0 0 0 1 0 0 0 1");
  ZtTrafoList* list = c.CalcTrafo(fixed);
  ASSERT_EQ(list->Size(), 1);
  EXPECT_EQ(list->Transform(ZtVector(3, ZtSpace::XYZ, 1, 2, 3))[0], 2.0);
  list->Delete();

  // Not 3 x 3: left out.
  c.SetValue(fixed, "MatrixXYZ", "2 2 0 1 0 0 1");
  list = c.CalcTrafo(fixed);
  // The caller still gets a list, though an empty one, and has to delete it.
  EXPECT_EQ(list->Size(), 0);
  list->Delete();
}

// With a fitted and a fixed matrix the matrix handed back is the whole
// correction the list applies: the fixed one after the fitted one.
TEST_F(ZtMeasureCorrectionTest, TheMatrixHandedBackIsTheWholeCorrection) {
  ZtMeasureCorrection& c = Corrections();
  const int i = c.NewCorrection("Both");
  c.SetData(i, Columns(Reference()), Columns(kData));
  // The matrix is not diagonal, so the order of multiplication matters and a product formed the
  // wrong way round would differ from the list.
  c.SetValue(i, "MatrixXYZ", "3 3 0 1 0 0.5 0 1 0 0 0 1");
  ZtMatrix matrix;
  ZtTrafoList* list = c.CalcTrafo(c.GetDataBase().GetIndexedDB(i), matrix);
  const ZtVector in(3, ZtSpace::XYZ, 30, 40, 50);
  const ZtVector viaList = list->Transform(in);
  const ZtVector viaMatrix = matrix * in;
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(viaMatrix[k], viaList[k], 1e-9) << k;
  list->Delete();
}

TEST_F(ZtMeasureCorrectionTest, CalcMatrixReplacesTheMeasurements) {
  ZtMeasureCorrection& c = Corrections();
  const int i = c.NewCorrection("Pair");
  c.SetData(i, Columns(Reference()), Columns(kData));
  // This list has to be built first, because CalcMatrix removes the measurements it is fitted
  // from.
  ZtTrafoList* before = c.CalcTrafo(i);
  c.CalcMatrix(i);
  EXPECT_EQ(c.GetValue(i, "Reference", "gone"), ZtString("gone"));
  EXPECT_EQ(c.GetValue(i, "Data", "gone"), ZtString("gone"));
  // With both measurements gone, this list can come only from the stored matrix. It has to correct
  // like the one before, within a tolerance that allows for rounding.
  ZtTrafoList* after = c.CalcTrafo(i);
  const ZtVector in(3, ZtSpace::XYZ, 30, 40, 50);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(after->Transform(in)[k], before->Transform(in)[k], 1e-3) << k;
  before->Delete();
  after->Delete();

  // An entry without both measurements stays as it was.
  const int single = c.NewCorrection("Single");
  // There is data but no reference, so nothing can be fitted, and no matrix must appear.
  c.SetValue(single, "Data", Cgats({{1, 1, 1}}).c_str());
  c.CalcMatrix(single);
  EXPECT_EQ(c.GetValue(single, "MatrixXYZ", "none"), ZtString("none"));
}

TEST_F(ZtMeasureCorrectionTest, CalcTrafoBuildsItsPartsInOrder) {
  ZtMeasureCorrection& c = Corrections();
  const int i = c.NewCorrection("Parts");
  c.SetValue(i, "Observer", "10 degrees");
  c.SetValue(i, "MatrixXYZ", "3 3 0 1 0 0 0 1 0 0 0 1");
  ZtDataBase* entry = c.GetDataBase().GetIndexedDB(i);
  entry->SetString("Linearization/ColorType", "XYZ ");
  // The numbers are pairs of input and output: 0 to 0, 50 to 25, 100 to 100. The key "1" is the
  // component index counted from 0, so the curve acts on Y.
  entry->SetString("Linearization/1", "0 0 50 25 100 100");
  ZtTrafoList* list = c.CalcTrafo(i);
  ASSERT_EQ(list->Size(), 3);
  // The observer step takes emission data, so it has to stand before the steps that work on XYZ.
  EXPECT_EQ(list->GetTrafo(0)->GetSrcType(), ZtSpace::Emission);
  EXPECT_EQ(list->GetTrafo(1)->GetDstDim(3), 3);
  // The last transform is tried alone, since the whole list would expect emission data. Y goes
  // from 50 to 25, and X stays at 0.5 because it has no curve.
  const ZtVector out = list->GetTrafo(2)->Transform(ZtVector(3, ZtSpace::XYZ, 0.5, 50, 0.5));
  EXPECT_NEAR(out[0], 0.5, 1e-6);
  EXPECT_NEAR(out[1], 25, 1.0);
  list->Delete();
}

TEST_F(ZtMeasureCorrectionTest, ProfileXYZNeedsAnXYZProfile) {
  ZtMeasureCorrection& c = Corrections();
  const int i = c.NewCorrection("Profile");
  c.SetValue(i, "ProfileXYZ", "/usr/share/color/icc/sRGB.icc");
  // sRGB is an RGB profile and cannot correct XYZ values. The chained Delete runs only if
  // CalcTrafo returns after all, and then keeps the list from leaking.
  EXPECT_ZT_ERROR(c.CalcTrafo(i)->Delete(), ZtErr::WrongDataType);

}

// A version 2 abstract XYZ profile whose lut16 table scales X by the factor
// (its matrix), written by our own writer.
std::string WriteXYZScalingProfile(const std::string& path, double factor) {
  auto* profile = new ZtICCProfile();
  profile->Header()->deviceClass = ZtICCSig("abst");
  // Both sides of the profile have to be XYZ: the ICC format lets the matrix of a lut16 table act
  // only on XYZ input.
  profile->Header()->colorSpace = ZtICCSig("XYZ ");
  profile->Header()->pcs = ZtICCSig("XYZ ");
  auto* table = new ZtICCLutTag(ZtICCSig("mft2"), ZtICCSig("A2B0"));
  // Two points in each direction are enough, because the tables stay linear and the scaling sits
  // in the matrix.
  table->NewLut16Data(3, 3, 2, 2, 2);
  table->InitLut(ZtSpace::XYZ, ZtSpace::XYZ);
  ZtMatrix matrix(3, 3);
  for (int i = 0; i < 3; ++i) matrix(i, i) = 1.0;
  matrix(0, 0) = factor;
  table->FillMatrix(matrix);
  profile->AddTag(table);
  // Gives up the test's own hold on the table after AddTag. The profile is written after this, so
  // the table has to live on inside it.
  table->Delete();
  profile->WriteFile(ZtFileSpec(path.c_str()), 2, 0, false);
  profile->Delete();
  return path;
}

TEST_F(ZtMeasureCorrectionTest, ProfileXYZAppliesXYZTableProfiles) {
  ZtMeasureCorrection& c = Corrections();
  const int i = c.NewCorrection("Profile");
  // lcms2's XYZ profile and Debian's LCMSXYZI.ICM (lut16) are identities;
  // the abstract profile scales X by 1.02.
  const std::string lcmsXYZ = mHome.Path("xyz.icc");
  cmsHPROFILE xyz = cmsCreateXYZProfile();
  ASSERT_TRUE(cmsSaveProfileToFile(xyz, lcmsXYZ.c_str()));
  cmsCloseProfile(xyz);
  const std::string debian = "/usr/share/color/icc/LCMSXYZI.ICM";
  // Checked before the loop, so a missing system profile skips the test and does not show up as a
  // failed transform. The other two profiles are then not tried either.
  if (!std::filesystem::exists(debian)) {
    ZT_SKIP_WITHOUT_TOOL() << debian << " (icc-profiles-free)";
  }
  const struct {
    std::string path;
    double xFactor;
  } cases[] = {{lcmsXYZ, 1.0}, {debian, 1.0}, {WriteXYZScalingProfile(mHome.Path("scale.icc"), 1.02), 1.02}};
  for (const auto& p : cases) {
    SCOPED_TRACE(p.path);
    // The same entry is used for all profiles, so CalcTrafo has to read the new path each time and
    // must not reuse an earlier transform.
    c.SetValue(i, "ProfileXYZ", p.path.c_str());
    ZtTrafoList* list = c.CalcTrafo(i);
    const ZtVector out = list->Transform(ZtVector(3, ZtSpace::XYZ, 20, 30, 40));
    list->Delete();
    // For the scaling profile X becomes 20 × 1.02 = 20.4. The tolerance of 0.1 is small enough to
    // tell that from an unchanged 20.
    EXPECT_NEAR(out[0], 20 * p.xFactor, 0.1);
    EXPECT_NEAR(out[1], 30, 0.1);
    EXPECT_NEAR(out[2], 40, 0.1);
  }
}

}  // namespace ztmeasurecorrection_test
