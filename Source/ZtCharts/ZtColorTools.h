#ifndef ZTCHARTS_ZTCOLORTOOLS_H
#define ZTCHARTS_ZTCOLORTOOLS_H

#include "ZtCore/ZtArray.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

class ZtTrafo;

// Chart tools: free functions on colour matrices with one colour per column
// and one channel per row. A data pair is a device matrix and a data matrix
// of the same patches in the same column order; every tool that drops or
// moves patches does so to both alike.

// --- Reordering ---

// Rearranges a chart laid out in rows of |rowLength| patches by kind 0 to 13
// (layout flips and transpositions, sorts, random order, measuring strips,
// duplicates removed). rowLength keeps its sign and takes the new row
// length. A kind outside 0 to 13: "ZtUndefProc"; a row length of 0 for the
// layout kinds 2 to 7: "ZtArgErr".
ZtMatrix ZtReorderMatrix(const ZtMatrix& chart, int& rowLength, int kind);
// Brings a measured data pair into the order of the reference chart: each
// reference colour takes the data of the nearest unused device colour within
// the tolerance, or repeats an earlier equal reference colour. Device becomes
// the reference, data the matched data. No match: "ZtArgErr", both unchanged.
void ZtReorderColors(ZtMatrix& device, ZtMatrix& data, const ZtMatrix& reference, double tolerance);

// --- Comparison ---

// The share (0 .. 1) of the columns of the narrower matrix that have a column
// of the other within the tolerance, on the channels both have.
double ZtCompareCharts(const ZtMatrix& a, const ZtMatrix& b, double tolerance);
// How well two colour sequences agree patch by patch (0 .. 1): the
// correlation of their lightness profiles times the share of Lab steps of a
// that b takes in the same direction.
double ZtCompareColors(const ZtMatrix& a, const ZtMatrix& b, bool shuffle);

// --- Primary and ramp finders ---

// The calibration application accepts a found black also when its chroma is
// below a fifth of the three found inks' chroma sum. Process-wide, off by
// default; the application switches it on at start.
void ZtSetExtraBlackAcceptance(bool on);
bool ZtGetExtraBlackAcceptance();

// Column numbers of the patches of a Lab matrix acting as cyan, magenta,
// yellow and black; -1 for a role without a fitting patch. An empty matrix:
// "ZtIndexError".
void GetPrimaries(const ZtMatrix& lab, int& cyan, int& magenta, int& yellow, int& black);
// Source channel numbers of a device-to-colour transform playing the roles.
void GetPrimaries(ZtTrafo& trafo, int& cyan, int& magenta, int& yellow, int& black);
// Device channel numbers playing the roles, judged from a measured chart.
void GetPrimaries(const ZtMatrix& device, const ZtMatrix& measured, int& cyan, int& magenta, int& yellow,
                  int& black);
// The columns whose every other channel is exactly 0, ascending by the
// channel's value (equal values in column order; with unique only the first).
ZtArray<int> ZtGetPrimaryPatches(const ZtMatrix& m, int channel, bool unique);
// The columns within 0.01 of the segment from -> to, in column order.
ZtArray<int> ZtGetGradationPatches(const ZtMatrix& m, const ZtVector& from, const ZtVector& to);
// Relative positions along from -> to of the patches on it: row 0 in device
// values (ascending), row 1 in measured values. Empty when an end is not a
// device patch within 0.01 or both ends are the same patch.
ZtMatrix ZtGetGradation(const ZtMatrix& device, const ZtMatrix& measured, const ZtVector& from,
                        const ZtVector& to);

// --- Data filters and corner tests ---

// Reduces a data pair to the channels of a target ink type ("CMY " patches of
// a CMYK chart, the neutral patches of RGB as "GRAY", the black-only patches
// of an ink chart as "GRAY"). An unfit pair: "ZtArgErr"; "GRAY" from an ink
// type of under four channels: "ZtIndexError"; both unchanged then.
void ZtExtractData(ZtMatrix& device, ZtMatrix& data, unsigned long target);
// Keeps the patches whose weighted channel sum is exactly 0 and the device
// channels of weight 0.
void ZtFilterData(ZtMatrix& device, ZtMatrix& data, const ZtVector& weights);
// Single-channel patches (ramps and solids), patches on the surface of the
// device cube and interior patches.
void ZtCountChartColors(const ZtMatrix& device, int& single, int& surface, int& interior);
// Whether every corner of the device cube has a patch closer than 0.1. No
// patches: false; more than 15 channels: "ZtArgErr".
bool HasColorCorners(ZtMatrix& device);
// The pair reduced to the corner patches (at most 0.1 away), in corner order.
void ExtractColorCorners(ZtMatrix& device, ZtMatrix& data);

#endif
