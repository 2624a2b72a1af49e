#ifndef ZTMATH_ZTTRAFO_H
#define ZTMATH_ZTTRAFO_H

#include "ZtCore/ZtObject.h"
#include "ZtCore/ZtString.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtMath/ZtVector.h"

class ZtMatrix;
class ZtMatrixData;
class ZtVectorData;
class ZtDataBase;
class ZtProgress;
template <class K, class V>
class ZtDictionary;

// Numbers of the transform properties.
enum : int {
  kZtTrafoPropChannelWise = 1,  // "1" when every output component depends only on its own input
  kZtTrafoPropCurvePoints = 2,  // sample count of a channel-wise member's own table
};

// The abstract transform from one vector space to another. Every curve,
// colour conversion, display model, device link and profile transform derives
// from it; a dimension or colour type of 0 stands for any. Reference-counted:
// made with a count of 1, released with Delete.
class ZtTrafo : public ZtObject {
  ZT_DECLARE_CAST(ZtTrafo, ZtObject)

 public:
  ZtTrafo();
  ZtTrafo(const ZtTrafo& other);
  ZtTrafo& operator=(const ZtTrafo& other);
  ~ZtTrafo() override;

  void Delete() override;

  virtual int GetAPIVersion() const { return 1; }
  virtual int GetSrcDim() const { return 0; }
  virtual int GetDstDim(int srcDim) const { return srcDim; }
  virtual unsigned long GetSrcType() const { return 0; }
  virtual unsigned long GetDstType(unsigned long srcType) const { return srcType; }

  // The result carries the output colour type; the base is the identity.
  virtual ZtVector Transform(const ZtVector& v);
  // One transformed column per input column. Equal neighbouring columns are
  // transformed once; progress (may be null) hears at most every 200 ms.
  virtual ZtMatrix TransformMatrix(const ZtMatrix& m, ZtProgress* progress);
  virtual void TransformVectorData(const ZtVectorData& src, ZtVectorData& dst);
  virtual void TransformMatrixData(const ZtMatrixData& src, ZtMatrixData& dst, ZtProgress* progress);

  // Derived classes call their base's Load and Save first.
  virtual void Load(ZtDataBase& db);
  virtual void Save(ZtDataBase& db);

  // Numbered property texts; defaults come from InitProperties, once, before
  // the first read or write.
  virtual ZtString GetProperty(int id);
  virtual void SetProperty(int id, const ZtString& value);
  virtual void InitProperties();

  // The 8- and 16-bit pixel fast paths; the base offers neither and throws
  // ZtUndefProc. Extras skip filler bytes (components) after each pixel.
  virtual bool CanMatch8() const { return false; }
  virtual void Match8(long count, unsigned char* src, unsigned char* dst, int srcExtra, int dstExtra,
                      ZtProgress* progress) const;
  virtual bool CanMatch16() const { return false; }
  virtual void Match16(long count, unsigned short* src, unsigned short* dst, int srcExtra, int dstExtra,
                       ZtProgress* progress) const;

 private:
  ZtDictionary<int, ZtString>* mProperties = nullptr;
  bool mPropertiesInitialised = false;
};

// A transform holding a reference transform and a reference vector, for
// derived transforms that need either. By itself it is the identity.
class ZtRefTrafo : public ZtTrafo {
  ZT_DECLARE_CAST(ZtRefTrafo, ZtTrafo)

 public:
  ZtRefTrafo() = default;
  explicit ZtRefTrafo(const ZtVector& refVector);
  ZtRefTrafo(ZtTrafo* trafo, bool adopt);
  ZtRefTrafo(ZtTrafo* trafo, bool adopt, const ZtVector& refVector);
  ~ZtRefTrafo() override;

  // adopt true takes over the caller's reference, false adds one of its own.
  virtual void SetRefTrafo(ZtTrafo* trafo, bool adopt);
  virtual ZtTrafo* GetRefTrafo() const;
  virtual void SetRefVector(const ZtVector& v);
  virtual ZtVector GetRefVector() const;

 private:
  ZtSmartPtr<ZtTrafo> mRefTrafo;
  ZtVector mRefVector;
};

// Passes its input through and hands it, as the reference vector, to the
// ZtRefTrafo it holds: at the front of a chain it lets a later member see the
// chain's input.
class ZtSetRefVectorTrafo : public ZtRefTrafo {
 public:
  ZtSetRefVectorTrafo() = default;
  ZtSetRefVectorTrafo(ZtRefTrafo* target, bool adopt);
  ~ZtSetRefVectorTrafo() override;

  ZtVector Transform(const ZtVector& v) override;
};

// Stores object in holder under the adopt rule: a different object gets a
// reference of its own and the old one is released; with adopt the caller's
// reference is dropped afterwards (also when the object was held already).
template <class T>
void ZtStoreCounted(ZtSmartPtr<T>& holder, T* object, bool adopt) {
  if (object != static_cast<T*>(holder)) holder = object;
  if (object && adopt) object->Delete();
}

#endif
