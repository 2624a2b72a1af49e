// What a PDF colour space is: its colour type, channels, colourant names,
// Indexed lookup bytes and description, and the transforms between the
// library's colour values and PDF component values.

#include <gtest/gtest.h>

#include <string>

#include "ZtCharts/InkColorSpace.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtArray.h"
#include "ZtPDF/PDFColorTrafo.h"
#include "ZtPDF/PDFTools.h"
#include "support/ZtPDFTestKit.h"
#include "support/ZtStreamTestKit.h"

namespace pdfcolorspace_test {
using zttest::N;
using zttest::Name;

// Builds small colour-space objects in a new document for each test and compares what PDFTools
// says about them with tables of expected answers. The helpers stack: Nm and Names make name
// objects, Array wraps them, and ICCBased, DeviceN and Separation assemble complete spaces with
// just the parts the queries need. SetUp must call the base class first and make the document
// before a helper can run. Failures are caught with ErrorOf and compared as text through Message.
// The last test leaves the object queries and checks the numeric transforms to and from PDF
// component values.
class PDFColorSpaceTest : public zttest::PDFTest {
 protected:
  // The base class is set up first because NewDoc comes from it; the helpers below then use this
  // document.
  void SetUp() override {
    PDFTest::SetUp();
    doc = NewDoc();
  }

  PDFObj Array(std::initializer_list<PDFObj> elements) {
    PDFObj array = doc->NewArray(true, 0);
    for (const PDFObj& e : elements) array.ArrayAppend(e);
    return array;
  }
  // Static because a name needs no document. It takes the char* that N and Name return, so
  // predefined and free names go the same way.
  static PDFObj Nm(char* name) { return PDFObj::NewName(name, true); }
  PDFObj Names(std::initializer_list<const char*> texts) {
    PDFObj array = doc->NewArray(true, 0);
    for (const char* t : texts) array.ArrayAppend(Nm(Name(t)));
    return array;
  }
  // An ICCBased space: its stream's N and, when given, Alternate.
  PDFObj ICCBased(PDFObj n, PDFObj alternate = PDFObj::Null) {
    // N is stored even when it is the null object, which PDF treats like a missing entry; this is
    // how the case without N is made.
    PDFObj dict = doc->NewDict(false, 0);
    dict.DictPut(N(PDFN::N), n, true);
    // Without an alternate the key is left out altogether, so the colour type has to follow from
    // N.
    if (alternate.GetType() != kPDFNull) dict.DictPut(N(PDFN::Alternate), alternate, true);
    const PDFObj stream =
        doc->NewStream(true, zttest::NewSource(""), true, 0, false, dict, false, PDFObj::Null, -1, false);
    return Array({Nm(N(PDFN::ICCBased)), stream});
  }
  // The names Ink0, Ink1 and so on match no process colour, so a colour type found for such a
  // space comes from the number of names.
  PDFObj DeviceN(int count) {
    PDFObj names = doc->NewArray(true, 0);
    for (int i = 0; i < count; ++i) names.ArrayAppend(Nm(Name(("Ink" + std::to_string(i)).c_str())));
    // The tint transform is null: the queries made on this space look at names and alternate and
    // do not evaluate the function.
    return Array({Nm(N(PDFN::DeviceN)), names, Nm(N(PDFN::DeviceCMYK)), PDFObj::Null});
  }
  PDFObj Separation(const char* name) {
    // Unlike DeviceN, the second element is a bare name and not an array of names.
    return Array({Nm(N(PDFN::Separation)), Nm(Name(name)), Nm(N(PDFN::DeviceCMYK)), PDFObj::Null});
  }

