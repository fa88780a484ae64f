// The automation server driven over a real loopback connection: every command
// is written by a client socket, handled on the poll loop, and its reply read
// back byte for byte.

#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "../framework/AppTestSupport.h"
#include "NetworkTestSupport.h"
#include "event/VuKeyEvent.h"
#include "framework/VuAppContext.h"
#include "framework/VuAppLifecycleDeleteQueue.h"
#include "network/VuWebDriver.h"
#include "network/VuWebDriverLocator.h"
#include "platform/VuHostSettings.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuAtlasTextSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "view/VuPushButtonView.h"
#include "view/VuSceneView.h"
#include "view/VuTextEditView.h"
#include "view/VuToggleButtonView.h"
#include "support/VuTestLogCapture.h"

namespace
{
// A view that records the key events it is given.
class KeyRecordingView : public CVUSceneView
{
public:
    // A copy of the event's values, so that a test can compare them after the event has been
    // dispatched.
    struct Key
    {
        VU_EVENT_TYPE type;
        int keyCode;
        int character;
        bool shift, control, alt, meta;
        int location;
    };

    // Key events are recorded and reported as handled; everything else takes the base class's
    // path.
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) override
    {
        if (event->IsKeyEvent())
        {
            const CVUKeyEvent* key = static_cast<const CVUKeyEvent*>(event);
            keys.push_back({key->GetType(), key->GetKeyCode(), key->GetCharacterCode(), key->IsShift(),
                            key->IsControl(), key->IsAlt(), key->IsMeta(), key->GetKeyLocation()});
            return true;
        }
        return CVUSceneView::HandleEvent(dispatcher, event);
    }

    std::vector<Key> keys;
};

// Builds a node and hangs it below parent. With a null parent the caller owns the result, normally
// by passing it on to Stage.
template <class T>
T* Add(CVUSceneNode* parent, const char* name, int id)
{
    T* node = new T();
    node->SetName(name);
    node->SetID(id);
    if (parent != nullptr)
    {
        // The node gets the parent's scene manager before it joins the tree. Below a root that has
        // no manager yet it stays without one.
        if (parent->GetSceneManager() != nullptr)
            node->SetSceneManager(parent->GetSceneManager());
        parent->AddChild(node);
    }
    return node;
}

// The element handle of the protocol: the node's address as a decimal number. The parameter type
// turns a derived pointer into its CVUSceneNode address first, so views and plain nodes give
// handles of the same kind.
std::string Handle(const CVUSceneNode* node)
{
    return std::to_string(reinterpret_cast<std::uintptr_t>(node));
}

// Ends every reply. Send reads up to it, and the expected texts append it, so a reply with extra
// bytes before the marker fails.
const std::string END = "vuroend";
}  // namespace

// Runs an initialized app, a driver and one client socket connected to it. Tests build a tree with
// Add, put it on show with Stage, then use Send or Command and compare the whole reply. Input that
// a command posts reaches the views only when the test calls app.app->Update.
class WebDriver : public testing::Test
{
protected:
    void SetUp() override
    {
        CVUHostSettings::GetInstance().Reset();
        // Set before Start, and the client then asks nettest::ServerPort() where to connect, so no
        // fixed port number is needed.
        CVUHostSettings::GetInstance().SetAutomationPort(0);
        ASSERT_TRUE(app.initialized);
        manager = app.app->GetSceneManager();
        ASSERT_NE(nullptr, manager);
        driver = new CVUWebDriver();
        ASSERT_TRUE(driver->Start());
        fd = nettest::Connect(nettest::ServerPort());
        ASSERT_GE(fd, 0);
        // A client's connect can succeed before the server has accepted it, so the loop is pumped
        // until the listener counts the connection.
        ASSERT_TRUE(nettest::Pump([]() { return nettest::Listener()->GetConnectionCount() == 1u; }));
    }

    // Also runs when an assertion in SetUp has failed. The initial values cover that: fd is -1,
    // deleting a null driver does nothing, and with no scenes the null manager is not used.
    void TearDown() override
    {
        if (fd >= 0)
            ::close(fd);
        // The driver goes before the scenes, because it looks up nodes in them.
        delete driver;
        for (CVUSceneNode* scene : scenes)
        {
            // The manager must drop the scene before it is deleted, or it would keep a pointer to
            // freed memory.
            manager->RemoveScene(scene);
            delete scene;
        }
        CVUHostSettings::GetInstance().Reset();
    }

    // Sends one command and returns its whole reply.
    std::string Send(const std::string& command)
    {
        // The protocol has no request ids, so a test must read each reply before it sends the next
        // command.
        EXPECT_TRUE(nettest::SendAll(fd, command));
        return nettest::ReadUntil(fd, END);
    }

