/*
 * Keeps named instrument corrections in one data base and turns an entry into a chain of colour
 * transforms. Init fills the data base from files, then from resources, and remembers the file
 * whose folder relative measurement paths start from. The other methods reach entries by index or
 * name, mostly through GetValue and SetValue. CalcTrafo reads an entry's texts, fits a matrix from
 * measured to reference colours and chains the steps, while CalcMatrix stores the fitted matrix in
 * the entry in place of the measurements.
 */
#include "ZtDevices/ZtMeasureCorrection.h"

#include "ZtCharts/IT8FormatReader.h"
#include "ZtCharts/IT8FormatWriter.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtSpectralTables.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtData/ZtList.h"
#include "ZtDevices/ZtScaleTrafo.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTypes.h"
#include "ZtIO/ZtIterateDir.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtMath/ZtEncryption.h"
#include "ZtMath/ZtMatrixTrafo.h"
#include "ZtMath/ZtMinSqrTrafo.h"
#include "ZtMath/ZtTrafoList.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtTools/ZtResourceMgr.h"

namespace {

ZtMeasureCorrection* gInstance = nullptr;

constexpr int kDebugLevel = 1;
// The application-support folder (with the application's sub-folder).
constexpr ZtFolderType kSupportFolder = 9;

ZtFileSpec InSupportFolder(const char* name) {
  // The folder is made first because the file named here is about to be written. LoadDefaultFiles
  // builds the path it looks up without this function, so merely looking creates nothing.
  ZtSystem::CreateDirRecursive(ZtFileSpec(ZtString(), kSupportFolder));
  return ZtFileSpec(name, kSupportFolder);
}

bool IsCGATS(const ZtString& text) {
  return text.find("BEGIN_DATA") >= 0;
}

ZtMatrix ReadCGATSText(const ZtString& text, unsigned long searchSpace) {
  ZtMatrix m;
  IT8Format2MatrixReader reader(m, searchSpace, nullptr);
  reader.ReadFromString(text);
  return m;
}

ZtMatrix ReadCGATSFile(const ZtFileSpec& file) {
  ZtMatrix m;
  IT8Format2MatrixReader reader(m, ZtSpace::CIESpace, nullptr);
  reader.ReadFromFile(file);
  return m;
}

// "AveragingMethod": the averaging of several measurement files.
int AveragingMethod(const ZtDataBase& entry) {
  const ZtString method = entry.GetString("AveragingMethod", ZtString());
  if (method == ZtString("Median")) return 2;
  if (method == ZtString("ClippedAverage")) return 3;
  return 1;
}

// Colour columns in XYZ; columns without a colour type count as XYZ.
ZtMatrix ToXYZ(const ZtCIETrafo& converter, ZtMatrix m) {
  if (m.GetType() == 0) m.SetType(ZtSpace::XYZ);
  if (m.GetType() == ZtSpace::XYZ || m.Width() == 0) return m;
  return converter.ConvertMatrix(ZtSpace::XYZ, m);
}

ZtMatrix AverageSameSize(const ZtArray<ZtMatrix>& matrices, int method) {
  for (int k = 1; k < matrices.GetCount(); ++k) {
    if (matrices[k].Width() != matrices[0].Width() || matrices[k].Height() != matrices[0].Height())
      ZT_THROW(ZtErr::DimMismatch);
  }
  return ZtAverageData(method).MatrixAverage(matrices);
}

// The observer an "Observer" text names, as three rows; an empty matrix
// when there is none.
ZtMatrix ReadObserver(const ZtString& text) {
  ZtMatrix m;
  if (text.isEmpty()) return m;
  // The order of the tests matters: a table is recognised by its content, then a text over 100
  // characters is parsed as a matrix, and only shorter ones are taken as names. A resource name
  // longer than 100 characters would not be looked up.
  if (IsCGATS(text)) {
    m = ReadCGATSText(text, 0);
  } else if (text.length() > 100) {
    m.SetString(text);
  } else if (text == ZtString("2 degrees")) {
    m = Observer2Deg();
  } else if (text == ZtString("10 degrees")) {
    m = Observer10Deg();
  } else if (text == ZtString("Stockman 2 degrees")) {
    m = StockmannSharpe2Deg();
  } else if (text == ZtString("Stockman 10 degrees")) {
    m = StockmannSharpe10Deg();
  } else {
    m = ZtResourceMgr::Instance()->LoadMatrix("Observer", text);
  }
  // A table stored as three columns is turned on its side: 3 wide and 36 high becomes 36 wide and
  // 3 high. A shape that still lacks three rows yields an empty matrix, and CalcTrafo then leaves
  // the observer step out.
  if (m.Width() == 3) m = ~m;
  return m.Height() == 3 ? m : ZtMatrix();
}

// The device-to-PCS transform of an XYZ-to-XYZ profile.
ZtTrafo* ReadProfileTrafo(const ZtString& path) {
  ZtICCProfile profile;
  profile.ReadFile(ZtFileSpec(path), ZtICCProfile::kReadAll);
  if (profile.GetDCS() != ZtICCSig("XYZ ") || profile.GetPCS() != ZtICCSig("XYZ "))
    ZT_THROW(ZtErr::WrongDataType);
  return profile.GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled);
}

