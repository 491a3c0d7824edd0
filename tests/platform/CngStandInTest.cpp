#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cng/Cng.h"
#include "platform/cng/Library.h"
#include "support/TestData.h"

// The stand-in for bcrypt.dll beside the test program, called through the
// loader, answering as the Windows library documents.
namespace {

using Cng::NTSTATUS;
using Cng::ULONG;

class CngStandIn : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Open(&provider_), Cng::kStatusSuccess); }
  void TearDown() override {
    for (Cng::HashHandle hash : hashes_) bcrypt_.Call<Cng::DestroyHash>(hash);
    if (provider_ != nullptr) bcrypt_.Call<Cng::CloseAlgorithmProvider>(provider_, 0);
  }

  NTSTATUS Open(Cng::AlgorithmHandle* provider, Cng::LPCWSTR algorithm = Cng::kSha256Algorithm,
                Cng::LPCWSTR implementation = nullptr, ULONG flags = 0) {
    return bcrypt_.Call<Cng::OpenAlgorithmProvider>(provider, algorithm, implementation, flags);
  }

  ULONG Property(Cng::LPCWSTR name) {
    std::array<unsigned char, 4> buffer{};
    ULONG written = 0;
    EXPECT_EQ(bcrypt_.Call<Cng::GetProperty>(provider_, name, buffer.data(), 4, &written, 0),
              Cng::kStatusSuccess);
    EXPECT_EQ(written, 4u);
    return buffer[0] | buffer[1] << 8 | buffer[2] << 16 | static_cast<ULONG>(buffer[3]) << 24;
  }

  // A live hash in a hash object of the size the provider asks for.
  Cng::HashHandle NewHash() {
    objects_.emplace_back(Property(Cng::kObjectLengthProperty));
    Cng::HashHandle hash = nullptr;
    EXPECT_EQ(
        bcrypt_.Call<Cng::CreateHash>(provider_, &hash, objects_.back().data(),
                                      static_cast<ULONG>(objects_.back().size()), nullptr, 0, 0),
        Cng::kStatusSuccess);
    hashes_.push_back(hash);
    return hash;
  }

  NTSTATUS Data(Cng::HashHandle hash, std::string_view data) {
    auto* bytes = const_cast<Cng::PUCHAR>(reinterpret_cast<const unsigned char*>(data.data()));
    return bcrypt_.Call<Cng::HashData>(hash, bytes, static_cast<ULONG>(data.size()), 0);
  }

  NTSTATUS Destroy(Cng::HashHandle hash) {
    std::erase(hashes_, hash);
    return bcrypt_.Call<Cng::DestroyHash>(hash);
  }

  Cng::Library bcrypt_{"bcrypt.dll"};
  Cng::AlgorithmHandle provider_ = nullptr;
  std::vector<std::vector<unsigned char>> objects_;
  std::vector<Cng::HashHandle> hashes_;
};

TEST_F(CngStandIn, OpensSha256AndNothingElse) {
  struct Case {
    Cng::LPCWSTR algorithm;
    Cng::LPCWSTR implementation;
    ULONG flags;
    NTSTATUS expected;
  };
  const Case cases[] = {
      {Cng::kSha256Algorithm, nullptr, 0, Cng::kStatusSuccess},
      {ZELMORA_CNG_TEXT("SHA512"), nullptr, 0, Cng::kStatusNotFound},
      {ZELMORA_CNG_TEXT(""), nullptr, 0, Cng::kStatusNotFound},
      {ZELMORA_CNG_TEXT("SHA2560"), nullptr, 0, Cng::kStatusNotFound},
      {Cng::kSha256Algorithm, ZELMORA_CNG_TEXT("Some Other Provider"), 0, Cng::kStatusNotFound},
      {nullptr, nullptr, 0, Cng::kStatusInvalidParameter},
      {Cng::kSha256Algorithm, nullptr, 8, Cng::kStatusInvalidParameter},
  };
  for (const auto& c : cases) {
    Cng::AlgorithmHandle provider = nullptr;
    EXPECT_EQ(Open(&provider, c.algorithm, c.implementation, c.flags), c.expected);
    EXPECT_EQ(provider != nullptr, c.expected == Cng::kStatusSuccess);
    if (provider != nullptr) {
      EXPECT_EQ(bcrypt_.Call<Cng::CloseAlgorithmProvider>(provider, 0), Cng::kStatusSuccess);
    }
  }
  EXPECT_EQ(Open(nullptr), Cng::kStatusInvalidParameter);
}

