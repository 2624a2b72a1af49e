#ifndef ZTICC_ZTICCTOOLS_H
#define ZTICC_ZTICCTOOLS_H

#include "ZtICC/ZtICCTypes.h"
#include "ZtIO/ZtFileLocation.h"

class ZtCIETrafo;
class ZtDataBase;
class ZtICCProfile;
class ZtICCLutTag;
class ZtICCProfileLink;
class ZtICCProfilePrtr;
class ZtProgress;
class ZtMatrix;
class ZtString;
class ZtTrafo;
class ZtRGBXYZCurveTrafo;
class ZtVector;
class ZtVectorLinearization;
class ZtWhiteXYZTrafo;

// Tools that work on whole profiles: the application's information record in
// the private 'Info' tag, the file a profile is saved under, comparing two
// profiles and carrying one profile inside another. None keeps state between
// calls. Loading a profile's 'vcgt' into a video card is
// ZtSetIndexedICCVideoCardTag (ZtSystem/ZtICCServices.h), which reads the
// profile through ZtInstallICCServices.

// The 'Info' tag's signature.
constexpr icTagSignature kZtInfoTagSignature = ZtICCSig("Info");

// Stores the data base's text form as the profile's 'Info' text tag, in place
// of one it has; with scramble the text goes through the self-keyed
// scrambler first. Obfuscation only: anyone with the code reads it. An entry
// without text form, or a text holding a zero byte (a text tag ends at its
// first), raises "ZtFormatErr" with the profile unchanged.
void ZtSetProfileInfoDB(ZtICCProfile& profile, const ZtDataBase& data, bool scramble);
// The record of the 'Info' tag, unscrambled when it was scrambled (then
// *wasScrambled, when given, is true); empty without the tag. The text comes
// from outside: one that does not parse raises the reader's error.
ZtDataBase ZtGetProfileInfoDB(const ZtICCProfile& profile, bool* wasScrambled);

// The file specification under which a profile named name (a bare name or a path) is saved:
// the ICC extension, and the folder: 0 keeps the path's (folder 1 when it has
// none), 1 the all-users profile folder when the file can be written there,
// else the user's, any other the folder of that type. *exists, when given,
// tells whether the file is there already. "ZtFileAccessErr" when the file
// cannot be written; nothing is created.
ZtFileSpec GetSaveICCProfileSpec(const ZtString& name, ZtFolderType folder, bool* exists);

// Equal profiles: with full, the whole header, every tag's data and the
// description; without, the device class, the tag count, the description
// texts and the data of every tag but 'desc'. False when either is null.
bool CompareProfiles(ZtICCProfile* first, ZtICCProfile* second, bool full);
// Replaces the tag of the signature by a 'data' tag holding the embedded
// profile's whole file image; a null profile only removes the tag.
void SetProfileAsTag(ZtICCProfile& profile, icTagSignature signature, ZtICCProfile* embedded);
// A new profile read from the tag's data (the caller owns its reference);
// null without the tag. Data that is no profile raises the reader's error.
ZtICCProfile* GetProfileFromTag(const ZtICCProfile& profile, icTagSignature signature);

// The name of a channel from the colorant table ('clot' on the output side,
// else 'clrt'); a channel the table does not have, or no table: the channel
// name of the PCS (output side) or the device space.
ZtString ZtGetColorantName(const ZtICCProfile& profile, int channel, bool outputSide);
// The table's colour of the channel (Lab for a device link, else the PCS);
// otherwise the primary of the device space (of the PCS for a device link's
// output side).
ZtVector ZtGetColorant(const ZtICCProfile& profile, int channel, bool outputSide);
// Every entry of the side's table stored as channel information; the count,
// 0 without a table (target untouched).
int ZtGetColorantInfo(ZtDataBase& target, const ZtICCProfile& profile, bool outputSide);
// 'kTRC' sampled at 256 points along the gray axis of the transform (null:
// the profile's own device-to-PCS transform of rendering 14). A given
// transform stays the caller's.
void ZtCalcProfilekTRC(ZtICCProfile& profile, ZtTrafo* trafo);
// Turns a colour profile into a gray one: 'kTRC' from its own transform, the
// colorant, tone-curve, table and 'gamt' tags removed, the data colour space
// 'GRAY'. A gray profile is left alone; a transform error leaves the profile
// unchanged.
void ZtProfileToGrayProfile(ZtICCProfile& profile);

// The profiling data a profile carries ('targ', else 'DevD' / 'CIED'), one
// colour per column: device values, measured values; empty without. The
// CGATS keywords go into keywords when it is given.
ZtMatrix GetProfilingDCSData(const ZtICCProfile& profile, ZtDataBase* keywords);
ZtMatrix GetProfilingPCSData(const ZtICCProfile& profile, ZtDataBase* keywords);

