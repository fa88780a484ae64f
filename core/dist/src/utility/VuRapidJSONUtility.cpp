// JSON documents and field access.

#include "utility/VuRapidJSONUtility.h"

#include <cmath>
#include <cstdio>

#include <rapidjson/error/en.h>
#include <rapidjson/filereadstream.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "logging/VuLog.h"
#include "utility/VuStdLib.h"

namespace
{
const char *const LOG_TAG = "CVURapidJSONUtility";
const char *const ROOT_NOT_CONTAINER = "The document root must be an object or an array.";

// Sets code and message together so they cannot disagree. The codes used here are 0 for none, 1
// for a syntax error, 2 for a value of the wrong kind where a container is needed, 3 for a missing
// field, 4 for a field that cannot be converted and 5 for a file that cannot be opened.
void SetError(CVUParsingError &error, int code, const CVUString &message)
{
    error.SetParsingErrorCode(code);
    error.SetParsingErrorMessage(message);
}

// The document grammar: the root is an object or an array. RapidJSON itself
// accepts a scalar root, so that case is turned into a syntax error here.
// Returns the syntax error's description, or null when the text was good.
const char *CheckSyntax(rapidjson::Document &document)
{
    if (document.HasParseError())
    {
        return rapidjson::GetParseError_En(document.GetParseError());
    }
    if (!document.IsObject() && !document.IsArray())
    {
        // Dropping the scalar means later field lookups on this document report an invalid object.
        // HasParseError() stays false in this case, so the returned text is what signals the
        // failure.
        document.SetNull();
        return ROOT_NOT_CONTAINER;
    }
    return nullptr;
}

// Writes numbers that are not integers as "%g" does (six significant
// digits); RapidJSON's own writer prints the shortest round-trip form.
class CompactWriter : public rapidjson::Writer<rapidjson::StringBuffer>
{
public:
    explicit CompactWriter(rapidjson::StringBuffer &buffer) : rapidjson::Writer<rapidjson::StringBuffer>(buffer) {}

    // Hides the base writer's method rather than overriding a virtual one. It takes effect because
    // Accept is a template on the handler type, so the document must be given a CompactWriter, not
    // a reference to its base.
    bool Double(double value)
    {
        if (!std::isfinite(value))
        {
            // JSON has no infinity or not-a-number; keep the text valid.
            return RawValue("null", 4, rapidjson::kNullType);
        }
        // The longest "%g" results, such as -1.23457e-308, fit easily. 1234567.0 becomes
        // 1.23457e+06, and 2.0 becomes 2, which reads back as an integer.
        char text[32];
        const int length = snprintf(text, sizeof(text), "%g", value);
        return RawValue(text, static_cast<size_t>(length), rapidjson::kNumberType);
    }
};

// The member, or null after reporting why there is none.
const rapidjson::Value *FindMember(const rapidjson::Value *object, const VU_CHAR *name, const char *missingFormat,
                                   CVUParsingError &error)
{
    // A null object is handled like a value of the wrong type, so getters can be called on the
    // result of a failed lookup.
    if (object == nullptr || !object->IsObject())
    {
        SetError(error, 2, CVUParsingError::INVALID_OBJECT_MESSAGE);
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "JSON field (%s) requested from a value that is not an object", name != nullptr ? name : "");
        return nullptr;
    }
    // A null name skips the search, which needs a real string, and is reported as a missing field.
    if (name != nullptr)
    {
        const rapidjson::Value::ConstMemberIterator member = object->FindMember(name);
        if (member != object->MemberEnd())
        {
            // Points into the object itself, so it is valid only while that object is neither
            // changed nor destroyed.
            return &member->value;
        }
    }
    SetError(error, 3, CVUParsingError::DATA_FIELD_MISSING_MESSAGE);
    // The format comes from the caller and must hold exactly one %s, for the name.
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, missingFormat, name != nullptr ? name : "");
    return nullptr;
}

// Returns false so that a getter can report and fail in one statement. The name needs no null
// check, because FindMember succeeds only with a name that is not null.
bool Unrecognized(const VU_CHAR *name, const char *format, CVUParsingError &error)
{
    SetError(error, 4, CVUParsingError::DATA_FIELD_UNRECOGNIZED_MESSAGE);
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, format, name);
    return false;
}

