#ifndef ZTICC_ZTICCVERSIONTABLE_H
#define ZTICC_ZTICCVERSIONTABLE_H

#include <cstdint>

#include "ZtICC/ZtICCTypes.h"

// What each ICC version holds, in one table that the profile writers and
// readers consult instead of asking for version 4 each on their own: the
// tag types a version defines, the text types of its descriptions and
// copyright, where its perceptual rendering puts black, whether its media
// white is kept adapted to D50, whether a file of it carries an MD5 profile
// ID, and from which version the float tables ('mpet') may be written.
// Versions are the header's version field (0x04200000 is 4.2.0).
class ZtICCVersionTable {
 public:
  // The versions the writers make: 2.4.0 (ICC.1:2001-04, the last version
  // 2, the first to define 'chad'), 4.2.0 (ICC.1:2004-10) and 4.3.0
  // (ICC.1:2010, the first to define the float tables).
  static constexpr uint32_t kVersion2 = 0x02400000;
  static constexpr uint32_t kVersion4 = 0x04200000;
  static constexpr uint32_t kVersion43 = 0x04300000;

  // Whether the version defines the tag type (a private type, one the ICC
  // does not list, counts as defined: the version says nothing of it).
  static bool DefinesType(uint32_t version, icTagTypeSignature type);
  // The type of the profile description ('desc', and the texts of 'pseq'):
  // 'desc' before version 4, 'mluc' from it.
  static icTagTypeSignature DescriptionType(uint32_t version);
  // The type of the copyright: 'text' before version 4, 'mluc' from it.
  static icTagTypeSignature CopyrightType(uint32_t version);
  // Whether the perceptual and saturation renderings put black at the
  // version 4 perceptual reference black rather than at zero.
  static bool HasPerceptualReferenceBlack(uint32_t version);
  // Whether 'wtpt' holds the media white adapted to the connection space
  // (the adaptation kept in 'chad'), and 'lumi' only a luminance (X and Z
  // 0), rather than the media white itself.
  static bool AdaptsMediaWhite(uint32_t version);
  // Whether a file of the version carries its MD5 profile ID: always from
  // version 4; before it only a profile that held one keeps one, made anew.
  static bool WritesProfileID(uint32_t version, bool heldOne);
  // The version a profile of the version becomes when it holds float tables
  // ('mpet'): itself from 4.3 on, 4.3 for an earlier version 4, and 0 for
  // version 2, which holds none (its 16-bit tables stand alone).
  static uint32_t VersionWithFloatTables(uint32_t version);
};

#endif
