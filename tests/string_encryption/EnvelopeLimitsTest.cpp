#include <gtest/gtest.h>

#include <type_traits>

#include "string_encryption/Envelope.h"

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

}  // namespace
