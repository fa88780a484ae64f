#ifndef VUPARSINGERROR_H
#define VUPARSINGERROR_H

#include "utility/VuString.h"

// How a parse went: a code and a message. Codes: 0 no error, 1 syntax error,
// 2 root neither object nor array, 3 member missing, 4 member content not
// recognised, 5 file did not open.
class CVUParsingError
{
public:
    CVUParsingError();
    virtual ~CVUParsingError();

    virtual int GetParsingErrorCode() const;
    virtual CVUString GetParsingErrorMessage() const;
    virtual void SetParsingErrorCode(int code);
    virtual void SetParsingErrorMessage(CVUString message);
    // True when the code is above 0 (a negative code reads as no error).
    virtual bool HasError() const;
    // Every field is required.
    virtual bool IsRequiredField(const CVUString &name) const;

    static const CVUString DATA_FIELD_MISSING_MESSAGE;
    static const CVUString DATA_FIELD_UNRECOGNIZED_MESSAGE;
    static const CVUString INVALID_OBJECT_MESSAGE;
    static const CVUString FILE_READ_ERROR_MESSAGE;

private:
    int m_iCode;
    CVUString m_sMessage;
};

#endif
