// A character file holds the account's password. Reading its Colors value
// must leave no copy of the file's text in memory the program gives back:
// the reader wipes its buffer before freeing it, and reads the file
// unbuffered, so the C library never holds the text in a buffer of its own.
//
// This program watches every block freed while a file is read, whoever frees
// it (operator delete, or the C library's fclose freeing its buffer), and
// counts those that still hold the secret. It is a program of its own because
// the watch replaces the allocator's free for the whole process.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "recolor/CodeSources.h"
#include "tests/support/TempDir.h"

#if defined(__SANITIZE_ADDRESS__)
#define DYELOOM_WATCH_THROUGH_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DYELOOM_WATCH_THROUGH_ASAN 1
#endif
#endif

#ifdef DYELOOM_WATCH_THROUGH_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace {

// What the watch looks for, and what it saw. Set only while no block is
// being freed by another thread: the tests are single-threaded.
std::atomic<bool> watching{false};
std::string_view secret;
std::atomic<int> blocksSeen{0};
std::atomic<std::size_t> largestSeen{0};
std::atomic<int> blocksHoldingSecret{0};

// Called for every block before it is freed; allocates nothing.
void InspectFreedBlock(const volatile void* block, std::size_t size) {
  if (!watching.load() || block == nullptr) return;
  ++blocksSeen;
  if (size > largestSeen.load()) largestSeen = size;
  const auto* bytes = static_cast<const volatile char*>(block);
  for (std::size_t i = 0; i + secret.size() <= size; ++i) {
    std::size_t k = 0;
    while (k < secret.size() && bytes[i + k] == secret[k]) ++k;
    if (k == secret.size()) {
      ++blocksHoldingSecret;
      return;
    }
  }
}

#ifdef DYELOOM_WATCH_THROUGH_ASAN
// The address sanitizer owns malloc and free; it calls these hooks, the free
// hook before the block is released or poisoned.
void OnMalloc(const volatile void*, std::size_t) {}
void OnFree(const volatile void* block) {
  if (block != nullptr && __sanitizer_get_ownership(const_cast<const void*>(block)) != 0) {
    InspectFreedBlock(block, __sanitizer_get_allocated_size(const_cast<const void*>(block)));
  }
}
const bool watchInstalled = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
#else
const bool watchInstalled = true;
#endif

// Starts watching for text; Stop ends it. Counters start from zero.
class Watch {
 public:
  explicit Watch(std::string_view text) {
    secret = text;
    blocksSeen = 0;
    largestSeen = 0;
    blocksHoldingSecret = 0;
    watching = true;
  }
  ~Watch() { watching = false; }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
};

const std::string kSecret = "Password=Zq8-unique-secret-4711";

// A character file with the secret in it: longer than any block the reader
// frees besides its own buffer (the FILE record, names), shorter than the C
// library's read buffer, so a buffered read would leave the text there.
std::string CharacterFileText() {
  std::string text = kSecret + "\r\n";
  while (text.size() < 2000) text += "Desc=a long description of the character\r\n";
  return text + "Colors=t#$%\r\n";
}

}  // namespace

#ifndef DYELOOM_WATCH_THROUGH_ASAN
// glibc's own free, which the replacement below passes every block on to.
extern "C" void __libc_free(void* block);  // NOLINT(bugprone-reserved-identifier)

// Every free in the process, the C library's own included, comes here first.
extern "C" void free(void* block) noexcept {
  if (block != nullptr) InspectFreedBlock(block, malloc_usable_size(block));
  __libc_free(block);
}
#endif

namespace dyeloom {
namespace {

// The watch must see what it is meant to catch, or its silence below means
// nothing: blocks freed with the secret by operator delete, by free, and by
// fclose after a buffered read.
TEST(FreedMemoryWatch, SeesTheSecretInEveryKindOfFreedBlock) {
  ASSERT_TRUE(watchInstalled);
  test::TempDir dir;
  const std::string file = dir.Write("secret.ini", CharacterFileText());

  {
    const Watch watch(kSecret);
    char* volatile block = new char[kSecret.size()];
    std::memcpy(block, kSecret.data(), kSecret.size());
    delete[] block;
  }
  EXPECT_EQ(blocksHoldingSecret, 1) << "operator delete";

  {
    const Watch watch(kSecret);
    char* volatile block = static_cast<char*>(std::malloc(kSecret.size()));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, kSecret.data(), kSecret.size());
    std::free(block);
  }
  EXPECT_EQ(blocksHoldingSecret, 1) << "free";

  char first[16] = {};
  {
    const Watch watch(kSecret);
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    const std::size_t read = std::fread(first, 1, sizeof first, stream);
    std::fclose(stream);
    ASSERT_EQ(read, sizeof first);
  }
  EXPECT_EQ(std::string_view(first, sizeof first), kSecret.substr(0, sizeof first));
  EXPECT_EQ(blocksHoldingSecret, 1) << "the C library's buffer of a buffered read";
}

TEST(FreedMemoryWatch, ReadingACharacterFileLeavesNoCopyInFreedMemory) {
  ASSERT_TRUE(watchInstalled);
  test::TempDir dir;
  const std::string text = CharacterFileText();
  const std::string file = dir.Write("secret.ini", text);
  std::string colors;
  {
    const Watch watch(kSecret);
    colors = ReadCharacterColors(file);
  }
  EXPECT_EQ(colors, "t#$%");
  EXPECT_EQ(blocksHoldingSecret, 0) << "freed blocks still holding the file's text";
  // The reader's own buffer, the only block that large, passed the watch.
  EXPECT_GE(largestSeen.load(), text.size());
}

}  // namespace
}  // namespace dyeloom
