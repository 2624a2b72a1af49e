/*
 * Collects analysis findings in one data base, with a nested base for each category of events and
 * a reserved one, "_Values", for named values. Writers create the nested base on first use,
 * whereas readers look it up without creating it and mostly answer with zero, null or a default
 * when it is absent. Because the data base is the whole state, saving, loading and clearing are
 * plain assignments or a clear of it.
 */
#include "ZtTools/ZtReport.h"

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"

namespace {

// Shares the top level with the event categories, so a category of this name would mix its events
// with the values.
const char* const kValues = "_Values";

}  // namespace

ZtString ZtReport::NextEventKey(const ZtDataBase& category) {
  ZtString key;
  // Loaded reports may have gaps or foreign keys: the count is only where the
  // search starts.
  for (long n = category.GetCount();; ++n) {
    // With the keys "0" and "2" the count is 2, "2" is taken, and the answer is "3"; the gap at
    // "1" is not filled. New keys thus never replace an existing event.
    key.ltoa(n);
    if (category.GetIndex(key) < 0) return key;
  }
}

void ZtReport::AddEvent(const ZtString& category, const ZtString& text) {
  ZtDataBase* events = mDB.GetDB(category, true);
  // The check compares against each event already filed, so the cost of adding grows with the size
  // of the category.
  for (int i = 0; i < events->GetCount(); ++i) {
    if (events->GetIndexedValue(i) == text) return;
  }
  events->SetString(NextEventKey(*events), text);
}

void ZtReport::AddEventDB(const ZtString& category, ZtDataBase& event) {
  ZtDataBase* events = mDB.GetDB(category, true);
  // The report stores its own copy, so the caller may change or destroy event afterwards.
  events->SetDB(NextEventKey(*events), new ZtDataBase(event), true);
}

ZtDataBase* ZtReport::GetCategoryDB(const ZtString& category) const {
  return mDB.GetDB(category);
}

int ZtReport::GetEventCount(const ZtString& category) const {
  const ZtDataBase* events = GetCategoryDB(category);
  return events ? events->GetCount() : 0;
}

ZtString ZtReport::GetEvent(const ZtString& category, int index) const {
  const ZtDataBase* events = GetCategoryDB(category);
  return events ? events->GetIndexedValue(index) : ZtString();
}

ZtDataBase* ZtReport::GetEventDB(const ZtString& category, int index) const {
  const ZtDataBase* events = GetCategoryDB(category);
  return events ? events->GetIndexedDB(index) : nullptr;
}

const ZtDataBase* ZtReport::Values() const {
  return mDB.GetDB(kValues);
}

const ZtDataBase& ZtReport::CheckedValues() const {
  const ZtDataBase* values = Values();
  // Access by position has no default to fall back on, so a report without values throws here
  // instead of passing on a null pointer.
  if (!values) ZT_THROW(ZtErr::IndexError);
  return *values;
}

void ZtReport::SetValue(const ZtString& name, const ZtString& text) {
  mDB.GetDB(kValues, true)->SetString(name, text);
}

void ZtReport::IncrementValue(const ZtString& name) {
  ZtDataBase* values = mDB.GetDB(kValues, true);
  values->SetInt(name, values->GetInt(name, 0) + 1);
}

ZtString ZtReport::GetValue(const ZtString& name, const ZtString& defaultText) const {
  const ZtDataBase* values = Values();
  return values ? values->GetString(name, defaultText) : defaultText;
}

int ZtReport::GetValueCount() const {
  const ZtDataBase* values = Values();
  return values ? values->GetCount() : 0;
}

bool ZtReport::ValueExists(const ZtString& name) const {
  const ZtDataBase* values = Values();
  return values && values->Exists(name);
}

ZtString ZtReport::GetName(int index) const {
  return CheckedValues().GetIndexedName(index);
}

ZtString ZtReport::GetValue(int index) const {
  return CheckedValues().GetIndexedValue(index);
}

void ZtReport::Merge(const ZtReport* other) {
  // Merging a report into itself would read the entries it is changing, so that case returns at
  // once.
  if (!other || other == this) return;
  if (const ZtDataBase* values = other->Values()) mDB.GetDB(kValues, true)->MergeDB(values, false);
  for (int i = 0; i < other->mDB.GetCount(); ++i) {
    const ZtString category = other->mDB.GetIndexedName(i);
    const ZtDataBase* events = other->mDB.GetIndexedDB(i);
    // Values were merged above by name; passing them through AddEvent would file their texts as
    // numbered events. Top-level entries without a nested base hold no events and are skipped too.
    if (!events || category == kValues) continue;
    for (int k = 0; k < events->GetCount(); ++k) AddEvent(category, events->GetIndexedValue(k));
  }
}

void ZtReport::Clear() {
  mDB.Clear();
}

void ZtReport::Save(ZtDataBase* target) const {
  if (target) *target = mDB;
}

void ZtReport::Load(const ZtDataBase* source) {
  if (source) {
    mDB = *source;
  } else {
    mDB.Clear();
  }
}
