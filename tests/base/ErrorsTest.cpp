/*
 * Checks the fixed error messages, the stored last error code and the extended text that some
 * codes answer with. The code and the text both outlive the call that sets them, so the tests
 * share state: the first sets the text before reading it, and the other two put the code back to 0
 * at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/Errors.h"

namespace {

TEST(Errors, MessagesAndFallbacks) {
  ExtendedErrorText("extended");
  struct Case {
    int code;
    std::string message;
  } cases[] = {
      {0, "Operation completed successfully."},
      {3, "Disk full."},
      {19, "Invalid signature is detected during serialization."},
      {42, "Negative values are not allowed for logarithmic axis"},
      {9, "ZRT_ERR::GetErrorString: ErrorString array improperly initialized"},
      {17, "ZRT_ERR::GetErrorString: ErrorString array improperly initialized"},
      {46, "ZRT_ERR::GetErrorString: Array out of bounds!"},
      {-1, "ZRT_ERR::GetErrorString: Array out of bounds!"},
      {5, "extended"},
      {35, "extended"},
      {40, "extended"},
      {44, "extended"},
      {45, "extended"},  // never its stored placeholder
  };
  // The std::string side makes this compare text, not pointers.
  for (const Case& c : cases) EXPECT_EQ(GetErrorString(c.code), c.message) << c.code;
}

// Each expectation builds on the code stored before it: 31 stays because 46 and -5 fall outside 0
// to 45.
TEST(Errors, LastErrorStore) {
  EXPECT_EQ(SetLastErrorCode(0), 0);
  EXPECT_EQ(SetLastErrorCode(31), 31);
  EXPECT_EQ(SetLastErrorCode(46), 31);  // query: unchanged
  EXPECT_EQ(SetLastErrorCode(-5), 31);
  EXPECT_EQ(GetLastErrorCode(), 31);
  EXPECT_EQ(SetExtendedError("Texture wood.bmp not found.", 35), 35);
  EXPECT_STREQ(GetErrorString(35), "Texture wood.bmp not found.");
  SetLastErrorCode(0);
}

TEST(Errors, ExtendedTextIsCutTo1022Characters) {
  std::string longText(2000, 'e');
  SetExtendedError(longText.c_str(), 45);
  EXPECT_EQ(std::string(ExtendedErrorText()), std::string(1022, 'e'));
  SetLastErrorCode(0);
}

}  // namespace
