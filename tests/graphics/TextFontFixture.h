/*
 * Prepares an engine with a 64 pixel atlas and one font before each test, and keeps the font's id
 * and the renderer at hand.
 */
#ifndef TEXTFONTFIXTURE_H
#define TEXTFONTFIXTURE_H

#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "graphics/VuTextRendererFT.h"
#include "graphics/VuTextEngine.h"

// A text engine with DejaVu Sans registered as font 0.
class TextFontFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_engine.Init(0, 64));
        m_font = m_engine.AddFont(FontPath("DejaVuSans.ttf").c_str());
        ASSERT_EQ(0, m_font);
        m_renderer = m_engine.GetTextRenderer();
    }

    VU_UINT32 Glyph(VU_UINT32 codePoint) { return m_engine.GetCharacterIndex(m_font, codePoint); }

    CVUTextEngine m_engine;
    VU_UID m_font = -1;
    // Borrowed from m_engine and valid as long as it; not to be deleted here.
    CVUTextRendererFT* m_renderer = nullptr;
};

#endif
