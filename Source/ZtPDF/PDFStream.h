#ifndef ZTPDF_PDFSTREAM_H
#define ZTPDF_PDFSTREAM_H

#include "ZtPDF/PDFComplexObject.h"

class ZtStream;

// A PDF stream's dictionary with where its bytes are: a data stream (a file
// read from, or memory) and the position of the bytes in it, whether they
// are held in the encoded form the dictionary's Filter describes, and how to
// decrypt them. The dictionary's "Length" says where the bytes end: -1 for
// the whole data stream, else that many bytes from the position.
class PDFStream : public PDFComplexObject {
 public:
  PDFStream();
  // Releases the data, then disposes of the dictionary through its document
  // (destroyed with its direct contents when it has none).
  ~PDFStream();

  // dictionary must resolve to a dictionary (else 4), data must not be null
  // (else 15). Without copy the data stream is kept (adopt: the caller's
  // reference is taken over, else one is added). With copy, "Length" bytes
  // (all when it is missing, 0 or -1) are copied into a new memory stream
  // from position (from the current position when it is -1; the source's
  // position is restored), and the caller's stream is neither kept nor
  // released. The sixth argument is not used.
  void Init(ZtStream* data, bool adopt, long position, bool encoded, PDFObj dictionary, PDFObj ignored,
            long lengthHint, bool copy);
  // New data at position 0 (15 for null); the old data are released after
  // the new are referenced.
  void SetStream(ZtStream* data, bool adopt, bool encoded);
  // A new readable stream for the caller to release: "Length" -1 gives the
  // data stream itself, rewound; else a window of "Length" bytes (or, when
  // "F" names a file and the document allows external files, that file),
  // decrypted where the document says so, decoded in PDFStreamOpenDecoded.
  // 2 without a usable "Length", 9 for decryption parameters that are no
  // reference, 17 for the encoded form of data held plain. An error leaves
  // nothing open.
  ZtStream* GetStream(PDFStreamOpenMode mode);
  // Copies the data to out, encoding data held plain through the dictionary's
  // filters, and ends the encoders.
  void WriteData(ZtStream* out, bool encode);
  // Whether every filter of the dictionary can be decoded here: true without
  // filters; 14 for a Filter that is neither name nor array, 3 for a filter
  // array element that is no name.
  bool CanDecode() const;
  void SetDecryptionParams(PDFObj reference) { mDecryption = reference; }
  PDFObj GetDecryptionParams() const { return mDecryption; }

  PDFObj GetDict() const { return mDictionary; }
  void SetDict(PDFObj dictionary) { mDictionary = dictionary; }
  bool IsEncoded() const { return mEncoded; }
  long GetLengthHint() const { return mLengthHint; }

 private:
  ZtStream* OpenHeld(PDFObj dict, bool& external);

  PDFObj mDictionary;
  ZtStream* mData = nullptr;
  long mPosition = 0;
  bool mEncoded = false;
  long mLengthHint = -1;
  PDFObj mDecryption;
};

#endif
