/*
 * Checks the parsing error holder: its fresh state, how the stored code decides whether an error
 * is present, and the exact wording of its fixed messages.
 */
#include <gtest/gtest.h>

#include "utility/VuParsingError.h"

TEST(ParsingError, FreshErrorAndSigns)
{
    CVUParsingError error;
    EXPECT_EQ(0, error.GetParsingErrorCode());
    EXPECT_TRUE(error.GetParsingErrorMessage().IsEmpty());
    EXPECT_FALSE(error.HasError());
    // A negative code does not count as an error, and neither does the initial 0; the 3 set below
    // does.
    error.SetParsingErrorCode(-1);
    EXPECT_FALSE(error.HasError());
    error.SetParsingErrorCode(3);
    error.SetParsingErrorMessage(CVUParsingError::DATA_FIELD_MISSING_MESSAGE);
    EXPECT_TRUE(error.HasError());
    EXPECT_EQ(CVUString("The data field is missing."), error.GetParsingErrorMessage());
    // An empty name is reported as required just like a real one.
    EXPECT_TRUE(error.IsRequiredField(""));
    EXPECT_TRUE(error.IsRequiredField("anything"));
}

TEST(ParsingError, MessageTexts)
{
    EXPECT_EQ(CVUString("The data field content is not recognized."), CVUParsingError::DATA_FIELD_UNRECOGNIZED_MESSAGE);
    EXPECT_EQ(CVUString("The object is not valid."), CVUParsingError::INVALID_OBJECT_MESSAGE);
    EXPECT_EQ(CVUString("There was an error opening the file at the supplied path. Verify you have read "
                        "permissions and the path exists."),
              CVUParsingError::FILE_READ_ERROR_MESSAGE);
}
