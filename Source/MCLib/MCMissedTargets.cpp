#include "MCLib/MCMissedTargets.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "MCLib/MCReachedGrays.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtFormat.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"

namespace {

// A luminance reached within this part (or 1 cd/m2) of the target counts as
// reached; so does a white within this distance in u'v' (a just noticeable
// difference of neighbouring whites).
constexpr double kLuminanceTolerance = 0.03;
constexpr double kMinLuminanceTolerance = 1.0;
constexpr double kWhiteTolerance = 0.004;
// The white reached holds grays off the curve where it lies farther than
// this part of the grays' tolerance from the target white.
constexpr double kEndShare = 0.5;
// A raised black reached within this part of it (or 0.01 cd/m2) counts as
// reached.
constexpr double kBlackTolerance = 0.1;
constexpr double kMinBlackTolerance = 0.01;

// u' v' of an XYZ.
ZtVector UV(const ZtVector& xyz) {
  const double d = xyz[0] + 15 * xyz[1] + 3 * xyz[2];
  return d > 0 ? ZtVector(2, 0, 4 * xyz[0] / d, 9 * xyz[1] / d) : ZtVector(2, 0, 0.0, 0.0);
}

std::string Number(const char* format, double value) {
  return ZtFormat(format, value);
}

using Say = std::function<void(const std::string&, const std::vector<std::string>&)>;

// "gray 64", or "0 to 128 and 170": the grays of a clause, after the
// sentence that named them grays.
std::string Grays(const MCReachedGrays& grays, const std::vector<int>& which) {
  return (which.size() == 1 ? "gray " : "") + grays.LevelList(which);
}

// The grays off the tone curve: which, by how much at the worst, and each
// cause measured with the grays it holds off the curve: the ends the
// display showed (over a raised black the black reached; else the
// display's own black of another colour than the white; the white reached
// off the target's colour), a target darker than the display's own black,
// or a target the display shows no colour near.
void SayMissedGrays(const MCReachedGrays& grays, const ZtMonitorCalibrationSettings& settings,
                    const ZtVector& white, const ZtVector& reachedBlack, const Say& say) {
  const std::vector<int> missed = grays.Missed(kMCGrayTolerance);
  if (missed.empty()) return;
  // The display's own black: as measured before the run moved it, else the
  // black reached (which is the own one where no raised black stands).
  const ZtVector& own = grays.OwnBlack().GetDim() == 3 ? grays.OwnBlack() : reachedBlack;
  const bool haveOwn = own.GetDim() == 3;
  const bool raised = settings.GetBlackXYZ()[1] > (haveOwn ? std::max(own[1], 0.0) : 0.0);
  const ZtVector w = UV(white), b = haveOwn ? UV(own) : UV(white);
  const bool ownTinted =
      haveOwn && !raised && own[1] > 0 && std::hypot(w[0] - b[0], w[1] - b[1]) > kWhiteTolerance;
  const bool whiteOff =
      grays.White().GetDim() == 3 &&
      MCReachedGrays::DeltaE2000(white, grays.White(), grays.White()) > kEndShare * kMCGrayTolerance;
  std::vector<int> carried, darker, beyond;
  for (int i : missed) {
    if ((raised || ownTinted || whiteOff) && grays.DifferenceFromShownEnds(i) <= kMCGrayTolerance) {
      carried.push_back(i);
    } else if (haveOwn && !raised && grays.Target(i)[1] < own[1]) {
      darker.push_back(i);
    } else if (grays.TargetBeyondDisplay(i) > kMCGrayTolerance) {
      beyond.push_back(i);
    }
  }

  // One sentence: the grays, the worst beside its target, then each cause
  // as a clause of its own (the line that shows it has little room).
  const int worst = grays.Worst(missed);
  const std::vector<std::string> parts = {
      grays.LevelList(missed), Number("%.1f", grays.Difference(worst)), Number("%.0f", grays.Level(worst)),
      Number("%.3f", grays.Reached(worst)[1]), Number("%.3f", grays.Target(worst)[1])};
  say(missed.size() == 1 ? " Gray %@ misses the tone curve by %@ \xce\x94"
                           "E2000 (gray %@ shows %@ cd/m\xc2\xb2, target %@)"
                         : " The grays %@ miss the tone curve by up to %@ \xce\x94"
                           "E2000 (gray %@ shows %@ cd/m\xc2\xb2, target %@)",
      parts);
  int clauses = 0;
  const auto cause = [&](const std::string& clause, const std::vector<std::string>& values) {
    say((clauses++ == 0 ? ": " : "; ") + clause, values);
  };
  if (!carried.empty()) {
    const std::string held = Grays(grays, carried);
    if (ownTinted) {
      cause(std::string("the display's own black (u'v' %@ %@, the white's %@ %@) ") +
                (whiteOff ? "and the white reached hold %@ off it" : "holds %@ off it"),
            {Number("%.4f", b[0]), Number("%.4f", b[1]), Number("%.4f", w[0]), Number("%.4f", w[1]), held});
    } else if (raised) {
      cause(whiteOff ? "the black and the white reached hold %@ off it" : "the black reached holds %@ off it",
            {held});
    } else {
      cause("the white reached holds %@ off it", {held});
    }
  }
  if (!darker.empty()) {
    cause("the display shows nothing darker than its own black, %@ cd/m\xc2\xb2, which holds %@ off it",
          {Number("%.3f", own[1]), Grays(grays, darker)});
  }
  if (!beyond.empty()) cause("the display cannot show %@ on it", {Grays(grays, beyond)});
  say(".", {});
}

}  // namespace

