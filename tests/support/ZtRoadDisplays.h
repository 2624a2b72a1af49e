#ifndef TESTS_SUPPORT_ZTROADDISPLAYS_H
#define TESTS_SUPPORT_ZTROADDISPLAYS_H

// The displays the application road plays, each as the monitor simulation
// is told it (the Virtual Device measures through that) and as the tests'
// own model of it (what the oracle measures through the card a run left):
//
// - the realistic display: sRGB primaries and tone curve over a black of
//   0.1 cd/m² at the white's chromaticity x 0.3200, y 0.3360, white
//   120.0 cd/m² (support/ZtSyntheticDisplay.h);
// - colord's sRGB.icc at 120 cd/m² without a black (lcms2 plays it:
//   LcmsSRGBDisplay of support/ZtDisplayTestKit.h);
// - the wide display, whose channels differ (WideDisplay below).

#include <memory>
#include <string>
#include <vector>

#include "ZtMath/ZtVector.h"

namespace zttest {

enum class RoadDisplay { kRealistic, kSRGBProfile, kWide };

// A display whose channels differ, as many panels' do: primaries wider than
// sRGB's around a bluish white of its own, each channel its own tone curve
// (a toe near black: a linear part below a power law, of its own slope and
// length per channel), and a black of 0.25 cd/m² leaking a bluer light than
// the white. The Virtual Device plays it through a matrix/TRC profile of it
// that lcms2 writes (its "Profile" key, with "Black" and "BlackPoint"), and
// lcms2 plays it as the tests' model from the same bytes.
struct WideDisplay {
  static constexpr double kLuminance = 150.0;
  static constexpr double kBlack = 0.25;
  static constexpr double kBlackXY[2] = {0.2650, 0.2500};

  // The profile's bytes: white x 0.3000 y 0.3150; red 0.690 0.305, green
  // 0.205 0.720, blue 0.150 0.050; tone curves of lcms2's parametric type 4,
  // Y = (a x + b)^g above d and c x below it, joined as the sRGB curve's
  // parts are, in value and slope: b = a d (g - 1), a + b = 1, c d = (a d +
  // b)^g.
  static std::vector<unsigned char> ProfileBytes();
  // Where the simulation finds the profile, in the data folder.
  static std::string ProfilePath(const std::string& dataHome);
};

// A peer calibrator's figures on a display (quoted; the peer is not run).
struct RoadPeerFigures {
  int readings;
  double grayMax;   // ΔE2000 of the 17 grays against the target curve, largest
  double grayMean;  // and mean
  double white;     // ΔE2000 of the white to the target white; < 0: not quoted
};

class RoadDisplays {
 public:
  // colord's sRGB display profile (Debian's colord-data).
  static const char* const kSRGB;

  static const char* Name(RoadDisplay display);
  // Display 0 of the monitor simulation in dataHome (the XDG data folder):
  // the display, extra keys (noise), its white in cd/m² at full contrast
  // (sRGB.icc only) and its place and size on the desktop
  // ("x y width height"); the card starts linear.
  static void Simulate(const std::string& dataHome, RoadDisplay display, const std::string& extra,
                       double luminance = 120, const std::string& rect = "0 0 1920 1080");
  // The display's own colour (XYZ, cd/m²) of RGB 0..255, through no table.
  static ZtVector NativeColour(RoadDisplay display, const ZtVector& rgb);
  // The peer's figures on a display, from its fewest readings to its most;
  // none are quoted for the wide display.
  static std::vector<RoadPeerFigures> PeerFigures(RoadDisplay display);
};

// A display as the noise-free Virtual Device sees it, after the video-card
// table: the tests' own model of it (the realistic display's model; sRGB.icc's
// relative colorimetry moved back from D50 to its own D65 white, Bradford as
// the profile's 'chad', scaled to 120 cd/m² without a black; the wide
// display's profile likewise, plus its black). The card is linear until
// LoadCard reads the one in force.
class RoadDisplayModel {
 public:
  explicit RoadDisplayModel(RoadDisplay which);
  ~RoadDisplayModel();
  RoadDisplayModel(const RoadDisplayModel&) = delete;
  RoadDisplayModel& operator=(const RoadDisplayModel&) = delete;

  // The table of display 0 as the display manager of this process reads it
  // (from the monitor simulation a run left).
  void LoadCard();
  // XYZ in cd/m² of RGB 0..255 through no table, and through the card.
  ZtVector Native(const ZtVector& rgb) const;
  ZtVector ThroughCard(const ZtVector& rgb) const;

 private:
  struct Models;
  ZtVector Unit(const double (&in)[3]) const;

  RoadDisplay mWhich;
  std::unique_ptr<Models> mModels;
  double mCard[3][256];
};

}  // namespace zttest

#endif
