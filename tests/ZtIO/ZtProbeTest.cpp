// Probes answer without writing to the log: whether a stream can be
// positioned, and the end of the data for single characters.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtASCIIHexFilter.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtStdStream.h"
#include "ZtIO/ZtXStream.h"
#include "support/ZtTestKit.h"

namespace ztprobe_test {

// A stream of our own kind that cannot move: the default probe tries it.
class Unmovable : public ZtStreamImplemented {};

// One kind of stream and the answer expected from its probe. The make function builds the stream
// on the heap, and the loop that calls it must let it go with Delete().
struct Case {
  const char* what;
  std::function<ZtStream*()> make;
  bool positionable;
};

TEST(ZtProbeTest, PositionProbesAnswerWithoutLogging) {
  zttest::TempFolder folder;
  const std::string fifo = folder.Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string plain = folder.WriteFile("plain.txt", "abc");
  const Case cases[] = {
      // Read and write, so that opening the pipe does not wait for a writer.
      {"pipe", [&] { return new ZtFile(ZtFileSpec(ZtString(fifo.c_str())), kZtReadWriteAccess); }, false},
      {"decoding filter",
       [] {
         auto* decode = new ASCIIHexDecode();
         ZtBuffer* source = new ZtBuffer("414243>", 7);
         // The decoder takes over the source, so deleting the decoder is enough to free both.
         decode->Attach(source, true);
         return decode;
       },
       false},
      {"standard input", [] { return new ZtStdInStream(); }, false},
      {"missing file", [&] { return new ZtFile(ZtFileSpec(ZtString(folder.Path("none").c_str())), kZtReadAccess); },
       false},
      {"stream without positions", [] { return new Unmovable(); }, false},
      {"plain file", [&] { return new ZtFile(ZtFileSpec(ZtString(plain.c_str())), kZtReadAccess); }, true},
      {"null stream", [] { return new ZtNullStream(); }, true},
      {"buffer", [] { return new ZtBuffer(); }, true},
  };
  for (const Case& c : cases) {
    ZtStream* stream = c.make();
    // Starts after the stream is built, so that messages from opening it are not blamed on the
    // probe.
    zttest::DebugCapture log;
    // Starts with the wrong answer, so a probe that gives none cannot pass by chance.
    bool answer = !c.positionable;
    const ZtError e = zttest::ErrorOf([&] { answer = stream->IsPositionable(); });
    // Even a stream that cannot move has to answer false rather than throw.
    EXPECT_EQ(e.GetErr(), 0u) << c.what << ": " << e.what();
    EXPECT_EQ(answer, c.positionable) << c.what;
    EXPECT_EQ(log.Text(), "") << c.what;
    stream->Delete();
  }
}

TEST(ZtProbeTest, PlainFileStillMovesAfterTheProbe) {
  zttest::TempFolder folder;
  const std::string path = folder.WriteFile("text.txt", "hello");
  ZtFile file(ZtFileSpec(ZtString(path.c_str())), kZtReadAccess);
  // The probe must leave the file usable: after it, moving to 1 has to give e, the second letter
  // of hello.
  ASSERT_TRUE(file.IsPositionable());
  file.SetPosition(1, kZtSeekFromStart);
  char c = 0;
  unsigned long got = 0;
  file.Read(&c, 1, &got);
  EXPECT_EQ(c, 'e');
}

TEST(ZtProbeTest, EndOfDataProbeOfReadCharLogsNothing) {
  zttest::DebugCapture log;
  // A text stream with nothing attached behaves like one at its end: reading a character gives -1,
  // not an error.
  ZtXStream detached(nullptr, false);
  EXPECT_EQ(detached.ReadChar(), -1);

  ZtBuffer* buffer = new ZtBuffer("a", 1);
  ZtXStream text(buffer, true);
  EXPECT_EQ(text.ReadChar(), 'a');
  EXPECT_EQ(text.ReadChar(), -1);
  // The end is lasting: asking again gives -1 once more, still without a log entry.
  EXPECT_EQ(text.ReadChar(), -1);
  EXPECT_EQ(log.Text(), "");
}

}  // namespace ztprobe_test
