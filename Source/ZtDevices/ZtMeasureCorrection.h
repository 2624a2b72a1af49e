#ifndef ZTDEVICES_ZTMEASURECORRECTION_H
#define ZTDEVICES_ZTMEASURECORRECTION_H

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"

class ZtTrafoList;

// The process-wide data base of instrument corrections: one sub-data-base per
// correction, loaded from the shipped file, the user's file and the built-in
// resources, and turned into a transform on demand. Keys of an entry: "Name",
// "Device", "DeviceSerial", "Display", "Reference" and "Data" (measurement
// texts: inline CGATS, or "file:"/"folder:" items separated by ";"),
// "AveragingMethod", "Observer", "MatrixXYZ", "Linearization", "ProfileXYZ";
// keys beginning with "_" are transient and never saved.
class ZtMeasureCorrection {
 public:
  static constexpr const char* kShippedFile = "DeviceCorrections.txt";
  static constexpr const char* kUserFile = "ZtDeviceCorrections.txt";
  static constexpr const char* kLogFile = "ZtDeviceCorrectionsLog.txt";

  ZtMeasureCorrection() = default;
  ZtMeasureCorrection(const ZtMeasureCorrection&) = delete;
  ZtMeasureCorrection& operator=(const ZtMeasureCorrection&) = delete;

  static ZtMeasureCorrection* Instance();
  static void DeleteInstance();

  // With a file name: that file alone. Otherwise the user's file in the
  // application-support folder merged with the shipped file, which is looked
  // for in spec's folder when spec names one, else in the resources folder
  // (never in the working folder); the shipped file is copied to the user's
  // place when the user has none. Then the built-in corrections; finally the
  // whole data base, sorted, goes to the log file in the support folder.
  // Missing files are no error.
  void Init(const ZtFileSpec& spec);
  // Drops every "_" key (in memory too), then writes spec, or the user's
  // file when spec has no name.
  void Save(const ZtFileSpec& spec);

  int GetCount() const { return mDB.GetCount(); }
  // The key's text in entry index; def when it is missing; empty without such
  // an entry. An empty "Name" is the entry's key.
  ZtString GetValue(int index, const ZtString& key, const ZtString& def) const;
  // Nothing without such an entry.
  void SetValue(int index, const ZtString& key, const ZtString& value);
  // Stores both matrices as CGATS texts (precision 5).
  void SetData(int index, const ZtMatrix& reference, const ZtMatrix& data);
  int FindCorrection(const ZtString& name) const;
  // An existing entry of that name is emptied in place; otherwise one is
  // added. Answers its index.
  int NewCorrection(const ZtString& name);
  // The names of the entries for device (nothing for null).
  void GetCorrections(ZtArray<ZtString>* names, const ZtString& device) const;
  // Every distinct "Device", in entry order.
  void GetDeviceList(ZtArray<ZtString>* devices) const;

  // The measurement of key as XYZ columns: inline CGATS as read, files
  // averaged by "AveragingMethod". "ZtNotFound" with the text when a list
  // names no readable file; "ZtDimMismatch" for files of different sizes.
  ZtMatrix ReadXYZData(ZtDataBase* entry, const ZtString& key) const;
  // The entry's transform (the caller's): observer, conversion to XYZ,
  // least-squares matrix, "MatrixXYZ", curves, profile, those that exist.
  // matrix receives the correction matrix the list applies.
  ZtTrafoList* CalcTrafo(ZtDataBase* entry, ZtMatrix& matrix) const;
  ZtTrafoList* CalcTrafo(int index) const;
  // Replaces "Reference" and "Data" by the "MatrixXYZ" computed from them;
  // entries without both stay as they are.
  void CalcMatrix(int index);

  ZtDataBase& GetDataBase() { return mDB; }
  ZtFileSpec GetFileSpec() const { return mSpec; }

 private:
  ZtDataBase* Entry(int index) const;
  void LoadDefaultFiles(const ZtFileSpec& spec, int& merged);
  void LoadBuiltIn();
  void LogContent(int merged);
  void WriteLog();
  // The files an item list names, relative to the loaded file's folder.
  ZtArray<ZtFileSpec> ListedFiles(const ZtString& list) const;

  ZtDataBase mDB;
  ZtFileSpec mSpec;
};

#endif