ZtTrafo* Owned(ZtSmartPtr<ZtTrafo>& holder, ZtTrafo* trafo) {
  holder.Set(trafo, true);
  return trafo;
}

}  // namespace

ZtMeasureCorrection* ZtMeasureCorrection::Instance() {
  if (!gInstance) gInstance = new ZtMeasureCorrection();
  return gInstance;
}

void ZtMeasureCorrection::DeleteInstance() {
  // Pointers handed out by Instance are invalid after this. Clearing the variable lets the next
  // Instance call build a fresh, empty object, which needs its own Init.
  delete gInstance;
  gInstance = nullptr;
}

// --- Loading and saving -----------------------------------------------------------------

void ZtMeasureCorrection::Init(const ZtFileSpec& spec) {
  mDB.Clear();
  ZtDebugPrintfImpl(kDebugLevel, "%s", "ZtMeasureCorrection::Init");
  int merged = 0;
  if (spec.IsFile()) {
    if (ZtSystem::FileExists(spec)) {
      mDB.ReadFromFile(spec);
      ZtDebugPrintfImpl(kDebugLevel, "- Loaded %d corrections from file: %s", mDB.GetCount(),
                        spec.GetFullName().c_str());
    }
  } else {
    LoadDefaultFiles(spec, merged);
  }
  // The path is kept even when no file was found, since ListedFiles resolves relative items
  // against it. The built-in entries come after the files so that they replace file entries stored
  // under the same key.
  mSpec = spec;
  LoadBuiltIn();
  LogContent(merged);
  WriteLog();
}

void ZtMeasureCorrection::LoadDefaultFiles(const ZtFileSpec& spec, int& merged) {
  // The shipped file comes from the caller's folder or the resources, never
  // from the working folder, where anyone who chooses where a host starts
  // could plant one.
  ZtFileSpec shipped(kShippedFile, spec.GetPath().isEmpty() ? kZtFolderResources : kZtFolderNone);
  if (!spec.GetPath().isEmpty()) shipped.Compose(spec.GetPath(), kShippedFile);
  const ZtFileSpec user(kUserFile, kSupportFolder);
  const bool haveShipped = ZtSystem::FileExists(shipped);
  if (ZtSystem::FileExists(user)) {
    mDB.ReadFromFile(user);
    ZtDebugPrintfImpl(kDebugLevel, "- Loaded %d corrections from file: %s", mDB.GetCount(),
                      user.GetFullName().c_str());
    if (!haveShipped) return;
    ZtDataBase shippedDB;
    shippedDB.ReadFromFile(shipped);
    ZtDebugPrintfImpl(kDebugLevel, "- Loaded %d corrections from file: %s", shippedDB.GetCount(),
                      shipped.GetFullName().c_str());
    // The total is taken before the merge: 10 user entries and 8 shipped ones make 18, and if 15
    // remain afterwards, 3 were duplicates.
    const int before = mDB.GetCount() + shippedDB.GetCount();
    mDB.MergeDB(&shippedDB, false);
    merged = before - mDB.GetCount();
  } else if (haveShipped) {
    mDB.ReadFromFile(shipped);
    ZtDebugPrintfImpl(kDebugLevel, "- Loaded %d corrections from file: %s", mDB.GetCount(),
                      shipped.GetFullName().c_str());
    // This copy is made before LoadBuiltIn runs, so it holds the shipped entries without the
    // built-in ones.
    mDB.WriteToFile(InSupportFolder(kUserFile));
  }
}