rapidjson::Value NameValue(const CVUString &name, rapidjson::Document::AllocatorType &allocator)
{
    rapidjson::Value value;
    // Passing the allocator makes RapidJSON copy the characters, so the value does not depend on
    // the lifetime of the CVUString.
    value.SetString(name.GetData(), static_cast<rapidjson::SizeType>(name.ToStdString().size()), allocator);
    return value;
}

// Appends a member to the root object; false when there is no object to
// append to.
bool AddMember(rapidjson::Document *document, const CVUString &name, rapidjson::Value &value)
{
    // Arrays are refused as well, although they are valid roots, because they have no named
    // members.
    if (document == nullptr || !document->IsObject())
    {
        return false;
    }
    // Key and value must live in the document's own memory, which is freed together with it.
    rapidjson::Document::AllocatorType &allocator = document->GetAllocator();
    rapidjson::Value key = NameValue(name, allocator);
    // RapidJSON moves both values in and leaves the sources null. It does not look for an existing
    // member of that name, so adding a name twice leaves both entries in the document.
    document->AddMember(key, value, allocator);
    return true;
}
} // namespace

// Returns a new document on failure too, so callers must check the error rather than the pointer,
// and must delete the document in either case.
rapidjson::Document *CVURapidJSONUtility::CreateDocumentFromString(const CVUString &text, CVUParsingError &error)
{
    rapidjson::Document *document = new rapidjson::Document();
    // Clears what an earlier parse may have left, so a reused error object does not report an old
    // failure.
    SetError(error, 0, CVUString());
    // Iterative: deep nesting costs heap, never stack.
    document->Parse<rapidjson::kParseIterativeFlag>(text.GetData());
    if (const char *description = CheckSyntax(*document))
    {
        SetError(error, 1, description);
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "CreateJsonDocumentFromJsonString parsing error: %s", description);
        return document;
    }
    if (!document->IsObject() && !document->IsArray())
    {
        SetError(error, 2, CVUParsingError::INVALID_OBJECT_MESSAGE);
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "CreateJsonDocumentFromJsonString parsing error: %s", CVUParsingError::INVALID_OBJECT_MESSAGE.GetData());
    }
    return document;
}

// As with the string version, the caller owns the returned document whether or not reading worked;
// when the file cannot be opened it is an empty null document.
rapidjson::Document *CVURapidJSONUtility::CreateDocumentFromFile(const CVUString &path, CVUParsingError &error)
{
    FILE *file = VU_FOPEN(nullptr, path.GetData(), "r");
    rapidjson::Document *document = new rapidjson::Document();
    if (file == nullptr)
    {
        SetError(error, 5, CVUParsingError::FILE_READ_ERROR_MESSAGE);
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "CreateJsonDocumentFromJsonFile parsing error: %s", CVUParsingError::FILE_READ_ERROR_MESSAGE.GetData());
        return document;
    }
    char buffer[4096]; // engine threads have small stacks
    // The stream refills the buffer as parsing proceeds, so files may be larger than it. Both
    // buffer and file must stay alive until ParseStream returns.
    rapidjson::FileReadStream stream(file, buffer, sizeof(buffer));
    document->ParseStream(stream);
    if (const char *description = CheckSyntax(*document))
    {
        SetError(error, 1, description);
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "CreateJsonDocumentFromJsonFile parsing error: %s", description);
    }
    // Reached for good and bad text alike, so a syntax error does not leak the handle.
    fclose(file);
    return document;
}

CVUString CVURapidJSONUtility::CreateStringFromDocument(const rapidjson::Document &document)
{
    rapidjson::StringBuffer buffer;
    CompactWriter writer(buffer);
    // The document replays its content as calls on the writer; those for non-integer numbers
    // arrive at CompactWriter::Double, the others at the base writer.
    document.Accept(writer);
    // The size is passed along, so the length does not have to be found by searching for the
    // terminator.
    return CVUString(buffer.GetString(), static_cast<VU_UINT32>(buffer.GetSize()));
}

