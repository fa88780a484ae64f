#ifndef VURAPIDJSONUTILITY_H
#define VURAPIDJSONUTILITY_H

#include <rapidjson/document.h>

#include "utility/VuDateTime.h"
#include "utility/VuParsingError.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

// JSON documents (RapidJSON) with error reporting: reading from text or a
// file, writing compact text, typed member getters and member adders. The
// automation server reads untrusted commands through these: no input makes
// them abort.
class CVURapidJSONUtility
{
public:
    // A new document (never null; the caller deletes it). The root must be an
    // object or an array: anything else, empty text and trailing text are
    // syntax errors (code 1), and the root is left null.
    static rapidjson::Document *CreateDocumentFromString(const CVUString &text, CVUParsingError &error);
    // The same for a file (code 5 when it does not open). The error is not
    // reset first: pass one whose code is 0.
    static rapidjson::Document *CreateDocumentFromFile(const CVUString &path, CVUParsingError &error);
    // Compact JSON; integers in full, other numbers as "%g" writes them.
    static CVUString CreateStringFromDocument(const rapidjson::Document &document);

    // Getters: true when the output was written. A missing member sets code 3,
    // content that cannot be read as the type code 4, and an object that is
    // null or no JSON object code 2; each failure logs a warning. A success
    // leaves the error alone.
    static bool GetFloatField(const rapidjson::Value *object, const VU_CHAR *name, VU_FLOAT *out,
                              CVUParsingError &error);
    static bool GetDateField(const rapidjson::Value *object, const VU_CHAR *name, CVUDateTime &out,
                             CVUParsingError &error);
    static bool GetBooleanField(const rapidjson::Value *object, const VU_CHAR *name, bool *out,
                                CVUParsingError &error);
    static bool GetIntegerField(const rapidjson::Value *object, const VU_CHAR *name, VU_INT32 *out,
                                CVUParsingError &error);
    static bool GetLongField(const rapidjson::Value *object, const VU_CHAR *name, VU_INT64 *out,
                             CVUParsingError &error);
    static bool GetUnsignedLongField(const rapidjson::Value *object, const VU_CHAR *name, VU_UINT64 *out,
                                     CVUParsingError &error);
    static bool GetStringField(const rapidjson::Value *object, const VU_CHAR *name, CVUString &out,
                               CVUParsingError &error);

    // Adders append a member to the document's root object (false for a null
    // document or a root that is not an object). Names are not checked for
    // repeats.
    static bool AddBooleanField(rapidjson::Document *document, const CVUString &name, bool value);
    static bool AddIntegerField(rapidjson::Document *document, const CVUString &name, int value);
    static bool AddLongField(rapidjson::Document *document, const CVUString &name, long long value);
    static bool AddUnsignedLongField(rapidjson::Document *document, const CVUString &name, unsigned long long value);
    static bool AddFloatField(rapidjson::Document *document, const CVUString &name, float value);
    // Moves the value in (it is null afterwards); the allocator that made its
    // contents must outlive the document's use.
    static bool AddObjectField(rapidjson::Document *document, const CVUString &name, rapidjson::Value &value);
    static bool AddStringField(rapidjson::Document *document, const CVUString &name, const CVUString &value);

private:
    CVURapidJSONUtility() = delete;
};

#endif
