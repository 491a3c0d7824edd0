#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

#ifdef __linux__
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#endif

#include "platform/crypto/Crypto.h"
#include "platform/framework/Exceptions.h"
#include "string_encryption/Envelope.h"
#include "string_encryption/StringEncryption.h"

namespace {

namespace SE = StringEncryption;

// The envelope's bytes stand inside its own text (inside the object itself when the
// text is short): a copy or a move would point into the object it came from.
TEST(EncodedText, IsNeitherCopiedNorMoved) {
  using Text = SE::Envelope::EncodedText;
  EXPECT_FALSE(std::is_copy_constructible_v<Text>);
  EXPECT_FALSE(std::is_copy_assignable_v<Text>);
  EXPECT_FALSE(std::is_move_constructible_v<Text>);
  EXPECT_FALSE(std::is_move_assignable_v<Text>);
}

#ifdef __linux__

// The bytes of address space the process has mapped.
std::size_t MappedBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// While it lives, the process may map at most `more` bytes beyond what it has.
class AddressSpaceLimit {
 public:
  explicit AddressSpaceLimit(std::size_t more) {
    ::getrlimit(RLIMIT_AS, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = MappedBytes() + more;
    set_ = ::setrlimit(RLIMIT_AS, &limit) == 0;
  }
  ~AddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &previous_); }
  AddressSpaceLimit(const AddressSpaceLimit&) = delete;
  AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;
  bool Set() const { return set_; }

 private:
  rlimit previous_{};
  bool set_ = false;
};

// A text of the given length whose pages are only mapped, never touched.
class UntouchedText {
 public:
  explicit UntouchedText(std::size_t size)
      : size_(size), data_(::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                                  -1, 0)) {}
  ~UntouchedText() {
    if (data_ != MAP_FAILED) ::munmap(data_, size_);
  }
  UntouchedText(const UntouchedText&) = delete;
  UntouchedText& operator=(const UntouchedText&) = delete;
  bool Mapped() const { return data_ != MAP_FAILED; }
  std::string_view View() const { return {static_cast<const char*>(data_), size_}; }

 private:
  std::size_t size_;
  void* data_;
};

struct TooLongCase {
  const char* name;
  std::string (*encrypt)(std::string_view, std::string_view);
  std::size_t keyBytes;
};

// A text one byte longer than one cipher operation takes is refused with the
// service's message before any buffer for the envelope is set aside: under an
// address-space limit far below the envelope's size the refusal still comes.
TEST(EnvelopeEncryption, RefusesATextTooLongForOneOperationBeforeAllocating) {
  const TooLongCase cases[] = {
      {"AES-256", SE::EncryptAES256, 32},
      {"Blowfish (CBC)", SE::EncryptBlowfishCBC, 32},
      {"TwoFish", SE::EncryptTwofish, 32},
      {"Quantum Resistant 512", SE::EncryptQuantumResistant512, 64},
      {"Hybrid Quantum Resistant 1024", SE::EncryptHybridQuantumResistant1024, 128},
  };
  const UntouchedText text(Crypto::kMaxCipherInput + 1);
  ASSERT_TRUE(text.Mapped());
  for (const TooLongCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string key(c.keyBytes, 'k');
    const AddressSpaceLimit limit(std::size_t{512} << 20);
    ASSERT_TRUE(limit.Set());
    try {
      c.encrypt(text.View(), key);
      ADD_FAILURE() << "no error";
    } catch (const RuntimeException& error) {
      EXPECT_STREQ(error.what(), "The data is too long for one operation.");
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << "a buffer was set aside before the text was refused";
    }
  }
}

#endif

}  // namespace
