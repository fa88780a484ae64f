// The automation server's per-command costs on a staged tree of 10,000 nodes:
// the page source and one handle resolution against a plain GetNodes walk,
// typing 1 KiB against 16 KiB (linear, never quadratic), and the dispatch of a
// small command against parsing its JSON alone. Replies go to a connection
// handle that names no connection, so nothing is written.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "renderer/VuRendererPriv.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuApp.h"
#include "logging/VuLog.h"
#include "network/VuWebDriver.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuSurface.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuSceneManager.h"
#include "utility/VuRapidJSONUtility.h"
#include "view/VuSceneView.h"

namespace
{
class BenchApp : public CVUApp
{
public:
    bool UserInit() override { return true; }
    bool UserStart() override { return true; }
};

// An initialised application on a null-back-end surface with one staged scene
// of `count` views, ten children per node, breadth first.
struct Fixture
{
    explicit Fixture(int count)
    {
        CVURendererPriv::SetUseNullRenderer(true);
        CVUSurface::Config config = {480, 480, 32, false, nullptr};
        surface.reset(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
        app.reset(new BenchApp());
        app->SetSurface(surface.get());
        app->Init();
        CVUSceneManager* manager = app->GetSceneManager();
        root = new CVUSceneView();
        root->SetName("root");
        root->SetSceneManager(manager);
        root->SetRenderTarget(
            CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, 480, 480))));
        std::vector<CVUSceneNode*> nodes = {root};
        for (int i = 1; i < count; ++i)
        {
            CVUSceneView* view = new CVUSceneView();
            view->SetName("node");
            view->SetID(i);
            view->SetSceneManager(manager);
            nodes[static_cast<size_t>((i - 1) / 10)]->AddChild(view);
            nodes.push_back(view);
        }
        last = nodes.back();
        manager->AddScene("root", root, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr);
        driver.reset(new CVUWebDriver());
    }
    ~Fixture()
    {
        driver.reset();
        app->GetSceneManager()->RemoveScene(root);
        delete root;
        app.reset();
    }

    std::string Handle(const CVUSceneNode* node) const
    {
        return std::to_string(reinterpret_cast<std::uintptr_t>(node));
    }

    std::unique_ptr<CVUSurface> surface;
    std::unique_ptr<BenchApp> app;
    CVUSceneNode* root = nullptr;
    CVUSceneNode* last = nullptr;
    std::unique_ptr<CVUWebDriver> driver;
};

Fixture& Tree()
{
    static Fixture* fixture = new Fixture(10000);
    return *fixture;
}

void BM_GetNodesWalk(benchmark::State& state)
{
    Fixture& f = Tree();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.root->GetNodes(CVUString("missing")));
}
BENCHMARK(BM_GetNodesWalk);

void BM_GetSrc(benchmark::State& state)
{
    Fixture& f = Tree();
    const CVUString command("{\"name\":\"getsrc\"}");
    for (auto _ : state)
        f.driver->ReceiveCommand(nullptr, command);
}
BENCHMARK(BM_GetSrc);

void BM_ResolveDeepestHandle(benchmark::State& state)
{
    Fixture& f = Tree();
    const CVUString handle(f.Handle(f.last));
    for (auto _ : state)
        benchmark::DoNotOptimize(f.driver->GetNodeFromAddressString(nullptr, handle));
}
BENCHMARK(BM_ResolveDeepestHandle);

void BM_SendKeys(benchmark::State& state)
{
    Fixture& f = Tree();
    const std::string text(static_cast<size_t>(state.range(0)), 'a');
    const CVUString command(
        ("{\"name\":\"sendkeys\",\"args\":[\"" + f.Handle(f.root->GetChild(0u)) + "\",\"" + text + "\"]}").c_str());
    for (auto _ : state)
    {
        f.driver->ReceiveCommand(nullptr, command);
        state.PauseTiming();
        CVUEventDispatcher::GetDefaultDispatcher()->ProcessAllEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SendKeys)->Arg(1024)->Arg(16384);

// "getattribute" of the scene root: its handle resolves at the first comparison.
CVUString GetAttributeCommand()
{
    return CVUString(("{\"name\":\"getattribute\",\"args\":[\"" + Tree().Handle(Tree().root) + "\",\"name\"]}").c_str());
}

void BM_ParseOnly(benchmark::State& state)
{
    const CVUString command(GetAttributeCommand());
    for (auto _ : state)
    {
        CVUParsingError error;
        delete CVURapidJSONUtility::CreateDocumentFromString(command, error);
    }
}
BENCHMARK(BM_ParseOnly);

void BM_ReceiveGetAttribute(benchmark::State& state)
{
    const CVUString command(GetAttributeCommand());
    for (auto _ : state)
        Tree().driver->ReceiveCommand(nullptr, command);
}
BENCHMARK(BM_ReceiveGetAttribute);
}  // namespace