TEST_F(CngStandIn, AnswersTheLengthPropertiesInFourLittleEndianBytes) {
  EXPECT_GT(Property(Cng::kObjectLengthProperty), 0u);
  EXPECT_EQ(Property(Cng::kHashDigestLengthProperty), 32u);
}

TEST_F(CngStandIn, RefusesUnknownPropertiesSmallBuffersAndBadArguments) {
  struct Case {
    Cng::LPCWSTR property;
    ULONG bufferSize;
    bool withBuffer;
    bool withResult;
    ULONG flags;
    NTSTATUS expected;
    ULONG written;
  };
  const Case cases[] = {
      {Cng::kHashDigestLengthProperty, 8, true, true, 0, Cng::kStatusSuccess, 4},
      // Without a buffer only the size needed is told.
      {Cng::kHashDigestLengthProperty, 0, false, true, 0, Cng::kStatusSuccess, 4},
      {Cng::kHashDigestLengthProperty, 3, true, true, 0, Cng::kStatusBufferTooSmall, 0},
      {Cng::kObjectLengthProperty, 0, true, true, 0, Cng::kStatusBufferTooSmall, 0},
      {ZELMORA_CNG_TEXT("HashBlockLength"), 4, true, true, 0, Cng::kStatusNotSupported, 0},
      {ZELMORA_CNG_TEXT(""), 4, true, true, 0, Cng::kStatusNotSupported, 0},
      {nullptr, 4, true, true, 0, Cng::kStatusInvalidParameter, 0},
      {Cng::kHashDigestLengthProperty, 4, true, false, 0, Cng::kStatusInvalidParameter, 0},
      {Cng::kHashDigestLengthProperty, 4, true, true, 1, Cng::kStatusInvalidParameter, 0},
  };
  for (const auto& c : cases) {
    std::array<unsigned char, 8> buffer{};
    ULONG written = 0;
    EXPECT_EQ(bcrypt_.Call<Cng::GetProperty>(provider_, c.property,
                                             c.withBuffer ? buffer.data() : nullptr, c.bufferSize,
                                             c.withResult ? &written : nullptr, c.flags),
              c.expected)
        << "buffer " << c.bufferSize;
    EXPECT_EQ(written, c.written);
  }
}

