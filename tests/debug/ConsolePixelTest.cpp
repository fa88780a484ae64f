// The log console drawn for real on Mesa llvmpipe at two window sizes: a line
// longer than two widths wraps at the number of cells that fit the width, and
// reading the drawn cells back against the font image gives the whole line
// again, character for character.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "renderer/VuGeometryBatchFont.h"
#include "asset/VuAssetDecoderPNG.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuImageDecoderPNG.h"
#include "debug/VuConsoleWidget.h"
#include "framework/VuAppContext.h"
#include "framework/VuAppLifecycleDeleteQueue.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "logging/VuLog.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "renderer/VuGL.h"
#include "renderer/VuGeometryBatch.h"
#include "renderer/VuSurface.h"
#include "ConsoleTestSupport.h"
#include "support/VuTestEngine.h"
#include "support/VuTestFramePixels.h"
#include "support/VuTestGLContext.h"
#include "support/VuTestLogCapture.h"

namespace
{
// The printable ASCII cells of the font as ink masks (9 x 16, row by row).
std::map<std::string, char> FontCells()
{
    CVUImageDecoderPNG decoder;
    std::unique_ptr<CVUBitmap> font(decoder.Decode(VU_GEOMETRY_BATCH_FONT_PNG, VU_GEOMETRY_BATCH_FONT_PNG_SIZE, nullptr));
    std::map<std::string, char> cells;
    if (!font)
        return cells;
    const unsigned char* texels = reinterpret_cast<const unsigned char*>(font->GetPixels());
    for (int code = 32; code < 127; ++code)
    {
        std::string mask;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 9; ++x)
                mask.push_back(texels[(((code / 32) * 16 + y) * 288 + (code % 32) * 9 + x) * 4 + 3] == 255 ? '#' : '.');
        cells.emplace(mask, static_cast<char>(code));
    }
    return cells;
}

// The drawn frame, read back once, with rows from the top.
class Frame
{
public:
    Frame(int width, int height) : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height * 4)
    {
        VuGLReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
    }
    // Red ink of an error line over the console's dark band.
    bool Ink(int x, int y) const { return m_pixels[((m_height - 1 - y) * m_width + x) * 4] > 150; }
    std::string Mask(int left, int top) const
    {
        std::string mask;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 9; ++x)
                mask.push_back(Ink(left + x, top + y) ? '#' : '.');
        return mask;
    }

private:
    int m_width;
    int m_height;
    std::vector<unsigned char> m_pixels;
};
}  // namespace

TEST(ConsolePixels, ALongLineWrapsAtTheCellsThatFitTheWidthAndShowsEveryCharacter)
{
    ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
    const std::map<std::string, char> cells = FontCells();
    ASSERT_EQ(95u, cells.size()) << "the printable cells are not all different";
    struct Size
    {
        int width, height;
    } sizes[] = {{750, 420}, {462, 300}};
    for (const Size& size : sizes)
    {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        const int columns = size.width / 9;  // 83 and 51: neither width is whole cells
        CVUTestGLContext context(size.width, size.height);
        ASSERT_TRUE(context.IsValid()) << context.GetError();
        CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
        CVUSurface::Config config = {size.width, size.height, 32, false, nullptr};
        std::unique_ptr<CVUSurface> surface(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
        CVUFramework::GetInstance()->GetAssetLoader()->AddDecoder(new CVUAssetDecoderPNG());
        CVUAppContext::GetInstance()->SetSurface(surface.get());
        CVUGeometryBatch::GetInstance();
        {
            vutest::WhiteFrame frame(size.width, size.height);
            engine.RunFrame();  // uploads the batch's font and white textures
            // The regular font on both surfaces is the font's own 9 x 16 cell.
            const CVUGeometryBatch::TEXT_SIZE_INFO text =
                CVUGeometryBatch::GetTextSizeForCurrentSurface(CVUGeometryBatch::VU_TEXT_SIZE_MEDIUM);
            ASSERT_EQ(glm::ivec2(9, 16), text.m_cellSize);
            ASSERT_EQ(1.0f, text.m_fScale);

            CVUTestLogCapture capture;
            CVUSharedPtr<CVULogPolicy> policy = consoletest::CacheSeverityLines();
            ASSERT_TRUE(policy);
            std::string message;
            const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.,:;()[]";
            for (int i = 0; i < 2 * columns + 17; ++i)
                message.push_back(alphabet[static_cast<size_t>(i) % alphabet.size()]);
            VU_LOG("Pixels", VU_LOG_SEVERITY_ERROR, "%s", message.c_str());
            policy->FlushLogQueue();
            const std::vector<CVUString> logged = policy->GetLastLoggedLines(1);
            ASSERT_EQ(1u, logged.size());
            CVUString trimmed = logged[0];
            trimmed.Trim();
            const std::string line = trimmed.ToStdString();
            ASSERT_GT(line.size(), static_cast<size_t>(2 * columns));

            frame.Draw();
            CVUConsoleWidget console;
            console.OnPanelItemClicked();
            console.OnDraw();
            const Frame drawn(size.width, size.height);

            // The line's rows end at the bottom of the surface.
            const size_t rows = (line.size() + columns - 1) / columns;
            ASSERT_EQ(3u, rows);
            std::string read;
            for (size_t r = 0; r < rows; ++r)
            {
                const int top = size.height - 16 * static_cast<int>(rows - r);
                std::string row;
                for (int column = 0; column < columns; ++column)
                {
                    const auto found = cells.find(drawn.Mask(column * 9, top));
                    row.push_back(found != cells.end() ? found->second : '?');
                }
                // No ink right of the last whole cell.
                for (int y = top; y < top + 16; ++y)
                    for (int x = columns * 9; x < size.width; ++x)
                        EXPECT_FALSE(drawn.Ink(x, y)) << "ink at " << x << "," << y;
                const size_t end = row.find_last_not_of(' ');
                read += row.substr(0, end == std::string::npos ? 0 : end + 1);
                EXPECT_EQ(line.substr(r * columns, columns), row.substr(0, std::min<size_t>(columns, line.size() - r * columns)))
                    << "row " << r;
            }
            EXPECT_EQ(line, read);
            policy->SetUseLinesCache(false);
        }
        CVUAppContext::GetInstance()->SetSurface(nullptr);
        CVUAppLifecycleDeleteQueue::DestroyInstance();
    }
}
