// "getscreenshot" on Mesa llvmpipe: the reply is a real PNG of the last drawn
// frame, in true colours with rows top-down.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NetworkTestSupport.h"
#include "asset/VuImageDecoderPNG.h"
#include "framework/VuAppLifecycleDeleteQueue.h"
#include "graphics/VuBitmap.h"
#include "network/VuWebDriver.h"
#include "platform/VuHostSettings.h"
#include "support/VuTestEngine.h"
#include "support/VuTestGLContext.h"
#include "support/VuTestTinyScene.h"

namespace
{
// Reads four bytes, highest first; the caller must make sure that at + 4 does not pass the end.
// The cast to unsigned char keeps a byte such as 0xAE from being sign-extended where char is
// signed, which would set the upper bits.
unsigned int BigEndian(const std::string& bytes, size_t at)
{
    return (static_cast<unsigned int>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<unsigned int>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<unsigned int>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<unsigned int>(static_cast<unsigned char>(bytes[at + 3]));
}
}  // namespace

TEST(WebDriverScreenshot, IsAPNGOfTheLastDrawnFrameInTrueColours)
{
    ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
    CVUHostSettings::GetInstance().Reset();
    CVUHostSettings::GetInstance().SetAutomationPort(0);
    std::string png;
    {
        CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
        CVUTestTinyScene scene(engine, 64, 64);
        // The frame must be drawn before the command is sent, since the reply shows the last one.
        scene.DrawFrame();
        {
            CVUWebDriver driver;
            ASSERT_TRUE(driver.Start());
            const int fd = nettest::Connect(nettest::ServerPort());
            ASSERT_GE(fd, 0);
            ASSERT_TRUE(nettest::SendAll(fd, "{\"name\":\"getscreenshot\"}"));
            // The length is given because the literal starts with NUL bytes: 4 of length, 4 of
            // type, 4 of checksum and 7 of marker make 19. Waiting for the whole closing chunk
            // keeps a chance "vuroend" in the image data from ending the read early.
            const std::string end("\x00\x00\x00\x00IEND\xae\x42\x60\x82vuroend", 19);
            png = nettest::ReadUntil(fd, end);
            ::close(fd);
        }
        CVUAppLifecycleDeleteQueue::DestroyInstance();
    }
    CVUHostSettings::GetInstance().Reset();

    ASSERT_GT(png.size(), 8u + 7u);
    ASSERT_EQ("vuroend", png.substr(png.size() - 7));
    png.resize(png.size() - 7);
    ASSERT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), png.substr(0, 8));
    std::vector<std::string> chunks;
    // A chunk is its data plus 12 bytes for length, type and checksum. IHDR at 8 has 13 data
    // bytes, so the next chunk starts at 8 + 12 + 13 = 33.
    for (size_t at = 8; at + 12 <= png.size(); at += 12 + BigEndian(png, at))
        chunks.push_back(png.substr(at + 4, 4));
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ("IHDR", chunks.front());
    EXPECT_EQ("IEND", chunks.back());
    for (size_t i = 1; i + 1 < chunks.size(); ++i)
        EXPECT_EQ("IDAT", chunks[i]);
    // IHDR's data begins after the 8-byte signature, the length and the type: width at 16, height
    // at 20.
    EXPECT_EQ(64u, BigEndian(png, 16));
    EXPECT_EQ(64u, BigEndian(png, 20));
    EXPECT_EQ(8, png[24]);  // bits per channel
    EXPECT_EQ(6, png[25]);  // RGBA

    CVUImageDecoderPNG decoder;
    VU_DECODER_BITMAP_PARAMS params;
    // Keeps the colours as the file stores them, so they can be compared exactly.
    params.bPremultiplyAlpha = false;
    std::unique_ptr<CVUBitmap> image(
        decoder.Decode(reinterpret_cast<const VU_UINT8*>(png.data()), static_cast<VU_UINT32>(png.size()), &params));
    ASSERT_NE(nullptr, image);
    const unsigned char* pixels = reinterpret_cast<const unsigned char*>(image->GetPixels());
    auto rgb = [&](int row, int column) {
        // Four bytes a pixel and 64 pixels a row: rgb(63, 63) starts at byte 16380.
        const unsigned char* p = pixels + (static_cast<size_t>(row) * 64 + column) * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // The top rows: the green batch rectangle on the left, the clear blue on the
    // right; the bottom row right: quad B's red at 0.2 over blue.
    EXPECT_EQ((std::vector<int>{0, 255, 0}), rgb(0, 0));
    EXPECT_EQ((std::vector<int>{0, 0, 255}), rgb(0, 63));
    // 0.2 * 255 = 51 of red, and 0.8 * 255 = 204 of blue left.
    EXPECT_EQ((std::vector<int>{51, 0, 204}), rgb(63, 63));
}
