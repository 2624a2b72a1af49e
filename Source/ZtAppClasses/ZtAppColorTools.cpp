/*
 * Answers two colour requests from the GUI, one towards a display's RGB and one back from it.
 * DoMessage reads the colour text, passes it through ThroughDisplayProfile, converts the result to
 * the type asked for and replies under the same command, with the type code of the answer as data.
 */
#include "ZtAppClasses/ZtAppColorTools.h"

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorText.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtMonitorMgr.h"

namespace {

// The colour of the text; a type the reader does not know gives no values,
// which is refused here rather than answered with an empty colour.
ZtVector ReadColour(unsigned long type, const ZtString& text) {
  ZtVector colour = ZtString2ZtColor(type, text);
  if (colour.GetDim() == 0) ZT_THROW_MSG(ZtErr::WrongDataType, (ZtString("Not a colour: ") + text).c_str());
  return colour;
}

// The lookup reports a missing profile by raising FileNotOpen; only that error means "none", all
// others go on to the caller.
bool HasDisplayProfile(int display) {
  try {
    ZtFileSpec profile;
    ZtMonitorMgr::Instance()->GetSystemProfile(display, profile);
    return true;
  } catch (const ZtError& e) {
    if (e.GetErr() == ZtErr::FileNotOpen) return false;
    throw;
  }
}

}  // namespace

ZtAppColorTools::ZtAppColorTools() : ZtCommObject(0, true) {}

ZtAppColorTools::~ZtAppColorTools() = default;

bool ZtAppColorTools::IsTarget(const ZtMessage&) const {
  return true;
}

// The result has whatever type the transform yields, or the input's type without a profile, so
// callers convert it afterwards.
ZtVector ZtAppColorTools::ThroughDisplayProfile(const ZtVector& colour, int display, bool toDisplay) {
  if (!HasDisplayProfile(display)) return colour;
  ZtTrafo* trafo = ZtMonitorMgr::Instance()->GetMonitorTrafo(display, toDisplay);
  if (!trafo) return colour;
  // A source type of 0 names no particular input space, so the colour then goes in unconverted.
  const unsigned long srcType = trafo->GetSrcType();
  return trafo->Transform(srcType != 0 ? ZtColorConversion(srcType, colour) : colour);
}

void ZtAppColorTools::DoMessage(const ZtMessage& message) {
  const long cmd = message.GetCmd();
  // IsTarget accepts every message, so commands meant for other objects are dropped here.
  if (cmd != ZtConvertToMonitorColor && cmd != ZtConvertMonitorColor) return;
  const int display = static_cast<int>(message.GetData2());
  ZtVector result;
  long answerData = 0;
  if (cmd == ZtConvertToMonitorColor) {
    const ZtVector colour = ReadColour(static_cast<unsigned long>(message.GetData()), message.GetStr());
    result = ZtColorConversion(ZtSpace::RGB, ThroughDisplayProfile(colour, display, true));
    answerData = static_cast<long>(ZtSpace::RGB);
  } else {
    const ZtVector rgb = ReadColour(ZtSpace::RGB, message.GetStr());
    result = ZtColorConversion(static_cast<unsigned long>(message.GetData()),
                               ThroughDisplayProfile(rgb, display, false));
    answerData = message.GetData();
  }
  CallUI(ZtMessage(cmd, message.GetTarget(), answerData, ZtColor2ZtString(result, nullptr, false), 0));
}
