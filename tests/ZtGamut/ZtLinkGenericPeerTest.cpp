// The sampled link beside outside tools: lcms2's 16-bit CLUT stage samples
// the same grids, and python3's struct module parses a written link block.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ZtGamut/ZtLinkGeneric.h"
#include "ZtIO/ZtBuffer.h"
#include "support/ZtTestKit.h"

namespace ztlinkgenericpeer_test {

constexpr int kIn = 3;
constexpr int kOut = 3;

// The same linear procedure for both tables.
void Linear(const uint16_t* in, uint16_t* out) {
  out[0] = in[0];
  out[1] = static_cast<uint16_t>((in[0] + in[1]) / 2);
  out[2] = static_cast<uint16_t>((in[0] + in[1] + 2 * in[2]) / 4);
}

// Records the node codes of every grid point in visiting order.
struct Nodes {
  std::vector<uint16_t> codes;
};

unsigned long OurProc(uint16_t* in, uint16_t* out, void* context) {
  auto* nodes = static_cast<Nodes*>(context);
  nodes->codes.insert(nodes->codes.end(), in, in + kIn);
  Linear(in, out);
  return 0;
}

cmsInt32Number LcmsSampler(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  auto* nodes = static_cast<Nodes*>(cargo);
  nodes->codes.insert(nodes->codes.end(), in, in + kIn);
  Linear(in, out);
  return TRUE;
}

// lcms2's stored values, read back through its inspecting sampler.
cmsInt32Number LcmsInspector(const cmsUInt16Number[], cmsUInt16Number out[], void* cargo) {
  auto* values = static_cast<std::vector<uint16_t>*>(cargo);
  values->insert(values->end(), out, out + kOut);
  return TRUE;
}

// For 2^k + 1 grid points our node codes lie within one code of lcms2's (it
// rounds j * 65535 / (G - 1), we floor j * 65536 / (G - 1)), both tables
// visit the points in the same order, and the linear procedure gives the same
// grid within one code.
TEST(ZtLinkGenericPeerTest, GridsAgreeWithLcmsCLutStages) {
  for (int grid : {3, 5, 9, 17, 33}) {
    Nodes ours;
    ZtLinkGeneric link;
    link.Init(kIn, kOut, grid);
    link.Build(nullptr, nullptr, OurProc, nullptr, nullptr, &ours, nullptr);

    Nodes theirs;
    cmsStage* stage = cmsStageAllocCLut16bit(nullptr, static_cast<cmsUInt32Number>(grid), kIn, kOut, nullptr);
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(cmsStageSampleCLut16bit(stage, LcmsSampler, &theirs, 0));
    std::vector<uint16_t> lcmsGrid;
    ASSERT_TRUE(cmsStageSampleCLut16bit(stage, LcmsInspector, &lcmsGrid, SAMPLER_INSPECT));
    cmsStageFree(stage);

    ASSERT_EQ(ours.codes.size(), theirs.codes.size()) << grid;
    int exact = 0;
    for (size_t i = 0; i < ours.codes.size(); ++i) {
      ASSERT_LE(std::abs(ours.codes[i] - theirs.codes[i]), 1) << grid << " points, code " << i;
      exact += ours.codes[i] == theirs.codes[i];
    }
    EXPECT_GT(exact, static_cast<int>(ours.codes.size()) / 2) << grid;
    ASSERT_EQ(link.WordCLut().size(), lcmsGrid.size()) << grid;
    for (size_t i = 0; i < lcmsGrid.size(); ++i)
      ASSERT_LE(std::abs(link.WordCLut()[i] - lcmsGrid[i]), 1) << grid << " points, value " << i;
  }
}

unsigned long Pattern(uint16_t* in, uint16_t* out, void*) {
  for (int k = 0; k < 4; ++k) out[k] = static_cast<uint16_t>(in[0] ^ (0x1111 * (k + 1)));
  return 0;
}

unsigned long Curve(uint16_t* in, uint16_t* out, void*) {
  for (int c = 0; c < 4; ++c) out[c] = static_cast<uint16_t>(65535 - in[c]);
  return 0;
}

// python3 reads the block with struct alone: tags, the seven words, the
// table sizes, the total and a few entries.
TEST(ZtLinkGenericPeerTest, PythonStructParsesAWrittenBlock) {
  struct Case {
    int n, m, grid;
    bool curves;
  };
  const std::string script =
      "import struct, sys\n"
      "b = sys.stdin.buffer.read()\n"
      "o = 0\n"
      "def word():\n"
      "    global o\n"
      "    v = struct.unpack_from('<q', b, o)[0]; o += 8; return v\n"
      "start = b[0:8]; o = 8\n"
      "g, n, m, fin, fout, inlen = [word() for _ in range(6)]\n"
      "curve1 = struct.unpack_from('<H', b, o + 2)[0] if n else -1\n"
      "o += n * inlen * 2 + n * 512\n"
      "outlen = word()\n"
      "out1 = struct.unpack_from('<H', b, o + 2)[0]\n"
      "o += m * outlen * 2 + m * outlen\n"
      "gridbytes = word()\n"
      "first = struct.unpack_from('<%dH' % m, b, o)\n"
      "o += gridbytes\n"
      "end = b[o:o + 8]; o += 8\n"
      "print(start == b'BNGL\\0\\0\\0\\0', end == b'ENGL\\0\\0\\0\\0', g, n, m, fin, fout, inlen, outlen,\n"
      "      gridbytes, curve1, out1, ' '.join(map(str, first)), o, len(b),\n"
      "      80 + 8704 * n + 12288 * m + 2 * m * g ** n)\n";
  for (const Case& c : {Case{3, 4, 17, true}, Case{1, 1, 2, false}, Case{2, 3, 33, true}}) {
    ZtLinkGeneric link;
    link.Init(c.n, c.m, c.grid);
    link.Build(c.curves ? Curve : nullptr, nullptr, Pattern, c.curves ? Curve : nullptr, nullptr, nullptr,
               nullptr);
    ZtBuffer buffer;
    link.Write(buffer);
    unsigned long size = 0;
    const char* bytes = buffer.GetBuffer(&size);
    const zttest::ToolResult run = zttest::RunTool({"python3", "-c", script}, std::string(bytes, size), 60);
    if (!run.started) ZT_SKIP_WITHOUT_TOOL() << "python3 is missing";
    ASSERT_EQ(run.exitCode, 0) << run.out;
    std::istringstream out(run.out);
    std::string startOk, endOk;
    long g, n, m, fin, fout, inLen, outLen, gridBytes, curve1, out1, consumed, length, total;
    ASSERT_TRUE(out >> startOk >> endOk >> g >> n >> m >> fin >> fout >> inLen >> outLen >> gridBytes >>
                curve1 >> out1);
    std::vector<long> first(static_cast<size_t>(c.m));
    for (long& v : first) ASSERT_TRUE(out >> v);
    ASSERT_TRUE(out >> consumed >> length >> total);
    EXPECT_EQ(startOk, "True");
    EXPECT_EQ(endOk, "True");
    EXPECT_EQ(g, c.grid);
    EXPECT_EQ(n, c.n);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(fin, c.curves ? 1 : 0);
    EXPECT_EQ(fout, c.curves ? 1 : 0);
    EXPECT_EQ(inLen, 4096);
    EXPECT_EQ(outLen, 4096);
    EXPECT_EQ(gridBytes, static_cast<long>(link.GetWordCLutBytes()));
    // Entry 1 of the first curve answers for code 16.
    EXPECT_EQ(curve1, c.curves ? 65535 - 16 : 16);
    EXPECT_EQ(out1, c.curves ? 65535 - 16 : 16);
    for (int k = 0; k < c.m; ++k) EXPECT_EQ(first[k], link.WordCLut()[k]) << k;
    EXPECT_EQ(consumed, length);
    EXPECT_EQ(static_cast<unsigned long>(length), size);
    EXPECT_EQ(total, length);
  }
}

}  // namespace ztlinkgenericpeer_test
