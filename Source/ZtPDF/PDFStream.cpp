/*
 * Keeps the data and dictionary of a PDF stream object, opens it for reading and writes it out,
 * decoding or encoding on the way. Init or SetStream installs the data; GetStream has OpenHeld
 * pick the source, with decryption where it applies, and puts decoders on top; WriteData copies
 * from such a stream to the output. Data streams are counted references: a NewRef is taken where
 * the caller keeps its own, and PDFStreamHold releases a stream when a step throws. The PDFObj
 * operations at the end resolve the object to its stream and forward to these methods.
 */
#include "ZtPDF/PDFStream.h"

#include <new>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtFilter.h"
#include "ZtIO/ZtSubStream.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFStreamHold.h"
#include "ZtPDF/PDFTools.h"

namespace {

constexpr unsigned long kCopyBlock = 1024;

// Whether a decoder exists for one filter entry.
bool HasDecoder(char* name, PDFObj parameters) {
  // The decoder is built without a source, just to learn whether one can be made, and deleted at
  // once.
  ZtFilter* decoder = PDFTools::GetDecoder(name, parameters, nullptr, false, false, false);
  if (!decoder) return false;
  decoder->Delete();
  return true;
}

PDFObj CheckedDict(PDFObj dictionary) {
  const PDFObj dict = dictionary.Resolved();
  if (dict.GetType() != kPDFDict || !dict.GetComplex()) PDF_THROW(4, "pdfErrExpectedDict");
  return dict;
}

}  // namespace

PDFStream::PDFStream() = default;

PDFStream::~PDFStream() {
  if (mData) mData->Delete();
  mData = nullptr;
  // A dictionary that belongs to a document is deleted through that document; without one, only a
  // direct dictionary is destroyed.
  if (PDFDocInterface* document = mDictionary.GetDocument()) {
    document->DeleteObject(mDictionary, true);
  } else if (!mDictionary.IsReference()) {
    mDictionary.Destroy(true);
  }
}

void PDFStream::Init(ZtStream* data, bool adopt, long position, bool encoded, PDFObj dictionary,
                     PDFObj /*ignored*/, long lengthHint, bool copy) {
  const PDFObj dict = CheckedDict(dictionary);
  if (!data) PDF_THROW(15, "pdfErrBadParm");
  ZtStream* kept = data;
  if (copy) {
    const PDFObj length = dict.DictGet(gNames[PDFN::Length]);
    // A null Length gives a count of 0 for the copy.
    const int count = length.Resolved().GetType() == kPDFNull ? 0 : length.GetInt();
    auto* buffer = new (std::nothrow) ZtBuffer();
    if (!buffer) ZT_THROW(ZtErr::MemFullErr);
    PDFStreamHold hold(buffer);
    buffer->Open(kZtReadWriteAccess);
    // Position -1 copies from where data stands at the moment. Any other value is sought first,
    // and the old position is put back after the copy so that the caller's reading can go on.
    if (position == -1) {
      ZtCopyStream(*data, *buffer, count, kCopyBlock);
    } else {
      const long saved = data->GetPosition();
      data->SetPosition(position, kZtSeekFromStart);
      ZtCopyStream(*data, *buffer, count, kCopyBlock);
      data->SetPosition(saved, kZtSeekFromStart);
    }
    buffer->SetPosition(0, kZtSeekFromStart);
    kept = hold.Release();
    // The private copy begins with the stream's first byte, so the offset into the original no
    // longer applies.
    position = 0;
  } else if (!adopt) {
    // The destructor deletes one reference, so one must be taken here when the caller keeps its
    // own.
    data->NewRef();
  }
  // Members change only after the checks and the copy have succeeded, so a failure above leaves
  // the former data and dictionary in place.
  if (mData) mData->Delete();
  mDictionary = dictionary;
  mData = kept;
  mPosition = position;
  mEncoded = encoded;
  mLengthHint = lengthHint;
}

void PDFStream::SetStream(ZtStream* data, bool adopt, bool encoded) {
  if (!data) PDF_THROW(15, "pdfErrBadParm");
  // The new reference is taken before the old stream is released; otherwise passing the stream
  // already held could destroy it.
  if (!adopt) data->NewRef();
  if (mData) mData->Delete();
  mData = data;
  // The new data is read from its start. The dictionary is not touched, and OpenHeld still takes
  // the length from its Length entry.
  mPosition = 0;
  mEncoded = encoded;
  mLengthHint = -1;
}

