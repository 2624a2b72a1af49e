#ifndef MCLIB_ZTGAMUTVIEW_H
#define MCLIB_ZTGAMUTVIEW_H

#include "ZtAppClasses/ZtCommObject.h"
#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtGamut/ZtGamut.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtProfileList.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"

// One slot of the gamut viewer: what was loaded, its transforms and hull,
// and how it is drawn. Copies share the counted references.
class ZtGamutInfo {
 public:
  ZtGamutInfo() = default;
  ZtGamutInfo(const ZtGamutInfo&) = default;
  ZtGamutInfo& operator=(const ZtGamutInfo&) = default;
  virtual ~ZtGamutInfo() = default;

  ZtSmartPtr<ZtGamut> gamut;         // hull of the display chain; none when nothing drawable
  ZtString name;                     // file name without folder, or "Last Filter"
  ZtVector colour;                   // RGB 0..255 drawing colour
  ZtSmartPtr<ZtTrafo> profileTrafo;  // data colour space to PCS
  ZtSmartPtr<ZtTrafo> chain;         // sampling space to a CIE space
  ZtFileSpec file;
  int rendering = 1;
  bool active = true;
};

// The gamut viewer's application side: profiles (or the shared "Last Filter"
// transform) in numbered slots, their outlines in the a*b* plane, their 3-D
// surfaces, a comparison by volume and the colours of a sampled image. It
// has no window: the GUI's gamut panel draws what it sends.
class ZtGamutView : public ZtCommObject {
  ZT_DECLARE_CAST(ZtGamutView, ZtCommObject)

 public:
  static constexpr const char* kLastFilter = "Last Filter";

  ZtGamutView();
  ~ZtGamutView() override;

  void DoMessage(const ZtMessage& message) override;
  virtual void UpdateUI();

  // Loads a profile (or "Last Filter") into a slot (negative: the first
  // free one); the index of the last slot left, or -1 when none is left.
  int SetProfile(int slot, const ZtFileSpec& file, bool force);
  void ActivateProfile(int slot, bool on, bool exclusive);
  // One slot, or all when slot is negative; reloads the files that change.
  void SetRendering(int slot, int intent);
  // The default colour of a slot that has none yet.
  void UpdateGamutColor(int slot);
  // Sends the comparison text of two gamuts (11148).
  void CompareProfiles(int sample, int reference);

  void Send2DGamut(int slot);
  void Send3DGamut(int slot);
  void Send3DImage(int slot);
  ZtString Get2DGamutStr(int slot);
  ZtString PointsToMessageStr(const ZtString& name, const ZtVector& colour, const ZtMatrix& points) const;
  ZtString Get2DImageStr(int slot);

  // One gamut block of the 3-D script: the six faces of the chain's source
  // space sampled on n x n grids. Flags: 1 surfaces, 2 grid lines, 4 and 8
  // transparency, 16 white surfaces, 32 reversed faces.
  ZtString Calc3DGamutDisplay(ZtTrafo* chain, int n, long flags) const;
  static ZtMatrix PlaneGrid(const ZtVector& origin, const ZtVector& u, const ZtVector& v, int n);
  static ZtString Draw3DSurface(const ZtMatrix& colours, const ZtMatrix& points, const ZtMatrix& centres, int n);
  static ZtString Draw3DSurfaceGrid(const ZtMatrix& points, int n);

  // 11149: sampling command 0 (off), 1 (on, text the image) or 2 (ask).
  void DoSampleImage(const ZtMessage& message);
  // The samples in Lab for the slot, and the image name with the suffix of
  // the conversion used.
  ZtMatrix GetImageData(int slot, ZtString* name);

  int GetSlotCount() const { return mSlots.GetCount(); }
  const ZtGamutInfo& GetSlot(int i) const { return mSlots[i]; }
  const ZtArray<ZtVector>& GetSlotColors() const { return mSlotColors; }
  const ZtMatrix& GetImageSamples() const { return mImageSamples; }
  long GetSampling() const { return mSampling; }
  long GetLightness() const { return mLightness; }

 protected:
  void SendProfileList(long target);
  void OnSelectProfile(const ZtMessage& message);
  void OnLineColor(const ZtMessage& message);
  void OnPointSelected(const ZtMessage& message);
  ZtString AskFile(const ZtString& request);
  void ReadImage();
  int FirstActive(int from) const;
  bool IsImageSlot(int slot) const;

  ZtArray<ZtGamutInfo> mSlots;
  ZtArray<ZtVector> mSlotColors;
  ZtProfileList mProfileList;
  ZtMatrix mImageSamples;
  long mSampling = 0;
  ZtFileSpec mImageFile;
  ZtSmartPtr<ZtICCProfile> mImageProfile;
  long mLightness = 50;
};

// The viewer that the application object opens on 11140: it opens the GUI's
// gamut window on Init and deletes itself when the window closes (1101).
class ZtGamutViewDlg : public ZtGamutView {
  ZT_DECLARE_CAST(ZtGamutViewDlg, ZtGamutView)

 public:
  ZtGamutViewDlg() = default;

  virtual void Init();
  virtual void Close();
  void DoMessage(const ZtMessage& message) override;
};

#endif
