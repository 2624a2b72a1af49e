/*
 * Exercises PDFObj, a small handle that holds numbers, booleans and names directly and refers to
 * heap objects for strings, arrays and dictionaries. Some values are made without a document
 * through the static New calls; the tests of nesting, modification marks and indirect objects take
 * one from NewDoc. Dictionary keys come from N and Name, since keys match by address and not by
 * text. Expected failures are caught with ErrorOf or EXPECT_ZT_ERROR and told apart by code or
 * message. Heap values that no container holds are released at the end of a test with
 * Destroy(true).
 */
#include "ZtPDF/PDFObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/ZtPDFTestKit.h"

namespace pdfobj_test {
using zttest::N;
using zttest::Name;

// Adds nothing to the kit's fixture, which supplies NewDoc; it gives the suite its own name.
class PDFObjTest : public zttest::PDFTest {};

// GetErr gives the same PDFErr for the different PDF failures, so the tests need this text to tell
// which one was raised.
std::string PDFMessage(const ZtError& error) {
  return error.GetErrName();
}

TEST_F(PDFObjTest, NumbersReadAsIntAndFloat) {
  struct Case {
    PDFObj value;
    int asInt;
    float asFloat;
  };
  // The integers follow from adding one half and cutting toward zero: 2.5 gives 3.0 and so 3, 2.4
  // gives 2.9 and so 2, -2.4 gives -1.9 and so -1, and -2.5 gives -2.0 and so -2. Negative values
  // are therefore not rounded to the nearest integer.
  const Case cases[] = {
      {PDFObj::NewFloat(2.5f), 3, 2.5f},    {PDFObj::NewFloat(2.4f), 2, 2.4f},
      {PDFObj::NewFloat(-2.4f), -1, -2.4f}, {PDFObj::NewFloat(-2.5f), -2, -2.5f},
      {PDFObj::NewInteger(-7), -7, -7.0f},  {PDFObj::NewFloat(0.49f), 0, 0.49f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.GetInt(), c.asInt) << c.value.DisplayText().c_str();
    EXPECT_EQ(c.value.GetFloat(), c.asFloat);
  }
}

TEST_F(PDFObjTest, WrongTypesRaiseTheirPDFCodes) {
  const PDFObj flag = PDFObj::NewBoolean(true);
  const PDFObj number = PDFObj::NewInteger(4);
  const ZtError notNumber = zttest::ErrorOf([&] { flag.GetInt(); });
  EXPECT_EQ(notNumber.GetErr(), ZtErr::PDFErr);
  EXPECT_EQ(PDFMessage(notNumber), "pdfErrExpectedNumber");
  EXPECT_EQ(PDFMessage(zttest::ErrorOf([&] { flag.GetFloat(); })), "pdfErrExpectedNumber");
  EXPECT_EQ(PDFMessage(zttest::ErrorOf([&] { number.GetBool(); })), "pdfErrExpectedBoolean");
  EXPECT_EQ(PDFMessage(zttest::ErrorOf([&] { number.GetName(); })), "pdfErrExpectedName");
  // Object and generation numbers belong to references, so a plain integer is refused for both the
  // getter and the setter.
  EXPECT_EQ(PDFMessage(zttest::ErrorOf([&] { number.GetObjNum(); })), "pdfErrInvalidObj");
  PDFObj copy = number;
  EXPECT_EQ(PDFMessage(zttest::ErrorOf([&] { copy.SetGenNum(2); })), "pdfErrInvalidObj");
  // The container and string accessors name the expected and the actual type in their message,
  // unlike the scalar readers above with their fixed texts.
  EXPECT_EQ(PDFMessage(zttest::ErrorOf([&] { number.ArrayGetLength(); })), "expected array, not int");
  EXPECT_EQ(PDFMessage(zttest::ErrorOf([&] { number.DictGet(N(PDFN::Type)); })), "expected dict, not int");
  EXPECT_EQ(PDFMessage(zttest::ErrorOf([&] { number.GetText(); })), "expected string, not int");
  EXPECT_EQ(PDFMessage(zttest::ErrorOf([&] { number.StreamDict(); })), "expected stream, not int");
  EXPECT_EQ(PDFMessage(zttest::ErrorOf([&] { PDFObj::NewName(nullptr, true); })), "pdfErrBadParm");
}

TEST_F(PDFObjTest, TypeChecksMapExpectedTypesToCodes) {
  // The code itself is not kept in the error; the message shows the types,
  // and the default text of an empty message shows the code.
  const PDFObj number = PDFObj::NewInteger(1);
  struct Case {
    int expected;
    const char* text;
  };
  // The caller passes only the expected type; the second half of the message comes from the object
  // itself. A number that is no type, such as -3, shows as "?" and does not fail in another way.
  const Case cases[] = {{kPDFDict, "expected dict, not int"},
                        {kPDFBool, "expected bool, not int"},
                        {kPDFStream, "expected stream, not int"},
                        {-3, "expected ?, not int"},
                        {kPDFRef, "expected ref, not int"}};
  for (const Case& c : cases) {
    const ZtError error = zttest::ErrorOf([&] { number.ThrowTypeCheck(c.expected); });
    EXPECT_EQ(error.GetErr(), ZtErr::PDFErr);
    EXPECT_EQ(PDFMessage(error), c.text);
    EXPECT_EQ(error.GetLine(), 0);  // no source position
  }
}

TEST_F(PDFObjTest, ThrowPDFTexts) {
  struct Case {
    int code;
    const char* text;
    const char* expected;
  };
  // A text given by the caller wins over the code. With an empty text, code 22 has a sentence of
  // its own, while code 7 falls back to the generic form with its number.
  const Case cases[] = {{22, "", "A password is required for this PDF file."},
                        {7, "", "PDF error 7"},
                        {11, "Expected obj keyword", "Expected obj keyword"}};
  for (const Case& c : cases) {
    const ZtError error = zttest::ErrorOf([&] { ThrowPDF(c.code, c.text, nullptr, 0); });
    EXPECT_EQ(error.GetErr(), ZtErr::PDFErr);
    EXPECT_EQ(PDFMessage(error), c.expected);
  }
  // With a source position the path is cut to its last part, the line is kept, and the offset 345
  // ends up in the detail text as "byte 345".
  const ZtError placed =
      zttest::ErrorOf([] { ThrowPDF(11, "Bad entry in xref table", "Source/ZtPDF/PDFDoc.cpp", 12, 345); });
  EXPECT_EQ(PDFMessage(placed), "Bad entry in xref table");
  EXPECT_STREQ(placed.GetDetail(), "byte 345");
  EXPECT_STREQ(placed.GetFileName(), "PDFDoc.cpp");
  EXPECT_EQ(placed.GetLine(), 12);
}

TEST_F(PDFObjTest, DisplayTextShowsEachType) {
  // Display stops at the line break, so "ab\ncd" shows as "ab" with dots for the rest.
  PDFObj text = PDFObj::NewString("ab\ncd", -1);
  std::string long150(150, 'x');
  PDFObj longText = PDFObj::NewString(long150.data(), 150);
  // The limit is 101 characters: a text of just that length is shown whole, while the one of 150
  // is cut to 101 and gets the dots.
  PDFObj exact101 = PDFObj::NewString(long150.data(), 101);
  // The literal is split because a hex escape takes every hex digit that follows, and the b would
  // become part of \xc8. The explicit length keeps the NUL: the five bytes are a, 0xC8, b, NUL and
  // c, and the two unprintable ones show as dots.
  PDFObj binary = PDFObj::NewString(
      "a\xc8"
      "b\0c",
      5);
  PDFObj empty = PDFObj::NewString("", 0);
  PDFObj dict = PDFObj::NewDict(0);
  dict.DictPut(N(PDFN::Type), PDFObj::NewName(N(PDFN::Page), true), false);
  PDFObj array = PDFObj::NewArray(4);
  array.ArrayAppend(PDFObj::NewInteger(1));
  struct Case {
    PDFObj value;
    std::string expected;
  };
  const Case cases[] = {
      {PDFObj::NewFloat(0.1f), "0.1"},
      {PDFObj::NewFloat(1.5f), "1.5"},
      {PDFObj::NewFloat(2.0f), "2"},
      {PDFObj::NewFloat(-0.25f), "-0.25"},
      {PDFObj::NewInteger(-12), "-12"},
      {PDFObj::Null, "null"},
      {PDFObj::NewBoolean(false), "false"},
      {PDFObj::NewName(N(PDFN::Type), true), "Type"},
      {text, "ab..."},
      {longText, std::string(101, 'x') + "..."},
      {exact101, std::string(101, 'x')},
      {binary, "a.b.c"},
      {empty, ""},
      {dict, "Dict [1]"},
      {array, "Array [1]"},
  };
  for (const Case& c : cases) EXPECT_EQ(zttest::Bytes(c.value.DisplayText()), c.expected);
  // The table above holds copies of these handles to the same heap objects, so each object is
  // destroyed once, through its own variable, after the last use.
  for (PDFObj* value : {&text, &longText, &exact101, &binary, &empty, &dict, &array}) value->Destroy(true);
}

TEST_F(PDFObjTest, ArrayPutBeyondTheLengthFillsNulls) {
  PDFObj array = PDFObj::NewArray(0);
  array.ArrayPut(5, PDFObj::NewInteger(9), false);
  EXPECT_EQ(array.ArrayGetLength(), 6);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(array.ArrayGet(i), PDFObj::Null) << i;
  EXPECT_TRUE(array.ArrayGet(5).IsInt(9));
  // Reading outside the length gives null on either side, but storing at a negative index is an
  // error and leaves the length as it was.
  EXPECT_EQ(array.ArrayGet(6), PDFObj::Null);
  EXPECT_EQ(array.ArrayGet(-1), PDFObj::Null);
  EXPECT_ZT_ERROR(array.ArrayPut(-1, PDFObj::NewInteger(1), false), ZtErr::IndexError);
  EXPECT_ZT_ERROR(array.ArrayInsert(-1, PDFObj::NewInteger(1)), ZtErr::IndexError);
  EXPECT_EQ(array.ArrayGetLength(), 6);
  array.Destroy(true);
}

TEST_F(PDFObjTest, ArrayInsertRemoveAndFind) {
  PDFObj array = PDFObj::NewArray(2);
  for (int v : {10, 20, 30}) array.ArrayAppend(PDFObj::NewInteger(v));
  // Inserting at 1 moves 20 and 30 up by one, which gives 10, 15, 20, 30.
  array.ArrayInsert(1, PDFObj::NewInteger(15));
  array.ArrayInsert(9, PDFObj::NewInteger(99));  // beyond the end: stored at 9
  ASSERT_EQ(array.ArrayGetLength(), 10);
  const int expected[] = {10, 15, 20, 30};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(array.ArrayGet(i).IsInt(expected[i])) << i;
  EXPECT_EQ(array.ArrayFind(PDFObj::NewInteger(30)), 3);
  EXPECT_EQ(array.ArrayFind(PDFObj::NewFloat(30.0f)), -1);  // a real never equals an int
  // Takes out the 15, so 20 moves down to index 1 and the length falls from 10 to 9. The next
  // append therefore lands at index 9, where the search below finds it.
  array.ArrayRemove(1, true);
  array.ArrayRemove(42, true);  // nothing outside the length
  EXPECT_EQ(array.ArrayGetLength(), 9);
  EXPECT_TRUE(array.ArrayGet(1).IsInt(20));
  PDFObj text = PDFObj::NewString("needle", -1);
  array.ArrayAppend(text);
  PDFObj needle = PDFObj::NewString("needle", -1);
  EXPECT_EQ(array.ArrayFind(needle), 9);  // strings compare by their bytes
  // This string was only compared and not stored, so destroying the array would not release it.
  needle.Destroy(true);
  array.Destroy(true);
}

TEST_F(PDFObjTest, DictionariesKeepInsertionOrderAndCompareKeysByPointer) {
  PDFObj dict = PDFObj::NewDict(0);
  char* type = N(PDFN::Type);
  dict.DictPut(type, PDFObj::NewName(N(PDFN::Page), true), true);
  dict.DictPut(N(PDFN::Count), PDFObj::NewInteger(3), true);
  dict.DictPut(N(PDFN::Kids), PDFObj::NewArray(0), true);
  dict.DictPut(N(PDFN::Count), PDFObj::NewInteger(4), true);  // replaced in place
  // Four puts but three entries: the second put of Count changed the value at index 1 and left the
  // order alone.
  ASSERT_EQ(dict.DictGetLength(), 3);
  EXPECT_EQ(dict.DictGetKey(0), type);
  EXPECT_EQ(dict.DictGetKey(1), N(PDFN::Count));
  EXPECT_TRUE(dict.DictGetValue(1).IsInt(4));
  EXPECT_EQ(dict.DictGetKey(2), N(PDFN::Kids));
  char copyOfType[] = "Type";  // the same text at another address is another key
  EXPECT_FALSE(dict.DictKnown(copyOfType));
  EXPECT_EQ(dict.DictGet(copyOfType), PDFObj::Null);
  EXPECT_TRUE(dict.DictGet(type).IsName(N(PDFN::Page)));
  // DictFind searches by value and returns the key, or a null pointer if no entry matches.
  EXPECT_EQ(dict.DictFind(PDFObj::NewInteger(4)), N(PDFN::Count));
  EXPECT_EQ(dict.DictFind(PDFObj::NewInteger(5)), nullptr);
  EXPECT_ZT_ERROR(dict.DictGetKey(3), ZtErr::IndexError);
  EXPECT_ZT_ERROR(dict.DictGetValue(-1), ZtErr::IndexError);
  // Index and key are both valid here, so the error shows that the operation itself is not
  // supported.
  EXPECT_ZT_ERROR(dict.DictSetKey(0, type), ZtErr::UndefProc);
  // The later entries move down, so Count goes from index 1 to 0.
  dict.DictRemoveIndexed(0, true);
  EXPECT_EQ(dict.DictGetKey(0), N(PDFN::Count));
  // The typed readers fall back for a missing or null entry only.
  EXPECT_EQ(dict.DictGetInt(N(PDFN::Count), -1), 4);
  EXPECT_EQ(dict.DictGetInt(N(PDFN::Width), -1), -1);
  EXPECT_EQ(dict.DictGetFloat(N(PDFN::Width), 0.5), 0.5);
  EXPECT_TRUE(dict.DictGetBoolean(N(PDFN::Width), true));
  EXPECT_EQ(dict.DictGetName(N(PDFN::Width), type), type);
  // Count is present but holds an integer; the default does not hide a wrong type.
  EXPECT_ZT_ERROR(dict.DictGetName(N(PDFN::Count), nullptr), ZtErr::PDFErr);
  dict.Destroy(true);
}

TEST_F(PDFObjTest, DictPutOfNullRemovesAndASecondContainerIsRefused) {
  // A container that is stored remembers its holder, and having one is what bars it from a second
  // place. The false passed to NewDict and NewArray makes direct objects, to which this rule
  // applies.
  PDFDoc* doc = NewDoc();
  PDFObj outer = doc->NewDict(false, 0);
  PDFObj other = doc->NewDict(false, 0);
  PDFObj inner = doc->NewDict(false, 0);
  outer.DictPut(N(PDFN::Resources), inner, true);
  EXPECT_EQ(outer.DictGet(N(PDFN::Resources)).GetContainer(), outer);
  const ZtError twice = zttest::ErrorOf([&] { other.DictPut(N(PDFN::Resources), inner, true); });
  EXPECT_EQ(PDFMessage(twice), "pdfErrInvalidObj");
  PDFObj list = doc->NewArray(false, 0);
  EXPECT_ZT_ERROR(list.ArrayAppend(inner), ZtErr::PDFErr);
  // The check comes before the change, so a refused append leaves the array empty.
  EXPECT_EQ(list.ArrayGetLength(), 0);
  // Once removed without destroying, it may be stored elsewhere.
  outer.DictRemove(N(PDFN::Resources), false);
  EXPECT_EQ(inner.GetContainer(), PDFObj::Null);
  other.DictPut(N(PDFN::Resources), inner, true);
  EXPECT_EQ(inner.GetContainer(), other);
  // A direct null removes the key; a missing key removes nothing.
  outer.DictPut(N(PDFN::Width), PDFObj::NewInteger(1), true);
  outer.DictPut(N(PDFN::Width), PDFObj::Null, true);
  outer.DictPut(N(PDFN::Height), PDFObj::Null, true);
  EXPECT_EQ(outer.DictGetLength(), 0);
  // A reference to a null object is stored as the reference.
  PDFObj nothing = doc->MakeIndirect(PDFObj::Null, 0, 0);
  outer.DictPut(N(PDFN::Width), nothing, true);
  EXPECT_EQ(outer.DictGet(N(PDFN::Width)), nothing);
  // The dictionary inner is left out because other holds it now.
  for (PDFObj* value : {&outer, &other, &list}) value->Destroy(true);
}

TEST_F(PDFObjTest, AContainerCannotBeStoredInsideItself) {
  PDFDoc* doc = NewDoc();
  PDFObj outer = doc->NewDict(false, 0);
  PDFObj middle = doc->NewArray(false, 0);
  PDFObj inner = doc->NewDict(false, 0);
  // Builds the chain outer, middle, inner, so that the refusals below have to look up through more
  // than the direct holder. If such a loop were allowed, a walk down the containers would come
  // back to its start.
  outer.DictPut(Name("M"), middle, true);
  middle.ArrayAppend(inner);
  EXPECT_ZT_ERROR(outer.DictPut(Name("Self"), outer, true), ZtErr::PDFErr);
  EXPECT_ZT_ERROR(inner.DictPut(Name("Up"), outer, true), ZtErr::PDFErr);
  EXPECT_ZT_ERROR(middle.Resolved().ArrayInsert(0, outer), ZtErr::PDFErr);
  const PDFObj indirect = doc->MakeIndirect(doc->NewArray(false, 0), 0, 0);
  // Resolved gives the array itself and not the reference to it, so this too would put the array
  // into itself.
  EXPECT_ZT_ERROR(indirect.ArrayPut(0, indirect.Resolved(), true), ZtErr::PDFErr);
  // Only the entry M is there; the refused puts left nothing behind.
  EXPECT_EQ(outer.DictGetLength(), 1);
  EXPECT_EQ(inner.DictGetLength(), 0);
  outer.DictPut(Name("Sibling"), doc->NewArray(false, 0), true);  // storing elsewhere still works
  outer.Destroy(true);
}

TEST_F(PDFObjTest, ModificationMarksClimbToTheIndirectObject) {
  PDFDoc* doc = NewDoc();
  // The true makes the dictionary indirect, so page is a reference with an object number, and
  // marks are kept under that number.
  const PDFObj page = doc->NewDict(true, 0);
  const int number = page.GetObjNum();
  PDFObj resources = doc->NewDict(false, 0);
  PDFObj fonts = doc->NewDict(false, 0);
  resources.DictPut(Name("Font"), fonts, true);

  // Through the reference: the indirect object is marked.
  PDFObj ref = page;
  ref.DictPut(N(PDFN::Resources), resources, true);
  EXPECT_TRUE(doc->GetObjectModified(number));
  EXPECT_TRUE(doc->GetModified());

  // Through a direct dictionary inside it, two containers down.
  doc->SetObjectModified(number, false);
  // The two lookups reach the direct font dictionary. From there the mark has to climb from fonts
  // to resources and on to the indirect page object.
  PDFObj innerFonts = page.DictGet(N(PDFN::Resources)).DictGet(Name("Font"));
  innerFonts.DictPut(Name("F1"), PDFObj::NewInteger(1), true);
  EXPECT_TRUE(doc->GetObjectModified(number));

  // Through the resolved handle of the indirect dictionary: nothing.
  doc->SetObjectModified(number, false);
  // The put still changes the shared dictionary, and the value it stores is read back through page
  // in the next step.
  PDFObj resolved = page.Resolved();
  resolved.DictPut(Name("Rotate"), PDFObj::NewInteger(90), true);
  EXPECT_FALSE(doc->GetObjectModified(number));

  // The same handle again marks nothing; removing a missing key marks.
  ref.DictPut(Name("Rotate"), page.DictGet(Name("Rotate")), true);
  EXPECT_FALSE(doc->GetObjectModified(number));
  ref.DictRemove(Name("Missing"), true);
  EXPECT_TRUE(doc->GetObjectModified(number));
  // SetText(char*) marks, SetText(ZtString) and the hex flag do not.
  PDFObj title = doc->NewString(true, "old", -1);
  // Resets the mark, so that the check below sees only what the two quiet setters do.
  doc->SetObjectModified(title.GetObjNum(), false);
  // The explicit ZtString selects the overload that does not mark; a bare literal would select the
  // char* one, as the call with "loud" does.
  title.SetText(ZtString("quiet"));
  title.SetHexFlag(true);
  EXPECT_FALSE(doc->GetObjectModified(title.GetObjNum()));
  title.SetText("loud");
  EXPECT_TRUE(doc->GetObjectModified(title.GetObjNum()));
  EXPECT_EQ(title.GetText(), ZtString("loud"));
  // The hex flag was set before the last SetText, so replacing the text must not drop it.
  EXPECT_TRUE(title.GetHexFlag());
}

TEST_F(PDFObjTest, EqualityOfValues) {
  PDFDoc* doc = NewDoc();
  const PDFObj ref = doc->NewInteger(true, 5);
  PDFObj a = doc->NewString(false, "same", -1);
  PDFObj b = doc->NewString(false, ZtString("same"));
  PDFObj d1 = doc->NewDict(false, 0);
  PDFObj d2 = doc->NewDict(false, 0);
  // Equal follows references on either side, so a reference to 5 equals a direct 5.
  EXPECT_TRUE(ref.Equal(PDFObj::NewInteger(5)));
  EXPECT_TRUE(PDFObj::NewInteger(5).Equal(ref));
  EXPECT_TRUE(a.Equal(b));
  // The operator compares the handles and Equal the contents: a and b are two strings with the
  // same bytes.
  EXPECT_FALSE(a == b);
  // Dictionaries are not compared by content; even two empty ones are equal only if they are the
  // same object.
  EXPECT_FALSE(d1.Equal(d2));
  EXPECT_TRUE(d1.Equal(d1));
  // A numeric comparison would call these two zeros equal, so reals are not compared that way.
  EXPECT_FALSE(PDFObj::NewFloat(0.0f).Equal(PDFObj::NewFloat(-0.0f)));
  EXPECT_FALSE(PDFObj::NewInteger(1).Equal(PDFObj::NewFloat(1.0f)));
  // The second argument is the solidus flag. Equal ignores it and looks at the name, while the
  // operator takes it into account.
  EXPECT_TRUE(PDFObj::NewName(N(PDFN::Type), true).Equal(PDFObj::NewName(N(PDFN::Type), false)));
  EXPECT_FALSE(PDFObj::NewName(N(PDFN::Type), true) == PDFObj::NewName(N(PDFN::Type), false));
  for (PDFObj* value : {&a, &b, &d1, &d2}) value->Destroy(true);
}

TEST_F(PDFObjTest, HeapValuesWithoutTheirObjectOrDocument) {
  PDFObj text = PDFObj::NewString("x", -1);
  PDFObj gone = text;
  text.Destroy(true);
  // Destroy clears the object pointer of the handle but leaves its type, so the handle still says
  // string. Reading the text then raises an error, while asking for the length gives 0.
  EXPECT_EQ(text.GetComplex(), nullptr);
  EXPECT_EQ(text.GetType(), kPDFString);
  EXPECT_EQ(PDFMessage(zttest::ErrorOf([&] { text.GetText(); })), "pdfErrBadParm");
  EXPECT_EQ(text.StringGetLength(), 0);
  PDFObj dict = PDFObj::NewDict(0);
  // Copying a heap value needs a document to own the copy, and this dictionary was made without
  // one.
  EXPECT_EQ(PDFMessage(zttest::ErrorOf([&] { dict.Copy(false, false); })), "pdfErrBadParm");
  dict.Destroy(true);
  const PDFObj number = PDFObj::NewInteger(3);
  // An integer has no heap object, so its copy needs no document and equals the original.
  EXPECT_EQ(number.Copy(true, false), number);
  (void)gone;
}

TEST_F(PDFObjTest, ReferencesWithoutDocumentOrInACycle) {
  // Without a document the reference keeps its number but resolves to null, and this raises no
  // error.
  const PDFObj orphan = PDFObj::NewReference(3, 0, nullptr);
  EXPECT_FALSE(orphan.IsDefined());
  EXPECT_EQ(orphan.Resolved(), PDFObj::Null);
  EXPECT_EQ(orphan.GetObjNum(), 3);
  PDFDoc* doc = NewDoc();
  // Two indirect objects whose values are references to each other.
  const PDFObj one = doc->MakeIndirect(PDFObj::Null, 0, 0);
  const PDFObj two = doc->MakeIndirect(one, 0, 0);
  doc->MakeIndirect(two, one.GetObjNum(), 0);
  // Following the loop has to end in an error; without a stop, each step would lead to the other
  // object for ever.
  EXPECT_EQ(PDFMessage(zttest::ErrorOf([&] { one.GetInt(); })), "pdfErrInvalidObj");
  EXPECT_EQ(PDFMessage(zttest::ErrorOf([&] { one.DisplayText(); })), "pdfErrInvalidObj");
}

TEST_F(PDFObjTest, RealDecimalsAndSolidusShareTheTypeWord) {
  PDFObj real = PDFObj::NewFloat(1.25f);
  // The values include 511 and -512, the two ends of a signed ten-bit field. Each has to come back
  // with its sign and leave the type bits as they were.
  for (int decimals : {0, 3, 511, -512, -1}) {
    real.SetRealDecimals(decimals);
    EXPECT_EQ(real.GetRealDecimals(), decimals);
    EXPECT_EQ(real.GetType(), kPDFReal);
  }
  PDFObj keyword = PDFObj::NewName(Name("obj"), false);
  EXPECT_FALSE(keyword.GetSolidus());
  keyword.SetSolidus(true);
  EXPECT_TRUE(keyword.GetSolidus());
  EXPECT_EQ(keyword.GetType(), kPDFName);
  EXPECT_STREQ(PDFObj::TypeName(kPDFRef), "ref");
  // A number outside the known types gives "?" and not a null pointer, so the result can go
  // straight into a message.
  EXPECT_STREQ(PDFObj::TypeName(12), "?");
}

}  // namespace pdfobj_test