// Returns a stream the caller must delete, and sets external when the data comes from a file named
// in the dictionary, since such data has its own filter keys.
ZtStream* PDFStream::OpenHeld(PDFObj dict, bool& external) {
  const PDFObj lengthEntry = dict.DictGet(gNames[PDFN::Length]);
  if (lengthEntry.Resolved().GetType() == kPDFNull) PDF_THROW(2, "pdfErrExpectedNumber");
  const int length = lengthEntry.GetInt();
  if (!mData) PDF_THROW(15, "pdfErrBadParm");
  external = false;
  // Length -1 stands for the whole data stream: it is handed out from its start, without regard to
  // mPosition, an external file or decryption.
  if (length == -1) {
    mData->NewRef();
    if (mData->IsPositionable()) mData->SetPosition(0, kZtSeekFromStart);
    return mData;
  }
  const PDFObj file = dict.DictGet(gNames[PDFN::F]).Resolved();
  PDFDocInterface* document = mDictionary.GetDocument();
  // An external file is used only if the document permits it; otherwise the embedded data is read.
  // Decryption is not applied to the file.
  if (file.GetType() == kPDFString && document && document->GetExternalFilesAllowed()) {
    auto* opened = new ZtFile(ZtFileSpec(file.GetText()), kZtReadAccess);
    PDFStreamHold hold(opened);
    opened->Open(kZtReadAccess);
    external = true;
    return hold.Release();
  }
  PDFStreamHold window(new ZtSubStream(mData, mPosition, length));
  if (PDFDocInterface* keys = mDecryption.GetDocument()) {
    // The decryption filter is chosen by object and generation number, which only a reference can
    // supply.
    if (!mDecryption.IsReference()) PDF_THROW(9, "pdfErrInvalidObj");
    ZtFilter* decrypt =
        keys->CreateDecryptionFilterForObject(mDecryption.GetObjNum(), mDecryption.GetGenNum(), true, true);
    if (decrypt) {
      // The window is released to the filter before the hold takes the filter, so that Reset does
      // not delete the stream the filter reads from.
      decrypt->Attach(window.Release(), true);
      window.Reset(decrypt);
    }
  }
  return window.Release();
}

ZtStream* PDFStream::GetStream(PDFStreamOpenMode mode) {
  const PDFObj dict = CheckedDict(mDictionary);
  bool external = false;
  PDFStreamHold result(OpenHeld(dict, external));
  // Filters are added only when decoded data is wanted and the held data is encoded. Data held
  // plain is returned as it is in decoded mode.
  if (mode == PDFStreamOpenDecoded && mEncoded) {
    const PDFObj filters =
        PDFTools::DictGetInline(dict, gNames[external ? PDFN::FFilter : PDFN::Filter], false);
    const PDFObj parameters = dict.DictGet(gNames[external ? PDFN::FDecodeParms : PDFN::DecodeParms]);
    result.Reset(PDFTools::BuildDecodingStream(result.Get(), filters, parameters, false));
  } else if (mode == PDFStreamOpenEncoded && !mEncoded) {
    PDF_THROW(17, "pdfErrMethodNotImplemented");
  }
  return result.Release();
}

void PDFStream::WriteData(ZtStream* out, bool encode) {
  if (!out) PDF_THROW(15, "pdfErrBadParm");
  // The hold deletes its stream at the end, so this extra reference keeps the caller's out alive.
  out->NewRef();
  PDFStreamHold target(out);
  PDFStreamOpenMode mode = encode ? PDFStreamOpenEncoded : PDFStreamOpenDecoded;
  if (encode && !mEncoded) {
    const PDFObj dict = CheckedDict(mDictionary);
    // GetStream does not encode, so the encoding filters go on the output side. The source is then
    // read in decoded mode, which passes plain data through unchanged.
    target.Reset(
        PDFTools::BuildEncodingStream(out, PDFTools::DictGetInline(dict, gNames[PDFN::Filter], false), dict));
    mode = PDFStreamOpenDecoded;
  } else if (!encode && !mEncoded) {
    mode = PDFStreamOpenEncoded;
  }
  {
    PDFStreamHold source(GetStream(mode));
    ZtCopyStream(*source.Get(), *target.Get(), 0, kCopyBlock);
  }
  // End must come after the copy, when the filter has received all the data, so that it can finish
  // its output.
  if (auto* filter = ZtCastTo<ZtFilter>(target.Get())) filter->End();
}

