/*
 * Gathers what is known about the guide's current monitor and sends it to the GUI as messages, one
 * per value. Activating the page runs UpdateUI, which takes the monitor index from the guide and
 * hands it to the display, profile and NEC steps in turn. The steps share no stored results: each
 * asks the monitor manager, the profile file or the controller afresh. In the other direction, an
 * MCInfoProfileTag message leads to EditTag, which reads the profile file, changes one text tag
 * and writes the file back.
 */
#include "MCLib/MCGuideInfo.h"

#include "MCLib/MCCalibrationBase.h"
#include "MCLib/MCGuide.h"
#include "MCLib/MCGuide3DLUT.h"
#include "MCLib/ZtAppMCTools.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDate.h"
#include "ZtDevices/ZtNECDevice.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCTextTag.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtEncryption.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtMonitorProfileTest.h"
#include "ZtSystem/ZtEDID.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtRect.h"

namespace {

// A tag's type and its signature are separate values: the type says how the content is stored, the
// signature which entry it is. SendTextTags and EditTag filter on this type; the signature below
// picks out one entry among the text tags.
constexpr icTagTypeSignature kTextType = ZtICCSig("text");
constexpr icTagSignature kInfoTag = ZtICCSig("Info");
// The NEC model whose detail is read from the controller.
constexpr const char* kControlModel = "PA301W";
constexpr int kDetailPage = 2;
constexpr int kDetailCode = 0x18;

// Takes whole numbers only, so the format needs exactly one int conversion. The gamma, a double,
// is therefore printed separately in TargetsText.
ZtString Formatted(const char* format, int value) {
  ZtString text;
  text.printf(format, value);
  return text;
}

// The targets text of a profile without an information tag, from its
// white, black and tone curve.
ZtString TargetsText(const ZtICCProfileMntr& profile) {
  ZtVector white;
  ZtVector black;
  double gamma = 0;
  int adaptation = 0;
  ZtGetMntrTargetValues(profile, white, black, gamma, adaptation);
  ZtString text;
  text.printf("Whitepoint = \"%s\"\n", white.GetString().c_str());
  // Index 1 is the second component, so a vector with fewer than three leaves its line out. The
  // cast cuts the fraction: 119.8 gives "Luminance = 119".
  if (white.GetDim() >= 3) text += Formatted("Luminance = %d\n", static_cast<int>(white[1]));
  if (black.GetDim() >= 3) text += Formatted("BlackLuminance = %d\n", static_cast<int>(black[1]));
  ZtString gammaLine;
  gammaLine.printf("Gamma = %.3f\n", gamma);
  text += gammaLine;
  text += Formatted("ChromaticAdaptation = %d\n", adaptation);
  return text;
}

bool SynthesizesInfo(int guideType) {
  return guideType == MCGuideHvInfo || guideType == MCGuideHvBasic || guideType == MCGuideHvPro;
}

}  // namespace

MCGuideInfo::MCGuideInfo(MCGuide& guide, long id) : MCGuidePanel(guide, id, kOpenCommand, 0) {}

MCGuideInfo::~MCGuideInfo() = default;

void MCGuideInfo::Activate() {
  MCGuidePanel::Activate();
  UpdateUI();
}

void MCGuideInfo::DoMessage(const ZtMessage& message) {
  if (message.GetCmd() == MCInfoProfileTag) {
    EditTag(static_cast<unsigned long>(message.GetData()), message.str);
    return;
  }
  ZtCommObject::DoMessage(message);
}

void MCGuideInfo::UpdateUI() {
  const long index = mGuide.GetMonitorIndex();
  try {
    SendDisplay(index);
  } catch (...) {
    ZtDebugPrintfImpl(2, "MCGuideInfo: reading monitor settings failed!\n");
  }
  try {
    SendProfile(index);
  } catch (...) {
    ZtDebugPrintfImpl(2, "MCGuideInfo: reading monitor profile failed!\n");
  }
  SendNECDetails(index);
}

