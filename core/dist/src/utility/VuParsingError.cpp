// Outcome of a parse.

#include "utility/VuParsingError.h"

#include <utility>

// Read only after static initialisation (no other file's initialiser uses
// them).
const CVUString CVUParsingError::DATA_FIELD_MISSING_MESSAGE("The data field is missing.");
const CVUString CVUParsingError::DATA_FIELD_UNRECOGNIZED_MESSAGE("The data field content is not recognized.");
const CVUString CVUParsingError::INVALID_OBJECT_MESSAGE("The object is not valid.");
const CVUString CVUParsingError::FILE_READ_ERROR_MESSAGE(
    "There was an error opening the file at the supplied path. Verify you have read permissions and the path "
    "exists.");

// Code 0 with an empty message is the state without an error.
CVUParsingError::CVUParsingError() : m_iCode(0)
{
}

CVUParsingError::~CVUParsingError()
{
}

int CVUParsingError::GetParsingErrorCode() const
{
    return m_iCode;
}

CVUString CVUParsingError::GetParsingErrorMessage() const
{
    return m_sMessage;
}

void CVUParsingError::SetParsingErrorCode(int code)
{
    m_iCode = code;
}

// Taken by value and moved, so a temporary costs no extra copy. The code is not touched; callers
// set both.
void CVUParsingError::SetParsingErrorMessage(CVUString message)
{
    m_sMessage = std::move(message);
}

// Only positive codes count as errors, so 0 and negative values give false whatever the message
// says.
bool CVUParsingError::HasError() const
{
    return m_iCode > 0;
}

// Every field counts as required here, as the name is ignored.
bool CVUParsingError::IsRequiredField(const CVUString &) const
{
    return true;
}