ZtString MCMissedTargets(const ZtMonitorCalibrationSettings& settings, const ZtVector& reached,
                         const ZtVector& reachedBlack, const MCReachedGrays* grays) {
  if (reached.GetDim() != 3 || !(reached[1] > 0)) return ZtString();
  std::string missed;
  std::string values;
  int next = 1;
  // A sentence of the message, its placeholders "%@" numbered on from the
  // sentences before it, and its values after the tabs.
  const Say say = [&](const std::string& sentence, const std::vector<std::string>& parts) {
    std::string numbered;
    for (char c : sentence) numbered += c == '@' ? std::to_string(next++) : std::string(1, c);
    missed += numbered;
    for (const std::string& part : parts) values += "\t" + part;
  };
  const double asked = settings.GetLuminance();
  if (asked > 0 &&
      std::fabs(reached[1] - asked) > std::max(kMinLuminanceTolerance, kLuminanceTolerance * asked)) {
    say(" The white reaches %@ cd/m\xc2\xb2, %@ cd/m\xc2\xb2 were asked.",
        {Number("%.1f", reached[1]), Number("%.1f", asked)});
  }
  if (settings.GetWhiteMode() != 0) {
    const ZtVector target = UV(settings.GetWhiteXYZ());
    const ZtVector measured = UV(reached);
    const double distance = std::hypot(target[0] - measured[0], target[1] - measured[1]);
    if (distance > kWhiteTolerance) {
      const ZtVector kelvin = ZtColorConversion(ZtSpace::Kelvin, ZtCIEConversion(ZtSpace::XYZ, reached));
      const std::string targetText = settings.GetWhiteMode() > 0
                                         ? ZtFormat("%d K", settings.GetWhiteMode())
                                         : ZtFormat("u'v' %.4f %.4f", target[0], target[1]);
      // A white far from the light of any temperature (a magenta one) has
      // none: its chromaticity alone.
      if (std::isfinite(kelvin[0]) && kelvin[0] > 0) {
        say(" The white point is %@ K (u'v' %@ %@), %@ in u'v' from the target %@.",
            {Number("%.0f", kelvin[0]), Number("%.4f", measured[0]), Number("%.4f", measured[1]),
             Number("%.4f", distance), targetText});
      } else {
        say(" The white point is u'v' %@ %@, %@ in u'v' from the target %@.",
            {Number("%.4f", measured[0]), Number("%.4f", measured[1]), Number("%.4f", distance), targetText});
      }
    }
  }
  // A raised black: its luminance, at the white's chromaticity (the white
  // reached, which is the target's or, in white mode 0, the display's own).
  const double black = settings.GetBlackXYZ()[1];
  if (black > 0 && reachedBlack.GetDim() == 3 && reachedBlack[1] > 0) {
    if (std::fabs(reachedBlack[1] - black) > std::max(kMinBlackTolerance, kBlackTolerance * black)) {
      say(" The black reaches %@ cd/m\xc2\xb2, %@ cd/m\xc2\xb2 were asked.",
          {Number("%.2f", reachedBlack[1]), Number("%.2f", black)});
    }
    const ZtVector white = UV(reached);
    const ZtVector measured = UV(reachedBlack);
    if (std::hypot(white[0] - measured[0], white[1] - measured[1]) > kWhiteTolerance) {
      say(" The black's colour is u'v' %@ %@, the white's u'v' %@ %@.",
          {Number("%.4f", measured[0]), Number("%.4f", measured[1]), Number("%.4f", white[0]),
           Number("%.4f", white[1])});
    }
  }
  if (grays) SayMissedGrays(*grays, settings, reached, reachedBlack, say);
  if (missed.empty()) return ZtString();
  return ZtString(("The calibration has ended without reaching its targets:" + missed + values).c_str());
}