void MCGuideInfo::SendDisplay(long index) {
  ZtMonitorMgr* displays = ZtMonitorMgr::Instance();
  ZtString name;
  displays->GetName(static_cast<int>(index), name);
  SendToGUI(MCInfoMonitorName, index, name);
  ZtRect rect;
  displays->GetRect(static_cast<int>(index), rect);
  ZtString bounds;
  // The four numbers are edges, not a position with a width and height.
  bounds.printf("%d %d %d %d", rect.Left(), rect.Top(), rect.Right(), rect.Bottom());
  SendToGUI(MCInfoMonitorRect, 0, bounds);
  unsigned char edid[256];
  ZtInitEDID(edid);
  // Without an EDID neither text is sent; the name and rectangle have already gone out by then.
  if (displays->GetEDID(static_cast<int>(index), edid)) {
    SendToGUI(MCInfoMonitorDetails, 1, ZtGetEDIDName(edid));
    SendToGUI(MCInfoMonitorDetails, 3, ZtGetEDIDSerial(edid));
  }
}

void MCGuideInfo::SendProfile(long index) {
  const ZtFileSpec file = ZtMonitorMgr::GetIndexedMonitorProfile(index);
  ZtICCProfileMntr profile;
  // Reading comes before the first send, so a file that throws here sends none of the profile's
  // values; UpdateUI catches the error and goes on to the NEC details.
  profile.ReadFile(file, ZtICCProfileBasic::kReadAll);
  SendToGUI(MCInfoMonitorProfile, 0, file.GetName());
  SendToGUI(MCInfoMonitorProfile, 1, file.GetFullName());
  SendToGUI(MCInfoMonitorProfile, 2, MCGuide3DLUT::GetSimProfileName(profile));
  const unsigned long creator = profile.Header()->creator;
  // The creator travels twice: as a number in the message's data and as readable characters in its
  // text.
  SendToGUI(MCInfoProfileCreator, static_cast<long>(creator), ZtString().FromSig(creator));
  SendToGUI(MCInfoProfileDate, 0, profile.GetDate().GetReportString());
  SendTextTags(profile);
}

void MCGuideInfo::SendTextTags(ZtICCProfileMntr& profile) {
  bool hasInfo = false;
  for (int i = 0; i < profile.GetTagCount(); ++i) {
    ZtICCTextTag* tag = ZtCastTo<ZtICCTextTag>(profile.GetIndexedTag(i));
    // Both tests are needed: the cast drops tags of other classes, the type check drops text tag
    // objects stored under another type. EditTag accepts the same type, so the tags listed here
    // are those it lets the user change.
    if (!tag || tag->GetType() != kTextType) continue;
    ZtString text = tag->GetText();
    if (tag->GetSignature() == kInfoTag) {
      // The record may be scrambled; a plain one stays as it is.
      ZtEncryption::AutoDecrypt(text);
      hasInfo = true;
    }
    SendToGUI(MCInfoProfileTag, static_cast<long>(tag->GetSignature()), text);
  }
  // The replacement text is only shown, never stored in the profile. A real information tag, even
  // an empty one, suppresses it.
  if (!hasInfo && SynthesizesInfo(mGuide.GetGuideType())) {
    SendToGUI(MCInfoProfileTag, static_cast<long>(kInfoTag), TargetsText(profile));
  }
}

