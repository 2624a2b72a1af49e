#ifndef ZTIO_ZTFILELOCATION_H
#define ZTIO_ZTFILELOCATION_H

// File locations: ZtFileSpec (a folder path and a name, with the Mac type and
// creator codes and a file kind taken from the extension), the file kinds and
// the special folders.

#include "ZtCore/ZtString.h"

// The system's file kinds. Kinds are plain ints so that callers and stored
// data can use the numbers; the names only make code readable.
using ZtFileType = int;
enum : int {
  kZtFileTypeUnknown = 0,
  kZtFileTypeText = 1,
  kZtFileTypeICC = 2,
  kZtFileTypePhotoshop = 3,
  kZtFileTypeSwatches = 4,
  kZtFileTypePICT = 5,
  kZtFileTypeJPEG = 6,
  kZtFileTypeTIFF = 7,
  kZtFileTypePNG = 8,
  kZtFileTypeTGA = 9,
  kZtFileTypeScitexCT = 10,
  kZtFileTypeGIF = 11,
  kZtFileTypePDF = 12,
  kZtFileTypeBinary = 13,
  kZtFileTypeApplication = 14,
  kZtFileTypeHTML = 15,
  kZtFileTypeAFM = 16,
  kZtFileTypePPM = 17,
  kZtFileTypeDeviceLink = 18,
  kZtFileTypeDynamicLibrary = 19,
  kZtFileTypeJPEG2000 = 20,
  kZtFileTypeCSC = 21,
  kZtFileTypeScript = 22,
  kZtFileTypeCSV = 23,
  kZtFileTypeCCF = 24,
  kZtFileTypeXML = 25,
  kZtFileTypePSN = 26,
  kZtFileTypeMMD = 27,
};

// The special folders (0 to 16). ZtMacGetPath gives their paths.
using ZtFolderType = int;
enum : int {
  kZtFolderNone = 0,
  kZtFolderProfiles = 1,       // local profiles folder, else the user's
  kZtFolderLocalProfiles = 2,  // profiles folder shared by all users
  kZtFolderUserProfiles = 3,   // the user's profiles folder
  kZtFolderPreferences = 4,    // preferences, with the product's sub-folder
  kZtFolderDocuments = 5,
  kZtFolderTemporary = 6,
  kZtFolderSharedData = 8,        // shared user data, with the product's sub-folder (9 is the same)
  kZtFolderPreferencesRoot = 10,  // preferences, without the sub-folder
  kZtFolderTrash = 11,
  kZtFolderResources = 12,     // the resources folder of the installed program
  kZtFolderBundleParent = 13,  // the folder that holds the installed program's tree
  kZtFolderExecutable = 14,    // the folder of the running executable
  kZtFolderApplications = 15,
  kZtFolderSharedDataVendor = 16,  // shared user data followed by "/Zeltra"
  kZtFolderLast = 16,
};

