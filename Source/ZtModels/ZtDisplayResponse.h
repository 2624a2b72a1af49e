#ifndef ZTMODELS_ZTDISPLAYRESPONSE_H
#define ZTMODELS_ZTDISPLAYRESPONSE_H

#include <vector>

#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

class ZtColorLinearization;

// The tone response of a display's three channels, measured: the light each
// channel adds above the display's black, against the drive value the display
// receives (0 to 255, what the video card's table made of a colour). An
// additive display shows black + sum of the primaries (above black) times
// these lights, so the response seen through a table is what a profile's
// tone curves of the display through that table are.
class ZtDisplayResponse {
 public:
  // Fits the response to measured pairs, one per column: rgb the drive
  // values the display received, xyz what was measured (XYZ). Primaries,
  // black and white are the pairs nearest to full red, green, blue, black and
  // white; every pair, of any colour, is split by the primaries' matrix into
  // the light of each channel above the black (the white's made 1), and
  // gives a channel a sample where the channel carries a fair share of the
  // pair's light (so a gray through the table of a warm white samples blue
  // at the low drives that table gives it). Per
  // channel the samples are sorted into a rising curve and joined smoothly
  // in their logarithms (a power law, exactly, between two samples), so
  // that sparse samples of a display's curve are followed between them too.
  // Primaries that do not span XYZ (also nearly, their volume below a
  // millionth of the box of their lengths): "ZtSingularMatrixErr"; a drive or
  // a colour that is no finite number, a reading more than a thousand whites
  // bright, drives so far beyond 0 to 255 that no reading is nearest to
  // black, or a channel lit at fewer than two drives (the white's alone):
  // "ZtIllegalMeasurementData", in words that name the reading. A failed fit
  // leaves the response as it was.
  void Fit(const ZtMatrix& rgb, const ZtMatrix& xyz);

  // The light of a channel (0, 1 or 2) at a drive value (0 to 255): 0 at
  // black, 1 at the drive of the white that was measured.
  double Light(int channel, double drive) const;

  // The colour the display shows at drive values (RGB, 0 to 255): the
  // measured black plus each primary above black times its channel's light.
  // Before a Fit: "ZtUndefProc".
  ZtVector XYZ(const ZtVector& drive) const;

  // The lights of the three channels (0 at black, 1 at the white measured)
  // that give a colour above the black, unbounded: a colour beyond the
  // display's has a light below 0 or above that of full drive. Before a
  // Fit: "ZtUndefProc".
  ZtVector Lights(const ZtVector& xyz) const;

  // The drive (0 to 255) at which a channel gives a light, the inverse of
  // Light: a light beyond the channel's range gives the end of the range.
  double Drive(int channel, double light) const;

  // The colour the display shows nearest a wanted one: the lights of the
  // three channels that give it above the black, each held between none
  // and its light at full drive. A colour the display shows comes back as
  // it is; one beyond its colours (a channel's light below none or above
  // full) comes back at the edge. Before a Fit: "ZtUndefProc".
  ZtVector NearestShown(const ZtVector& xyz) const;

  // The response seen through a table: per channel, samples values of the
  // light at the table's output for the nominal levels i / (samples - 1),
  // running from 0 at the table's black to 1 at its white. Without a table
  // the drive is the level itself. At least 2 samples, else "ZtArgErr".
  void Through(const ZtColorLinearization* table, int samples, ZtColorLinearization& curves) const;

 private:
  // One channel: rising drives (0 to 1, above 0) and their lights (above 0),
  // two at least, and the Hermite slopes in the logarithms of both.
  struct Channel {
    std::vector<double> logDrive;
    std::vector<double> logLight;
    std::vector<double> slope;
  };

  // The channel through rising drives and their rising lights, joined
  // smoothly in their logarithms.
  static Channel Joined(const std::vector<double>& drive, const std::vector<double>& light);
  static double Evaluate(const Channel& channel, double drive);

  Channel mChannels[3];
  // The black, and the primaries above it as the columns of a matrix: the
  // light of the three channels to XYZ.
  ZtVector mBlack;
  ZtMatrix mPrimaries;
};

#endif
