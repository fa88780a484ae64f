/*
 * Tests the reader of BIF containers, from raw bytes up to the asset and the decoder built on it.
 * Most containers come from MakeBif: a 64-byte header, an index of 8-byte entries (timestamp, then
 * offset) closed by an end marker, and then the images. The tests open such bytes from memory or
 * from a file, ask for images by index or by time, and repeat this with damaged input, where a
 * failed open must leave an object that answers 0 or false. The later tests cover the reuse of
 * file buffers and loading on demand.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "AssetTestSupport.h"
#include "asset/VuAssetBif.h"
#include "asset/VuAssetDecoderBif.h"
#include "asset/VuAssetShaderObject.h"
#include "asset/VuBif.h"
#include "asset/VuImageAssetLoadParams.h"
#include "support/VuTestLogCapture.h"
#include "utility/VuBufferPool.h"

namespace
{
const unsigned char* Bytes(const std::string& text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned int Size(const std::string& text)
{
    return static_cast<unsigned int>(text.size());
}

// Lengths 5, 7 and 11. With three images the index ends at 64 + 4 * 8 = 96, so the offsets are 96,
// 101 and 108, and the end offset and the whole size are 119.
const std::vector<std::string> IMAGES = {"first", "second!", "third image"};
}  // namespace

// An image's time is its timestamp times the multiplier, here 1000: with {0, 5, 10}, time 4999
// still gives image 0 and 5000 gives image 1. A time before the first image gives image 0, a time
// after the last gives the last, and of two equal timestamps the later image wins.
TEST(Bif, TimesChooseTheLastImageNotAfterThem)
{
    struct Case
    {
        std::vector<unsigned int> timestamps;
        unsigned long long time;
        unsigned int image;
    };
    const Case cases[] = {
        {{0, 5, 10}, 0, 0},     {{0, 5, 10}, 4999, 0},   {{0, 5, 10}, 5000, 1}, {{0, 5, 10}, 10000, 2},
        {{0, 5, 10}, 99999, 2}, {{2, 5, 10}, 1000, 0},   {{2, 5, 10}, 2000, 0}, {{2, 5, 10}, 9999, 1},
        {{7}, 0, 0},            {{7}, 1000000, 0},       {{0, 5, 5, 10}, 5000, 2},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> images(c.timestamps.size(), "img");
        const std::string container = MakeBif(c.timestamps, 1000, images);
        CVUBif bif;
        ASSERT_TRUE(bif.Open(Bytes(container), Size(container)));
        EXPECT_EQ(c.image, bif.GetImageIndexAtTime(c.time)) << "time " << c.time;
    }
}

TEST(Bif, ImagesAreTheBytesBetweenTheirOffsets)
{
    const std::string container = MakeBif({0, 5, 10}, 1000, IMAGES);
    CVUBif bif;
    ASSERT_TRUE(bif.Open(Bytes(container), Size(container)));
    EXPECT_EQ(3u, bif.GetImageCount());
    EXPECT_EQ(container.size(), bif.GetDataSize());
    std::vector<unsigned char> out;
    for (unsigned int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(bif.GetImageDataAtIndex(i, &out));
        EXPECT_EQ(IMAGES[i], std::string(out.begin(), out.end()));
    }
    // Index 3 is the end marker's entry, which has an offset but is not an image.
    EXPECT_FALSE(bif.GetImageDataAtIndex(3, &out));
    EXPECT_FALSE(bif.GetImageDataAtIndex(0, nullptr));

    // The header alone is not enough: 64 bytes are refused and 65 accepted, although the index is
    // cut off. The check therefore does not promise that Open will succeed.
    std::string signature = container.substr(0, 64);
    EXPECT_FALSE(bif.IsBifData(Bytes(signature), 64));
    signature.push_back('\0');
    EXPECT_TRUE(bif.IsBifData(Bytes(signature), 65));
    EXPECT_FALSE(bif.IsBifData(nullptr, 100));
}

// Each row overwrites one value of a good container. The count is the word at 12, the multiplier
// the word at 16, and entry i starts at 64 + 8 * i. The offset of entry 2, for example, is at 84,
// and 70 there is below the 101 of entry 1. A count of 0xFFFFFFFF becomes 0 when 1 is added for
// the end marker in 32 bits, so the index size must not be computed that way.
TEST(Bif, MalformedContainersAreRefused)
{
    const std::string good = MakeBif({0, 5, 10}, 1000, IMAGES);
    struct Case
    {
        const char* what;
        size_t offset;
        unsigned int value;
        bool opens;
    };
    const size_t entry = 64;
    const Case cases[] = {
        {"no images", 12, 0, false},
        {"a multiplier of 0", 16, 0, false},
        {"no end marker", entry + 3 * 8, 11, false},
        {"an offset past the size", entry + 1 * 8 + 4, Size(good) + 1, false},
        {"the end offset equal to the size", entry + 3 * 8 + 4, Size(good), true},
        {"an offset below the one before", entry + 2 * 8 + 4, 70, false},
        {"a count beyond the data", 12, 100, false},
        {"a count that wraps", 12, 0xFFFFFFFFu, false},
        {"a bad signature", 1, 'b', false},
        {"an early end marker", entry + 2 * 8, 0xFFFFFFFFu, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string container = good;
        // Offset 1 is a single letter of the signature; every other row replaces a whole
        // little-endian word.
        if (c.offset == 1)
            container[1] = static_cast<char>(c.value);
        else
            PutWord(container, c.offset, c.value);
        CVUBif bif;
        EXPECT_EQ(c.opens, bif.Open(Bytes(container), Size(container)));
        if (!c.opens)
        {
            // 5000 would be image 1 in the good container, so the 0 shows that nothing of the
            // refused data is used.
            EXPECT_EQ(0u, bif.GetImageIndexAtTime(5000));
            std::vector<unsigned char> out;
            EXPECT_FALSE(bif.GetImageDataAtIndex(0, &out));
        }
    }
    CVUBif bif;
    EXPECT_FALSE(bif.Open(nullptr, 10));
    EXPECT_FALSE(bif.Open(Bytes(good), 71));  // shorter than a header and one entry

    // An early end marker leaves two images, the second up to the marker's offset.
    std::string early = good;
    PutWord(early, entry + 2 * 8, 0xFFFFFFFFu);
    ASSERT_TRUE(bif.Open(Bytes(early), Size(early)));
    EXPECT_EQ(2u, bif.GetImageCount());
    EXPECT_EQ(1u, bif.GetImageIndexAtTime(99999999));
}

TEST(Bif, FilesAreReadWhole)
{
    AssetsFolder folder;
    const std::string path = folder.File("a.bif", MakeBif({0, 5, 10}, 1000, IMAGES));
    CVUBif bif(path.c_str());
    EXPECT_EQ(3u, bif.GetImageCount());

    CVUBif missing(folder.Base() + "missing.bif");
    EXPECT_EQ(0u, missing.GetImageIndexAtTime(5000));
    std::vector<unsigned char> out;
    EXPECT_FALSE(missing.GetImageDataAtIndex(0, &out));
    EXPECT_EQ(0u, missing.GetDataSize());

    const std::string empty = folder.File("empty.bif", "");
    CVUTestLogCapture log;
    // The object still holds the three images of the first file. A failed open drops them, so the
    // count falls to 0.
    EXPECT_FALSE(bif.Open(empty.c_str()));
    EXPECT_EQ(0u, bif.GetImageCount());
    const std::vector<CVUTestLogCapture::Line> lines = log.Lines();
    // Stops here if there is no line, since the checks below index the first one.
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("CVUBif", lines[0].tag);
    EXPECT_NE(std::string::npos, lines[0].text.find(empty));
}

TEST(Bif, AClosedContainersMemoryIsTakenByTheNextOpen)
{
    // Containers read one after another reuse one buffer instead of making the
    // allocator return it to the system and fault it back.
    AssetsFolder folder;
    const std::string path = folder.File("a.bif", MakeBif({0, 5, 10}, 1000, IMAGES));
    CVUBufferPool& pool = CVUBufferPool::Shared();
    // The pool is shared by the whole process, so buffers left by earlier tests must go before any
    // are counted.
    pool.Trim();
    {
        CVUBif first(path.c_str());
        EXPECT_EQ(3u, first.GetImageCount());
        // The buffer belongs to the open container and returns to the pool only when that
        // container is destroyed.
        EXPECT_EQ(0u, pool.GetPooledCount());
    }
    ASSERT_EQ(1u, pool.GetPooledCount());
    const size_t kept = pool.GetPooledBytes();
    EXPECT_GT(kept, 0u);
    {
        CVUBif second(path.c_str());
        EXPECT_EQ(3u, second.GetImageCount());
        EXPECT_EQ(0u, pool.GetPooledCount());
        std::vector<unsigned char> out;
        ASSERT_TRUE(second.GetImageDataAtIndex(1, &out));
        EXPECT_EQ(IMAGES[1], std::string(out.begin(), out.end()));
        // Opening again hands the old bytes back before taking a buffer.
        EXPECT_TRUE(second.Open(path.c_str()));
        EXPECT_EQ(0u, pool.GetPooledCount());
    }
    EXPECT_EQ(1u, pool.GetPooledCount());
    // The same number of bytes as after the first container shows that no second or larger buffer
    // was added on the way.
    EXPECT_EQ(kept, pool.GetPooledBytes());
    pool.Trim();
}

// Damages a small container in 3000 rounds and runs every query on the result. The checks compare
// only sizes and counts, so a read outside the data shows itself as a crash or in a memory
// checker.
TEST(Bif, MutatedContainersNeverReadOutsideTheirData)
{
    AssetsFolder folder;
    const std::string path = folder.Base() + "fuzz.bif";
    // Four images of 2, 4, 0 and 6 bytes, 116 bytes in all. The empty one gives two neighbouring
    // entries the same offset, 110.
    const std::string seed = MakeBif({0, 5, 10, 20}, 1000, {"aa", "bbbb", "", "cccccc"});
    // A fixed seed makes each run produce the same sequence, so a failing round can be repeated.
    std::mt19937 random(20260213);
    std::vector<unsigned char> out;
    CVUTestLogCapture quiet;
    for (int round = 0; round < 3000; ++round)
    {
        std::string container = seed;
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits; ++e)
        {
            const size_t at = random() % container.size();
            switch (random() % 4)
            {
                case 0:
                    container[at] = static_cast<char>(random());
                    break;
                case 1:
                    PutWord(container, 12 + 4 * (random() % 2), static_cast<unsigned int>(random()));
                    break;
                case 2:
                    container.resize(at);
                    break;
                default:
                    // At least one whole word must follow the header, or the remainder below would
                    // divide by zero. The new values run from 0 to 123, close to the 116 bytes of
                    // the seed, so many of them are plausible offsets.
                    if (container.size() >= 68)
                        PutWord(container, 64 + 4 * (random() % ((container.size() - 64) / 4)),
                                static_cast<unsigned int>(random() % (seed.size() + 8)));
                    break;
            }
            // A resize to 0 ends the edits, since the next one would take a remainder by the size.
            if (container.empty())
                break;
        }
        CVUBif bif;
        // Odd rounds go through a file and even rounds through memory, so both ways of opening see
        // damaged data.
        const bool fromFile = round % 2 == 1;
        bool opened;
        if (fromFile)
        {
            WriteFile(path, container);
            opened = bif.Open(CVUString(path.c_str()));
        }
        else
        {
            opened = bif.Open(Bytes(container), Size(container));
        }
        // The bound is inclusive on purpose: it asks for one index past the last image, and for
        // index 0 when the open failed.
        for (unsigned int i = 0; i <= bif.GetImageCount(); ++i)
        {
            if (bif.GetImageDataAtIndex(i, &out))
            {
                EXPECT_LE(out.size(), container.size());
            }
        }
        bif.GetImageIndexAtTime(random());
        bif.GetImageIndexAtTime(0);
        bif.GetImageIndexAtTime(~0ull);
        if (!opened)
        {
            EXPECT_EQ(0u, bif.GetImageCount());
        }
    }
}

TEST(BifAsset, QueriesLoadFirstAndAnswerSafelyWhenLoadingFails)
{
    FrameworkScope framework;
    framework->GetAssetLoader()->AddDecoder(new CVUAssetDecoderBif());
    AssetsFolder folder;
    const std::string path = folder.File("a.bif", MakeBif({0, 5, 10}, 1000, IMAGES));

    CVUSharedPtr<CVUAssetBif> asset(new CVUAssetBif());
    asset->SetPath(path.c_str(), CVUAsset::PATH_TYPE_FILE);
    // Nothing has called Load yet; the query does it. Time 7000 lies between 5000 and 10000, hence
    // image 1.
    EXPECT_EQ(1u, asset->GetImageIndexAtTime(7000));
    EXPECT_TRUE(asset->IsLoaded());
    EXPECT_EQ(asset->GetBif()->GetDataSize(), asset->GetApproximateSize().first);
    asset->Unload();
    EXPECT_EQ(0u, asset->GetApproximateSize().first);
    std::vector<unsigned char> out;
    EXPECT_TRUE(asset->GetImageDataAtIndex(2, &out));  // loaded again
    EXPECT_EQ(IMAGES[2], std::string(out.begin(), out.end()));

    CVUSharedPtr<CVUAssetBif> broken(new CVUAssetBif());
    // Seven bytes are shorter than the header, so the decode fails. The queries then answer 0 or
    // false, and no container is left behind.
    broken->SetPath(folder.File("b.bif", "garbage").c_str(), CVUAsset::PATH_TYPE_FILE);
    CVUTestLogCapture log;
    EXPECT_EQ(0u, broken->GetImageIndexAtTime(7000));
    EXPECT_FALSE(broken->IsLoaded());
    EXPECT_FALSE(broken->GetBif());
    EXPECT_FALSE(broken->GetImageDataAtIndex(0, &out));
    EXPECT_TRUE(log.Contains("Failed to load asset: " + folder.Base() + "b.bif"));
}

TEST(BifDecoder, ParametersKindsAndMemory)
{
    CVUAssetDecoderBif decoder;
    CVUImageAssetLoadParams image;
    EXPECT_TRUE(decoder.SupportsParams(nullptr));
    EXPECT_FALSE(decoder.SupportsParams(&image));
    EXPECT_EQ("bif", decoder.GetExtension().ToStdString());

    const std::string container = MakeBif({0}, 1, {"x"});
    CVUSharedPtr<CVUAsset> asset = decoder.DecodeAsset(Bytes(container), Size(container), nullptr);
    ASSERT_TRUE(asset);
    // The same bytes cut to 20, which is less than the 64-byte header.
    EXPECT_FALSE(decoder.DecodeAsset(Bytes(container), 20, nullptr));

    CVUSharedPtr<CVUAsset> shader(new CVUAssetShaderObject());
    // The path ends in "bif", but the asset is a shader object; the decoder refuses it and leaves
    // it unloaded.
    shader->SetPath("/nonexistent/x.bif", CVUAsset::PATH_TYPE_FILE);
    EXPECT_FALSE(decoder.DecodeAsset(shader));
    EXPECT_FALSE(shader->IsLoaded());
}
