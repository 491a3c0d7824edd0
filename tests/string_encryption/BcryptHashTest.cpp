/*
 * Checks WindowsBcrypt and BcryptHash against known upper-case SHA-256 answers. A RecordingStandIn
 * logs each CNG call by name. It can fail a chosen step, report a chosen property length or lack a
 * function, and it counts open providers and live hashes. FullRun and EndedRun build the expected
 * logs from kFullRun, so each test can check both the returned text and that whatever was opened
 * or created was released.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "platform/cng/Cng.h"
#include "platform/cng/Library.h"
#include "platform/framework/Exceptions.h"
#include "string_encryption/StringEncryption.h"
#include "support/RecordingStandIn.h"
#include "support/TestData.h"

namespace {

using StringEncryption::BcryptHash;
using StringEncryption::WindowsBcrypt;
using ::testing::HasSubstr;

// Upper-case hex SHA-256 of "abc"; the next constant is that of the empty text.
constexpr const char* kAbcDigest =
    "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
constexpr const char* kEmptyDigest =
    "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855";

// The calls of one run for "abc" that gets through every step.
const std::vector<std::string> kFullRun = {
    "BCryptOpenAlgorithmProvider SHA256",
    "BCryptGetProperty ObjectLength",
    "BCryptCreateHash",
    "BCryptGetProperty HashDigestLength",
    "BCryptHashData 3",
    "BCryptFinishHash 32",
    "BCryptDestroyHash",
    "BCryptCloseAlgorithmProvider",
};

// The calls of a run that gets through every step with these BCryptHashData calls.
std::vector<std::string> FullRun(std::initializer_list<std::string> hashData) {
  // Keeps entries 0 to 3, up to the digest length, puts the given hash-data calls where entry 4
  // stood, then adds FinishHash onward. For example, FullRun({"BCryptHashData 0"}) is kFullRun
  // with the count 3 replaced by 0.
  std::vector<std::string> run(kFullRun.begin(), kFullRun.begin() + 4);
  run.insert(run.end(), hashData);
  run.insert(run.end(), kFullRun.begin() + 5, kFullRun.end());
  return run;
}

// The calls of a run that ends after the first `callsBefore` calls of kFullRun:
// the hash is destroyed if it was created, and the provider closed if opened.
std::vector<std::string> EndedRun(std::size_t callsBefore, bool hashCreated) {
  // For example, callsBefore 4 with hashCreated gives the first four calls, then DestroyHash, then
  // CloseAlgorithmProvider. callsBefore 1 gives only the failed open, with nothing to close.
  std::vector<std::string> run(kFullRun.begin(), kFullRun.begin() + callsBefore);
  if (hashCreated) run.push_back("BCryptDestroyHash");
  if (callsBefore > 1) run.push_back("BCryptCloseAlgorithmProvider");
  return run;
}

TEST(BcryptHash, IsTheUpperCaseSha256OfTheTextsBytes) {
  // Known answers from Python's hashlib (tests/data/cng/make_known_answers.py).
  for (const auto& row : TestData::ReadTable("cng/sha256_upper.tsv")) {
    std::string text = TestData::FromHex(row[0]);
    // row[0] is the text in hex, so texts with any bytes can be listed; both entry points must
    // give row[1].
    EXPECT_EQ(WindowsBcrypt(text, 12), row[1]) << row[0];
    EXPECT_EQ(BcryptHash(text, 12), row[1]) << row[0];
  }
}

// The cost argument, even at both 64-bit extremes, has no effect on the digest.
TEST(BcryptHash, CostChangesNothing) {
  for (std::int64_t cost :
       {std::int64_t{12}, std::int64_t{0}, std::int64_t{-1}, std::int64_t{31},
        std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
    EXPECT_EQ(BcryptHash("abc", cost), kAbcDigest) << cost;
    EXPECT_EQ(WindowsBcrypt("abc", cost), kAbcDigest) << cost;
  }
}

TEST(BcryptHash, MakesTheCallsInOrderAndReleasesBoth) {
  RecordingStandIn standIn;
  EXPECT_EQ(WindowsBcrypt("abc", 12), kAbcDigest);
  EXPECT_EQ(standIn.Log(), kFullRun);
  EXPECT_EQ(standIn.OpenProviders(), 0);
  EXPECT_EQ(standIn.LiveHashes(), 0);
}

// A default string_view has no data pointer and must still be hashed as empty. Each of the two
// runs logs a hash-data call with count 0.
TEST(BcryptHash, EmptyTextIsStillHashedWithACountOfZero) {
  RecordingStandIn standIn;
  EXPECT_EQ(WindowsBcrypt("", 12), kEmptyDigest);
  EXPECT_EQ(WindowsBcrypt(std::string_view(), 12), kEmptyDigest);
  const std::vector<std::string> oneRun = FullRun({"BCryptHashData 0"});
  std::vector<std::string> twoRuns = oneRun;
  twoRuns.insert(twoRuns.end(), oneRun.begin(), oneRun.end());
  EXPECT_EQ(standIn.Log(), twoRuns);
}

// One row per step. hashCreated tells whether the hash already exists when that step ends the run,
// so DestroyHash is expected.
struct StepFailure {
  const char* call;         // the step, as the stand-in logs it
  Cng::NTSTATUS status;     // what the stand-in returns there
  const char* result;       // what the routine returns
  std::size_t callsBefore;  // calls of kFullRun made, the failing one included
  bool hashCreated;
};

TEST(BcryptHash, AFailingStepGivesItsMessageAndReleasesWhatWasMade) {
  // Any status but 0 fails, warnings and informational ones included; it is
  // written without leading zeros.
  const StepFailure failures[] = {
      {"BCryptOpenAlgorithmProvider", Cng::kStatusNotFound, "Error opening algorithm: 0xC0000225",
       1, false},
      {"BCryptGetProperty ObjectLength", Cng::kStatusNotSupported,
       "Error getting object length: 0xC00000BB", 2, false},
      {"BCryptCreateHash", Cng::kStatusBufferTooSmall, "Error creating hash: 0xC0000023", 3, false},
      {"BCryptGetProperty HashDigestLength", static_cast<Cng::NTSTATUS>(0x80000005),
       "Error getting digest length: 0x80000005", 4, true},
      {"BCryptHashData", 0x103, "Error hashing data: 0x103", 5, true},
      {"BCryptFinishHash", 1, "Error finishing hash: 0x1", 6, true},
  };
  for (const auto& failure : failures) {
    RecordingStandIn standIn;
    standIn.Fail(failure.call, failure.status);
    EXPECT_EQ(WindowsBcrypt("abc", 12), failure.result);
    EXPECT_EQ(standIn.Log(), EndedRun(failure.callsBefore, failure.hashCreated)) << failure.call;
    EXPECT_EQ(standIn.OpenProviders(), 0) << failure.call;
    EXPECT_EQ(standIn.LiveHashes(), 0) << failure.call;
    // With cost 0, BcryptHash returns the same error text rather than raising.
    EXPECT_EQ(BcryptHash("abc", 0), failure.result) << "passed on unchanged";
  }
}

struct ReportedLength {
  const char* property;
  Cng::ULONG value;
  const char* result;
  std::size_t callsBefore;  // calls of kFullRun made, the one that ends the run included
  bool hashCreated;
};

TEST(BcryptHash, ALengthBeyondOneMebibyteIsAnErrorOfItsStep) {
  // A hash object of exactly 1 MiB is still taken: the stand-in only needs it
  // large enough.
  constexpr Cng::ULONG kMebibyte = 1 << 20;
  // The limit is 1 << 20 = 1,048,576. Exactly that passes, and EndedRun(6, true) is then the whole
  // of kFullRun. One byte more fails that step with 0xC0000206. For HashDigestLength the hash
  // already exists, so it is destroyed as well.
  const ReportedLength cases[] = {
      {"ObjectLength", kMebibyte, kAbcDigest, 6, true},
      {"ObjectLength", kMebibyte + 1, "Error getting object length: 0xC0000206", 2, false},
      {"ObjectLength", 0xFFFFFFFF, "Error getting object length: 0xC0000206", 2, false},
      {"HashDigestLength", kMebibyte + 1, "Error getting digest length: 0xC0000206", 4, true},
      {"HashDigestLength", 0xFFFFFFFF, "Error getting digest length: 0xC0000206", 4, true},
  };
  for (const auto& c : cases) {
    RecordingStandIn standIn;
    standIn.Report(c.property, c.value);
    EXPECT_EQ(WindowsBcrypt("abc", 12), c.result) << c.property << " " << c.value;
    EXPECT_EQ(standIn.Log(), EndedRun(c.callsBefore, c.hashCreated))
        << c.property << " " << c.value;
    EXPECT_EQ(standIn.OpenProviders(), 0);
    EXPECT_EQ(standIn.LiveHashes(), 0);
  }
}

// Failing statuses from DestroyHash and CloseAlgorithmProvider still leave the digest as the
// result and the log unchanged.
TEST(BcryptHash, StatusesOfTheReleaseAreNotExamined) {
  RecordingStandIn standIn;
  standIn.Fail("BCryptDestroyHash", Cng::kStatusInvalidHandle);
  standIn.Fail("BCryptCloseAlgorithmProvider", Cng::kStatusInvalidHandle);
  EXPECT_EQ(WindowsBcrypt("abc", 12), kAbcDigest);
  EXPECT_EQ(standIn.Log(), kFullRun);
}

TEST(BcryptHash, MissingLibraryRaisesNamingTheFunctionAndTheLibrary) {
  RecordingStandIn standIn;
  {
    Cng::ScopedLibraryDirectory nowhere(kRecordingStandInDir + "/no-such-folder");
    try {
      WindowsBcrypt("abc", 12);
      ADD_FAILURE() << "no error raised";
    } catch (const FunctionNotFoundException& e) {
      EXPECT_THAT(e.Message(), HasSubstr("BCryptOpenAlgorithmProvider"));
      EXPECT_THAT(e.Message(), HasSubstr("bcrypt.dll"));
    }
  }
  EXPECT_TRUE(standIn.Log().empty());
}

TEST(BcryptHash, MissingFunctionRaisesAndStillReleasesBoth) {
  RecordingStandIn standIn(kStandInWithoutHashDataDir);
  try {
    BcryptHash("abc", 12);
    ADD_FAILURE() << "no error raised";
  } catch (const FunctionNotFoundException& e) {
    EXPECT_THAT(e.Message(), HasSubstr("BCryptHashData"));
    EXPECT_THAT(e.Message(), HasSubstr("bcrypt.dll"));
  }
  // The missing function is found missing only after the first four calls, when the hash exists,
  // yet both the hash and the provider are released.
  std::vector<std::string> expected(kFullRun.begin(), kFullRun.begin() + 4);
  expected.insert(expected.end(), {"BCryptDestroyHash", "BCryptCloseAlgorithmProvider"});
  EXPECT_EQ(standIn.Log(), expected);
  EXPECT_EQ(standIn.OpenProviders(), 0);
  EXPECT_EQ(standIn.LiveHashes(), 0);
}

TEST(BcryptHash, EachRunFindsTheLibraryAndItsFunctionsAnew) {
  EXPECT_EQ(WindowsBcrypt("abc", 12), kAbcDigest);
  {
    RecordingStandIn standIn;
    standIn.Fail("BCryptOpenAlgorithmProvider", Cng::kStatusNotFound);
    EXPECT_EQ(WindowsBcrypt("abc", 12), "Error opening algorithm: 0xC0000225");
  }
  {
    RecordingStandIn standIn(kStandInWithoutHashDataDir);
    EXPECT_THROW(WindowsBcrypt("abc", 12), FunctionNotFoundException);
  }
  EXPECT_EQ(WindowsBcrypt("abc", 12), kAbcDigest);
}

// Zero bytes that take no memory: untouched pages of a private mapping.
class ZeroBytes {
 public:
  explicit ZeroBytes(std::size_t size) : size_(size) {
    // An anonymous private read-only mapping reads as zeros. With MAP_NORESERVE and no page
    // touched, a text of several GiB needs no real memory.
    void* address =
        mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // MAP_FAILED is turned into nullptr so that Mapped can report it and the destructor skips
    // munmap.
    address_ = address == MAP_FAILED ? nullptr : address;
  }
  ~ZeroBytes() {
    if (address_ != nullptr) munmap(address_, size_);
  }
  ZeroBytes(const ZeroBytes&) = delete;
  ZeroBytes& operator=(const ZeroBytes&) = delete;

  bool Mapped() const { return address_ != nullptr; }
  // Used only after Mapped() is asserted; otherwise the view would have a null pointer with a
  // nonzero size.
  std::string_view View() const { return {static_cast<const char*>(address_), size_}; }

 private:
  std::size_t size_;
  void* address_;
};

// The expected log splits the text into a hash-data call of 4294967295 bytes, the largest 32-bit
// count, and one of 2. The file's length is therefore 4294967297 bytes, and both parts must reach
// the digest.
TEST(BcryptHash, TextLongerThanA32BitCountIsHashedWhole) {
  const auto row = TestData::ReadTable("cng/sha256_zeros.tsv").at(0);
  ZeroBytes text(std::stoull(row[0]));
  ASSERT_TRUE(text.Mapped());
  RecordingStandIn standIn;
  EXPECT_EQ(WindowsBcrypt(text.View(), 12), row[1]);
  EXPECT_EQ(standIn.Log(), FullRun({"BCryptHashData 4294967295", "BCryptHashData 2"}));
}

}  // namespace