// Sends the state of the MC3DLUTActivate control on both early returns as well as at the end, so
// the control does not keep the state of an earlier monitor. A new early return must send it too.
void MCGuideInfo::SendNECDetails(long index) {
  const bool necMode = mGuide.TestCalibrationMode(kZtCalibrationFullHWNEC) ||
                       mGuide.TestCalibrationMode(kZtCalibrationSemiHWNEC);
  if (!necMode) {
    ZtDebugPrintfImpl(2, "MCGuideInfo: no NEC mode!\n");
    SendToGUI(ZtEnableControl, MC3DLUTActivate, "0");
    return;
  }
  ZtDebugPrintfImpl(2, "MCGuideInfo: Reading NECInfo");
  ZtNECDevice* controller = mGuide.GetNECDevice(false);
  // The null test must come first, since the controller is passed on to be opened. A result of 0
  // means opened; only then is Close called further down.
  if (!controller || ZtAppMCTools::OpenNECDevice(controller, index, nullptr) != 0) {
    ZtDebugPrintfImpl(2, "NECInfo: in NEC mode but couldn't open necDevice!\n");
    SendToGUI(ZtEnableControl, MC3DLUTActivate, "0");
    return;
  }
  ZtDebugPrintfImpl(2, "MCGuideInfo: Found NEC device on ");
  // These starting values are what the page shows for whatever the controller fails to deliver.
  ZtString detail("0");
  ZtString name("Unknown");
  ZtString serial("Unknown");
  bool has3DLUT = false;
  try {
    unsigned char edid[256];
    ZtInitEDID(edid);
    if (controller->ReadEDID(edid) == 0) {
      name = ZtGetEDIDName(edid);
      serial = ZtGetEDIDSerial(edid);
    }
    const std::string model = name.c_str();
    const long length = serial.length();
    // The control is read for the named model or for a serial ending in 'B': "1234B" qualifies,
    // "1234A" gives the fixed "9" unless the model matches. The length test keeps an empty serial
    // from being indexed at -1.
    if (model.find(kControlModel) != std::string::npos || (length > 0 && serial.c_str()[length - 1] == 'B')) {
      unsigned long current = 0;
      unsigned long maximum = 0;
      controller->GetControl(kDetailPage, kDetailCode, &current, &maximum);
      detail = Formatted("%d", static_cast<int>(current));
    } else {
      detail = "9";
    }
    // Asked last, so an exception in an earlier read leaves the flag false and the control
    // disabled.
    has3DLUT = controller->Supports3DLUT();
  } catch (...) {
    // The details read so far are shown.
  }
  // Closing has its own guard so that a failure here does not stop the collected details from
  // being sent.
  try {
    controller->Close();
  } catch (...) {
  }
  ZtDebugPrintfImpl(2, "MCGuideInfo: EDIDName = %s", name.c_str());
  SendToGUI(MCInfoMonitorNECDetails, 0, detail);
  SendToGUI(MCInfoMonitorNECDetails, 1, name);
  // Number and name joined for display, for example "0 Unknown" when nothing could be read.
  SendToGUI(MCInfoMonitorNECDetails, 2, detail + " " + name);
  SendToGUI(MCInfoMonitorNECDetails, 3, serial);
  SendToGUI(ZtEnableControl, MC3DLUTActivate, has3DLUT ? "1" : "0");
}

void MCGuideInfo::EditTag(unsigned long signature, const ZtString& text) {
  const ZtFileSpec file = ZtMonitorMgr::GetIndexedMonitorProfile(mGuide.GetMonitorIndex());
  ZtICCProfileMntr profile;
  // The whole profile is loaded because the whole file is written back below; the tags not edited
  // have to come along.
  profile.ReadFile(file, ZtICCProfileBasic::kReadAll);
  const auto sig = static_cast<icTagSignature>(signature);
  // Only text tags are the user's to edit: the colour tags, the description
  // and the video-card table of the installed profile stay as they are.
  if (ZtICCTag* present = profile.GetTag(sig, false)) {
    if (present->GetType() != kTextType) ZT_THROW_MSG(ZtErr::ArgErr, "only text tags can be edited");
  }
  // An empty text takes the delete path even when the signature is absent, since the type check
  // above only concerns a tag that exists.
  if (text.isEmpty()) {
    profile.DeleteTag(sig);
  } else {
    ZtSmartPtr<ZtICCTextTag> tag;
    tag.Set(new ZtICCTextTag(sig), true);
    tag->SetText(text);
    profile.AddTag(tag);
  }
  profile.WriteFile(file, 0, 0, true);
}