// Accepts a number of any kind or a string that converts. On failure *out keeps its old value, so
// a caller can preset a default; on success the error is left as it was, not cleared.
bool CVURapidJSONUtility::GetFloatField(const rapidjson::Value *object, const VU_CHAR *name, VU_FLOAT *out,
                                        CVUParsingError &error)
{
    const char *unrecognized = "JSON field (%s) found but could not be parsed as Float";
    const rapidjson::Value *value = FindMember(object, name, "Missing JSON Float field: (%s)", error);
    if (value == nullptr)
    {
        return false;
    }
    if (value->IsNumber())
    {
        *out = static_cast<VU_FLOAT>(value->GetDouble());
        return true;
    }
    if (value->IsString())
    {
        bool failed = false;
        const float result = CVUString(value->GetString()).ToFloat(&failed);
        // Text that does not convert falls through to the same report as a value of the wrong
        // type, such as an array.
        if (!failed)
        {
            *out = result;
            return true;
        }
    }
    return Unrecognized(name, unrecognized, error);
}

bool CVURapidJSONUtility::GetDateField(const rapidjson::Value *object, const VU_CHAR *name, CVUDateTime &out,
                                       CVUParsingError &error)
{
    const char *unrecognized = "JSON field (%s) found but could not be parsed as Date";
    const rapidjson::Value *value = FindMember(object, name, "Missing JSON Date field: (%s)", error);
    if (value == nullptr)
    {
        return false;
    }
    // An empty string is not treated as a date; it fails the integer test below too and is
    // reported with code 4.
    if (value->IsString() && value->GetString()[0] != 0)
    {
        // A date alone means local midnight of that day. Text the date-time
        // cannot read leaves the invalid date-time (it logs by itself).
        CVUString text(value->GetString());
        // For example, "2024-03-05" becomes "2024-03-05 00:00:00" before it is read.
        text.Append(" 00:00:00");
        // The result is true even if the text could not be read, so callers must check the
        // date-time itself for validity.
        out = CVUDateTime(text);
        return true;
    }
    if (value->IsInt64())
    {
        out = CVUDateTime(static_cast<long>(value->GetInt64()));
        return true;
    }
    return Unrecognized(name, unrecognized, error);
}

bool CVURapidJSONUtility::GetBooleanField(const rapidjson::Value *object, const VU_CHAR *name, bool *out,
                                          CVUParsingError &error)
{
    const char *unrecognized = "JSON field (%s) found but could not be parsed as bool";
    const rapidjson::Value *value = FindMember(object, name, "Missing JSON Bool field: (%s)", error);
    if (value == nullptr)
    {
        return false;
    }
    if (value->IsBool())
    {
        *out = value->GetBool();
        return true;
    }
    if (value->IsString())
    {
        bool failed = false;
        const bool result = CVUString(value->GetString()).ToBool(&failed);
        if (!failed)
        {
            *out = result;
            return true;
        }
        return Unrecognized(name, unrecognized, error);
    }
    // Of the numbers, only the integers 0 and 1 stand for a boolean; 2 is rejected, and so is 1.0,
    // which RapidJSON stores as a double.
    if (value->IsInt64() && (value->GetInt64() == 0 || value->GetInt64() == 1))
    {
        *out = value->GetInt64() == 1;
        return true;
    }
    return Unrecognized(name, unrecognized, error);
}

namespace
{
// Integer getters: an integer that fits, or a string converted by To<T>.
template <typename T, typename Is, typename Get>
bool GetInteger(const rapidjson::Value *value, const VU_CHAR *name, T *out, CVUParsingError &error,
                const char *unrecognized, Is is, Get get)
{
    // The predicate does the range check and the getter reads the value, so the two must be for
    // the same type as T; otherwise the cast could cut the number.
    if ((value->*is)())
    {
        *out = static_cast<T>((value->*get)());
        return true;
    }
    if (value->IsString())
    {
        bool failed = false;
        const T result = CVUString(value->GetString()).To<T>(&failed);
        if (!failed)
        {
            *out = result;
            return true;
        }
    }
    return Unrecognized(name, unrecognized, error);
}
} // namespace

// FindMember has already reported a missing field, and the && then skips GetInteger, so that error
// is not replaced. 3000000000 exceeds 32 bits, fails IsInt and gives code 4.
bool CVURapidJSONUtility::GetIntegerField(const rapidjson::Value *object, const VU_CHAR *name, VU_INT32 *out,
                                          CVUParsingError &error)
{
    const rapidjson::Value *value = FindMember(object, name, "Missing JSON Integer field: (%s)", error);
    return value != nullptr &&
           GetInteger<VU_INT32>(value, name, out, error, "JSON field (%s) found but could not be parsed as Integer",
                                &rapidjson::Value::IsInt, &rapidjson::Value::GetInt);
}

