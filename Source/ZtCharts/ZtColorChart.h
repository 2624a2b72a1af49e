#ifndef ZTCHARTS_ZTCOLORCHART_H
#define ZTCHARTS_ZTCOLORCHART_H

#include "ZtCore/ZtObject.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtList.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"

// A measurement chart: colour sets of the same patches (device, measured,
// spectral values), one matrix per colour type with one patch per column, in
// the order they were added, with an information data base (keywords, sample
// texts, channel information) and the file last read or written. Reads
// IT8/CGATS text, comma-separated text, CSC and PSN files; writes IT8/CGATS
// text of up to three sets. Reference counted: release with Delete.
class ZtColorChart : public ZtObject {
  ZT_DECLARE_CAST(ZtColorChart, ZtObject)

 public:
  // The information keys by number: "LGOROWLENGTH" (row length of the
  // layout, negative for the other orientation), "INSTRUMENT", "PURPOSE".
  enum InfoKey : int { kRowLength = 1, kInstrument = 2, kPurpose = 3 };

  ZtColorChart();
  ~ZtColorChart() override;
  ZtColorChart(const ZtColorChart&) = delete;
  ZtColorChart& operator=(const ZtColorChart&) = delete;

  const ZtFileSpec& GetFileSpec() const { return mFileSpec; }
  void SetFileSpec(const ZtFileSpec& spec) { mFileSpec = spec; }
  // The chart keeps ownership.
  ZtDataBase* GetDB() { return &mInfo; }
  const ZtDataBase* GetDB() const { return &mInfo; }

  int GetMatrixCount() const { return mMatrices.GetCount(); }
  int GetTypeCount() const { return mMatrices.GetCount(); }
  // A bad index: "ZtIndexError".
  ZtMatrix& GetIndexedMatrix(int i);
  const ZtMatrix& GetIndexedMatrix(int i) const;
  unsigned long GetIndexedType(int i) const;
  // The type of the first matrix of type space (of class space for a class
  // code 1 to 4; the first matrix for 0); 0 when none.
  unsigned long GetType(unsigned long space) const;

  void SetInfo(const ZtString& key, const ZtString& value);
  ZtString GetInfo(const ZtString& key, const ZtString& def) const;
  void SetInfo(InfoKey key, const ZtString& value);
  ZtString GetInfo(InfoKey key, const ZtString& def) const;
  // The key's text; another number: "ZtArgErr".
  static ZtString GetKey(InfoKey key);

  // A copy of the matrix that fits space (an empty matrix of type 0 when none
  // does). For 0 (any) and 1 (CIE) a "Lab " set comes first, then "refl",
  // then the first CIE set (for 0: else the first set); else the first set of
  // that type, or of that class for a class code.
  ZtMatrix GetMatrix(unsigned long space) const;
  // Type 0 is ignored. Without replaceClass a set of the same type is
  // replaced in place; otherwise every set of the same class is removed. An
  // appended set updates the channel information.
  void SetMatrix(const ZtMatrix& matrix, bool replaceClass);

  // By the file's kind: text (IT8/CGATS), CSV, CSC, PSN; the information is
  // cleared first, sets already present stay. Another kind: "ZtFormatErr".
  void ReadFromFile(const ZtFileSpec& spec);
  // IT8/CGATS text: one set per colour type found; a type that fails to read
  // is left out (and logged), the keywords are stored once.
  void ReadFromString(const ZtString& text);
  // A named-colour profile's colours, else the profiling data a profile
  // carries (its keywords into the information).
  void ReadFromICCFile(const ZtFileSpec& spec);
  // IT8/CGATS text of the first three sets; more sets: "ZtUndefProc".
  ZtString WriteToString() const;
  void WriteToFile(const ZtFileSpec& spec);
  // A named-colour profile of the device and measured sets, described by
  // the file's name.
  void WriteToICCFile(const ZtFileSpec& spec);

  // Channel names and colours of the device set from the measured set, and
  // for more than four channels from the letters after "CMYK" in the file
  // name (B, G, O, R, V).
  void UpdateChannelInfo();

  // The strip length for n patches: positive, patches per strip with strips
  // stacked; negative, the same for the other orientation.
  static int GetStripSize(int n);
  // The two extents of the layout of n patches for a strip length (0: the
  // one GetStripSize gives). A strip length that divides n counts an empty
  // strip more (224 patches in strips of 16 give 15).
  static void GetSize(int& first, int& second, int n, int strip);
  // The position of patch index in that layout; n below 1 gives (0, 0).
  static void GetPos(int& first, int& second, int index, int n, int strip);

 private:
  // Reads every colour type found in the text; the first reader stores the
  // keywords.
  void ReadTypes(const ZtString& text);
  void ReadMatrix(const ZtString& text, unsigned long type, bool withInfo);
  void NameChannelsFromFileName(int channels);

  ZtList<ZtMatrix> mMatrices;
  ZtDataBase mInfo;
  ZtFileSpec mFileSpec;
};

#endif
