/*
 * Checks how the loader chooses a decoder, loads from names, paths and memory, and runs
 * asynchronous jobs. The fixture gives each test a fresh loader with three decoders, a dispatcher
 * and a folder for files. Choices are checked by comparing the pointer that GetDecoder returns
 * with the fixture's own, and several refusals by the log lines they leave. Where jobs are meant
 * to finish, the test calls Process on the dispatcher until the job count is zero before it looks
 * at what the listener recorded.
 */
#include <gtest/gtest.h>

#include <sched.h>
#include <unicode/locid.h>

#include <atomic>
#include <string>
#include <vector>

#include "AssetTestSupport.h"
#include "asset/VuAssetBif.h"
#include "asset/VuAssetDecoderBif.h"
#include "asset/VuAssetDecoderShaderObject.h"
#include "asset/VuAssetDecoderTranslation.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetShaderObject.h"
#include "asset/VuAssetTranslation.h"
#include "asset/VuImageAssetLoadParams.h"
#include "asset/VuShaderObjectAssetLoadParams.h"
#include "support/VuTestLogCapture.h"
#include "support/VuTestThreads.h"
#include "thread/VuThread.h"

namespace
{
// References rather than copies, so that &BIF is the address of the class's own type object, which
// a test below compares with that of a loaded asset.
const CVURuntimeTypeInfo& GENERIC = CVUAsset::GetClassTypeInfo();
const CVURuntimeTypeInfo& BIF = CVUAssetBif::GetClassTypeInfo();
const CVURuntimeTypeInfo& SHADER = CVUAssetShaderObject::GetClassTypeInfo();

// Holds 70 bytes of image data. A container with 20 takes 100 bytes in a test below, so this one
// is longer than the 128 bytes that a file needs to be probed.
std::string SmallBif()
{
    return MakeBif({0, 5}, 1000, {std::string(30, 'a'), std::string(40, 'b')});
}

// Accepts every buffer and every kind; makes nothing.
class AnythingDecoder : public CVUAssetDecoder
{
public:
    AnythingDecoder() : CVUAssetDecoder(CVUAsset::GetClassTypeInfo()) {}
    bool IsFormatSupported(const unsigned char*, unsigned int) override { return true; }
    CVUSharedPtr<CVUAsset> DecodeAsset(const CVUString&, const CVUAssetLoadParams*) override { return nullptr; }
    CVUSharedPtr<CVUAsset> DecodeAsset(const unsigned char*, unsigned int, const CVUAssetLoadParams*) override
    {
        return nullptr;
    }
    bool DecodeAsset(const CVUSharedPtr<CVUAsset>&) override { return false; }
};

// Keeps what one callback received. The shared pointer holds the asset alive after the callback,
// so the test can examine it later.
struct Completion
{
    int jobId;
    CVUSharedPtr<CVUAsset> asset;
    void* userData;
    CVUThreadHandle thread;
};

class RecordingListener : public CVUAssetLoader::DecodeListener
{
public:
    void OnDecodeComplete(int jobId, CVUSharedPtr<CVUAsset> asset, int reserved, void* userData) override
    {
        EXPECT_EQ(0, reserved);
        // The thread handle is taken inside the callback, so it tells where the completion was
        // delivered and not where the bytes were decoded.
        completions.push_back({jobId, asset, userData, CVUThread::GetCurrentThreadId()});
    }
    std::vector<Completion> completions;
};

// A loader with the decoders of this module, added in the application's order.
class AssetLoaderTest : public testing::Test
{
protected:
    AssetLoaderTest()
    {
        // The last decoder added is asked first. The shader decoder also takes bytes that match no
        // signature, so it has to be added first; behind it, the BIF decoder would lose generic
        // requests for its own containers.
        loader.AddDecoder(shader);
        loader.AddDecoder(translation);
        loader.AddDecoder(bif);
    }

    // A finished job stays in the count until its completion is handled on this thread, so waiting
    // without calling Process would only run into the time-out. Returns false in that case.
    bool WaitForJobs()
    {
        return WaitUntil([this] {
            dispatcher.Process();
            return loader.GetAsyncJobsCount() == 0;
        });
    }

