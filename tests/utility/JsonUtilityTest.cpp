/*
 * Checks the JSON helper in three steps: text or files into documents, documents back into text,
 * and typed reads of single fields. Failures come back as a false result or a null document, with
 * details in an error object supplied by the caller: code 1 for unusable text, 2 for a value that
 * is no object, 3 for a missing field, 4 for a field of the wrong kind and 5 for an unreadable
 * file. A field read that succeeds leaves an earlier error standing, so many checks start with a
 * new error object. Log captures surround the calls whose exact warning text matters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "ValuesLogCapture.h"
#include "ValuesTestFolder.h"
#include "utility/VuRapidJSONUtility.h"

namespace
{
// The creating functions return a raw pointer that the caller has to delete, so the tests wrap it
// at once.
typedef std::unique_ptr<rapidjson::Document> DocumentPtr;

// For text that is expected to be valid. The text is added to the failure message, because the
// caller's line alone doesn't show which input was refused.
DocumentPtr Parse(const char *text)
{
    CVUParsingError error;
    DocumentPtr document(CVURapidJSONUtility::CreateDocumentFromString(text, error));
    EXPECT_FALSE(error.HasError()) << text;
    return document;
}

// A new rapidjson document holds null, and the adders refuse anything that is not an object, so
// the root has to be made an object first.
DocumentPtr NewObjectDocument()
{
    DocumentPtr document(new rapidjson::Document());
    document->SetObject();
    return document;
}

std::string Write(const rapidjson::Document &document)
{
    return CVURapidJSONUtility::CreateStringFromDocument(document).ToStdString();
}
} // namespace

TEST(JsonDocument, GoodTextResetsTheError)
{
    // The error starts out dirty to show that parsing from a string clears both the code and the
    // message. Reading from a file doesn't do this.
    CVUParsingError error;
    error.SetParsingErrorCode(3);
    error.SetParsingErrorMessage("old");
    DocumentPtr document(CVURapidJSONUtility::CreateDocumentFromString("{\"a\":1}", error));
    EXPECT_TRUE(document->IsObject());
    EXPECT_EQ(0, error.GetParsingErrorCode());
    EXPECT_TRUE(error.GetParsingErrorMessage().IsEmpty());

    DocumentPtr array(CVURapidJSONUtility::CreateDocumentFromString("[1,2]", error));
    EXPECT_TRUE(array->IsArray());
    EXPECT_FALSE(error.HasError());
}

TEST(JsonDocument, SyntaxErrorsAndScalarRoots)
{
    // Two kinds of input share one outcome. Some are broken JSON, such as the trailing x after {}
    // or the comma in [1,]. Others, such as 42 or true, are valid JSON but have a scalar root, and
    // only objects and arrays are accepted as roots.
    const char *texts[] = {"", "   ", "42", "\"text\"", "true", "null", "{}x", "{\"a\":", "[1,]"};
    for (const char *text : texts)
    {
        CVUParsingError error;
        ValuesLogCapture log;
        DocumentPtr document(CVURapidJSONUtility::CreateDocumentFromString(text, error));
        // The capture ends before the checks, and the comparison below covers the whole text, so a
        // second log line would fail the test too.
        const std::string lines = log.Finish();
        // Even a failed parse returns a document, one that holds null, so callers have to look at
        // the error rather than test the pointer. This check is an assert because the next line
        // dereferences it.
        ASSERT_NE(nullptr, document.get());
        EXPECT_TRUE(document->IsNull()) << text;
        EXPECT_EQ(1, error.GetParsingErrorCode()) << text;
        EXPECT_FALSE(error.GetParsingErrorMessage().IsEmpty()) << text;
        EXPECT_EQ(" E/CVURapidJSONUtility: CreateJsonDocumentFromJsonString parsing error: " +
                      error.GetParsingErrorMessage().ToStdString() + "\n",
                  lines)
            << text;
    }
}

TEST(JsonDocument, Files)
{
    ValuesTestFolder folder;
    CVUParsingError error;
    ValuesLogCapture log;
    // A missing file gets its own code 5 and a fixed message, while unusable content in a file
    // that opens gets code 1, the same as for a string.
    DocumentPtr missing(CVURapidJSONUtility::CreateDocumentFromFile(CVUString(folder.Path() + "/none.json"), error));
    EXPECT_EQ(" E/CVURapidJSONUtility: CreateJsonDocumentFromJsonFile parsing error: There was an error opening the "
              "file at the supplied path. Verify you have read permissions and the path exists.\n",
              log.Finish());
    EXPECT_EQ(5, error.GetParsingErrorCode());
    EXPECT_TRUE(error.GetParsingErrorMessage() == CVUParsingError::FILE_READ_ERROR_MESSAGE);
    EXPECT_TRUE(missing->IsNull());

    const std::string good = folder.Path() + "/good.json";
    FILE *file = fopen(good.c_str(), "w");
    fputs("{\"name\": \"x\", \"list\": [1, 2, 3]}", file);
    fclose(file);
    // The file reader leaves an earlier error in place.
    DocumentPtr document(CVURapidJSONUtility::CreateDocumentFromFile(CVUString(good), error));
    EXPECT_TRUE(document->IsObject());
    EXPECT_EQ(5, error.GetParsingErrorCode());

    const std::string empty = folder.Path() + "/empty.json";
    // Opening for writing and closing at once leaves a file of length zero. It can be read, so the
    // failure is a parsing error and not a file error.
    fclose(fopen(empty.c_str(), "w"));
    // The earlier object still holds code 5, so a new one is needed to see what this call reports.
    CVUParsingError fresh;
    ValuesLogCapture quiet;
    DocumentPtr nothing(CVURapidJSONUtility::CreateDocumentFromFile(CVUString(empty), fresh));
    EXPECT_EQ(1, fresh.GetParsingErrorCode());
    EXPECT_NE(std::string::npos, quiet.Finish().find("CreateJsonDocumentFromJsonFile parsing error: "));

    // The rule against scalar roots holds for files as well: 17 is valid JSON but gives code 1 and
    // a null document.
    const std::string scalar = folder.Path() + "/scalar.json";
    file = fopen(scalar.c_str(), "w");
    fputs("17", file);
    fclose(file);
    CVUParsingError scalarError;
    ValuesLogCapture scalarLog;
    DocumentPtr scalarDocument(CVURapidJSONUtility::CreateDocumentFromFile(CVUString(scalar), scalarError));
    EXPECT_EQ(1, scalarError.GetParsingErrorCode());
    EXPECT_TRUE(scalarDocument->IsNull());
}

TEST(JsonDocument, WritesCompactText)
{
    DocumentPtr reply = NewObjectDocument();
    EXPECT_TRUE(CVURapidJSONUtility::AddIntegerField(reply.get(), "status", 0));
    EXPECT_TRUE(CVURapidJSONUtility::AddBooleanField(reply.get(), "value", true));
    EXPECT_EQ("{\"status\":0,\"value\":true}", Write(*reply));

    // Without SetObject the root is null, and it is written as such.
    rapidjson::Document fresh;
    EXPECT_EQ("null", Write(fresh));

    DocumentPtr numbers = NewObjectDocument();
    // Floats are written with six significant digits: 1234567 becomes 1.23457e+06, so digits are
    // lost on the way out. A whole number loses its fraction, and 2.0f is written as 2, which a
    // later parse sees as an integer. That is one reason why the float getter has to accept
    // integers.
    CVURapidJSONUtility::AddFloatField(numbers.get(), "f", 0.1f);
    CVURapidJSONUtility::AddFloatField(numbers.get(), "g", 1234567.0f);
    CVURapidJSONUtility::AddFloatField(numbers.get(), "h", 2.0f);
    // These two need more than 32 bits, and the second is the largest unsigned 64-bit value, so
    // neither may pass through a narrower or signed type.
    CVURapidJSONUtility::AddLongField(numbers.get(), "l", -9000000000LL);
    CVURapidJSONUtility::AddUnsignedLongField(numbers.get(), "u", 18446744073709551615ULL);
    CVURapidJSONUtility::AddStringField(numbers.get(), "s", "a\"b\\c\n");
    EXPECT_EQ("{\"f\":0.1,\"g\":1.23457e+06,\"h\":2,\"l\":-9000000000,\"u\":18446744073709551615,"
              "\"s\":\"a\\\"b\\\\c\\n\"}",
              Write(*numbers));
}

TEST(JsonDocument, AddersAppendInOrderAndKeepRepeats)
{
    DocumentPtr document = NewObjectDocument();
    // The adders append without looking for an existing member, so the name appears twice in the
    // text. The getter returns the first match, 1, which means that adding a field again doesn't
    // update what readers see.
    CVURapidJSONUtility::AddIntegerField(document.get(), "a", 1);
    CVURapidJSONUtility::AddIntegerField(document.get(), "a", 2);
    EXPECT_EQ("{\"a\":1,\"a\":2}", Write(*document));
    CVUParsingError error;
    VU_INT32 value = 0;
    EXPECT_TRUE(CVURapidJSONUtility::GetIntegerField(document.get(), "a", &value, error));
    EXPECT_EQ(1, value);

    DocumentPtr names = NewObjectDocument();
    CVURapidJSONUtility::AddStringField(names.get(), "\xc3\xa9t\xc3\xa9", "\xe2\x82\xac");
    CVURapidJSONUtility::AddIntegerField(names.get(), "\xf0\x9f\x98\x80", 5);
    EXPECT_EQ("{\"\xc3\xa9t\xc3\xa9\":\"\xe2\x82\xac\",\"\xf0\x9f\x98\x80\":5}", Write(*names));

    // Adders refuse a null pointer, an array or a null root with a plain false and no log line.
    // The getters, in contrast, log a warning in such cases.
    ValuesLogCapture log;
    EXPECT_FALSE(CVURapidJSONUtility::AddIntegerField(nullptr, "a", 1));
    EXPECT_FALSE(CVURapidJSONUtility::AddStringField(nullptr, "a", "b"));
    rapidjson::Document array;
    array.SetArray();
    EXPECT_FALSE(CVURapidJSONUtility::AddBooleanField(&array, "a", true));
    rapidjson::Document null;
    EXPECT_FALSE(CVURapidJSONUtility::AddFloatField(&null, "a", 1.0f));
    EXPECT_EQ("", log.Finish());
}

TEST(JsonDocument, ObjectFieldMovesTheValue)
{
    // The inner document is declared before the reply and so destroyed after it. Memory that the
    // moved value may still take from the inner document's allocator thus stays valid as long as
    // the reply.
    DocumentPtr inner = Parse("{\"x\":[1,\"two\"]}");
    DocumentPtr reply = NewObjectDocument();
    CVURapidJSONUtility::AddIntegerField(reply.get(), "status", 0);
    rapidjson::Value &value = *inner;
    EXPECT_TRUE(CVURapidJSONUtility::AddObjectField(reply.get(), "value", value));
    // Moving a rapidjson value leaves null behind, so the source can't be added a second time.
    EXPECT_TRUE(value.IsNull());
    EXPECT_EQ("{\"status\":0,\"value\":{\"x\":[1,\"two\"]}}", Write(*reply));
}

TEST(JsonFields, Integers)
{
    // The same number appears in several spellings because the parser types them differently: 7 is
    // an integer, "7" is text, and 7.0 and 7e0 are doubles. The field big is one more than the
    // largest signed 32-bit value.
    DocumentPtr document = Parse("{\"i\":7,\"s\":\"7\",\"d\":7.0,\"e\":7e0,\"big\":2147483648,\"t\":true,"
                                 "\"neg\":-1,\"max\":18446744073709551615,\"sneg\":\"-1\"}");
    CVUParsingError error;
    VU_INT32 value = 99;
    EXPECT_TRUE(CVURapidJSONUtility::GetIntegerField(document.get(), "i", &value, error));
    EXPECT_EQ(7, value);
    // The value is cleared first so that the 7 from the previous read can't make the text case
    // pass.
    value = 0;
    EXPECT_TRUE(CVURapidJSONUtility::GetIntegerField(document.get(), "s", &value, error));
    EXPECT_EQ(7, value);
    EXPECT_FALSE(error.HasError());

    // A double is refused even when it is whole, an integer when it doesn't fit, and a boolean
    // altogether. Each refusal gives code 4, names the field in the log and leaves the output at
    // 99.
    for (const char *name : {"d", "e", "big", "t"})
    {
        CVUParsingError refused;
        VU_INT32 untouched = 99;
        ValuesLogCapture log;
        EXPECT_FALSE(CVURapidJSONUtility::GetIntegerField(document.get(), name, &untouched, refused)) << name;
        EXPECT_EQ(4, refused.GetParsingErrorCode()) << name;
        EXPECT_TRUE(refused.GetParsingErrorMessage() == CVUParsingError::DATA_FIELD_UNRECOGNIZED_MESSAGE);
        EXPECT_EQ(99, untouched);
        EXPECT_EQ(" W/CVURapidJSONUtility: JSON field (" + std::string(name) +
                      ") found but could not be parsed as Integer\n",
                  log.Finish());
    }

    // A missing field differs from a bad one in code and log text: 3 instead of 4. In both cases
    // the output keeps its value, so a caller can preset a default.
    ValuesLogCapture log;
    value = 99;
    EXPECT_FALSE(CVURapidJSONUtility::GetIntegerField(document.get(), "absent", &value, error));
    EXPECT_EQ(" W/CVURapidJSONUtility: Missing JSON Integer field: (absent)\n", log.Finish());
    EXPECT_EQ(3, error.GetParsingErrorCode());
    EXPECT_TRUE(error.GetParsingErrorMessage() == CVUParsingError::DATA_FIELD_MISSING_MESSAGE);
    EXPECT_EQ(99, value);

    VU_INT64 wide = 0;
    // The field that was too big for 32 bits is read without loss here. The error object still
    // holds code 3 from the missing field, so the return value is what tells that this read
    // succeeded.
    EXPECT_TRUE(CVURapidJSONUtility::GetLongField(document.get(), "big", &wide, error));
    EXPECT_EQ(2147483648LL, wide);
    VU_UINT64 unsignedValue = 0;
    EXPECT_TRUE(CVURapidJSONUtility::GetUnsignedLongField(document.get(), "max", &unsignedValue, error));
    EXPECT_EQ(18446744073709551615ULL, unsignedValue);
    CVUParsingError refused;
    EXPECT_FALSE(CVURapidJSONUtility::GetUnsignedLongField(document.get(), "neg", &unsignedValue, refused));
    EXPECT_EQ(4, refused.GetParsingErrorCode());
    // Negative text is no unsigned number either.
    CVUParsingError refusedText;
    EXPECT_FALSE(CVURapidJSONUtility::GetUnsignedLongField(document.get(), "sneg", &unsignedValue, refusedText));
    EXPECT_EQ(4, refusedText.GetParsingErrorCode());
    EXPECT_EQ(18446744073709551615ULL, unsignedValue);
    // The largest unsigned value is beyond the signed 64-bit range, so it is refused instead of
    // wrapping to -1.
    EXPECT_FALSE(CVURapidJSONUtility::GetLongField(document.get(), "max", &wide, refused));
}

TEST(JsonFields, FloatsBooleansAndStrings)
{
    DocumentPtr document = Parse("{\"two\":2,\"half\":\"2.5\",\"null\":null,\"t\":true,\"one\":1,\"zero\":0,"
                                 "\"two2\":2,\"yes\":\"yes\",\"word\":\"perhaps\",\"five\":5,\"empty\":\"\"}");
    CVUParsingError error;
    VU_FLOAT number = 0;
    // Integers and numeric text are both converted to float, but null is not taken as zero: it is
    // a field of the wrong kind, code 4.
    EXPECT_TRUE(CVURapidJSONUtility::GetFloatField(document.get(), "two", &number, error));
    EXPECT_EQ(2.0f, number);
    EXPECT_TRUE(CVURapidJSONUtility::GetFloatField(document.get(), "half", &number, error));
    EXPECT_EQ(2.5f, number);
    EXPECT_FALSE(CVURapidJSONUtility::GetFloatField(document.get(), "null", &number, error));
    EXPECT_EQ(4, error.GetParsingErrorCode());

    bool flag = false;
    CVUParsingError ok;
    // The && reads the flag only after the getter has returned true, so each line checks the
    // result and the stored value together. The read of zero turns the flag off, and the read of
    // yes has to turn it on again.
    EXPECT_TRUE(CVURapidJSONUtility::GetBooleanField(document.get(), "t", &flag, ok) && flag);
    EXPECT_TRUE(CVURapidJSONUtility::GetBooleanField(document.get(), "one", &flag, ok) && flag);
    EXPECT_TRUE(CVURapidJSONUtility::GetBooleanField(document.get(), "zero", &flag, ok) && !flag);
    EXPECT_TRUE(CVURapidJSONUtility::GetBooleanField(document.get(), "yes", &flag, ok) && flag);
    EXPECT_FALSE(ok.HasError());
    // Numbers other than 0 and 1 are not treated as true, and an unknown word is not treated as
    // false.
    for (const char *name : {"two2", "word"})
    {
        CVUParsingError refused;
        EXPECT_FALSE(CVURapidJSONUtility::GetBooleanField(document.get(), name, &flag, refused)) << name;
        EXPECT_EQ(4, refused.GetParsingErrorCode()) << name;
    }

    // Conversion works in one direction only: text can be read as a number, but a number is not
    // turned into text. The refused read leaves the string as it was.
    CVUString text("unchanged");
    CVUParsingError refused;
    EXPECT_FALSE(CVURapidJSONUtility::GetStringField(document.get(), "five", text, refused));
    EXPECT_EQ(4, refused.GetParsingErrorCode());
    EXPECT_EQ(CVUString("unchanged"), text);
    // An empty string is a value that was found, not a missing field, so the read succeeds and
    // overwrites the old text.
    EXPECT_TRUE(CVURapidJSONUtility::GetStringField(document.get(), "empty", text, ok));
    EXPECT_TRUE(text.IsEmpty());
}

TEST(JsonFields, LastFailureWins)
{
    DocumentPtr document = Parse("{\"a\":\"x\",\"b\":1}");
    CVUParsingError error;
    VU_INT32 value = 0;
    ValuesLogCapture log;
    // All three reads share one error object. The missing field replaces whatever the first
    // failure stored, and the final success doesn't clear it. Code can therefore read a row of
    // fields and check the error once at the end, but learns only about the last failure.
    EXPECT_FALSE(CVURapidJSONUtility::GetIntegerField(document.get(), "a", &value, error));
    EXPECT_FALSE(CVURapidJSONUtility::GetIntegerField(document.get(), "missing", &value, error));
    EXPECT_TRUE(CVURapidJSONUtility::GetIntegerField(document.get(), "b", &value, error));
    EXPECT_EQ(3, error.GetParsingErrorCode());
    EXPECT_TRUE(error.GetParsingErrorMessage() == CVUParsingError::DATA_FIELD_MISSING_MESSAGE);
}

TEST(JsonFields, Dates)
{
    // Dates are read in local time, so the zone is fixed to one hour ahead of UTC with summer
    // time. tzset makes the C library take up the changed variable.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    DocumentPtr document = Parse("{\"day\":\"2015-06-01\",\"zero\":0,\"empty\":\"\",\"half\":1.5,"
                                 "\"bad\":\"someday\",\"huge\":9223372036854775807}");
    CVUParsingError error;
    CVUDateTime date(1000L);
    // A day without a time means local midnight, and the summer time in force in June doesn't
    // shift it.
    EXPECT_TRUE(CVURapidJSONUtility::GetDateField(document.get(), "day", date, error));
    EXPECT_EQ(CVUString("2015-06-01T00:00:00"), date.FormatString());
    // A number is taken as epoch seconds. Zero is midnight UTC, which is hour 1 in this zone.
    EXPECT_TRUE(CVURapidJSONUtility::GetDateField(document.get(), "zero", date, error));
    EXPECT_EQ(0, date.GetEpochTime());
    EXPECT_EQ(1, date.GetHour());
    EXPECT_FALSE(error.HasError());

    // Empty text and a fractional number are refused by the getter itself with code 4. Unreadable
    // text further down is different: there the read succeeds and the date has to be asked whether
    // it is valid.
    for (const char *name : {"empty", "half"})
    {
        CVUParsingError refused;
        ValuesLogCapture log;
        EXPECT_FALSE(CVURapidJSONUtility::GetDateField(document.get(), name, date, refused)) << name;
        EXPECT_EQ(4, refused.GetParsingErrorCode()) << name;
        EXPECT_EQ(" W/CVURapidJSONUtility: JSON field (" + std::string(name) + ") found but could not be parsed as Date\n",
                  log.Finish());
    }
    // Text the date-time cannot read is accepted and gives the invalid value.
    ValuesLogCapture log;
    EXPECT_TRUE(CVURapidJSONUtility::GetDateField(document.get(), "bad", date, error));
    EXPECT_FALSE(date.IsValid());
    EXPECT_EQ(" E/DateTime: Input string is incorrect\n", log.Finish());
    // So is an epoch too large for the calendar: invalid, no crash.
    EXPECT_TRUE(CVURapidJSONUtility::GetDateField(document.get(), "huge", date, error));
    EXPECT_FALSE(date.IsValid());
    // The zone belongs to the whole process, so the tests that follow would otherwise run in the
    // one set above.
    setenv("TZ", "UTC", 1);
    tzset();
}

TEST(JsonFields, ValuesThatAreNoObjectsNeverAbort)
{
    // An automation command whose root is an array reaches the getters.
    DocumentPtr array = Parse("[1]");
    // The three cases are no value at all, an array and the number inside it. rapidjson asserts
    // when a member is looked up in a value that is not an object, so the getters have to check
    // the type first.
    const rapidjson::Value *values[] = {nullptr, array.get(), &(*array)[0]};
    for (const rapidjson::Value *value : values)
    {
        CVUParsingError error;
        ValuesLogCapture log;
        // Each output starts with a value that a getter would not produce by clearing it, so an
        // unwanted write shows in the checks below.
        VU_INT32 i = 5;
        VU_INT64 l = 5;
        VU_UINT64 u = 5;
        VU_FLOAT f = 5;
        bool b = true;
        CVUString s("kept");
        CVUDateTime d(1000L);
        EXPECT_FALSE(CVURapidJSONUtility::GetIntegerField(value, "name", &i, error));
        EXPECT_FALSE(CVURapidJSONUtility::GetLongField(value, "name", &l, error));
        EXPECT_FALSE(CVURapidJSONUtility::GetUnsignedLongField(value, "name", &u, error));
        EXPECT_FALSE(CVURapidJSONUtility::GetFloatField(value, "name", &f, error));
        EXPECT_FALSE(CVURapidJSONUtility::GetBooleanField(value, "name", &b, error));
        EXPECT_FALSE(CVURapidJSONUtility::GetStringField(value, "name", s, error));
        EXPECT_FALSE(CVURapidJSONUtility::GetDateField(value, "name", d, error));
        EXPECT_EQ(2, error.GetParsingErrorCode());
        EXPECT_TRUE(error.GetParsingErrorMessage() == CVUParsingError::INVALID_OBJECT_MESSAGE);
        EXPECT_EQ(5, i);
        EXPECT_EQ(CVUString("kept"), s);
        EXPECT_EQ(1000, d.GetEpochTime());
        EXPECT_NE(std::string::npos,
                  log.Finish().find(" W/CVURapidJSONUtility: JSON field (name) requested from a value that is not an object\n"));
    }
    DocumentPtr object = Parse("{\"a\":1}");
    CVUParsingError error;
    VU_INT32 i = 0;
    ValuesLogCapture log;
    // A null field name is handled like a name that is not there and gives code 3.
    EXPECT_FALSE(CVURapidJSONUtility::GetIntegerField(object.get(), nullptr, &i, error));
    EXPECT_EQ(3, error.GetParsingErrorCode());
}