TEST_F(CngStandIn, HashesInPiecesAsInOne) {
  Cng::HashHandle hash = NewHash();
  for (std::string_view piece : {"", "a", "bc"}) EXPECT_EQ(Data(hash, piece), Cng::kStatusSuccess);
  EXPECT_EQ(bcrypt_.Call<Cng::HashData>(hash, nullptr, 0, 0), Cng::kStatusSuccess);
  std::string digest(32, '\0');
  EXPECT_EQ(
      bcrypt_.Call<Cng::FinishHash>(hash, reinterpret_cast<Cng::PUCHAR>(digest.data()), 32, 0),
      Cng::kStatusSuccess);
  EXPECT_EQ(TestData::ToHex(digest),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(CngStandIn, CreateHashWantsAWholeHashObjectOfItsOwn) {
  ULONG objectLength = Property(Cng::kObjectLengthProperty);
  std::vector<unsigned char> object(objectLength);
  Cng::HashHandle hash = nullptr;
  auto create = [&](Cng::HashHandle* out, Cng::PUCHAR data, ULONG size, ULONG flags = 0) {
    return bcrypt_.Call<Cng::CreateHash>(provider_, out, data, size, nullptr, 0, flags);
  };
  EXPECT_EQ(create(&hash, object.data(), objectLength - 1), Cng::kStatusBufferTooSmall);
  EXPECT_EQ(create(&hash, nullptr, objectLength), Cng::kStatusInvalidParameter);
  EXPECT_EQ(create(nullptr, object.data(), objectLength), Cng::kStatusInvalidParameter);
  EXPECT_EQ(create(&hash, object.data(), objectLength, 0x20), Cng::kStatusInvalidParameter);
  EXPECT_EQ(hash, nullptr);

  ASSERT_EQ(create(&hash, object.data(), objectLength), Cng::kStatusSuccess);
  Cng::HashHandle second = nullptr;
  EXPECT_EQ(create(&second, object.data(), objectLength), Cng::kStatusInvalidParameter);
  EXPECT_EQ(Destroy(hash), Cng::kStatusSuccess);
}

TEST_F(CngStandIn, HashDataAndFinishHashCheckTheirArguments) {
  Cng::HashHandle hash = NewHash();
  EXPECT_EQ(bcrypt_.Call<Cng::HashData>(hash, nullptr, 1, 0), Cng::kStatusInvalidParameter);
  EXPECT_EQ(bcrypt_.Call<Cng::HashData>(hash, nullptr, 0, 1), Cng::kStatusInvalidParameter);
  std::array<unsigned char, 33> digest{};
  // The output must be exactly as long as the digest.
  for (ULONG size : {0u, 31u, 33u}) {
    EXPECT_EQ(bcrypt_.Call<Cng::FinishHash>(hash, digest.data(), size, 0),
              Cng::kStatusInvalidParameter);
  }
  EXPECT_EQ(bcrypt_.Call<Cng::FinishHash>(hash, nullptr, 32, 0), Cng::kStatusInvalidParameter);
  ASSERT_EQ(bcrypt_.Call<Cng::FinishHash>(hash, digest.data(), 32, 0), Cng::kStatusSuccess);
  // The hash is not reusable: once finished it takes nothing more.
  EXPECT_EQ(Data(hash, "x"), Cng::kStatusInvalidHandle);
  EXPECT_EQ(bcrypt_.Call<Cng::FinishHash>(hash, digest.data(), 32, 0), Cng::kStatusInvalidHandle);
}

TEST_F(CngStandIn, RefusesHandlesThatAreNotLive) {
  Cng::AlgorithmHandle closed = nullptr;
  ASSERT_EQ(Open(&closed), Cng::kStatusSuccess);
  ASSERT_EQ(bcrypt_.Call<Cng::CloseAlgorithmProvider>(closed, 0), Cng::kStatusSuccess);
  Cng::HashHandle destroyed = NewHash();
  ASSERT_EQ(Destroy(destroyed), Cng::kStatusSuccess);
  Cng::HashHandle live = NewHash();
  int stranger = 0;

  // A provider is no hash and a hash no provider; a closed or destroyed handle
  // and a made-up one are nothing.
  for (void* handle : {static_cast<void*>(nullptr), static_cast<void*>(&stranger), closed, live}) {
    ULONG written = 0;
    std::array<unsigned char, 4> buffer{};
    Cng::HashHandle hash = nullptr;
    std::vector<unsigned char> object(64);
    EXPECT_EQ(bcrypt_.Call<Cng::GetProperty>(handle, Cng::kHashDigestLengthProperty, buffer.data(),
                                             4, &written, 0),
              Cng::kStatusInvalidHandle);
    EXPECT_EQ(bcrypt_.Call<Cng::CreateHash>(handle, &hash, object.data(), 64, nullptr, 0, 0),
              Cng::kStatusInvalidHandle);
    EXPECT_EQ(bcrypt_.Call<Cng::CloseAlgorithmProvider>(handle, 0), Cng::kStatusInvalidHandle);
  }
  for (void* handle :
       {static_cast<void*>(nullptr), static_cast<void*>(&stranger), destroyed, provider_}) {
    std::array<unsigned char, 32> digest{};
    EXPECT_EQ(Data(handle, "abc"), Cng::kStatusInvalidHandle);
    EXPECT_EQ(bcrypt_.Call<Cng::FinishHash>(handle, digest.data(), 32, 0),
              Cng::kStatusInvalidHandle);
    EXPECT_EQ(bcrypt_.Call<Cng::DestroyHash>(handle), Cng::kStatusInvalidHandle);
  }
  EXPECT_EQ(bcrypt_.Call<Cng::CloseAlgorithmProvider>(provider_, 1), Cng::kStatusInvalidParameter);
}

}  // namespace
