#ifndef VUSIGNALHANDLERABSTRACTCONNECTION_H
#define VUSIGNALHANDLERABSTRACTCONNECTION_H

#include "signal/VuSignalHandler.h"

// A signal's link to one slot of one handler, seen without its handler class or
// slot signature. The signal that lists it owns it.
class CVUSignalHandlerAbstractConnection
{
public:
    CVUSignalHandlerAbstractConnection(unsigned int numParam, VU_CONNECTION_TYPE type)
        : m_numParam(numParam), m_connectionType(type), m_pKnownHandler(nullptr)
    {
    }
    // The same for a subclass whose GetSignalHandler() always answers handler.
    CVUSignalHandlerAbstractConnection(unsigned int numParam, VU_CONNECTION_TYPE type, CVUSignalHandler* handler)
        : m_numParam(numParam), m_connectionType(type), m_pKnownHandler(handler)
    {
    }
    virtual ~CVUSignalHandlerAbstractConnection() {}

    virtual CVUSignalHandlerAbstractConnection* Clone() const = 0;
    virtual CVUSignalHandlerAbstractConnection* Clone(CVUSignalHandler* handler) const = 0;
    virtual CVUSignalHandler* GetSignalHandler() const = 0;

    VU_CONNECTION_TYPE GetConnectionType() const { return m_connectionType; }
    unsigned int GetNumParam() const { return m_numParam; }
    // The handler given at construction, read without a virtual call (null when the
    // subclass gave none: then only GetSignalHandler() knows it).
    CVUSignalHandler* GetKnownSignalHandler() const { return m_pKnownHandler; }

    // The thread on which the slot belongs: the handler's affinity, else the
    // default dispatcher's thread, else the given fallback.
    CVUThreadHandle GetThreadAffinity(const CVUThreadHandle& fallback) const;

private:
    unsigned int m_numParam;
    VU_CONNECTION_TYPE m_connectionType;
    CVUSignalHandler* m_pKnownHandler;
};

#endif