void ZtMeasureCorrection::LoadBuiltIn() {
  ZtResourceMgr* resources = ZtResourceMgr::Instance();
  const ZtList<ZtString> names = resources->EnumResources("DeviceCorrections");
  for (int i = 0; i < names.GetCount(); ++i) {
    ZtString text = resources->LoadString("DeviceCorrections", names[i]);
    ZtEncryption::AutoDecrypt(text);
    auto* entry = new ZtDataBase();
    // The holder keeps the entry from leaking if reading the text throws. Because it already owns
    // the entry, the data base is passed false below, where calls that give it a bare new object
    // pass true.
    ZtSmartPtr<ZtDataBase> holder;
    holder.Set(entry, true);
    entry->ReadFromString(text);
    const int at = mDB.GetIndex(names[i]);
    if (at >= 0) {
      mDB.SetIndexedDB(at, entry, false);
    } else {
      mDB.SetDB(names[i], entry, false);
    }
  }
  ZtDebugPrintfImpl(kDebugLevel, "- Loaded %d DeviceCorrections from Resources", names.GetCount());
}

void ZtMeasureCorrection::LogContent(int merged) {
  ZtDebugPrintfImpl(kDebugLevel, "- A total of %d corrections have been loaded (%d duplicates merged)",
                    GetCount(), merged);
  if (GetCount() == 0) {
    ZtDebugPrintfImpl(kDebugLevel, "- Empty correction db! (%d)", GetCount());
    return;
  }
  ZtArray<ZtString> devices;
  // Entries without a Device appear under an empty device name, because GetDeviceList keeps the
  // empty text as a device and GetCorrections matches it.
  GetDeviceList(&devices);
  ZtDebugPrintfImpl(kDebugLevel, "- %d supported devices found:\n", devices.GetCount());
  for (int d = 0; d < devices.GetCount(); ++d) {
    ZtDebugPrintfImpl(kDebugLevel, "\t%s\n", devices[d].c_str());
    ZtArray<ZtString> names;
    GetCorrections(&names, devices[d]);
    for (int n = 0; n < names.GetCount(); ++n) ZtDebugPrintfImpl(kDebugLevel, "\t\t%s\n", names[n].c_str());
  }
}

void ZtMeasureCorrection::WriteLog() {
  // Sorting rearranges the live data base and not just the written copy, so an index taken before
  // this point may belong to another entry afterwards.
  mDB.Sort();
  // A diagnostic copy: a folder that cannot be written must not stop the
  // corrections from loading.
  try {
    mDB.WriteToFile(InSupportFolder(kLogFile));
  } catch (const ZtError& e) {
    ZtDebugPrintfImpl(0, "ZtMeasureCorrection: log not written: %s", e.what());
  }
}

void ZtMeasureCorrection::Save(const ZtFileSpec& spec) {
  for (int i = 0; i < mDB.GetCount(); ++i) {
    ZtDataBase* entry = mDB.GetIndexedDB(i);
    if (!entry) continue;
    // Walking from the end is needed because a removal moves the later keys down. With _a at 1 and
    // _b at 2, a forward walk would remove _a, leave _b at 1 and step past it to 2.
    for (int k = entry->GetCount() - 1; k >= 0; --k) {
      if (entry->GetIndexedName(k)[0L] == '_') entry->RemoveIndex(k);
    }
  }
  mDB.WriteToFile(spec.IsFile() ? spec : InSupportFolder(kUserFile));
}

// --- Entries ----------------------------------------------------------------------------

ZtDataBase* ZtMeasureCorrection::Entry(int index) const {
  if (index < 0 || index >= mDB.GetCount()) return nullptr;
  return mDB.GetIndexedDB(index);
}

ZtString ZtMeasureCorrection::GetValue(int index, const ZtString& key, const ZtString& def) const {
  if (index < 0 || index >= mDB.GetCount()) return ZtString();
  const ZtDataBase* entry = Entry(index);
  ZtString value = entry ? entry->GetString(key, def) : def;
  // An entry without a Name goes by the key it is stored under, which lets FindCorrection find it.
  // A non-empty def would come first, so the callers here pass an empty one.
  if (value.isEmpty() && key == ZtString("Name")) value = mDB.GetIndexedName(index);
  return value;
}

void ZtMeasureCorrection::SetValue(int index, const ZtString& key, const ZtString& value) {
  if (index < 0 || index >= mDB.GetCount()) return;
  ZtDataBase* entry = Entry(index);
  if (!entry) {
    mDB.SetIndexedDB(index, new ZtDataBase(), true);
    entry = Entry(index);
  }
  entry->SetString(key, value);
}

