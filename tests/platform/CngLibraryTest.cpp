#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/cng/Cng.h"
#include "platform/cng/Library.h"
#include "platform/framework/Exceptions.h"
#include "support/RecordingStandIn.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// Returns the message of a FunctionNotFoundException, or a text no matcher accepts if the call
// raised nothing; any other exception passes through.
std::string MessageOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const FunctionNotFoundException& e) {
    return e.Message();
  }
  return "no error raised";
}

TEST(CngLibrary, MissingLibraryRaisesNamingTheFunctionAndTheLibrary) {
  {
    // Points library lookup at a folder that does not exist; the block ends that before the next
    // case.
    Cng::ScopedLibraryDirectory nowhere(kRecordingStandInDir + "/no-such-folder");
    Cng::Library bcrypt("bcrypt.dll");
    Cng::AlgorithmHandle provider = nullptr;
    EXPECT_THAT(MessageOf([&] {
                  bcrypt.Call<Cng::OpenAlgorithmProvider>(&provider, Cng::kSha256Algorithm, nullptr,
                                                          0);
                }),
                AllOf(HasSubstr("BCryptOpenAlgorithmProvider"), HasSubstr("bcrypt.dll")));
  }
  Cng::Library other("nosuch.dll");
  EXPECT_THAT(MessageOf([&] { other.Call<Cng::DestroyHash>(nullptr); }),
              AllOf(HasSubstr("BCryptDestroyHash"), HasSubstr("nosuch.dll")));
}

TEST(CngLibrary, MissingFunctionRaisesNamingTheFunctionAndTheLibrary) {
  RecordingStandIn standIn(kStandInWithoutHashDataDir);
  Cng::Library bcrypt("bcrypt.dll");
  Cng::AlgorithmHandle provider = nullptr;
  // Opening succeeds, so only the missing function can raise below.
  ASSERT_EQ(bcrypt.Call<Cng::OpenAlgorithmProvider>(&provider, Cng::kSha256Algorithm, nullptr, 0),
            Cng::kStatusSuccess);
  EXPECT_THAT(MessageOf([&] { bcrypt.Call<Cng::HashData>(nullptr, nullptr, 0, 0); }),
              AllOf(HasSubstr("BCryptHashData"), HasSubstr("bcrypt.dll")));
  EXPECT_EQ(bcrypt.Call<Cng::CloseAlgorithmProvider>(provider, 0), Cng::kStatusSuccess);
}

// The stand-in lies beside the running program, and a Library holds it only
// while it lives.
TEST(CngLibrary, FindsTheStandInBesideTheProgramAndLetsItGo) {
  char program[4096] = {};
  // readlink writes no terminator; the zeroed buffer and the size less one keep the path
  // terminated.
  ASSERT_GT(readlink("/proc/self/exe", program, sizeof program - 1), 0);
  std::string path = std::string(program);
  path = path.substr(0, path.rfind('/')) + "/" + Cng::StandInFileName("bcrypt.dll");
  auto loaded = [&] {
    // RTLD_NOLOAD returns a handle only if the library is already loaded, and dlclose drops the
    // reference that call took.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (module != nullptr) dlclose(module);
    return module != nullptr;
  };
  ASSERT_FALSE(loaded());
  {
    Cng::Library bcrypt("bcrypt.dll");
    Cng::AlgorithmHandle provider = nullptr;
    ASSERT_EQ(bcrypt.Call<Cng::OpenAlgorithmProvider>(&provider, Cng::kSha256Algorithm, nullptr, 0),
              Cng::kStatusSuccess);
    EXPECT_TRUE(loaded());
    EXPECT_EQ(bcrypt.Call<Cng::CloseAlgorithmProvider>(provider, 0), Cng::kStatusSuccess);
  }
  EXPECT_FALSE(loaded());
}

}  // namespace