  PDFDoc* doc = nullptr;
};

std::string Message(const ZtError& error) {
  // An error without a name gives a fixed text, because building a std::string from a null pointer
  // is undefined. A call that wrongly succeeds then shows up as a readable mismatch.
  return error.GetErrName() ? error.GetErrName() : "(no error)";
}

TEST_F(PDFColorSpaceTest, TypesChannelsAndKindsOfEachFamily) {
  // One empty dictionary serves CalGray, CalRGB and Lab, as none of the four queries needs its
  // entries.
  const PDFObj labDict = doc->NewDict(true, 0);
  struct Case {
    const char* what;
    PDFObj cs;
    unsigned long type;
    int channels;
    bool cie;
    bool ink;
  };
  // The four answers are independent of each other. With N 3 and Alternate DeviceCMYK the type is
  // CMYK, taken from the alternate, while the channel count stays 3, taken from N. CalRGB has
  // three channels and is CIE-based but has no colour type. A DeviceN of 4 counts as CMYK whatever
  // its names are, and one of 16 keeps its channel count but has no type, since MultiColor ends at
  // 15.
  const Case cases[] = {
      {"DeviceGray", Nm(N(PDFN::DeviceGray)), ZtSpace::GRAY, 1, false, false},
      {"DeviceRGB", Nm(N(PDFN::DeviceRGB)), ZtSpace::RGB, 3, false, false},
      {"[/DeviceRGB]", Array({Nm(N(PDFN::DeviceRGB))}), ZtSpace::RGB, 3, false, false},
      {"DeviceCMYK", Nm(N(PDFN::DeviceCMYK)), ZtSpace::CMYK, 4, false, true},
      {"Pattern", Nm(N(PDFN::Pattern)), 0, 1, false, false},
      {"[/Pattern /DeviceRGB]", Array({Nm(N(PDFN::Pattern)), Nm(N(PDFN::DeviceRGB))}), 0, 1, false, false},
      {"CalGray", Array({Nm(N(PDFN::CalGray)), labDict}), 0, 1, false, false},
      {"CalRGB", Array({Nm(N(PDFN::CalRGB)), labDict}), 0, 3, true, false},
      {"Lab", Array({Nm(N(PDFN::Lab)), labDict}), ZtSpace::Lab, 3, true, false},
      {"ICCBased N 3", ICCBased(PDFObj::NewInteger(3)), ZtSpace::RGB, 3, true, false},
      {"ICCBased N 3.4 (rounded)", ICCBased(PDFObj::NewFloat(3.4f)), ZtSpace::RGB, 3, true, false},
      {"ICCBased N 1", ICCBased(PDFObj::NewInteger(1)), ZtSpace::GRAY, 1, true, false},
      {"ICCBased N 2", ICCBased(PDFObj::NewInteger(2)), 0, 2, true, false},
      {"ICCBased N 3, Alternate DeviceCMYK", ICCBased(PDFObj::NewInteger(3), Nm(N(PDFN::DeviceCMYK))),
       ZtSpace::CMYK, 3, true, false},
      {"Indexed", Array({Nm(N(PDFN::Indexed)), Nm(N(PDFN::DeviceRGB)), PDFObj::NewInteger(1), PDFObj::Null}),
       0, 1, false, false},
      {"Separation Gold", Separation("Gold"), ZtSpace::Norm(1), 1, false, true},
      {"DeviceN of 4", DeviceN(4), ZtSpace::CMYK, 4, false, true},
      {"DeviceN of 5", DeviceN(5), ZtSpace::MultiColor(5), 5, false, true},
      {"DeviceN of 15", DeviceN(15), ZtSpace::MultiColor(15), 15, false, true},
      {"DeviceN of 16", DeviceN(16), 0, 16, false, true},
  };
  for (const Case& c : cases) {
    // The second argument is the nesting level at which the query starts; 0 is the outermost
    // space.
    EXPECT_EQ(PDFTools::Obj2ColorSpace(c.cs, 0), c.type) << c.what;
    EXPECT_EQ(PDFTools::ChannelsOfCS(c.cs), c.channels) << c.what;
    EXPECT_EQ(PDFTools::IsCIEBased(c.cs), c.cie) << c.what;
    EXPECT_EQ(PDFTools::IsInkSpace(c.cs), c.ink) << c.what;
  }
  // Through a reference.
  const PDFObj indirect = doc->MakeIndirect(DeviceN(5), 0, 0);
  // The array now sits behind a reference, and the query has to resolve it before looking at the
  // family.
  EXPECT_EQ(PDFTools::Obj2ColorSpace(indirect, 0), ZtSpace::MultiColor(5));
}

TEST_F(PDFColorSpaceTest, UnlistedSpacesAndBadParts) {
  struct Case {
    const char* what;
    PDFObj cs;
    std::string channelsError;
  };
  // Two kinds of failure are kept apart: spaces that are not recognised give ZtUndefProc, while a
  // part of the wrong type, such as a number in place of the family name, gives the error of the
  // value that was expected.
  const Case cases[] = {
      {"the null object", PDFObj::Null, "ZtUndefProc"},
      {"an unknown name", Nm(Name("DeviceXYZ")), "ZtUndefProc"},
      {"an unknown family", Array({Nm(Name("Fancy")), PDFObj::Null}), "ZtUndefProc"},
      {"an integer", PDFObj::NewInteger(5), "ZtUndefProc"},
      {"a family that is no name", Array({PDFObj::NewInteger(1), PDFObj::Null}), "pdfErrExpectedName"},
      {"ICCBased without N", ICCBased(PDFObj::Null), "pdfErrExpectedNumber"},
  };
  for (const Case& c : cases) {
    const ZtError error = zttest::ErrorOf([&] { PDFTools::ChannelsOfCS(c.cs); });
    EXPECT_EQ(Message(error), c.channelsError) << c.what;
    // A PDF error, also for "ZtUndefProc".
    EXPECT_EQ(error.GetErr(), static_cast<unsigned long>(ZtErr::PDFErr)) << c.what;
  }
  // Obj2ColorSpace answers 0 for the null object where ChannelsOfCS raises an error, so a caller
  // may ask for the type of an unknown space but not for its channels.
  EXPECT_EQ(PDFTools::Obj2ColorSpace(PDFObj::Null, 0), 0u);
  EXPECT_EQ(PDFTools::Obj2ColorSpace(Array({Nm(Name("Fancy"))}), 0), 0u);
  EXPECT_FALSE(PDFTools::IsInkSpace(PDFObj::Null));
  EXPECT_FALSE(PDFTools::IsCIEBased(Nm(N(PDFN::DeviceRGB))));
}

TEST_F(PDFColorSpaceTest, SpacesThatReferToThemselvesStopAfter101Levels) {
  // An ICCBased space whose alternate is itself.
  PDFObj dict = doc->NewDict(false, 0);
  // The cycle is closed in steps: the stream needs its dictionary, the array needs the stream, and
  // only then can the array be put back into the stream as Alternate.
  dict.DictPut(N(PDFN::N), PDFObj::NewInteger(3), true);
  const PDFObj stream =
      doc->NewStream(true, zttest::NewSource(""), true, 0, false, dict, false, PDFObj::Null, -1, false);
  const PDFObj loop = Array({Nm(N(PDFN::ICCBased)), stream});
  // The stream variable is const, so a temporary handle is made for the change; both handles refer
  // to the same object, and the loop therefore sees the new entry.
  PDFObj(stream).DictPut(N(PDFN::Alternate), loop, false);
  EXPECT_EQ(Message(zttest::ErrorOf([&] { PDFTools::Obj2ColorSpace(loop, 0); })), "Invalid colorspace");
  EXPECT_EQ(Message(zttest::ErrorOf([&] { PDFTools::ColorSpace2Text(loop); })), "Invalid colorspace");
  // 100 levels below the caller still answer.
  EXPECT_EQ(Message(zttest::ErrorOf([&] { PDFTools::Obj2ColorSpace(loop, 100); })), "Invalid colorspace");
  // Started at 99, the ICCBased space is examined at level 99 and its alternate at 100, the last
  // level allowed.
  EXPECT_EQ(PDFTools::Obj2ColorSpace(ICCBased(PDFObj::NewInteger(3), Nm(N(PDFN::DeviceGray))), 99),
            ZtSpace::GRAY);
  // Level 101 is refused even for a plain device name, so the limit applies before the space
  // itself is looked at.
  EXPECT_EQ(Message(zttest::ErrorOf([&] { PDFTools::Obj2ColorSpace(Nm(N(PDFN::DeviceGray)), 101); })),
            "Invalid colorspace");

  // An Indexed space whose base is itself, and a DeviceN whose alternate is
  // itself, in the description.
  PDFObj indexed = Array({Nm(N(PDFN::Indexed)), PDFObj::Null, PDFObj::NewInteger(0), PDFObj::Null});
  // Index 1 is the base of an Indexed space, index 2 below the alternate of a DeviceN. Each
  // description prints that inner space, which is what makes it recurse.
  indexed.ArrayPut(1, indexed, false);
  EXPECT_EQ(Message(zttest::ErrorOf([&] { PDFTools::ColorSpace2Text(indexed); })), "Invalid colorspace");
  PDFObj deviceN = DeviceN(2);
  deviceN.ArrayPut(2, deviceN, false);
  EXPECT_EQ(Message(zttest::ErrorOf([&] { PDFTools::ColorSpace2Text(deviceN); })), "Invalid colorspace");
}

TEST_F(PDFColorSpaceTest, ChannelNamesAndColourants) {
  ZtArray<ZtString> names;
  names.ReSize(1);
  // A marker entry, to tell a list that was left alone from one that was filled again.
  names[0] = "kept";
  PDFTools::GetChannelNames(Nm(N(PDFN::DeviceRGB)), names);
  ASSERT_EQ(names.GetCount(), 1);
  // DeviceRGB has no colourant names and leaves the caller's list as it was. The null object
  // further down empties it, so a caller cannot take an unchanged list for an empty one.
  EXPECT_STREQ(names[0].c_str(), "kept");
  PDFTools::GetChannelNames(Nm(N(PDFN::DeviceCMYK)), names);
  ASSERT_EQ(names.GetCount(), 4);
  EXPECT_STREQ(names[3].c_str(), "Black");
  PDFTools::GetChannelNames(Separation("Gold"), names);
  // The four CMYK names are replaced and not added to: the list shrinks to the single colourant.
  ASSERT_EQ(names.GetCount(), 1);
  EXPECT_STREQ(names[0].c_str(), "Gold");
  const PDFObj orange = Array({Nm(N(PDFN::DeviceN)), Names({"Cyan", "Orange"}), Nm(N(PDFN::DeviceCMYK))});
  PDFTools::GetChannelNames(orange, names);
  ASSERT_EQ(names.GetCount(), 2);
  EXPECT_STREQ(names[1].c_str(), "Orange");
  PDFTools::GetChannelNames(PDFObj::Null, names);
  EXPECT_EQ(names.GetCount(), 0);

  // A Separation behaves like a list of one: its own name is channel 0, and other names give -1,
  // as for a DeviceN.
  EXPECT_EQ(PDFTools::FindChannel(Separation("Gold"), Name("Gold")), 0);
  EXPECT_EQ(PDFTools::FindChannel(Separation("Gold"), Name("Silver")), -1);
  EXPECT_EQ(PDFTools::FindChannel(orange, Name("Orange")), 1);
  EXPECT_EQ(PDFTools::FindChannel(orange, Name("Gold")), -1);
  // With no names at all the search must end with -1 and not read a first element.
  EXPECT_EQ(
      PDFTools::FindChannel(Array({Nm(N(PDFN::DeviceN)), Names({}), Nm(N(PDFN::DeviceCMYK))}), Name("Cyan")),
      -1);

  // Starts with zeros, which are valid channel numbers, so the -1 entries expected below must have
  // been written by the call.
  int positions[4] = {};
  const PDFObj cyanGoldBlack =
      Array({Nm(N(PDFN::DeviceN)), Names({"Cyan", "Gold", "Black"}), Nm(N(PDFN::DeviceCMYK))});
  // The slots stand for cyan, magenta, yellow and black, and each receives the channel that
  // carries this ink, or -1. Cyan is channel 0 and Black channel 2, so slots 0 and 3 are set and
  // the result is the number found, 2; Gold counts for nothing.
  EXPECT_EQ(PDFTools::GetCMYKChannels(cyanGoldBlack, positions), 2);
  EXPECT_EQ(positions[0], 0);
  EXPECT_EQ(positions[1], -1);
  EXPECT_EQ(positions[2], -1);
  EXPECT_EQ(positions[3], 2);
  EXPECT_EQ(PDFTools::GetCMYKChannels(Separation("Black"), positions), 1);
  // The array still held 2 in this slot from the call before, so the 0 shows that old positions
  // are overwritten.
  EXPECT_EQ(positions[3], 0);
  EXPECT_EQ(PDFTools::GetCMYKChannels(Separation("Gold"), positions), 0);
}

TEST_F(PDFColorSpaceTest, InkListsOfColourSpaces) {
  EXPECT_TRUE(PDFTools::ColorSpace2InkColorSpace(Nm(N(PDFN::DeviceCMYK))).IsCMYK());
  const InkColorSpace cyanOrange = PDFTools::ColorSpace2InkColorSpace(
      Array({Nm(N(PDFN::DeviceN)), Names({"Cyan", "Orange"}), Nm(N(PDFN::DeviceCMYK))}));
  // The list must equal one built directly from the same two names, so the alternate DeviceCMYK
  // does not turn it into a CMYK list.
  EXPECT_TRUE(cyanOrange.Equal(InkColorSpace("Cyan", "Orange")));
  EXPECT_TRUE(PDFTools::ColorSpace2InkColorSpace(Separation("Gold")).Equal(InkColorSpace("Gold")));
  // Spaces without colourants give an empty list.
  EXPECT_EQ(PDFTools::ColorSpace2InkColorSpace(Nm(N(PDFN::DeviceRGB))).GetDim(), 0);
  EXPECT_EQ(PDFTools::ColorSpace2InkColorSpace(PDFObj::Null).GetDim(), 0);
}

TEST_F(PDFColorSpaceTest, SimpleSpacesAndFamilyNames) {
  // This compares pointers, not text: the returned name must be the very one N gives, so names
  // with equal text have to share one address.
  EXPECT_EQ(PDFTools::GetSimpleCS(Nm(N(PDFN::DeviceCMYK))), N(PDFN::DeviceCMYK));
  EXPECT_EQ(PDFTools::GetSimpleCS(Array({Nm(N(PDFN::DeviceGray))})), N(PDFN::DeviceGray));
  EXPECT_EQ(PDFTools::GetSimpleCS(Nm(N(PDFN::Pattern))), nullptr);
  // A device name counts as simple on its own or as the single element of an array. A second
  // element, even a null one, ends that.
  EXPECT_EQ(PDFTools::GetSimpleCS(Array({Nm(N(PDFN::DeviceRGB)), PDFObj::Null})), nullptr);
  EXPECT_EQ(PDFTools::GetCSName(Separation("Gold")), N(PDFN::Separation));
  EXPECT_EQ(PDFTools::GetCSName(Nm(N(PDFN::DeviceRGB))), N(PDFN::DeviceRGB));
  EXPECT_EQ(Message(zttest::ErrorOf([&] { PDFTools::GetCSName(PDFObj::NewInteger(1)); })),
            "pdfErrExpectedName");
  const PDFObj one = Array({Nm(N(PDFN::DeviceRGB))});
  // A one-element array is reduced to its element; a longer one comes back as the same object, so
  // callers can strip without checking first.
  EXPECT_TRUE(PDFTools::StripCSArray(one).IsName(N(PDFN::DeviceRGB)));
  const PDFObj gold = Separation("Gold");
  EXPECT_EQ(PDFTools::StripCSArray(gold), gold);
}

TEST_F(PDFColorSpaceTest, IndexedLookupBytes) {
  // The base is DeviceRGB, so a table needs (hival + 1) x 3 bytes: 768 for hival 255 and 6 for
  // hival 1.
  auto indexed = [&](PDFObj hival, PDFObj lookup) {
    return Array({Nm(N(PDFN::Indexed)), Nm(N(PDFN::DeviceRGB)), hival, lookup});
  };
  const std::string bytes767(767, 'x');
  // The last byte differs from the others, so a result that loses or repeats a byte at the end
  // does not compare equal.
  const std::string bytes768 = bytes767 + "y";
  // 767 bytes are one short of the 768 needed, the closest case that must fail.
  EXPECT_EQ(Message(zttest::ErrorOf([&] {
              PDFTools::GetIndexedLookupStr(
                  indexed(PDFObj::NewInteger(255), doc->NewString(true, bytes767.c_str(), 767)));
            })),
            "Indexed color space: lookup string too short");
  const ZtString exact = PDFTools::GetIndexedLookupStr(
      indexed(PDFObj::NewInteger(255), doc->NewString(true, bytes768.c_str(), 768)));
  EXPECT_EQ(std::string(exact.c_str(), exact.length()), bytes768);
  const ZtString whole = PDFTools::GetIndexedLookupStr(
      indexed(PDFObj::NewInteger(255), doc->NewString(true, (bytes768 + "zz").c_str(), 770)));
  EXPECT_EQ(whole.length(), 770);  // all of a long string

  // A lookup stream: the bytes it decodes to, exactly as many as needed.
  auto lookupStream = [&](const std::string& data) {
    PDFObj dict = doc->NewDict(false, 0);
    dict.DictPut(N(PDFN::Length), PDFObj::NewInteger(-1), true);
    return doc->NewStream(true, zttest::NewSource(data), true, 0, false, dict, false, PDFObj::Null, -1,
                          false);
  };
  const ZtString fromStream =
      PDFTools::GetIndexedLookupStr(indexed(PDFObj::NewInteger(1), lookupStream("abcdefgh")));
  // Six of the eight bytes are returned, whereas a lookup string that is too long comes back
  // whole. Code that uses the length must allow for both.
  EXPECT_EQ(std::string(fromStream.c_str(), fromStream.length()), "abcdef");
  EXPECT_EQ(Message(zttest::ErrorOf([&] {
              PDFTools::GetIndexedLookupStr(indexed(PDFObj::NewInteger(1), lookupStream("abcde")));
            })),
            "Indexed color space: lookup stream too short");
  // A null lookup gives an empty string and no error, so callers have to check the length before
  // they index into the result.
  EXPECT_EQ(PDFTools::GetIndexedLookupStr(indexed(PDFObj::NewInteger(1), PDFObj::Null)).length(), 0);
  // hival outside 0 to 255 fails before anything is sized by it.
  for (int hival : {-1, 256, 2000000000}) {
    // The range check must come before the size is calculated: for 2000000000 the product (hival +
    // 1) x 3 no longer fits in 32 bits. The error also has to name hival and not the lookup
    // stream, short as that is.
    EXPECT_EQ(Message(zttest::ErrorOf([&] {
                PDFTools::GetIndexedLookupStr(indexed(PDFObj::NewInteger(hival), lookupStream("abc")));
              })),
              "Indexed color space: hival out of range")
        << hival;
  }
}

TEST_F(PDFColorSpaceTest, Descriptions) {
  PDFObj lab = doc->NewDict(true, 0);
  lab.DictPut(N(PDFN::WhitePoint),
              Array({PDFObj::NewFloat(0.9505f), PDFObj::NewInteger(1), PDFObj::NewFloat(1.089f)}), true);
  // Has all three entries the description of a Lab space can show, while lab above has the white
  // point alone; entries that are missing are left out of the text.
  PDFObj labFull = doc->NewDict(true, 0);
  labFull.DictPut(N(PDFN::WhitePoint),
                  Array({PDFObj::NewInteger(1), PDFObj::NewInteger(1), PDFObj::NewInteger(1)}), true);
  labFull.DictPut(N(PDFN::BlackPoint),
                  Array({PDFObj::NewInteger(0), PDFObj::NewInteger(0), PDFObj::NewInteger(0)}), true);
  labFull.DictPut(N(PDFN::Range),
                  Array({PDFObj::NewInteger(-100), PDFObj::NewInteger(100), PDFObj::NewInteger(-50),
                         PDFObj::NewInteger(50)}),
                  true);
  PDFObj nChannel = doc->NewDict(true, 0);
  nChannel.DictPut(N(PDFN::Subtype), Nm(N(PDFN::NChannel)), true);
  struct Case {
    PDFObj cs;
    const char* text;
  };
  // Unlike ChannelsOfCS, the description answers an unusable object with a text and not with an
  // error. CalGray gets the same dictionary as Lab, but its text is the family name alone.
  // Optional parts, such as the alternate of an ICCBased space or the attributes of a DeviceN,
  // appear only when present.
  const Case cases[] = {
      {Nm(N(PDFN::DeviceRGB)), "DeviceRGB"},
      {PDFObj::NewInteger(5), "Invalid color space"},
      {Array({Nm(N(PDFN::CalGray)), lab}), "CalGray"},
      {Array({Nm(N(PDFN::Indexed)), Nm(N(PDFN::DeviceRGB)), PDFObj::NewInteger(1), PDFObj::Null}),
       "Indexed (DeviceRGB)"},
      {ICCBased(PDFObj::NewInteger(4), Nm(N(PDFN::DeviceCMYK))), "ICCBased (4 channels, DeviceCMYK)"},
      {ICCBased(PDFObj::NewInteger(3)), "ICCBased (3 channels)"},
      {Array({Nm(N(PDFN::DeviceN)), Names({"Cyan", "Orange"}), Nm(N(PDFN::DeviceCMYK)), PDFObj::Null,
              nChannel}),
       "DeviceN (Cyan+Orange, DeviceCMYK, attributes NChannel)"},
      {Array({Nm(N(PDFN::DeviceN)), Names({"Cyan", "Orange"}), Nm(N(PDFN::DeviceCMYK)), PDFObj::Null}),
       "DeviceN (Cyan+Orange, DeviceCMYK)"},
      {Separation("Gold"), "Separation (Gold, DeviceCMYK)"},
      {Array({Nm(N(PDFN::Lab)), lab}), "Lab (WhitePoint [0.9505 1 1.089])"},
      {Array({Nm(N(PDFN::Lab)), labFull}),
       "Lab (WhitePoint [1 1 1], BlackPoint [0 0 0], Range [-100 100 -50 50])"},
  };
  for (const Case& c : cases) EXPECT_STREQ(PDFTools::ColorSpace2Text(c.cs).c_str(), c.text);
}

TEST_F(PDFColorSpaceTest, TransformsToAndFromPDFComponentValues) {
  // The limits are taken from ZtColorType, so the grey checks hold whatever scale the library uses
  // for it.
  const double grayMin = ZtColorType::GetMinValue(ZtSpace::GRAY, 0);
  const double grayMax = ZtColorType::GetMaxValue(ZtSpace::GRAY, 0);
  Color2PDFTrafo toPDF(ZtSpace::GRAY);
  PDF2ColorTrafo fromPDF(ZtSpace::GRAY);
  // The library's grey is ink: its minimum is PDF's white.
  EXPECT_DOUBLE_EQ(toPDF.Transform(ZtVector(1, ZtSpace::GRAY, grayMin))[0], 1.0);
  EXPECT_DOUBLE_EQ(toPDF.Transform(ZtVector(1, ZtSpace::GRAY, grayMax))[0], 0.0);
  // The way back must undo the inversion: PDF's 1.0 becomes the library's minimum. Vectors with
  // PDF components carry type 0, and the transform sets the colour type on its result.
  EXPECT_DOUBLE_EQ(fromPDF.Transform(ZtVector(1, 0, 1.0))[0], grayMin);
  EXPECT_DOUBLE_EQ(fromPDF.Transform(ZtVector(1, 0, 0.0))[0], grayMax);
  EXPECT_EQ(fromPDF.Transform(ZtVector(1, 0, 0.0)).GetType(), ZtSpace::GRAY);

  Color2PDFTrafo rgbToPDF(ZtSpace::RGB);
  // RGB is scaled but not inverted, unlike grey: 255 becomes 1.0 and 127.5 becomes 0.5.
  const ZtVector half = rgbToPDF.Transform(ZtVector(3, ZtSpace::RGB, 255, 127.5, 0));
  EXPECT_DOUBLE_EQ(half[0], 1.0);
  EXPECT_DOUBLE_EQ(half[1], 0.5);
  PDF2ColorTrafo cmyk(ZtSpace::CMYK);
  // CMYK runs from 0 to 100 in the library and keeps its direction, so 0.25 becomes 25.
  EXPECT_DOUBLE_EQ(cmyk.Transform(ZtVector(4, 0, 0.25, 0, 0, 1))[0], 25.0);

  // Lab passes both ways unchanged, tagged on the way back.
  Color2PDFTrafo labToPDF(ZtSpace::Lab);
  PDF2ColorTrafo labFromPDF(ZtSpace::Lab);
  const ZtVector lab(3, ZtSpace::Lab, 50, -20, 30);
  const ZtVector pdfLab = labToPDF.Transform(lab);
  EXPECT_DOUBLE_EQ(pdfLab[1], -20);
  const ZtVector back = labFromPDF.Transform(ZtVector(3, 0, 50, -20, 30));
  EXPECT_DOUBLE_EQ(back[2], 30);
  EXPECT_EQ(back.GetType(), ZtSpace::Lab);
  // Two components do not make a Lab colour, so the vector is not tagged and its type remains 0.
  EXPECT_EQ(labFromPDF.Transform(ZtVector(2, 0, 50, -20)).GetType(), 0u);

  // Made from a colour space: CalRGB counts as RGB.
  PDF2ColorTrafo calRGB(Array({Nm(N(PDFN::CalRGB)), doc->NewDict(true, 0)}));
  // Obj2ColorSpace gives type 0 for CalRGB, so the constructor has to recognise this family
  // itself. The result shows the RGB scale, 0.5 x 255 = 127.5, and the RGB tag.
  const ZtVector rgb = calRGB.Transform(ZtVector(3, 0, 1.0, 0.5, 0));
  EXPECT_DOUBLE_EQ(rgb[1], 127.5);
  EXPECT_EQ(rgb.GetType(), ZtSpace::RGB);
}

}  // namespace pdfcolorspace_test