// DWS grid files: g^3 numbers as text (the first input varying fastest),
// each three 10-bit codes of the output (bits 20..29, 10..19, 0..9; Lab on
// the scales 1020, 1024, 1024, other types 1023).
//
// A device link (data 'RGB ', PCS the output type) with one lut16 'A2B0' of
// g points, g^3 <= token count + 1; tokens beyond g^3 are not read. A grid
// below 2 or above 255 points (too few or too many tokens): "ZtFormatErr"
// before any table is made. A token that is no number reads as 0, one
// beyond the range of long saturates. The caller owns the link's reference.
ZtICCProfileLink* DWS2ICCProfile(const ZtFileSpec& grid, unsigned long outputType);
// The same written as a profile file described by the file's name.
void DWS2ICC(const ZtFileSpec& grid, const ZtFileSpec& profile, unsigned long outputType);
// The profile's device-to-PCS transform of the intent sampled on a grid of
// gridPoints (below 1: the grid of its table for the intent, else 33); an
// XYZ PCS is written as Lab on the 1023 scale. Codes beyond 1023 are written
// as 1023.
void ICC2DWS(const ZtFileSpec& profile, const ZtFileSpec& grid, int intent, int gridPoints);

// --- Lookup-table curves and colour data ---

// The curves act in front of the input tables (inputSide) or behind the
// output tables of the profile's lut8/lut16 tag, on as many channels as the
// side has (tables of at least 256 points); a missing tag or another kind of
// tag: nothing. Fewer curves than channels: "ZtIndexError".
void ApplyCurveToLUTTag(ZtICCProfile& profile, icTagSignature signature, bool inputSide,
                        ZtVectorLinearization& curves);
// Per channel: a lower limit of 0 or more lifts what lies below it to it,
// a negative one sets what lies below its magnitude to 0; an upper limit up
// to 1 caps what lies above it, one above 1 takes what lies above 2 - upper
// to 1; the identity between. Applied as ApplyCurveToLUTTag.
void ClipICCLutCurve(ZtICCProfile& profile, icTagSignature signature, bool inputSide, const ZtVector& lower,
                     const ZtVector& upper);
// A new lut16 from an RGB display model (the caller owns the reference):
// 'A2B0' to 'A2B2' RGB to XYZ (the curves as input tables, a 2-point grid of
// the primaries), every other signature XYZ to RGB (the inverse matrix and
// curves, 1024 input entries).
ZtICCLutTag* ZtRGBXYZTrafoToLUTTag(ZtRGBXYZCurveTrafo& model, icTagSignature signature);
// The white mapping of the relative-lightness intent (19) between two
// profiles of CIE PCS (null otherwise): the source white scaled onto the
// display's or printer's boundary along itself, or under the destination
// white. The caller owns the reference.
ZtWhiteXYZTrafo* CalcSrcToDstPCS(ZtICCProfile& source, ZtICCProfile& destination, int intent);
// The colours of the selector (a type, 1 any CIE, 2 any device, 0 any) a
// chart file or profile holds; a profile without as many colours as the
// device values is evaluated at them (absolute colorimetric). The chart's
// keywords go into keywords (cleared first). No such file: empty.
ZtMatrix ZtFileToColorData(const ZtFileSpec& file, unsigned long selector, const ZtMatrix& deviceValues,
                           ZtDataBase* keywords);
// Appends the file's device and measured colours (a profile without device
// data: the predefined chart of its colour space, evaluated through it);
// with trafo the measured colours go to Lab through it, and measured sets of
// different types both to Lab. Unequal counts: "ZtArgErr"; other device
// type than device's: "ZtWrongDataType".
void MergeColorData(ZtMatrix& device, ZtMatrix& measured, const ZtFileSpec& file, ZtCIETrafo* trafo);

// --- Preview and internal profiles ---

// The preview profile of a profile: DLToPreviewProfile for a device link,
// else DeviceToPreviewProfile into 'RGB '. One reference for the caller.
ZtICCProfilePrtr* ZtCalcPreviewProfile(const ZtICCProfile& profile, ZtProgress* progress);
// An output profile of the preview space (0: 'RGB ') that shows what the
// device makes of a colour: A2B through the working RGB space, B2A through
// the device and back (grids 17 or 11, and 33, 33, 17), and a gamut tag. A
// failure releases the half-built profile and passes on.
ZtICCProfilePrtr* DeviceToPreviewProfile(const ZtICCProfile& device, unsigned long previewSpace,
                                         ZtProgress* progress);
// The preview profile of a device link: the source device's values through
// the link and the destination profile. A device profile found neither by
// the link's 'psid' nor by its 'Info' record: "ZtNotFound" (source first).
ZtICCProfilePrtr* DLToPreviewProfile(const ZtICCProfile& link, ZtProgress* progress);
// The installed source (or destination) device profile a link names: the
// full path when installed (*found true), else the description or stored
// path (*found false), empty when the link names none. Nothing is opened.
ZtString ZtGetDeviceProfileFromDL(const ZtICCProfile& link, bool destination, bool* found);
// Writes "ZtDefault-<space name>.icc", a minimal printer profile of the
// colour space, into this process's private folder under the temporary
// folder (created 0700 on first use) and gives its specification. A private
// folder that is not the process owner's own ("ZtFileAccessErr") and write
// errors pass on.
ZtFileSpec GetTempDefaultPrinterProfile(unsigned long colorSpace);
// The private folder of GetTempDefaultPrinterProfile, checked as above.
ZtFileSpec ZtPrivateTempFolder();
// "Default Lab Profile" or "InkAmountCMYK.icc", made once for the process,
// with a new reference for the caller; null for any other name.
ZtICCProfile* CalcInternalProfile(const ZtString& name);

#endif
