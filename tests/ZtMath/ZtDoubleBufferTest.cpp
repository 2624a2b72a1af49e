#include "ZtMath/ZtDoubleBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtTestKit.h"

namespace ztdoublebuffer_test {

namespace Pool = ZtDoubleBufferPool;

// Hands a block back the way its owners do: count 0, then delete.
void GiveBack(ZtDoubleBuffer* block) {
  block->mRefCount = 0;
  ZtDeleteDoubleBuffer(block);
}

class ZtDoubleBufferTest : public ::testing::Test {
 protected:
  void SetUp() override { ZtClearDoubleBufferCache(); }
  void TearDown() override { ZtClearDoubleBufferCache(); }
};

TEST_F(ZtDoubleBufferTest, NewBlockHasCountOneAndCopiesValues) {
  const double values[6] = {1, 2, 3, 4, 5, 6};
  ZtDoubleBuffer* block = ZtNewDoubleBuffer(6, values);
  EXPECT_EQ(block->mRefCount, 1);
  EXPECT_EQ(block->mCount, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(block->Values()[i], values[i]);
  GiveBack(block);
}

TEST_F(ZtDoubleBufferTest, ReturnedBlocksFillSlotsThenReplaceWalkingDownwards) {
  const int start = Pool::ReplacePosition();
  std::vector<ZtDoubleBuffer*> blocks;
  for (int i = 0; i < 12; ++i) blocks.push_back(ZtNewDoubleBuffer(5 + i, nullptr));
  for (int i = 0; i < 10; ++i) {
    GiveBack(blocks[i]);
    EXPECT_EQ(Pool::Slot(i), blocks[i]);
  }
  GiveBack(blocks[10]);
  EXPECT_EQ(Pool::Slot(start), blocks[10]);
  const int next = (start + 9) % 10;
  GiveBack(blocks[11]);
  EXPECT_EQ(Pool::Slot(next), blocks[11]);
  EXPECT_EQ(Pool::ReplacePosition(), (start + 8) % 10);
}

TEST_F(ZtDoubleBufferTest, SmallRequestTakesFirstPooledBlockAndItsCountChanges) {
  ZtDoubleBuffer* big = ZtNewDoubleBuffer(100, nullptr);
  GiveBack(big);
  ZtDoubleBuffer* small = ZtNewDoubleBuffer(3, nullptr);
  EXPECT_EQ(small, big);
  EXPECT_EQ(small->mCount, 3);
  GiveBack(small);
  // Made for 100 but now counted as 3, it no longer serves 100 values.
  ZtDoubleBuffer* again = ZtNewDoubleBuffer(100, nullptr);
  EXPECT_NE(again, big);
  EXPECT_EQ(Pool::Slot(0), big);
  GiveBack(again);
}

TEST_F(ZtDoubleBufferTest, LargeRequestTakesOnlyExactCount) {
  ZtDoubleBuffer* eight = ZtNewDoubleBuffer(8, nullptr);
  ZtDoubleBuffer* seven = ZtNewDoubleBuffer(7, nullptr);
  GiveBack(eight);
  GiveBack(seven);
  EXPECT_EQ(ZtNewDoubleBuffer(7, nullptr), seven);
  ZtDoubleBuffer* six = ZtNewDoubleBuffer(6, nullptr);
  EXPECT_NE(six, eight);
  EXPECT_EQ(Pool::Slot(0), eight);
  GiveBack(six);
  GiveBack(seven);
}

TEST_F(ZtDoubleBufferTest, BusyPoolIsBypassedAndNotCleared) {
  ZtDoubleBuffer* pooled = ZtNewDoubleBuffer(9, nullptr);
  GiveBack(pooled);
  ASSERT_TRUE(Pool::TryLock());
  // While the pool is held: no block is taken from it, none put into it, and
  // clearing it does nothing.
  ZtDoubleBuffer* fresh = ZtNewDoubleBuffer(9, nullptr);
  EXPECT_NE(fresh, pooled);
  GiveBack(fresh);
  ZtClearDoubleBufferCache();
  EXPECT_EQ(Pool::Slot(0), pooled);
  EXPECT_EQ(Pool::Slot(1), nullptr);
  Pool::Unlock();
  ZtClearDoubleBufferCache();
  EXPECT_EQ(Pool::Slot(0), nullptr);
}

TEST_F(ZtDoubleBufferTest, NegativeCountIsRefused) {
  EXPECT_ZT_ERROR(ZtNewDoubleBuffer(-1, nullptr), ZtErr::ArgErr);
}

// Several threads make and drop blocks, vectors and matrices at once. Every
// block must belong to one owner at a time: each thread stamps its blocks and
// finds its stamp intact before giving them back.
TEST_F(ZtDoubleBufferTest, ConcurrentUseHandsEachBlockToOneOwner) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 5000;
  std::atomic<int> corrupted{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &corrupted] {
      for (int round = 0; round < kRounds; ++round) {
        const long count = 3 + (round + t) % 6;
        const double stamp = t * 1000000.0 + round;
        ZtDoubleBuffer* block = ZtNewDoubleBuffer(count, nullptr);
        for (long i = 0; i < count; ++i) block->Values()[i] = stamp + i;
        ZtVector v(7, 0);
        v.Fill(stamp);
        ZtMatrix m(2, 3, 0);
        m.Fill(stamp);
        ZtVector copy = v;
        copy[0] = -1;
        for (long i = 0; i < count; ++i) {
          if (block->Values()[i] != stamp + i) ++corrupted;
        }
        if (v.Sum() != 7 * stamp || m.Sum() != 6 * stamp) ++corrupted;
        GiveBack(block);
        if (round % 997 == 0) ZtClearDoubleBufferCache();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(corrupted.load(), 0);
}

}  // namespace ztdoublebuffer_test