void ZtMeasureCorrection::SetData(int index, const ZtMatrix& reference, const ZtMatrix& data) {
  // The matrix comes in by value, so labelling an untyped one as XYZ leaves the caller's
  // untouched. The CGATS text carries BEGIN_DATA, by which ReadXYZData later knows it as inline
  // data.
  auto cgats = [](ZtMatrix m) {
    if (m.GetType() == 0) m.SetType(ZtSpace::XYZ);
    return IT8FormatMatrixWriter(m, ZtMatrix(), ZtMatrix(), nullptr, 5).Write2String();
  };
  SetValue(index, "Reference", cgats(reference));
  SetValue(index, "Data", cgats(data));
}

int ZtMeasureCorrection::FindCorrection(const ZtString& name) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (GetValue(i, "Name", ZtString()) == name) return i;
  }
  return -1;
}

int ZtMeasureCorrection::NewCorrection(const ZtString& name) {
  int index = FindCorrection(name);
  if (index >= 0) {
    mDB.SetIndexedDB(index, new ZtDataBase(), true);
  } else {
    mDB.SetDB(name, new ZtDataBase(), true);
    index = mDB.GetCount() - 1;
  }
  SetValue(index, "Name", name);
  return index;
}

void ZtMeasureCorrection::GetCorrections(ZtArray<ZtString>* names, const ZtString& device) const {
  if (!names) return;
  names->Clear();
  for (int i = 0; i < GetCount(); ++i) {
    if (GetValue(i, "Device", ZtString()) == device)
      names->Insert(names->GetCount(), GetValue(i, "Name", ZtString()));
  }
}

void ZtMeasureCorrection::GetDeviceList(ZtArray<ZtString>* devices) const {
  if (!devices) return;
  devices->Clear();
  for (int i = 0; i < GetCount(); ++i) {
    const ZtString device = GetValue(i, "Device", ZtString());
    if (devices->Find(device) < 0) devices->Insert(devices->GetCount(), device);
  }
}

// --- Measurements and transforms ------------------------------------------------------------

ZtArray<ZtFileSpec> ZtMeasureCorrection::ListedFiles(const ZtString& list) const {
  const ZtString base = mSpec.IsFile() ? mSpec.GetPath() : ZtString();
  ZtArray<ZtString> items;
  list.Split(items, ';');
  ZtArray<ZtFileSpec> files;
  for (int i = 0; i < items.GetCount(); ++i) {
    const ZtString item = items[i].strip(" \t\r\n");
    const bool isFile = item.find(ZtString("file:")) == 0;
    const bool isFolder = item.find(ZtString("folder:")) == 0;
    if (!isFile && !isFolder) continue;
    ZtFileSpec spec;
    // The prefixes are cut by length, 5 for file: and 7 for folder:. With the base /cal,
    // file:a.txt means a.txt in /cal, and folder:set means the files found in /cal/set.
    spec.Compose(base, item.substr(isFile ? 5 : 7));
    if (isFile) {
      files.Insert(files.GetCount(), spec);
      continue;
    }
    spec.SetFullName(spec.GetFullName() + "/");
    ZtIterateDirGetFiles walker;
    walker.Start(spec, 1);
    walker.Sort(false, false);
    for (int k = 0; k < walker.GetCount(); ++k) files.Insert(files.GetCount(), walker.GetFileSpec(k));
  }
  return files;
}

ZtMatrix ZtMeasureCorrection::ReadXYZData(ZtDataBase* entry, const ZtString& key) const {
  if (!entry) ZT_THROW(ZtErr::ArgErr);
  const ZtString text = entry->GetString(key, ZtString());
  if (text.isEmpty()) return ZtMatrix();
  ZtDefaultColorTrafo converter(ZtSpace::XYZ, 0);
  if (entry->GetBoolean("_OldEmission22XYZ", false)) converter.SetObserver(Observer2DegOLD());
  // Inline data leaves here in the space it was written in, and CalcTrafo converts it later; the
  // observer chosen above affects listed files alone.
  if (IsCGATS(text)) return ReadCGATSText(text, 0);

  const ZtArray<ZtFileSpec> files = ListedFiles(text);
  ZtArray<ZtMatrix> read;
  for (int i = 0; i < files.GetCount(); ++i) {
    // Missing files and those of another type are passed over, so one usable file out of three is
    // enough and its values stand alone in the average.
    if (files[i].GetType() != kZtFileTypeText || !ZtSystem::FileExists(files[i])) continue;
    read.Insert(read.GetCount(), ToXYZ(converter, ReadCGATSFile(files[i])));
  }
  if (read.GetCount() == 0) ZT_THROW_MSG(ZtErr::NotFound, text.c_str());
  return ToXYZ(converter, AverageSameSize(read, AveragingMethod(*entry)));
}

