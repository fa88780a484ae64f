#ifndef VUFRAMEWORKCONFIGURATION_H
#define VUFRAMEWORKCONFIGURATION_H

// The framework's start-up settings: how many fonts the text engine keeps open
// (0 keeps the font library's own cache defaults) and the glyph atlas size in pixels.
class CVUFrameworkConfiguration
{
public:
    CVUFrameworkConfiguration() : m_uMaxFonts(0), m_uFontAtlasSize(1024)
    {
    }
    virtual ~CVUFrameworkConfiguration()
    {
    }
    CVUFrameworkConfiguration(const CVUFrameworkConfiguration&) = default;
    CVUFrameworkConfiguration& operator=(const CVUFrameworkConfiguration&) = default;

    // Stored without validation.
    void SetMaxFonts(unsigned short maxFonts)
    {
        m_uMaxFonts = maxFonts;
    }
    void SetFontAtlasSize(unsigned short size)
    {
        m_uFontAtlasSize = size;
    }
    unsigned short GetMaxFonts() const
    {
        return m_uMaxFonts;
    }
    unsigned short GetFontAtlasSize() const
    {
        return m_uFontAtlasSize;
    }

private:
    unsigned short m_uMaxFonts;
    unsigned short m_uFontAtlasSize;
};

#endif
