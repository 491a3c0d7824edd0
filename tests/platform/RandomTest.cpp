#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#endif

#include "platform/crypto/Crypto.h"
#include "platform/crypto/CryptoTesting.h"
#include "platform/random/SharedRandom.h"

namespace {

TEST(RandomBytes, GivesTheCountAskedForAndFreshBytes) {
  EXPECT_TRUE(Crypto::RandomBytes(0).empty());
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::string r = Crypto::RandomBytes(16);
    ASSERT_EQ(r.size(), 16u);
    EXPECT_TRUE(seen.insert(r).second) << "a 16-byte draw came twice";
  }
  EXPECT_EQ(Crypto::RandomBytes(1 << 21).size(), std::size_t{1} << 21);
}

TEST(RandomBytes, SmallDrawsAcrossRefillsNeverRepeatABlock) {
  // 4-byte draws served from the buffer: across several refills no two 8-byte
  // neighbours coincide, which they would if a byte were handed out twice.
  std::set<std::string> pairs;
  for (int i = 0; i < 10000; ++i)
    EXPECT_TRUE(pairs.insert(Crypto::RandomBytes(4) + Crypto::RandomBytes(4)).second);
}

// Requests of every small size, served from the buffer across several refills: no byte
// position of any size comes out zero much more often than 1 in 256, which it would
// if a request were handed bytes already zeroed (its own or an earlier request's).
TEST(RandomBytes, DrawsOfEverySmallSizeGiveNoZeroedBytes) {
  constexpr std::size_t kLargest = 40;
  constexpr int kDraws = 256;
  unsigned char out[kLargest];
  std::vector<std::vector<int>> zeros(kLargest + 1, std::vector<int>(kLargest, 0));
  for (int round = 0; round < kDraws; ++round) {
    for (std::size_t size = 1; size <= kLargest; ++size) {
      Crypto::RandomBytesInto(out, size);
      for (std::size_t at = 0; at < size; ++at) zeros[size][at] += out[at] == 0;
    }
  }
  for (std::size_t size = 1; size <= kLargest; ++size) {
    for (std::size_t at = 0; at < size; ++at) {
      EXPECT_LT(zeros[size][at], 16) << "byte " << at << " of " << size << "-byte draws";
    }
  }
}

TEST(RandomBytes, ScopedSourceReplacesTheSourceAndRestoresIt) {
  {
    Crypto::ScopedRandomSource fixed([](unsigned char* out, std::size_t n) {
      for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(i);
    });
    EXPECT_EQ(Crypto::RandomBytes(4), std::string("\x00\x01\x02\x03", 4));
  }
  EXPECT_NE(Crypto::RandomBytes(16), Crypto::RandomBytes(16));
}

TEST(RandomBytes, ASourceCanBeSwappedWhileAnotherThreadDraws) {
  const auto zeros = [](unsigned char* out, std::size_t n) { std::fill_n(out, n, 0); };
  const Crypto::ScopedRandomSource outer(zeros);
  std::atomic<bool> stop{false};
  std::atomic<long> draws{0};
  std::atomic<long> failures{0};
  std::thread drawer([&] {
    unsigned char out[16];
    while (!stop.load()) {
      try {
        Crypto::RandomBytesInto(out, sizeof out);
      } catch (...) {
        ++failures;
      }
      ++draws;
    }
  });
  while (draws.load() == 0) std::this_thread::yield();
  for (int i = 0; i < 100000; ++i) {
    const Crypto::ScopedRandomSource inner(zeros);
  }
  stop = true;
  drawer.join();
  EXPECT_EQ(failures.load(), 0) << "draws failed while the source was swapped, of "
                                << draws.load();
}

#ifndef _WIN32
// Parent and child of fork() draw from buffers that both filled before the fork:
// the forking thread's and another thread's, which keeps running in the parent
// while the child starts a thread of its own. No draw of the child may equal any
// draw of the parent.
TEST(RandomBytes, ChildOfForkNeverHandsOutItsParentsBytes) {
  constexpr std::size_t kDraw = 16;
  constexpr int kDraws = 8;
  auto draws = [] {
    std::string out;
    for (int i = 0; i < kDraws; ++i) out += Crypto::RandomBytes(kDraw);
    return out;
  };
  (void)Crypto::RandomBytes(4);  // fills this thread's buffer

  std::mutex mutex;
  std::condition_variable changed;
  bool filled = false, forked = false;
  std::string otherThreadDraws;
  std::thread other([&] {
    (void)Crypto::RandomBytes(4);
    std::unique_lock lock(mutex);
    filled = true;
    changed.notify_all();
    changed.wait(lock, [&] { return forked; });
    otherThreadDraws = draws();
  });
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return filled; });
  }

  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    close(pipeEnds[0]);
    std::string childDraws = draws();
    std::thread([&] { childDraws += draws(); }).join();
    const bool written = write(pipeEnds[1], childDraws.data(), childDraws.size()) ==
                         static_cast<ssize_t>(childDraws.size());
    _exit(written ? 0 : 1);
  }
  close(pipeEnds[1]);
  {
    std::lock_guard lock(mutex);
    forked = true;
  }
  changed.notify_all();
  const std::string parentDraws = draws();
  other.join();

  std::string childDraws;
  char chunk[256];
  for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0;) childDraws.append(chunk, n);
  close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(childDraws.size(), 2 * kDraw * kDraws);

  std::set<std::string> parentSet;
  const std::string parentAll = parentDraws + otherThreadDraws;
  for (std::size_t at = 0; at < parentAll.size(); at += kDraw)
    parentSet.insert(parentAll.substr(at, kDraw));
  for (std::size_t at = 0; at < childDraws.size(); at += kDraw)
    EXPECT_EQ(parentSet.count(childDraws.substr(at, kDraw)), 0u) << "child draw " << at / kDraw;
}
#endif

TEST(SharedRandom, IsOneInstanceAndStaysInItsRange) {
  EXPECT_EQ(&SharedRandom::Instance(), &SharedRandom::Instance());
  std::set<std::int64_t> seen;
  for (int i = 0; i < 20000; ++i) {
    const auto v = SharedRandom::Instance().InRange(0, 255);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 255);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 256u);
  EXPECT_EQ(SharedRandom::Instance().InRange(7, 7), 7);
  const auto lo = std::numeric_limits<std::int64_t>::min();
  const auto hi = std::numeric_limits<std::int64_t>::max();
  (void)SharedRandom::Instance().InRange(lo, hi);
  const auto swapped = SharedRandom::Instance().InRange(10, 5);
  EXPECT_GE(swapped, 5);
  EXPECT_LE(swapped, 10);
}

TEST(SharedRandom, ScopedOverrideFixesTheDraws) {
  SharedRandom::ScopedOverride fixed([](std::int64_t lo, std::int64_t) { return lo; });
  EXPECT_EQ(SharedRandom::Instance().InRange(3, 9), 3);
}

}  // namespace
