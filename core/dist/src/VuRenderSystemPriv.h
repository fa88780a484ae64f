#ifndef VURENDERSYSTEMPRIV_H
#define VURENDERSYSTEMPRIV_H

class IVUMaterialFactory;

// The render system's owned objects. Only the material factory exists so far;
// it is the null back end's whichever back end is selected, until the GL
// factories are written.
class CVURenderSystemPriv
{
public:
    CVURenderSystemPriv();
    ~CVURenderSystemPriv();

    IVUMaterialFactory* m_pMaterialFactory;

private:
    CVURenderSystemPriv(const CVURenderSystemPriv&) = delete;
    CVURenderSystemPriv& operator=(const CVURenderSystemPriv&) = delete;
};

#endif