ZtTrafoList* ZtMeasureCorrection::CalcTrafo(ZtDataBase* entry, ZtMatrix& matrix) const {
  // matrix must come in empty, as both callers here pass it: if nothing is fitted, a three-row
  // leftover would be multiplied into MatrixXYZ, and without either matrix it is returned
  // unchanged.
  if (!entry) ZT_THROW(ZtErr::ArgErr);
  ZtSmartPtr<ZtTrafo> observer, toXYZ, fitted, fixed, curves, profile;

  const ZtMatrix observerMatrix = ReadObserver(entry->GetString("Observer", ZtString()));
  if (observerMatrix.Height() == 3) {
    auto* spectral = new ZtCIETrafo(ZtSpace::Emission, ZtSpace::XYZ);
    Owned(observer, spectral);
    spectral->SetObserver(observerMatrix);
  }

  ZtMatrix reference = ReadXYZData(entry, "Reference");
  ZtMatrix data = ReadXYZData(entry, "Data");
  if (reference.Width() > 0 && data.Width() > 0) {
    auto* anyToXYZ = new ZtDefaultColorTrafo(0, ZtSpace::XYZ);
    Owned(toXYZ, anyToXYZ);
    reference = ToXYZ(*anyToXYZ, reference);
    data = ToXYZ(*anyToXYZ, data);
    // The data come first because the matrix maps measured to reference colours: if every
    // reference value is 1.1 times the measured one and the colours vary enough, the fit gives 1.1
    // on the diagonal.
    matrix = ZtMinSqrTrafo::CalcOptimalMatrix(data, reference, ZtMatrix());
    matrix.SetType(ZtSpace::XYZ);
    Owned(fitted, new ZtMatrixTrafo(matrix));
  }

  if (entry->Exists("MatrixXYZ")) {
    ZtMatrix m;
    m.SetString(entry->GetString("MatrixXYZ", ZtString()));
    // Another shape is ignored without an error. With a fitted diagonal of 1.1 and a fixed one of
    // 2, matrix ends up with 2.2 on its diagonal.
    if (m.Height() == 3 && m.Width() == 3) {
      m.SetType(ZtSpace::XYZ);
      Owned(fixed, new ZtMatrixTrafo(m));
      // The list applies the fitted matrix first, so the whole correction
      // is the fixed matrix times the fitted one.
      matrix = matrix.Height() == m.Width() ? m * matrix : m;
      matrix.SetType(ZtSpace::XYZ);
    }
  }

  // Curves and profile act after the matrices and are not reflected in matrix, which describes the
  // matrix part of the correction alone.
  if (const ZtDataBase* linearization = entry->GetDB("Linearization")) {
    Owned(curves, ReadCurveTrafo(linearization));
  }
  const ZtString profilePath = entry->GetString("ProfileXYZ", ZtString());
  if (!profilePath.isEmpty()) Owned(profile, ReadProfileTrafo(profilePath));

  return new ZtTrafoList(observer, toXYZ, fitted, fixed, curves, profile, false);
}

ZtTrafoList* ZtMeasureCorrection::CalcTrafo(int index) const {
  ZtDataBase* entry = Entry(index);
  if (!entry) ZT_THROW(ZtErr::IndexError);
  ZtMatrix ignored;
  return CalcTrafo(entry, ignored);
}

void ZtMeasureCorrection::CalcMatrix(int index) {
  ZtDataBase* entry = Entry(index);
  if (!entry || !entry->Exists("Reference") || !entry->Exists("Data")) return;
  // The old matrix goes first, since CalcTrafo would otherwise multiply it into the new result.
  entry->Remove("MatrixXYZ");
  ZtMatrix matrix;
  CalcTrafo(entry, matrix)->Delete();
  entry->SetString("MatrixXYZ", matrix.GetString());
  // The measurements must go once their matrix is stored, or the next CalcTrafo would fit them
  // again on top of it: a factor of 1.1 would act twice and give 1.21.
  entry->Remove("Reference");
  entry->Remove("Data");
}