// Four-character codes (Mac file types and creators) as numbers, the first
// character in the most significant byte of the low 32 bits.
constexpr unsigned long ZtFourCC(const char (&code)[5]) {
  return (static_cast<unsigned long>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<unsigned long>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<unsigned long>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<unsigned long>(static_cast<unsigned char>(code[3]));
}

// A file or folder of the file system: a full path with '/' separators (a
// full name that ends in '/' names a folder), the Mac file type and creator
// codes, and through them the file kind. Equality compares the full names
// only (case counts). No file-system access except where a member says so.
class ZtFileSpec {
 public:
  ZtFileSpec();
  // Empty full name and codes 0; then SetPath(folder) when folder is not 0 and
  // SetName(name) when name is not empty (a name holding '/' sets a path too).
  explicit ZtFileSpec(const ZtString& name, ZtFolderType folder = kZtFolderNone);
  ZtFileSpec(const ZtFileSpec& other) = default;
  ZtFileSpec& operator=(const ZtFileSpec& other) = default;
  virtual ~ZtFileSpec();

  bool operator==(const ZtFileSpec& other) const;
  bool operator!=(const ZtFileSpec& other) const;

  // --- Whole names ----------------------------------------------------------
  // Stores s with "//" collapsed to "/" and takes the type from the extension.
  void SetFullName(const ZtString& s);
  void SetNativeFullName(const ZtString& s);
  ZtString GetFullName() const { return mFullName; }
  ZtString GetNativeFullName() const { return mFullName; }

  // Keeps the path and puts n in place of the name.
  void SetName(const ZtString& n);
  // The same for a name from outside (a profile description, a display or
  // preset name): n goes through LegalizeName first, so it cannot name
  // another folder.
  void SetLegalName(const ZtString& n);
  // p followed by '/' (when missing), then the present name.
  void SetPath(const ZtString& p);
  // The path of a special folder (with the product's sub-folder for
  // preferences and shared data), then the present name.
  void SetPath(ZtFolderType folder);
  // name alone when path is empty or name is absolute, else path/name.
  void Compose(const ZtString& path, const ZtString& name);
  static bool IsAbsolute(const ZtString& s);

  // The full name up to and including the last '/', or empty.
  ZtString GetPath() const;
  // The part after the last '/'.
  ZtString GetName() const;
  // True when the name part is not empty (the file system is not asked).
  bool IsFile() const;

  // --- Extensions and kinds ---------------------------------------------------
  // The text after the last '.' of the name when that '.' is not its first
  // character; otherwise empty.
  ZtString GetExtension() const;
  // The name without an extension that the table knows.
  ZtString GetBaseName() const;
  void SetExtension(const ZtString& e);
  // Gives the name the first extension of the type code's kind.
  void AdjustExtension();
  // With t not 0: the kind's type and creator codes and extension. With 0:
  // the codes from the extension of the full name.
  void SetType(ZtFileType t);
  // The kind of the type code; the extension is not looked at.
  ZtFileType GetType() const;
  void SetTypeID(unsigned long code) { mTypeID = code; }
  unsigned long GetTypeID() const { return mTypeID; }
  // 0 and 'MACS' make the creator the type's default.
  void SetCreatorID(unsigned long code);
  unsigned long GetCreatorID() const { return mCreatorID; }
  // Keeps a creator that belongs to the type code, else the type's default.
  void AdjustCreatorID();
  // Makes the name end in an ICC profile extension (e, or "icc" when empty).
  void CheckExtension(const ZtString& e = ZtString());

  // Table look-ups: the first matching row, or the not-found row (45).
  static int Type2Index(ZtFileType t);
  static int TypeID2Index(unsigned long code);
  static int Extension2Index(const ZtString& ext);  // case ignored
  static unsigned long Type2TypeID(ZtFileType t);
  static ZtString Type2Extension(ZtFileType t);
  static ZtFileType TypeID2Type(unsigned long code);
  static ZtFileType Extension2Type(const ZtString& ext);  // case ignored

  // --- Other names --------------------------------------------------------------
  // While a file of the full name exists, numbers the name: a.txt becomes
  // a_001.txt, then a_002.txt.
  void SetUniqueName();
  // The full name relative to base, without a leading '/'.
  ZtString GetRelativeName(const ZtString& base) const;
  // A name safe to use as one file name: blanks and line ends stripped from
  // both ends, separators, quotes and control characters replaced by '_', and
  // the names "." and ".." made plain names.
  static ZtString LegalizeName(const ZtString& s);
  static ZtString WinName2Name(const ZtString& s);
  static ZtString Name2WinName(const ZtString& s);

  // The product's sub-folder of the preferences and shared data folders; one
  // process-wide text, empty at start, set once when the application starts.
  static ZtString& SubFolderForSpecialFolders();

 private:
  ZtString mFullName;
  unsigned long mTypeID = 0;
  unsigned long mCreatorID = 0;
};

#endif