// Takes the full signed 64-bit range, so 3000000000 is accepted here; 1.5 is not an integer and is
// rejected.
bool CVURapidJSONUtility::GetLongField(const rapidjson::Value *object, const VU_CHAR *name, VU_INT64 *out,
                                       CVUParsingError &error)
{
    const rapidjson::Value *value = FindMember(object, name, "Missing JSON Integer field: (%s)", error);
    return value != nullptr &&
           GetInteger<VU_INT64>(value, name, out, error, "JSON field (%s) found but could not be parsed as Long",
                                &rapidjson::Value::IsInt64, &rapidjson::Value::GetInt64);
}

// A negative number such as -1 fails IsUint64 and is reported instead of wrapping to a huge value.
bool CVURapidJSONUtility::GetUnsignedLongField(const rapidjson::Value *object, const VU_CHAR *name, VU_UINT64 *out,
                                               CVUParsingError &error)
{
    const rapidjson::Value *value = FindMember(object, name, "Missing JSON unsigned long field: (%s)", error);
    return value != nullptr &&
           GetInteger<VU_UINT64>(value, name, out, error,
                                 "JSON field (%s) found but could not be parsed as Unsigned Long",
                                 &rapidjson::Value::IsUint64, &rapidjson::Value::GetUint64);
}

bool CVURapidJSONUtility::GetStringField(const rapidjson::Value *object, const VU_CHAR *name, CVUString &out,
                                         CVUParsingError &error)
{
    const rapidjson::Value *value = FindMember(object, name, "Missing JSON String field: (%s)", error);
    if (value == nullptr)
    {
        return false;
    }
    // No conversion takes place: a number is rejected, while an empty string is a valid result.
    if (value->IsString())
    {
        out = CVUString(value->GetString());
        return true;
    }
    return Unrecognized(name, "JSON field (%s) found but could not be parsed as String", error);
}

bool CVURapidJSONUtility::AddBooleanField(rapidjson::Document *document, const CVUString &name, bool value)
{
    // A named value is needed because AddMember takes a reference and moves the content out of it.
    rapidjson::Value member(value);
    return AddMember(document, name, member);
}

bool CVURapidJSONUtility::AddIntegerField(rapidjson::Document *document, const CVUString &name, int value)
{
    rapidjson::Value member(value);
    return AddMember(document, name, member);
}

bool CVURapidJSONUtility::AddLongField(rapidjson::Document *document, const CVUString &name, long long value)
{
    // On platforms where int64_t is long, a plain long long matches no RapidJSON constructor
    // exactly and the call would be ambiguous; the cast selects the 64-bit one.
    rapidjson::Value member(static_cast<int64_t>(value));
    return AddMember(document, name, member);
}

bool CVURapidJSONUtility::AddUnsignedLongField(rapidjson::Document *document, const CVUString &name,
                                               unsigned long long value)
{
    rapidjson::Value member(static_cast<uint64_t>(value));
    return AddMember(document, name, member);
}

bool CVURapidJSONUtility::AddFloatField(rapidjson::Document *document, const CVUString &name, float value)
{
    // Stored as a double, so CreateStringFromDocument later writes it with six significant digits:
    // 0.1f appears as 0.1 rather than 0.10000000149. An infinite value is accepted here but
    // written as null.
    rapidjson::Value member(static_cast<double>(value));
    return AddMember(document, name, member);
}

// On success the caller's value is left null, because its content moves into the document. Nested
// content should come from this document's allocator, since it must live as long as the document;
// on failure the value is unchanged.
bool CVURapidJSONUtility::AddObjectField(rapidjson::Document *document, const CVUString &name,
                                         rapidjson::Value &value)
{
    return AddMember(document, name, value);
}

bool CVURapidJSONUtility::AddStringField(rapidjson::Document *document, const CVUString &name,
                                         const CVUString &value)
{
    // AddMember makes the same test, but it has to come first here because the document's
    // allocator is needed before that call.
    if (document == nullptr || !document->IsObject())
    {
        return false;
    }
    rapidjson::Value member;
    member.SetString(value.GetData(), static_cast<rapidjson::SizeType>(value.ToStdString().size()),
                     document->GetAllocator());
    return AddMember(document, name, member);
}
