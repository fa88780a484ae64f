/*
 * These tests pin down the size signal, capability word and start-up order of the two kinds of
 * video surface. The size tests push sizes through SetSize and compare what a connected slot
 * received with what GetSize read at that moment. The others build recording subclasses from the
 * support header and check what the base constructors and Init do with them. Capability bits
 * decide which base class is allowed, and a platform surface with the wrong bit ends the process.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "signal/VuSignalHandler.h"

using namespace playertest;

namespace
{
// Records each announced size together with what GetSize reads inside the slot.
class SizeListener : public CVUSignalHandler
{
public:
    explicit SizeListener(CVUVideoSurface* surface) : m_pSurface(surface)
    {
        surface->SizeChanged.Connect(*this, &SizeListener::OnSizeChanged);
    }
    void OnSizeChanged(const glm::ivec2& size)
    {
        announced.push_back(size);
        // Reading the size back during the signal shows that SetSize stores the new value before
        // it announces it.
        readInside.push_back(m_pSurface->GetSize());
    }
    std::vector<glm::ivec2> announced;
    std::vector<glm::ivec2> readInside;

private:
    CVUVideoSurface* m_pSurface;
};

TEST(VideoSurface, SizeChangesAreAnnouncedOnce)
{
    RecordingPlatformSurface surface;
    SizeListener listener(&surface);
    EXPECT_EQ(glm::ivec2(0, 0), surface.GetSize());
    // A new surface already has size (0, 0), so setting that again is no change and fires nothing.
    surface.SetSize(glm::ivec2(0, 0));
    EXPECT_TRUE(listener.announced.empty());
    surface.SetSize(glm::ivec2(1280, 720));
    surface.SetSize(glm::ivec2(1280, 720));
    surface.SetSize(glm::ivec2(1280, 536));
    EXPECT_EQ(std::vector<glm::ivec2>({glm::ivec2(1280, 720), glm::ivec2(1280, 536)}), listener.announced);
    EXPECT_EQ(listener.announced, listener.readInside);
}

TEST(VideoSurface, CapabilityWords)
{
    struct Row
    {
        unsigned int given;
        bool texture;
        unsigned int reported;
    };
    // A texture surface adds 0x3F to whatever it is given, so 0x40 becomes 0x7F, while a platform
    // surface reports its word unchanged.
    const Row rows[] = {{0x00, true, 0x3F}, {0x40, true, 0x7F}, {0x2C, false, 0x2C}, {0x00, false, 0x00}};
    for (const Row& row : rows)
    {
        std::unique_ptr<CVUVideoSurface> surface;
        if (row.texture)
        {
            surface.reset(new RecordingTextureSurface(nullptr, row.given));
        }
        else
        {
            surface.reset(new RecordingPlatformSurface(row.given));
        }
        EXPECT_EQ(row.reported, surface->GetCapabilities()) << row.given << (row.texture ? " texture" : " platform");
    }
}

TEST(VideoSurface, TextureSurfaceInitPreparesItsOwnMaterialThenResets)
{
    std::vector<std::string> events;
    RecordingTextureSurface surface(&events);
    ASSERT_TRUE(surface.GetMaterial());
    surface.Init();
    EXPECT_EQ(std::vector<std::string>({"InitMaterial", "Reset"}), events);
    EXPECT_EQ(&surface.GetMaterial(), surface.materialSeen);
}

TEST(VideoSurfaceDeathTest, PlatformSurfaceMayNotRenderToTexture)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    const char* const message =
        "Assertion failed: CVUVideoSurfacePlatform subclasses may not claim RENDER_TO_TEXTURE, use "
        "CVUVideoSurfaceTexture as a base instead\\.";
    // Both words have bit 0x01 set, which the platform constructor refuses; 0x2C in the table
    // above has it clear and passes.
    EXPECT_DEATH(RecordingPlatformSurface surface(0x01), message);
    EXPECT_DEATH(RecordingPlatformSurface surface(0x3F), message);
}

}  // namespace