    // Builds {"name":"gettext","args":["5"]} from ("gettext", {"5"}). Arguments are pasted in as
    // JSON strings without escaping, so they must not hold quotes or backslashes; malformed texts
    // go through Send.
    std::string Command(const std::string& name, const std::vector<std::string>& args)
    {
        std::string text = "{\"name\":\"" + name + "\",\"args\":[";
        for (size_t i = 0; i < args.size(); ++i)
            text += (i ? ",\"" : "\"") + args[i] + "\"";
        return Send(text + "]}");
    }

    // Adds root to the manager as a scene on the given layer and hands it to TearDown for
    // deletion. The 480 x 480 viewport is the basis of the pixel numbers in the click test.
    CVUSceneNode* Stage(const char* name, int layer, CVUSceneNode* root)
    {
        root->SetName(name);
        // Set on the root so that children added later take it over in Add.
        root->SetSceneManager(manager);
        root->SetRenderTarget(
            CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, 480, 480))));
        EXPECT_TRUE(manager->AddScene(name, root, layer, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
        scenes.push_back(root);
        return root;
    }

    InitializedApp app;
    CVUSceneManager* manager = nullptr;
    CVUWebDriver* driver = nullptr;
    int fd = -1;
    // Roots that TearDown removes and deletes, staged or not.
    std::vector<CVUSceneNode*> scenes;
};

TEST_F(WebDriver, MalformedAndUnknownCommandsGetOneReplyEach)
{
    Stage("S", 0, Add<CVUSceneView>(nullptr, "S", 1));
    const struct
    {
        // Status 13 answers text that is not exactly one JSON object or array, such as "42" or two
        // objects in a row. Status 9 answers valid JSON without a known command name or with the
        // wrong arguments. The last two rows show that names ignore case, that extra members are
        // ignored and that arguments which are not strings are not counted: "S", 5 and "" make the
        // two that GetElementByName expects.
        std::string command;
        std::string reply;
    } cases[] = {
        {"hello", "{\"status\":13,\"value\":\"\"}"},
        {"   ", "{\"status\":13,\"value\":\"\"}"},
        {"\"x\"", "{\"status\":13,\"value\":\"\"}"},
        {"42", "{\"status\":13,\"value\":\"\"}"},
        {"{\"name\":\"gettext\"} {\"name\":\"getsrc\"}", "{\"status\":13,\"value\":\"\"}"},
        {"{}", "{\"status\":9,\"value\":\"\"}"},
        {"{\"name\":5}", "{\"status\":9,\"value\":\"\"}"},
        {"{\"args\":[]}", "{\"status\":9,\"value\":\"\"}"},
        {"{\"name\":\"nosuchcommand\"}", "{\"status\":9,\"value\":\"\"}"},
        {"[]", "{\"status\":9,\"value\":\"\"}"},
        {"[{\"name\":\"getsrc\"}]", "{\"status\":9,\"value\":\"\"}"},
        {"{\"name\":\"gettext\",\"args\":\"x\"}", "{\"status\":9,\"value\":\"GetText: missing required argument.\"}"},
        {"{\"name\":\"GetElementByName\",\"args\":[\"S\",5,\"\"],\"extra\":1}",
         "{\"status\":0,\"value\":{\"ELEMENT\":\"" + Handle(scenes[0]) + "\"}}"},
        {"{\"name\":\"GETSRC\",\"args\":[1]}",
         "<VaruzoUAT>    <CVUSceneView name=\"S\" id=\"1\"></CVUSceneView></VaruzoUAT>"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.reply + END, Send(c.command)) << c.command;
    }
}

TEST_F(WebDriver, DeepNestingIsAnsweredAndTheConnectionStays)
{
    // The nested brackets are never closed, so the text is no valid JSON and gets status 13.
    EXPECT_EQ("{\"status\":13,\"value\":\"\"}" + END, Send(std::string(16000, '[')));
    // The connection has to answer again after that. No scene is staged here, which getsrc reports
    // with its own message instead of an empty tree.
    EXPECT_EQ("{\"status\":13,\"value\":\"No Staged Scenes found.\"}" + END, Command("getsrc", {}));
}

TEST_F(WebDriver, WrongArgumentCountsAnswerTheirMessages)
{
    const struct
    {
        const char* name;
        // Compared in full: some messages carry a command name in front and others do not, and the
        // single and plural lookups end in "expected" and "required".
        const char* message;
    } cases[] = {
        {"clear", "Clear: invalid argument set, expected only node address."},
        {"click", "Click: Incorrect number of arguments. Expecting a single argument representing the element."},
        {"elementenabled",
         "IsElementEnabled: Incorrect number of arguments. Expecting a single argument for the element."},
        {"elementselected",
         "IsElementSelected: Incorrect number of arguments. Expecting a single argument representing the element."},
        {"elementdisplayed",
         "IsElementDisplayed: Incorrect number of arguments. Expecting a single argument representing the element."},
        {"elementlocation", "Incorrect number of arguments. Expecting a single argument representing the element."},
        {"elementsize", "Incorrect number of arguments. Expecting a single argument representing the element."},
        {"getattribute", "GetAttribute: missing arguments. 2 arguments expected."},
        {"gettext", "GetText: missing required argument."},
        {"sendkeys", "SendKeys: missing required arguments. 2 arguments expected."},
        {"getelementbyid", "GetElement: missing argument. 2 arguments expected."},
        {"getelementbyname", "GetElement: missing argument. 2 arguments expected."},
        {"getelementbytype", "GetElement: missing argument. 2 arguments expected."},
        {"getelementsbyid", "GetElement: missing argument. 2 arguments required."},
        {"getelementsbyname", "GetElement: missing argument. 2 arguments required."},
        {"getelementsbytype", "GetElement: missing argument. 2 arguments required."},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ("{\"status\":9,\"value\":\"" + std::string(c.message) + "\"}" + END,
                  Command(c.name, {"1", "2", "3"}))
            << c.name;
    }
}