    // Members are destroyed in reverse order, so the dispatcher and the folder outlast the loader
    // and its jobs.
    DispatcherScope dispatcher;
    AssetsFolder folder;
    // These pointers serve to recognise the decoder that the loader returns; the fixture does not
    // delete them after handing them over.
    CVUAssetDecoder* shader = new CVUAssetDecoderShaderObject();
    CVUAssetDecoder* translation = new CVUAssetDecoderTranslation();
    CVUAssetDecoder* bif = new CVUAssetDecoderBif();
    CVUAssetLoader loader;
    CVUShaderObjectAssetLoadParams vertexParams{CVUAssetShaderObject::SHADER_TYPE_VERTEX,
                                               CVUAssetShaderObject::CODE_TYPE_SOURCE};
    CVUImageAssetLoadParams imageParams;
};
}  // namespace

TEST_F(AssetLoaderTest, DecodersAreConsultedNewestFirst)
{
    const std::string bytes = SmallBif();
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char text[] = "void main() {}";
    EXPECT_EQ(3u, loader.GetDecoderCount());
    // The container carries the BIF signature and goes to the BIF decoder, while the text matches
    // nothing and falls through to the shader decoder.
    EXPECT_EQ(bif, loader.GetDecoder(GENERIC, data, static_cast<unsigned int>(bytes.size()), nullptr));
    EXPECT_EQ(shader, loader.GetDecoder(GENERIC, text, sizeof(text), nullptr));

    loader.AddDecoder(shader);  // listed already: stays last
    EXPECT_EQ(3u, loader.GetDecoderCount());
    // The shader decoder would take these bytes too, so it would be returned here if adding it
    // again had moved it to the front.
    EXPECT_EQ(bif, loader.GetDecoder(GENERIC, data, static_cast<unsigned int>(bytes.size()), nullptr));

    AnythingDecoder* anything = new AnythingDecoder();
    loader.AddDecoder(anything);
    EXPECT_EQ(anything, loader.GetDecoder(GENERIC, data, static_cast<unsigned int>(bytes.size()), nullptr));
    // The decoder must leave the list before it is deleted, or the loader would keep a dangling
    // pointer. Once removed, it is the test's to delete.
    loader.RemoveDecoder(anything);
    EXPECT_EQ(bif, loader.GetDecoder(GENERIC, data, static_cast<unsigned int>(bytes.size()), nullptr));
    delete anything;

    CVUTestLogCapture log;
    loader.AddDecoder(nullptr);
    loader.RemoveDecoder(nullptr);
    const std::vector<CVUTestLogCapture::Line> lines = log.Lines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("CVUAssetLoader::AddDecoder", lines[0].tag);
    EXPECT_EQ("CVUAssetLoader::RemoveDecoder", lines[1].tag);
    EXPECT_EQ("No decoder specified.", lines[1].text);
}

TEST_F(AssetLoaderTest, ExtensionsAreLoweredWithAsciiRules)
{
    // The decoder compares extensions exactly, so the lowering has to happen in the loader. The
    // path does not exist, which means that the extension alone decides here.
    EXPECT_FALSE(shader->IsExtensionSupported("VERT"));
    EXPECT_EQ(shader, loader.GetDecoder(GENERIC, "/nonexistent/a.VERT", &vertexParams));

    const icu::Locale previous = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    EXPECT_EQ("x.bıf", CVUString("x.BIF").ToLower().ToStdString());  // what a locale-following lowering gives
    EXPECT_EQ(bif, loader.GetDecoder(GENERIC, "/nonexistent/x.BIF", nullptr));
    // The ICU default locale is shared by the whole process, so later tests would run under
    // Turkish rules if it stayed set.
    icu::Locale::setDefault(previous, status);
}

