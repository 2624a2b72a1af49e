#ifndef ZTTOOLS_ZTREPORT_H
#define ZTTOOLS_ZTREPORT_H

#include "ZtCore/ZtObject.h"
#include "ZtData/ZtDataBase.h"

class ZtString;

// The findings of an analysis: events (texts, or small data bases) filed
// under a category, and named values that later settings overwrite. All of
// it lives in one data base, so a report is stored, copied and read back
// through the data base and its text form:
//   <category> { "0" = text, "1" = text, "2" { copied event base } ... }
//   _Values { <name> = text ... }
// Names of categories and values are key paths ("a/b" reaches into a).
class ZtReport : public ZtObject {
  ZT_DECLARE_CAST(ZtReport, ZtObject)

 public:
  ZtReport() = default;
  ~ZtReport() override = default;

  // --- Events -------------------------------------------------------------------
  // A text already filed in the category is not filed again.
  void AddEvent(const ZtString& category, const ZtString& text);
  // Files a copy of event (empty value text), without a duplicate check.
  void AddEventDB(const ZtString& category, ZtDataBase& event);
  // The category's base (borrowed), null when there is none.
  ZtDataBase* GetCategoryDB(const ZtString& category) const;
  int GetEventCount(const ZtString& category) const;
  // Empty for a missing category; a position outside the events fails as
  // the data base's indexed access does.
  ZtString GetEvent(const ZtString& category, int index) const;
  // Null when the event holds no base or the category is missing.
  ZtDataBase* GetEventDB(const ZtString& category, int index) const;

  // --- Values -------------------------------------------------------------------
  void SetValue(const ZtString& name, const ZtString& text);
  // Adds 1 to the value read as an integer (a missing value counts as 0).
  void IncrementValue(const ZtString& name);
  ZtString GetValue(const ZtString& name, const ZtString& defaultText) const;
  int GetValueCount() const;
  bool ValueExists(const ZtString& name) const;
  // Name and text of the value at a position, in the order of first
  // setting; "ZtIndexError" without values or outside them.
  ZtString GetName(int index) const;
  ZtString GetValue(int index) const;

  // --- Whole report -------------------------------------------------------------
  // Takes over other's values (replacing those of the same name) and the
  // value texts of its events (kept once each); null changes nothing.
  void Merge(const ZtReport* other);
  void Clear();
  // target's contents become a copy of the report; nothing for null.
  void Save(ZtDataBase* target) const;
  // The report becomes a copy of source; null clears it.
  void Load(const ZtDataBase* source);

 private:
  // The first free event key from the category's entry count on.
  static ZtString NextEventKey(const ZtDataBase& category);
  const ZtDataBase* Values() const;
  // The values' base, null when there are none: "ZtIndexError".
  const ZtDataBase& CheckedValues() const;

  ZtDataBase mDB;
};

#endif