TEST_F(WebDriver, HandlesThatDoNotResolveAnswerByCommand)
{
    CVUSceneNode* root = Stage("S", 0, Add<CVUSceneView>(nullptr, "S", 1));
    CVUSceneNode* gone = Add<CVUSceneView>(root, "gone", 2);
    // Taken while the node is alive. After the delete the number is a dangling address, so the
    // driver may compare it with staged nodes but not follow it.
    const std::string goneHandle = Handle(gone);
    root->RemoveChild(gone);
    delete gone;
    CVUSceneNode* unstaged = Add<CVUSceneView>(nullptr, "U", 3);
    Add<CVUSceneView>(unstaged, "inside", 4);
    unstaged->SetRenderTarget(
        CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, 480, 480))));
    ASSERT_TRUE(manager->AddScene("U", unstaged, 1, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
    // The scene stays known to the manager but is no longer staged, so its living child must not
    // resolve either.
    ASSERT_TRUE(manager->UnstageScene("U"));
    scenes.push_back(unstaged);
    const std::string unstagedChild = Handle(unstaged->GetChild(0u));

    // "+1", "-5" and " 1" are forms that strtoull would accept, and the long number is 2 to the
    // power of 64, one more than 64 bits can hold.
    const std::vector<std::string> handles = {"",  "abc", "+1", "-5", " 1", "18446744073709551616",
                                              goneHandle, unstagedChild};
    const struct
    {
        const char* name;
        // The commands split into two groups: 10 for those that act on or read an element, 7 for
        // clear and the three state queries.
        int status;
        // getattribute and sendkeys need their second argument here, or the wrong count would be
        // answered with 9 before the handle is looked at.
        bool secondArgument;
    } commands[] = {{"click", 10, false},          {"getattribute", 10, true}, {"gettext", 10, false},
                    {"sendkeys", 10, true},        {"elementlocation", 10, false}, {"elementsize", 10, false},
                    {"clear", 7, false},           {"elementenabled", 7, false}, {"elementselected", 7, false},
                    {"elementdisplayed", 7, false}};
    for (const auto& c : commands)
        for (const std::string& handle : handles)
        {
            std::vector<std::string> args = {handle};
            if (c.secondArgument)
                args.push_back("name");
            EXPECT_EQ("{\"status\":" + std::to_string(c.status) + ",\"value\":\"\"}" + END, Command(c.name, args))
                << c.name << " [" << handle << "]";
        }
    // A staged scene's root resolves.
    EXPECT_EQ("{\"status\":0,\"value\":\"S\"}" + END, Command("getattribute", {Handle(root), "name"}));
}

TEST_F(WebDriver, LookupsSearchStagedScenesInLayerOrder)
{
    // Names sort the other way round from the layers.
    CVUSceneNode* first = Stage("Z", 0, Add<CVUSceneView>(nullptr, "Z", 1));
    CVUSceneNode* second = Stage("A", 5, Add<CVUSceneView>(nullptr, "A", 2));
    CVUSceneNode* a = Add<CVUSceneView>(first, "A-child", 3);
    CVUSceneNode* deepX = Add<CVUSceneView>(a, "x", 4);
    CVUSceneNode* b = Add<CVUSceneView>(first, "x", 5);
    CVUSceneNode* otherX = Add<CVUSceneView>(second, "x", 6);
    CVUPushButtonView* button = Add<CVUPushButtonView>(second, "button", 7);

    auto one = [](const CVUSceneNode* n) { return "{\"status\":0,\"value\":{\"ELEMENT\":\"" + Handle(n) + "\"}}" + END; };
    // Finds id 5 and not the deeper id 4, although the branch of id 4 was added first: a scene's
    // direct children are tried before its grandchildren.
    EXPECT_EQ(one(b), Command("getelementbyname", {"x", ""}));
    // A second argument that is no handle does not limit the search; it runs as with an empty one.
    EXPECT_EQ(one(b), Command("getelementbyname", {"x", "abc"}));
    // A valid handle limits the search to that node's subtree, and the node itself can match too,
    // as the next line shows.
    EXPECT_EQ(one(otherX), Command("getelementbyname", {"x", Handle(second)}));
    EXPECT_EQ(one(second), Command("getelementbyname", {"A", Handle(second)}));
    EXPECT_EQ(one(deepX), Command("getelementbyid", {"4", ""}));
    EXPECT_EQ(one(button), Command("getelementbytype", {"CVUPushButtonView", ""}));
    // The type must be the name a node reports for itself; this one finds nothing although a push
    // button is staged.
    EXPECT_EQ("{\"status\":7,\"value\":\"\"}" + END, Command("getelementbytype", {"CVUAbstractButtonView", ""}));
    EXPECT_EQ("{\"status\":7,\"value\":\"\"}" + END, Command("getelementbytype", {"NoSuchClass", ""}));
    EXPECT_EQ("{\"status\":7,\"value\":\"\"}" + END, Command("getelementbyid", {"x", ""}));
    // A plural lookup without a match is status 7, not an empty list.
    EXPECT_EQ("{\"status\":7,\"value\":\"\"}" + END, Command("getelementsbyname", {"nothing", ""}));
    // The plural lookup walks depth first, so id 4 comes before id 5, unlike in the single lookup
    // above. The scenes follow in layer order.
    EXPECT_EQ("{\"status\":0,\"value\":[{\"ELEMENT\":\"" + Handle(deepX) + "\"},{\"ELEMENT\":\"" + Handle(b) +
                  "\"},{\"ELEMENT\":\"" + Handle(otherX) + "\"}]}" + END,
              Command("getelementsbyname", {"x", ""}));
}

TEST_F(WebDriver, PageSourceIsTheExactTextOfTheTree)
{
    CVUSceneNode* root = Stage("MainScreen_Main", 0, Add<CVUSceneView>(nullptr, "MainScreen_Main", 3));
    // A plain scene node is left out of the source, but its children are written and it still
    // counts as a level: the button is indented by 12 spaces, where a child of the root has 8.
    CVUSceneNode* image = Add<CVUSceneNode>(root, "image", 9);
    CVUPushButtonView* button = Add<CVUPushButtonView>(image, "Buttons", 41);
    CVUAtlasTextSceneNode* label = Add<CVUAtlasTextSceneNode>(button, "Label", 42);
    label->SetText("Buttons");
    // Markup characters must come out as entities. The control character is dropped, because XML
    // 1.0 cannot hold it even when escaped.
    Add<CVUSceneView>(root, std::string("a&<>\"'b\x01").c_str(), 50);

    EXPECT_EQ("<VaruzoUAT>    <CVUSceneView name=\"MainScreen_Main\" id=\"3\">            <CVUPushButtonView "
              "name=\"Buttons\" id=\"41\">                <CVUAtlasTextSceneNode name=\"Label\" id=\"42\" "
              "text=\"Buttons\"></CVUAtlasTextSceneNode></CVUPushButtonView>        <CVUSceneView "
              "name=\"a&amp;&lt;&gt;&quot;&apos;b\" id=\"50\"></CVUSceneView></CVUSceneView></VaruzoUAT>" +
                  END,
              Command("getsrc", {}));
}

TEST_F(WebDriver, QueriesReadTheNodes)
{
    CVUSceneNode* root = Stage("S", 0, Add<CVUSceneView>(nullptr, "S", 1));
    CVUSceneView* one = Add<CVUSceneView>(root, "one", 2);
    Add<CVUAtlasTextSceneNode>(one, "hidden", 3)->SetText("no");
    // Hidden before the second text is added, so that "one" has one visible text child and gettext
    // has a single answer.
    one->GetChild(0u)->Hide();
    Add<CVUAtlasTextSceneNode>(one, "shown", 4)->SetText("yes");
    CVUSceneView* two = Add<CVUSceneView>(root, "two", 5);
    Add<CVUAtlasTextSceneNode>(two, "t1", 6)->SetText("1");
    Add<CVUAtlasTextSceneNode>(two, "t2", 7)->SetText("2");
    CVUPushButtonView* push = Add<CVUPushButtonView>(root, "push", 8);
    CVUToggleButtonView* toggle = Add<CVUToggleButtonView>(root, "toggle", 9);
    CVUSceneNode* plain = Add<CVUSceneNode>(root, "plain", 10);

    EXPECT_EQ("{\"status\":0,\"value\":\"yes\"}" + END, Command("gettext", {Handle(one)}));
    // Asked for directly, a hidden text node still gives its text.
    EXPECT_EQ("{\"status\":0,\"value\":\"no\"}" + END, Command("gettext", {Handle(one->GetChild(0u))}));
    // With two visible texts there is no single answer, so the message lists their ids.
    EXPECT_EQ("{\"status\":9,\"value\":\"GetText: expected single text element, but found multiple: 6, 7.\"}" + END,
              Command("gettext", {Handle(two)}));
    // The texts are grandchildren of the root, and gettext looks no deeper than the direct
    // children, hence the empty value.
    EXPECT_EQ("{\"status\":0,\"value\":\"\"}" + END, Command("gettext", {Handle(root)}));
    EXPECT_EQ("{\"status\":0,\"value\":\"push\"}" + END, Command("getattribute", {Handle(push), "name"}));
    // Attribute names are case-sensitive, unlike command names.
    EXPECT_EQ("{\"status\":12,\"value\":\"\"}" + END, Command("getattribute", {Handle(push), "Name"}));
    EXPECT_EQ("{\"status\":9,\"value\":\"IsElementEnabled cannot be called on this type of object.\"}" + END,
              Command("elementenabled", {Handle(one)}));
    EXPECT_EQ("{\"status\":0,\"value\":true}" + END, Command("elementenabled", {Handle(push)}));
    // A push button has no selected state, which is status 15; the toggle below has one and
    // answers false.
    EXPECT_EQ("{\"status\":15,\"value\":\"\"}" + END, Command("elementselected", {Handle(push)}));
    EXPECT_EQ("{\"status\":0,\"value\":false}" + END, Command("elementselected", {Handle(toggle)}));
    // The node resolves but has no size to work with, so the status is 12 and not 10.
    EXPECT_EQ("{\"status\":12,\"value\":\"ElementSize: element has no geometry.\"}" + END,
              Command("elementsize", {Handle(plain)}));
    EXPECT_EQ("{\"status\":12,\"value\":\"Click: element has no geometry.\"}" + END,
              Command("click", {Handle(plain)}));
    EXPECT_EQ("{\"status\":12,\"value\":\"ElementLocation: element has no geometry.\"}" + END,
              Command("elementlocation", {Handle(plain)}));
    EXPECT_EQ("{\"status\":9,\"value\":\"Clear: this function cannot be called on this object type.\"}" + END,
              Command("clear", {Handle(push)}));
    // A successful clear has no "value" member at all.
    EXPECT_EQ("{\"status\":0}" + END, Command("clear", {Handle(toggle)}));
    EXPECT_EQ("{\"status\":12,\"value\":\"\"}" + END, Command("sendkeys", {Handle(one->GetChild(1u)), "a"}));
}

TEST_F(WebDriver, DisplayedNeedsOpacityVisibilityAndReach)
{
    CVUSceneNode* root = Stage("S", 0, Add<CVUSceneView>(nullptr, "S", 1));
    CVUSceneNode* node = Add<CVUSceneView>(root, "n", 2);
    EXPECT_EQ("{\"status\":0,\"value\":true}" + END, Command("elementdisplayed", {Handle(node)}));
    // The limit lies just above this: 0.03 counts as invisible and 0.031 as visible.
    node->SetOpacity(0.03f);
    EXPECT_EQ("{\"status\":0,\"value\":false}" + END, Command("elementdisplayed", {Handle(node)}));
    node->SetOpacity(0.031f);
    EXPECT_EQ("{\"status\":0,\"value\":true}" + END, Command("elementdisplayed", {Handle(node)}));
    root->Hide();
    // The node's own opacity is above the limit again, so this answer comes from the hidden parent
    // alone.
    EXPECT_EQ("{\"status\":0,\"value\":false}" + END, Command("elementdisplayed", {Handle(node)}));
}

TEST_F(WebDriver, ClearEmptiesATextEditAndTurnsAToggleOffQuietly)
{
    CVUSceneNode* root = Stage("S", 0, Add<CVUSceneView>(nullptr, "S", 1));
    CVUTextEditView* edit = Add<CVUTextEditView>(root, "edit", 2);
    edit->SetValue("typed");
    CVUToggleButtonView* toggle = Add<CVUToggleButtonView>(root, "toggle", 3);
    toggle->ToggleOn();
    EXPECT_EQ("{\"status\":0}" + END, Command("clear", {Handle(edit)}));
    EXPECT_TRUE(edit->GetValue().IsEmpty());
    EXPECT_EQ("{\"status\":0}" + END, Command("CLEAR", {Handle(toggle)}));
    EXPECT_FALSE(toggle->IsToggledOn());
    // Clearing a toggle that is already off must leave it off; a plain flip would switch it on.
    EXPECT_EQ("{\"status\":0}" + END, Command("clear", {Handle(toggle)}));
    EXPECT_FALSE(toggle->IsToggledOn());
}

TEST_F(WebDriver, SendKeysPostsKeyEventsToTheView)
{
    CVUSceneNode* root = Stage("S", 0, Add<CVUSceneView>(nullptr, "S", 1));
    KeyRecordingView* view = Add<KeyRecordingView>(root, "keys", 2);
    typedef KeyRecordingView::Key K;
    const struct
    {
        const char* text;
        // Fields are type, key code, character, shift, control, alt, meta and location. An
        // ordinary character gives one VU_KEY_INPUT, and the two bytes of "\xc3\xa9" give one
        // event with 0xE9, so the text is read as UTF-8. A modifier stays held for the characters
        // after it and is released at the end; in the fifth row its second use sends another
        // VU_KEY_DOWN, not an early release. One literal is split before "a" because the hex
        // escape would otherwise take that letter in.
        std::vector<K> keys;
    } cases[] = {
        {"ab", {{VU_KEY_INPUT, 112, 97, 0, 0, 0, 0, 0}, {VU_KEY_INPUT, 112, 98, 0, 0, 0, 0, 0}}},
        {"\xee\x80\x87", {{VU_KEY_DOWN, 40, 10, 0, 0, 0, 0, 0}, {VU_KEY_UP, 40, 10, 0, 0, 0, 0, 0}}},
        {"\xee\x80\x83", {{VU_KEY_DOWN, 87, 8, 0, 0, 0, 0, 0}, {VU_KEY_UP, 87, 8, 0, 0, 0, 0, 0}}},
        {"\xee\x80\x88"
         "a",
         {{VU_KEY_DOWN, 121, 0, 1, 0, 0, 0, 0}, {VU_KEY_INPUT, 112, 97, 1, 0, 0, 0, 0},
          {VU_KEY_UP, 121, 0, 1, 0, 0, 0, 0}}},
        {"\xee\x80\x89\xee\x80\x88x\xee\x80\x88",
         {{VU_KEY_DOWN, 116, 0, 0, 1, 0, 0, 0}, {VU_KEY_DOWN, 121, 0, 1, 1, 0, 0, 0},
          {VU_KEY_INPUT, 112, 120, 1, 1, 0, 0, 0}, {VU_KEY_DOWN, 121, 0, 1, 1, 0, 0, 0},
          {VU_KEY_UP, 116, 0, 1, 1, 0, 0, 0}, {VU_KEY_UP, 121, 0, 1, 1, 0, 0, 0}}},
        {"\xee\x80\xaa", {{VU_KEY_INPUT, 112, 0xE02A, 0, 0, 0, 0, 0}}},
        {"\xee\x80\x9f", {{VU_KEY_INPUT, 112, 53, 0, 0, 0, 0, 3}}},
        {"\xee\x80\x8d", {{VU_KEY_INPUT, 112, 32, 0, 0, 0, 0, 0}}},
        {"\xc3\xa9", {{VU_KEY_INPUT, 112, 0xE9, 0, 0, 0, 0, 0}}},
        {"", {}},
    };
    for (const auto& c : cases)
    {
        view->keys.clear();
        EXPECT_EQ("{\"status\":0}" + END, Command("sendkeys", {Handle(view), c.text}));
        // The command only queues the events; the view gets them in the Update call below.
        EXPECT_TRUE(view->keys.empty()) << "nothing before the next frame";
        app.app->Update(true, false);
        // Stops the test on a wrong count, since the loop below indexes both lists by the expected
        // size.
        ASSERT_EQ(c.keys.size(), view->keys.size()) << c.text;
        for (size_t i = 0; i < c.keys.size(); ++i)
        {
            const K& e = c.keys[i];
            const K& a = view->keys[i];
            EXPECT_EQ(e.type, a.type) << c.text << " #" << i;
            EXPECT_EQ(e.keyCode, a.keyCode) << c.text << " #" << i;
            EXPECT_EQ(e.character, a.character) << c.text << " #" << i;
            EXPECT_EQ(e.shift, a.shift) << c.text << " #" << i;
            EXPECT_EQ(e.control, a.control) << c.text << " #" << i;
            EXPECT_EQ(e.location, a.location) << c.text << " #" << i;
        }
    }
}

TEST_F(WebDriver, TypedTextNeverReachesTheLog)
{
    CVUSceneNode* root = Stage("S", 0, Add<CVUSceneView>(nullptr, "S", 1));
    CVUTextEditView* edit = Add<CVUTextEditView>(root, "password", 2);
    // Created before the first command, so that it sees the whole exchange.
    CVUTestLogCapture capture;
    EXPECT_EQ("{\"status\":0}" + END, Command("sendkeys", {Handle(edit), "s3cr3t!"}));
    // gettext and getsrc now have the text in their replies, which puts replies to the same test
    // as requests.
    Add<CVUAtlasTextSceneNode>(edit, "shown", 3)->SetText("s3cr3t!");
    Command("gettext", {Handle(edit)});
    Command("getsrc", {});
    // Cut off before the closing quote, so it takes the path for text that cannot be parsed, where
    // the raw input must stay out of the log as well.
    const std::string half = "{\"name\":\"sendkeys\",\"args\":[\"" + Handle(edit) + "\",\"s3cr3t!";
    EXPECT_EQ("{\"status\":13,\"value\":\"\"}" + END, Send(half));
    bool received = false;
    for (const CVUTestLogCapture::Line& line : capture.Lines())
    {
        EXPECT_EQ(std::string::npos, line.text.find("s3cr3t")) << line.text;
        received = received || line.text.find("Received command") != std::string::npos;
    }
    // Shows that the capture saw the driver's lines; with an empty log the loop above would pass
    // without checking anything.
    EXPECT_TRUE(received);
}

TEST_F(WebDriver, TheLocatorMakesOneServerUntilTheDeleteQueueDeletesIt)
{
    CVUWebDriver* first = CVUWebDriverLocator::GetWebDriver();
    EXPECT_EQ(first, CVUWebDriverLocator::GetWebDriver());
    // From here on first points to a deleted object and may no longer be used. It is not compared
    // with next either, since a new object can get the same address.
    CVUAppLifecycleDeleteQueue::DestroyInstance();
    // The queue deleted the server (its socket server stopped: no listener is left)
    // and cleared the slot, so the next call makes a new one.
    EXPECT_EQ(nullptr, nettest::Listener());
    CVUWebDriver* next = CVUWebDriverLocator::GetWebDriver();
    ASSERT_NE(nullptr, next);
    // Deletes the second server too, so that it does not outlive the test.
    CVUAppLifecycleDeleteQueue::DestroyInstance();
}

TEST_F(WebDriver, ClickPostsADownAndAnUpAtTheCentreWithPointerOne)
{
    CVUSceneNode* root = Stage("S", 0, Add<CVUSceneView>(nullptr, "S", 1));
    CVUSceneView* view = Add<CVUSceneView>(root, "flat", 2);
    // No camera: world space is the target's clip space, so on 480 x 480 pixels
    // one unit is 240 pixels and x = -1.00625 is the pixel column -1.5.
    view->SetSize(glm::vec3(0.5f, 0.5f, 0.0f), false);
    // The view spans the columns -1.5 to 118.5. Upwards it goes from 0 to 0.5, which is 120 to 240
    // pixels from the top.
    view->SetPosition(-1.00625f, 0.0f, 0.0f);
    EventRecorder recorder(CVUEventDispatcher::GetDefaultDispatcher());

    const std::string location = Command("elementlocation", {Handle(view)});
    // -1.5 becomes -1, so fractions are cut towards zero; rounding down would give -2.
    EXPECT_EQ("{\"status\":0,\"value\":{\"x\":-1,\"y\":120}}" + END, location);
    EXPECT_EQ("{\"status\":0,\"value\":{\"width\":120,\"height\":120}}" + END, Command("elementsize", {Handle(view)}));
    EXPECT_EQ("{\"status\":0}" + END, Command("click", {Handle(view)}));
    EXPECT_TRUE(recorder.records.empty()) << "nothing happens before the next frame";
    app.app->Update(true, false);

    std::vector<EventRecorder::Record> actions;
    // The recorder sees every event of the frame, so only the press and the release are picked
    // out.
    for (const EventRecorder::Record& record : recorder.records)
        if (record.type == VU_ACTION_DOWN || record.type == VU_ACTION_UP)
            actions.push_back(record);
    ASSERT_EQ(2u, actions.size());
    EXPECT_EQ(VU_ACTION_DOWN, actions[0].type);
    EXPECT_EQ(VU_ACTION_UP, actions[1].type);
    for (const EventRecorder::Record& record : actions)
    {
        EXPECT_EQ(1u, record.pointerId);
        // The two heights count from opposite edges of the 480 pixel target: 180 from the top is
        // 300 from the bottom.
        EXPECT_EQ(480 - record.y, record.yFromBottom);
        EXPECT_EQ(0u, record.attribute);
        EXPECT_FALSE(record.hover);
    }
    // The centre (58.5, 180) with its fraction dropped.
    EXPECT_EQ(58, actions[0].x);
    EXPECT_EQ(180, actions[0].y);
    EXPECT_EQ(300, actions[0].yFromBottom);
}

TEST_F(WebDriver, WithoutASurfaceClickStillAnswersAndTheScreenshotSaysNoImage)
{
    CVUSceneNode* root = Stage("S", 0, Add<CVUSceneView>(nullptr, "S", 1));
    CVUSceneView* view = Add<CVUSceneView>(root, "flat", 2);
    view->SetSize(glm::vec3(10.0f, 10.0f, 0.0f), false);
    CVUSurface* surface = CVUAppContext::GetInstance()->GetSurface();
    CVUAppContext::GetInstance()->SetSurface(nullptr);
    EventRecorder recorder(CVUEventDispatcher::GetDefaultDispatcher());
    // The command is answered with success although there is no surface to click on.
    EXPECT_EQ("{\"status\":0}" + END, Command("click", {Handle(view)}));
    EXPECT_EQ("{\"status\":13,\"value\":\"GetScreenshot: no image.\"}" + END, Command("getscreenshot", {"ignored"}));
    // Put back before the update, so that the frame runs as usual and a queued click would show up
    // in the recorder.
    CVUAppContext::GetInstance()->SetSurface(surface);
    app.app->Update(true, false);
    for (const EventRecorder::Record& record : recorder.records)
        EXPECT_NE(VU_ACTION_DOWN, record.type);
}

TEST_F(WebDriver, CommandNamesFoldTheSameUnderATurkishLocale)
{
    CVUSceneNode* root = Stage("S", 0, Add<CVUSceneView>(nullptr, "S", 1));
    Add<CVUSceneView>(root, "child", 7);
    // ICU functions do nothing when they are handed a status that already holds an error, so it
    // must start as U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale previous = icu::Locale::getDefault();
    // Turkish lower-casing turns "I" into a dotless letter, so a fold that follows the locale
    // would not recognise "CLICK" or "GETELEMENTBYID".
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    const std::string byId = Command("GETELEMENTBYID", {"7", ""});
    const std::string click = Command("CLICK", {"1"});
    // The default locale belongs to the whole process, so it is restored before the checks and
    // later tests do not inherit it.
    icu::Locale::setDefault(previous, status);
    EXPECT_EQ("{\"status\":0,\"value\":{\"ELEMENT\":\"" + Handle(root->GetChild(0u)) + "\"}}" + END, byId);
    // Status 10 means that the name was recognised and just the handle "1" failed; an unknown name
    // would give 9.
    EXPECT_EQ("{\"status\":10,\"value\":\"\"}" + END, click);
}

// Random and hostile command texts over one connection: one reply each, every
// status one of the protocol's, the connection still open.
TEST_F(WebDriver, HostileCommandsEachGetOneReply)
{
    CVUSceneNode* root = Stage("S", 0, Add<CVUSceneView>(nullptr, "S", 1));
    Add<CVUPushButtonView>(root, "push", 2);
    Add<CVUAtlasTextSceneNode>(root, "text", 3)->SetText("t");
    const std::vector<std::string> names = {"clear", "click", "elementenabled", "elementselected", "getattribute",
                                            "getelementbyid", "getelementsbyname", "getelementbytype", "gettext",
                                            "sendkeys", "elementdisplayed", "elementlocation", "elementsize",
                                            "nosuch", "GETSRC"};
    // Pieces of JSON, pasted in without further quoting: handles that resolve and some that do
    // not, a number too large for an address, values that are not strings, and an escaped NUL.
    const std::vector<std::string> values = {"\"\"", "\"abc\"", "\"" + Handle(root) + "\"",
                                             "\"" + Handle(root->GetChild(1u)) + "\"", "\"99999999999999999999999\"",
                                             "5", "null", "[]", "{}", "\"name\"", "\"\\u0000\""};
    // A fixed seed makes the same commands on each run, so a failure can be repeated.
    std::mt19937 random(48);
    const std::set<std::string> statuses = {"0", "7", "9", "10", "12", "13", "15"};
    for (int i = 0; i < 2000; ++i)
    {
        std::string command;
        // One case in six is random bytes, one is an object with an odd name, and the other four
        // are well-formed commands with up to three arguments.
        switch (random() % 6)
        {
            case 0:
                // Bytes from 1 to 255, up to 63 of them.
                for (int n = random() % 64; n > 0; --n)
                    command.push_back(static_cast<char>(1 + random() % 255));
                break;
            case 1:
                command = "{\"name\":" + values[random() % values.size()] + "}";
                break;
            default:
            {
                command = "{\"name\":\"" + names[random() % names.size()] + "\",\"args\":[";
                for (int n = random() % 4; n > 0; --n)
                    command += values[random() % values.size()] + (n > 1 ? "," : "");
                command += "]}";
                // About one in five of these is cut to a shorter piece, which can be empty.
                if (random() % 5 == 0)
                    command.resize(random() % command.size());
                break;
            }
        }
        // An empty command would send no bytes and so bring no reply to read; a single space does
        // get one.
        if (command.empty())
            command = " ";
        const std::string reply = Send(command);
        // Checked first because the subtraction on the next line would wrap round for a shorter
        // reply.
        ASSERT_GE(reply.size(), END.size()) << command;
        ASSERT_EQ(END, reply.substr(reply.size() - END.size())) << command;
        // The page source is bare markup and carries no status.
        if (reply.compare(0, 11, "<VaruzoUAT>") == 0)
            continue;
        // The status stands between the first colon and the next "," or "}". In
        // {"status":13,"value":""} these are at 9 and 12, which leaves the two characters "13".
        const size_t colon = reply.find(':');
        const size_t end = reply.find_first_of(",}", colon);
        ASSERT_NE(std::string::npos, colon) << reply;
        EXPECT_EQ(1u, statuses.count(reply.substr(colon + 1, end - colon - 1))) << reply;
    }
    // The same connection has carried the whole run and must still be the only one.
    EXPECT_EQ(1u, nettest::Listener()->GetConnectionCount());
}