TEST_F(AssetLoaderTest, UnlistedExtensionsGoToTheSignaturePass)
{
    const std::string container = SmallBif();
    const std::string compressed = folder.File("x.compressed.bif", container);
    // The only dot is in the directory's name; the file itself has no extension.
    const std::string versioned = folder.File("dir.v1/thumbs", container);
    CVUTestLogCapture log;
    EXPECT_EQ(bif, loader.GetDecoder(GENERIC, compressed.c_str(), nullptr));
    EXPECT_EQ(bif, loader.GetDecoder(BIF, versioned.c_str(), nullptr));
    // A file that cannot be opened for probing yields no decoder, and the log stays empty.
    EXPECT_EQ(nullptr, loader.GetDecoder(BIF, (folder.Base() + "none.v1/missing").c_str(), nullptr));
    EXPECT_TRUE(log.Lines().empty());
    // A BIF request with parameters finds no decoder: the BIF decoder takes none.
    EXPECT_EQ(nullptr, loader.GetDecoder(BIF, versioned.c_str(), &imageParams));

    // Bytes that match no signature: only the generic kind reaches the shader decoder.
    const std::string text = folder.File("shader.glsl", std::string(200, 'x'));
    // The file has 200 bytes, enough to be probed, so the outcome depends on its content and not
    // on its length.
    EXPECT_EQ(shader, loader.GetDecoder(GENERIC, text.c_str(), nullptr));
    EXPECT_EQ(nullptr, loader.GetDecoder(BIF, text.c_str(), nullptr));
    EXPECT_EQ(nullptr, loader.GetDecoder(GENERIC, text.c_str(), &imageParams));
    // Parameters count as much as bytes: without any, this same file went to the BIF decoder
    // above.
    EXPECT_EQ(shader, loader.GetDecoder(GENERIC, compressed.c_str(), &vertexParams));
}

TEST_F(AssetLoaderTest, ShortFilesAreNotProbedWhileTheSameBytesInMemoryAre)
{
    const std::string container = MakeBif({0}, 1000, {std::string(20, 'i')});
    // The test rests on this size: 100 bytes is below the 128 that probing reads from a file.
    ASSERT_EQ(100u, container.size());
    // No decoder is chosen by this extension, so the load depends on probing and fails there.
    const std::string path = folder.File("thumbs.dat", container);
    CVUTestLogCapture log;
    EXPECT_FALSE(loader.LoadFromPath(GENERIC, path.c_str(), nullptr));
    EXPECT_TRUE(log.Contains("Could not read " + path + ". Read 100 bytes, expected 128 bytes"));

    CVUSharedPtr<CVUAsset> asset = loader.Load(
        GENERIC, reinterpret_cast<const unsigned char*>(container.data()), static_cast<unsigned int>(container.size()),
        nullptr);
    ASSERT_TRUE(asset);
    EXPECT_TRUE(asset->IsLoaded());
    EXPECT_TRUE(asset->GetPath().IsEmpty());
    // The request was for the generic kind, but the asset made has the decoder's own type.
    EXPECT_EQ(&BIF, &asset->GetRuntimeTypeInfo());
}

TEST_F(AssetLoaderTest, RequestsWithoutAPathOrExtension)
{
    LocatorScope keep;
    CVUTestLogCapture log;
    EXPECT_FALSE(loader.Load(SHADER, "noextension", &vertexParams));
    EXPECT_TRUE(log.Contains("GetDecoder - No file extension given for CVUAssetShaderObject"));
    EXPECT_EQ(1u, log.Lines().size());  // the locator was not asked

    log.Clear();
    CVUSharedPtr<CVUAsset> pathless(new CVUAssetBif());
    EXPECT_FALSE(loader.LoadFromPath(pathless));
    EXPECT_TRUE(log.Contains("GetDecoder - No path given for CVUAssetBif"));
    // A null pointer is refused like an asset without a path.
    EXPECT_FALSE(loader.LoadFromPath(CVUSharedPtr<CVUAsset>()));

    log.Clear();
    RecordingListener listener;
    // A refused request returns -1 and starts no job, and null data gives the same message as a
    // missing path.
    EXPECT_EQ(-1, loader.LoadAsync(BIF, nullptr, 10, nullptr, &listener, nullptr));
    EXPECT_TRUE(log.Contains("GetDecoder - No path given for CVUAssetBif"));
    EXPECT_EQ(nullptr, loader.GetDecoder(BIF, nullptr, 0, nullptr));
}