bool PDFStream::CanDecode() const {
  const PDFObj dict = CheckedDict(mDictionary);
  const PDFObj filters = PDFTools::DictGetInline(dict, gNames[PDFN::Filter], false).Resolved();
  const PDFObj parameters = dict.DictGet(gNames[PDFN::DecodeParms]).Resolved();
  if (filters.GetType() == kPDFNull) return true;
  if (filters.GetType() == kPDFName) {
    // Parameters may be an array even beside a single filter name; its first element then belongs
    // to that filter.
    const PDFObj own = parameters.GetType() == kPDFArray ? parameters.ArrayGet(0) : parameters;
    return HasDecoder(filters.GetName(), own);
  }
  if (filters.GetType() != kPDFArray) PDF_THROW(14, "pdfErrBadFilterName");
  const int n = filters.ArrayGetLength();
  bool all = true;
  for (int i = 0; i < n; ++i) {
    PDFObj own = PDFObj::Null;
    if (parameters.GetType() == kPDFArray) {
      // Filters and parameters are matched by index. A single parameter dictionary counts only for
      // a single filter; with two filters and one dictionary both are tested with null. An empty
      // filter array yields true.
      own = parameters.ArrayGet(i);
    } else if (n == 1) {
      own = parameters;
    }
    if (!HasDecoder(filters.ArrayGet(i).GetName(), own)) all = false;
  }
  return all;
}

// The stream operations of PDFObj.

PDFObj PDFObj::NewStream(ZtStream* data, bool adopt, long position, bool encoded, PDFObj dictionary,
                         PDFObj ignored, long lengthHint, bool copy) {
  auto* stream = new (std::nothrow) PDFStream();
  if (!stream) PDF_THROW(16, "pdfErrNoMemory");
  try {
    // Init assigns the dictionary last, so when it throws, deleting the new stream does not
    // destroy the caller's dictionary.
    stream->Init(data, adopt, position, encoded, dictionary, ignored, lengthHint, copy);
  } catch (...) {
    delete stream;
    throw;
  }
  return FromComplex(kPDFStream, stream);
}

PDFObj PDFObj::StreamDict() const {
  return ResolvedOf(kPDFStream).CheckedStream()->GetDict();
}

void PDFObj::StreamSetDict(PDFObj dictionary) const {
  ResolvedOf(kPDFStream).CheckedStream()->SetDict(dictionary);
}

void PDFObj::StreamSetStream(ZtStream* data, bool adopt, bool encoded) const {
  PDFStream* stream = ResolvedOf(kPDFStream).CheckedStream();
  if (!data) PDF_THROW(15, "pdfErrBadParm");
  stream->SetStream(data, adopt, encoded);
  // The old decryption reference belonged to the replaced data; kept, it would make OpenHeld
  // decrypt the new data. It is cleared only once SetStream has succeeded.
  stream->SetDecryptionParams(Null);
}

void PDFObj::StreamSetDecryptionParams(PDFObj reference) const {
  ResolvedOf(kPDFStream).CheckedStream()->SetDecryptionParams(reference);
}

ZtStream* PDFObj::StreamOpenStream(PDFStreamOpenMode mode) const {
  return ResolvedOf(kPDFStream).CheckedStream()->GetStream(mode);
}

void PDFObj::StreamWrite(ZtStream* out, bool encode) const {
  // The object is resolved first, so a wrong object type is reported ahead of a null output.
  PDFStream* stream = ResolvedOf(kPDFStream).CheckedStream();
  if (!out) PDF_THROW(15, "pdfErrBadParm");
  stream->WriteData(out, encode);
}

bool PDFObj::CanDecode() const {
  return ResolvedOf(kPDFStream).CheckedStream()->CanDecode();
}
