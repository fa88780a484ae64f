#ifndef VUTESTFONTS_H
#define VUTESTFONTS_H

#include <string>

#include "framework/VuFramework.h"
#include "graphics/VuTextEngine.h"
#include "utility/VuTypes.h"

// The DejaVu fonts of the system, found by the build (VU_TEST_FONT_DIR reaches
// the programs that use them; see cmake/parts/fonts.cmake).
inline std::string FontPath(const char* file)
{
    return std::string(VU_TEST_FONT_DIR) + "/" + file;
}

// The framework, made for the test, whose text engine has DejaVu Sans and
// DejaVu Sans Bold registered; deleted with the object.
class CVUTestTextFramework
{
public:
    CVUTestTextFramework() : m_pFramework(CVUFramework::GetInstance()), m_pEngine(m_pFramework->GetTextEngine())
    {
        m_regular = m_pEngine->AddFont(FontPath("DejaVuSans.ttf").c_str());
        m_bold = m_pEngine->AddFont(FontPath("DejaVuSans-Bold.ttf").c_str());
    }
    ~CVUTestTextFramework() { delete m_pFramework; }

    CVUTextEngine* GetEngine() const { return m_pEngine; }
    // "DejaVu Sans" "Book" and "DejaVu Sans" "Bold".
    VU_UID GetRegularFont() const { return m_regular; }
    VU_UID GetBoldFont() const { return m_bold; }

private:
    CVUTestTextFramework(const CVUTestTextFramework&) = delete;
    CVUTestTextFramework& operator=(const CVUTestTextFramework&) = delete;

    CVUFramework* m_pFramework;
    CVUTextEngine* m_pEngine;
    VU_UID m_regular = -1;
    VU_UID m_bold = -1;
};

#endif