TEST_F(AssetLoaderTest, SynchronousLoadsMarkTheAssetAndRecordItsPath)
{
    LocatorScope keep;
    const std::string path = folder.File("thumbs/a.bif", SmallBif());
    CVUAssetLocator locator;
    locator.AddFallbackDirectory((folder.Base() + "thumbs").c_str());
    // The locator is set for the class, not for this one loader, so other loaders see it too.
    CVUAssetLoader::SetAssetLocator(locator);

    CVUSharedPtr<CVUAsset> byName = loader.Load(BIF, "a.bif", nullptr);
    ASSERT_TRUE(byName);
    EXPECT_TRUE(byName->IsLoaded());
    // The asset records the full path that the locator found, not the short name it was asked for.
    EXPECT_EQ(path, byName->GetPath().ToStdString());

    CVUSharedPtr<CVUAsset> byPath = loader.LoadFromPath(path.c_str(), nullptr);
    ASSERT_TRUE(byPath);
    EXPECT_EQ(path, byPath->GetPath().ToStdString());

    // This form fills an asset that the caller already has, reading the path from it instead of
    // making a new one.
    CVUSharedPtr<CVUAssetBif> existing(new CVUAssetBif());
    existing->SetPath(path.c_str(), CVUAsset::PATH_TYPE_FILE);
    EXPECT_TRUE(loader.LoadFromPath(existing));
    EXPECT_TRUE(existing->IsLoaded());
    EXPECT_EQ(2u, existing->GetBif()->GetImageCount());

    // Unloaded first, so that the last check tells about the failed load and not about the earlier
    // success.
    existing->Unload();
    existing->SetPath((folder.Base() + "thumbs/broken.bif").c_str(), CVUAsset::PATH_TYPE_FILE);
    // The extension still selects the BIF decoder, so the failure comes from decoding the content.
    folder.File("thumbs/broken.bif", "not a container at all");
    EXPECT_FALSE(loader.LoadFromPath(existing));
    EXPECT_FALSE(existing->IsLoaded());
}

TEST_F(AssetLoaderTest, ProbeExtension)
{
    const std::string container = SmallBif();
    const unsigned char* data = reinterpret_cast<const unsigned char*>(container.data());
    const unsigned char text[] = "precision mediump float;";
    EXPECT_EQ("", loader.ProbeExtension(nullptr, 10).ToStdString());
    EXPECT_EQ("vert", loader.ProbeExtension(text, sizeof(text)).ToStdString());
    EXPECT_EQ("bif", loader.ProbeExtension(data, static_cast<unsigned int>(container.size())).ToStdString());
    // The requested kind narrows the choice: the same container gives "bif" when any kind will do,
    // but "vert" when only a shader is wanted.
    EXPECT_EQ("vert", loader.ProbeExtension(SHADER, data, static_cast<unsigned int>(container.size())).ToStdString());
    EXPECT_EQ("", loader.ProbeExtension(BIF, text, sizeof(text)).ToStdString());
}

TEST_F(AssetLoaderTest, JobsAreNumberedAndCompleteOnTheLoadersThread)
{
    const std::string container = SmallBif();
    const std::string path = folder.File("a.bif", container);
    RecordingListener listener;
    int tag = 7;
    EXPECT_EQ(0, loader.LoadAsyncFromPath(path.c_str(), nullptr, &listener, &tag));
    // The refused request uses up no number, so the next job is 1 and not 2.
    EXPECT_EQ(-1, loader.LoadAsyncFromPath(BIF, "/nonexistent/a.png", nullptr, &listener, nullptr));
    EXPECT_EQ(1, loader.LoadAsync(GENERIC, reinterpret_cast<const unsigned char*>(container.data()),
                                  static_cast<unsigned int>(container.size()), nullptr, &listener, nullptr));
    // A missing file does not stop the job from starting, because its extension is enough to
    // choose a decoder. The failure arrives later, as a completion without an asset.
    EXPECT_EQ(2, loader.LoadAsyncFromPath(BIF, (folder.Base() + "missing.bif").c_str(), nullptr, &listener,
                                          nullptr));
    // Still three, even if some are already decoded, since no completion has been handled yet.
    EXPECT_EQ(3u, loader.GetAsyncJobsCount());
    ASSERT_TRUE(WaitForJobs());

    ASSERT_EQ(3u, listener.completions.size());
    // Jobs may finish in another order than they were started, so each completion is matched by
    // its ID.
    for (const Completion& completion : listener.completions)
    {
        EXPECT_EQ(CVUThread::GetCurrentThreadId(), completion.thread);
        if (completion.jobId == 0)
        {
            ASSERT_TRUE(completion.asset);
            EXPECT_TRUE(completion.asset->IsLoaded());
            EXPECT_EQ(path, completion.asset->GetPath().ToStdString());
            EXPECT_EQ(&tag, completion.userData);
        }
        else if (completion.jobId == 1)
        {
            ASSERT_TRUE(completion.asset);
            EXPECT_TRUE(completion.asset->GetPath().IsEmpty());
        }
        else
        {
            EXPECT_FALSE(completion.asset);  // the decode failed
        }
    }
}

