#ifndef VUNETWORKERROR_H
#define VUNETWORKERROR_H

#include "utility/VuString.h"

// The domain of errors that carry an errno value as their code.
extern const char* const kCVUPOSIXErrorDomain;

// An error of the socket layer: a domain, an integer code in that domain and a
// description for people. A default-made error is "no error".
class CVUNetworkError
{
public:
    CVUNetworkError() {}
    CVUNetworkError(const CVUString& domain, VU_INT64 code, const CVUString& description)
        : m_domain(domain), m_code(code), m_description(description)
    {
    }

    // The POSIX error of an errno value, described by strerror's text.
    static CVUNetworkError FromErrno(int error);

    // False for "no error".
    bool IsSet() const { return m_domain.IsNotEmpty(); }
    const CVUString& GetDomain() const { return m_domain; }
    VU_INT64 GetCode() const { return m_code; }
    const CVUString& GetDescription() const { return m_description; }

    bool operator==(const CVUNetworkError& other) const
    {
        return m_domain == other.m_domain && m_code == other.m_code;
    }
    bool operator!=(const CVUNetworkError& other) const { return !(*this == other); }

private:
    CVUString m_domain;
    VU_INT64 m_code = 0;
    CVUString m_description;
};

#endif
