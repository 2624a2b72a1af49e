#ifndef ZTDATA_ZTDATA_H
#define ZTDATA_ZTDATA_H

#include "ZtCore/ZtObject.h"
#include "ZtCore/ZtString.h"

// A named value: a name text and a data text, with typed access to the data,
// matching against a text and a one-line text form. Answers as "ZtObject".
class ZtData : public ZtObject {
 public:
  // Bits of Match: which tests are made, in this order.
  enum : unsigned long {
    kMatchName = 1,
    kMatchData = 2,
    kMatchNameToo = 4,
    kMatchDataToo = 8,
    kMatchNamePattern = 16,
    kMatchDataPattern = 32,
  };

  // A null pointer gives an empty text.
  ZtData(const char* name, const char* data);
  ZtData(const ZtString& name, const ZtString& data);
  // A new object with its own count and the other's texts.
  ZtData(const ZtData& other);
  ZtData& operator=(const ZtData& other);
  ~ZtData() override;

  ZtString& Name() { return mName; }
  const ZtString& Name() const { return mName; }
  ZtString& DataStr() { return mData; }
  const ZtString& DataStr() const { return mData; }

  virtual void Set(const ZtString& name, const ZtString& data);
  virtual void Set(const char* name, const char* data);
  // The data read as a number in the C locale ("," is no decimal point); 0
  // when it is none.
  virtual double GetDouble() const;
  // "%f" without trailing zeros: 0.5 gives "0.5", 3.0 gives "3".
  virtual void SetDouble(double v);
  virtual long GetLong() const;
  virtual void SetLong(long v);
  // True when any test selected by flags holds (see the kMatch bits).
  virtual bool Match(const ZtString& text, unsigned long flags) const;
  // Name and data, each in double quotes, around " = ".
  virtual ZtString GetString() const;
  // Reads a name, an "=" and a data token from pos and leaves pos after the
  // data. A separator other than "=" raises "ZtFormatErr" and changes nothing.
  virtual void SetString(const ZtString& text, long& pos);

 private:
  ZtString mName;
  ZtString mData;
};

// Comparisons look at the names only.
bool operator==(const ZtData& a, const ZtData& b);
bool operator!=(const ZtData& a, const ZtData& b);
bool operator<(const ZtData& a, const ZtData& b);
bool operator>(const ZtData& a, const ZtData& b);

#endif