TEST_F(AssetLoaderTest, JobsWithoutListenersAndAbortedJobs)
{
    const std::string path = folder.File("a.bif", SmallBif());
    const int silent = loader.LoadAsyncFromPath(path.c_str(), nullptr, nullptr, nullptr);
    // Waits without calling Process, which leaves the finished job's completion in the dispatcher.
    ASSERT_TRUE(WaitUntil([this] { return dispatcher.Pending() > 0; }));
    EXPECT_EQ(1u, loader.GetAsyncJobsCount());  // finished, not yet handled
    ASSERT_TRUE(WaitForJobs());
    EXPECT_EQ(0, silent);

    RecordingListener listener;
    const int finished = loader.LoadAsyncFromPath(path.c_str(), nullptr, &listener, nullptr);
    ASSERT_TRUE(WaitUntil([this] { return dispatcher.Pending() > 0; }));
    // The job is already decoded and only its delivery is outstanding; aborting must still keep it
    // from the listener. An ID that belongs to no job, as in the next call, has no effect.
    loader.AbortAsyncLoad(finished);
    loader.AbortAsyncLoad(12345);
    ASSERT_TRUE(WaitForJobs());
    EXPECT_TRUE(listener.completions.empty());
}

TEST_F(AssetLoaderTest, DestroyingTheLoaderWithJobsPendingLeaksNothing)
{
    const std::string path = folder.File("a.bif", SmallBif());
    RecordingListener listener;
    CVUAssetLoader* local = new CVUAssetLoader();
    local->AddDecoder(new CVUAssetDecoderBif());
    for (int i = 0; i < 20; ++i)
        local->LoadAsyncFromPath(path.c_str(), nullptr, &listener, nullptr);
    // Process has not run since the jobs were started, so no completion can have been delivered,
    // however many are decoded.
    delete local;
    dispatcher.Process();
    EXPECT_TRUE(listener.completions.empty());
}

// Where the loader's thread may run on one processor only, its jobs run on one load
// thread: more would only take turns on that processor.
TEST_F(AssetLoaderTest, NoMoreLoadThreadsThanTheProcessorsTheLoaderMayUse)
{
    const std::string path = folder.File("a.bif", SmallBif());
    cpu_set_t saved;
    CPU_ZERO(&saved);
    ASSERT_EQ(0, sched_getaffinity(0, sizeof(saved), &saved));
    int first = 0;
    // The first permitted processor has to be searched for, because processor 0 need not be in the
    // set.
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &saved))
        ++first;
    ASSERT_LT(first, CPU_SETSIZE);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(0, sched_setaffinity(0, sizeof(one), &one));
    // The thread's processors are given back however the test ends.
    struct Restore
    {
        const cpu_set_t& set;
        ~Restore() { sched_setaffinity(0, sizeof(set), &set); }
    } restore{saved};
    // Load threads that exist already are counted first, so that only the difference made by the
    // local loader matters.
    const int before = ThreadsNamed("LoadThread");
    RecordingListener listener;
    {
        // Created after the thread was confined to one processor, as the number of load threads
        // follows from what is permitted then.
        CVUAssetLoader local;
        local.AddDecoder(new CVUAssetDecoderBif());
        for (int i = 0; i < 12; ++i)
            ASSERT_EQ(i, local.LoadAsyncFromPath(path.c_str(), nullptr, &listener, nullptr));
        ASSERT_TRUE(WaitUntil([&] {
            dispatcher.Process();
            return local.GetAsyncJobsCount() == 0;
        }));
        // Counted while the loader still exists. With 12 jobs done, a second load thread would
        // have appeared here.
        EXPECT_EQ(before + 1, ThreadsNamed("LoadThread"));
    }
    EXPECT_EQ(12u, listener.completions.size());
    // Leaving the block destroyed the loader, and its load thread has to go with it.
    EXPECT_EQ(before, ThreadsNamedOnceJoined("LoadThread", before));
}
