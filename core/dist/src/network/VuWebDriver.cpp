/*
 * Carries out commands that arrive as JSON text over a socket: it finds nodes in the staged
 * scenes, reports on them and sends them clicks and keys. ReceiveCommand picks a handler by the
 * command name, and the handler sends the reply. Clients refer to a node by its address in
 * decimal, which GetNodeFromAddressString looks up in the staged tree before the node is used.
 * Most replies are JSON with a status; page source and screenshots go out raw, and all end with
 * RESPONSE_END_MARKER. While m_bRedactReply is set, the log shows only a reply's size.
 */
#include "network/VuWebDriver.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <memory>

#include "event/VuActionEvent.h"
#include "event/VuKeyEvent.h"
#include "framework/VuApp.h"
#include "framework/VuAppContext.h"
#include "graphics/VuBitmap.h"
#include "graphics/VuBitmapUtilities.h"
#include "logging/VuLog.h"
#include "network/VuSocketServer.h"
#include "platform/VuHostSettings.h"
#include "renderer/VuGPUExportUtilities.h"
#include "renderer/VuMesh.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuSurface.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNode.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "scenetree/VuTextSceneNode.h"
#include "smartptr/VuRtti.h"
#include "utility/VuRapidJSONUtility.h"
#include "utility/VuStdLib.h"
#include "view/VuAbstractButtonView.h"
#include "view/VuSceneView.h"
#include "view/VuTextEditView.h"
#include "view/VuToggleButtonView.h"

namespace
{
const char* const TAG = "CVUWebDriver";
// SendByteResponse relies on the length of this text, 7 characters, so both must be changed
// together.
const char* const RESPONSE_END_MARKER = "vuroend";

// Makes the handle a client sends back later: the node's address as a decimal number.
// GetNodeFromAddressString reverses it.
CVUString HandleOf(const CVUSceneNode* node)
{
    return CVUString::FromValue<unsigned long long>(
        static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(node)));
}

CVUString BytesText(VU_UINT32 count)
{
    return CVUString::FromValue<unsigned long long>(count) + " bytes";
}

// Returns false when the text does not convert to an int; *id is then not to be used.
bool ReadID(const CVUString& value, int* id)
{
    bool error = false;
    *id = value.ToValue<int>(&error);
    return !error;
}

// The scene manager whose staged scenes the commands search.
CVUSceneManager* SceneManager()
{
    // Each step may be missing, for instance before the application exists, and a null is passed
    // on to the caller.
    CVUAppContext* context = CVUAppContext::PeekInstance();
    CVUApp* app = context != nullptr ? context->GetApp() : nullptr;
    return app != nullptr ? app->GetSceneManager() : nullptr;
}

std::vector<CVUSceneNode*> StagedScenes()
{
    CVUSceneManager* manager = SceneManager();
    // Without a manager the list is empty, so searches find nothing and need no null check of
    // their own.
    return manager != nullptr ? manager->GetStagedScenes() : std::vector<CVUSceneNode*>();
}

CVUSurface* Surface()
{
    CVUAppContext* context = CVUAppContext::PeekInstance();
    return context != nullptr ? context->GetSurface() : nullptr;
}

CVUApp* App()
{
    CVUAppContext* context = CVUAppContext::PeekInstance();
    return context != nullptr ? context->GetApp() : nullptr;
}

// Takes over the event: the application has it once it is posted, and otherwise it is deleted
// here. Callers must not touch the event afterwards. With a null handler the event goes to the
// application without a target.
bool Post(CVUEvent* event, CVUEventHandler* handler)
{
    CVUApp* app = App();
    const bool posted =
        app != nullptr && (handler != nullptr ? app->PostEvent(event, handler, 0, false) : app->PostEvent(event, 0, false));
    if (!posted)
    {
        // A refused event still belongs to this function, and so does one for which there was no
        // application.
        delete event;
    }
    return posted;
}

// Drops the control characters U+0000 to U+001F other than tab, line feed and
// carriage return: a NUL would cut the reply short of its end marker.
CVUString WithoutControlCharacters(const CVUString& text)
{
    const char* data = text.GetData();
    const VU_UINT32 size = text.GetSizeInBytes();
    // A first pass only looks, so text without such characters is returned without building a new
    // string.
    bool clean = true;
    for (VU_UINT32 i = 0; i < size && clean; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        clean = !(c < 0x20 && c != '\t' && c != '\n' && c != '\r');
    }
    if (clean)
    {
        return text;
    }
    std::string out;
    out.reserve(size);
    for (VU_UINT32 i = 0; i < size; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        // Bytes from 0x80 up are kept, so multi-byte UTF-8 characters stay whole.
        if (!(c < 0x20 && c != '\t' && c != '\n' && c != '\r'))
        {
            out.push_back(static_cast<char>(c));
        }
    }
    return CVUString(out);
}
}  // namespace

// Finds a node by the name of its runtime type. A class name without type information gives null,
// just as a search without a match does.
CVUSceneNode* GetNodeByClassName(CVUSceneNode* root, const CVUString& className)
{
    const CVURuntimeTypeInfo* type = VuGetTypeInfo(className);
    if (root == nullptr || type == nullptr)
    {
        return nullptr;
    }
    return root->GetNode(*type);
}

// Like GetNodeByClassName, but collects every match; an unknown class name gives an empty list.
std::list<CVUSceneNode*> GetNodesByClassName(CVUSceneNode* root, const CVUString& className)
{
    const CVURuntimeTypeInfo* type = VuGetTypeInfo(className);
    if (root == nullptr || type == nullptr)
    {
        return std::list<CVUSceneNode*>();
    }
    return root->GetNodes(*type);
}

// ---- Lifetime -------------------------------------------------------------------

CVUWebDriver::CVUWebDriver() : m_pSocketServer(nullptr), m_bRedactReply(false)
{
    // A server that fails to initialise is kept all the same: the driver stays valid, and Start
    // returns false.
    m_pSocketServer = new CVUSocketServer(CVUHostSettings::GetInstance().GetAutomationPort());
    if (!m_pSocketServer->IsInitialized())
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Failed to initialize socket server");
    }
}

CVUWebDriver::~CVUWebDriver()
{
    delete m_pSocketServer;
    m_pSocketServer = nullptr;
}

bool CVUWebDriver::Start()
{
    if (m_pSocketServer == nullptr || !m_pSocketServer->IsInitialized())
    {
        return false;
    }
    // The receiver is connected before the server starts, so no command can come in without one.
    m_pSocketServer->Connect(*this, &CVUWebDriver::ReceiveCommand);
    return m_pSocketServer->Start();
}

// ---- Commands -------------------------------------------------------------------

void CVUWebDriver::ReceiveCommand(void* connection, const CVUString& text)
{
    CVUParsingError error;
    std::unique_ptr<rapidjson::Document> document(CVURapidJSONUtility::CreateDocumentFromString(text, error));
    // Text that does not parse is answered with UNKNOWN_ERROR, and valid JSON that is not an
    // object with UNKNOWN_COMMAND. Only its size is logged, since without a command name it is not
    // known whether it holds typed text.
    if (error.HasError() || !document || !document->IsObject())
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_DEBUG, "Received command [%s]", BytesText(text.GetSizeInBytes()).GetData());
        if (error.HasError() || !document)
        {
            SendErrorResponse(connection, UNKNOWN_ERROR, CVUString::EMPTY_STRING);
        }
        else
        {
            SendErrorResponse(connection, UNKNOWN_COMMAND, CVUString::EMPTY_STRING);
        }
        return;
    }

    CVUString name;
    // A missing name is remembered and answered further down, after the command has been logged.
    const bool hasName = CVURapidJSONUtility::GetStringField(document.get(), "name", name, error);
    // Folded without regard to the default locale: "CLICK" is "click" everywhere.
    const CVUString command = name.ToLowerInvariant();

    std::vector<CVUString> args;
    bool logged = false;
    // The member is optional. Without it args stays empty, and each handler that needs arguments
    // checks their number.
    rapidjson::Value::MemberIterator member = document->FindMember("args");
    if (member != document->MemberEnd())
    {
        if (member->value.IsArray())
        {
            for (rapidjson::Value& element : member->value.GetArray())
            {
                if (element.IsString())
                {
                    // Built with an explicit length, so a NUL inside the JSON string does not end
                    // the argument early.
                    args.push_back(CVUString(element.GetString(), element.GetStringLength()));
                    // Typed text never reaches the log: only its length does.
                    if (command == "sendkeys" && args.size() == 2)
                    {
                        // Changes only the document, which from here on serves for logging;
                        // args[1] keeps the text to type. The allocator makes rapidjson copy the
                        // digits, as the temporary string is gone after this statement. The text
                        // "abc" is logged as "3".
                        element.SetString(CVUString::FromValue<unsigned long long>(args[1].GetLength()).GetData(),
                                          document->GetAllocator());
                    }
                }
                else
                {
                    // The command itself is logged once, ahead of the first complaint about it.
                    // The bad argument is left out of args, so ["123", 5] arrives as one argument
                    // and a handler that expects two refuses it.
                    if (!logged)
                    {
                        VU_LOG(TAG, VU_LOG_SEVERITY_DEBUG, "Received command [%s]",
                               CVURapidJSONUtility::CreateStringFromDocument(*document).GetData());
                        logged = true;
                    }
                    VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Error parsing non-string argument for command: %s",
                           name.GetData());
                }
            }
        }
        else
        {
            VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Error 'args' must be an array. Encountered while parsing command: %s",
                   name.GetData());
        }
    }
    if (!logged)
    {
        // For "sendkeys" the altered document is written out in place of the received text, which
        // still holds the keys.
        VU_LOG(TAG, VU_LOG_SEVERITY_DEBUG, "Received command [%s]",
               command == "sendkeys" ? CVURapidJSONUtility::CreateStringFromDocument(*document).GetData()
                                     : text.GetData());
    }

    if (!hasName)
    {
        SendErrorResponse(connection, UNKNOWN_COMMAND, CVUString::EMPTY_STRING);
        return;
    }

    // The names here are in lower case because command has been folded; a new name with a capital
    // letter would never match. Each handler replies for itself, so nothing is sent after the
    // chain.
    if (command == "clear")
        ClearNode(connection, args);
    else if (command == "click")
        ClickNode(connection, args);
    else if (command == "elementenabled")
        IsElementEnabled(connection, args);
    else if (command == "elementselected")
        IsElementSelected(connection, args);
    else if (command == "getattribute")
        FindNodeAttribute(connection, args);
    else if (command == "getelementbyid")
        FindNodeByStrategy(connection, BY_ID, args);
    else if (command == "getelementbyname")
        FindNodeByStrategy(connection, BY_NAME, args);
    else if (command == "getelementbytype")
        FindNodeByStrategy(connection, BY_TYPE, args);
    else if (command == "getelementsbyid")
        FindNodesByStrategy(connection, BY_ID, args);
    else if (command == "getelementsbyname")
        FindNodesByStrategy(connection, BY_NAME, args);
    else if (command == "getelementsbytype")
        FindNodesByStrategy(connection, BY_TYPE, args);
    else if (command == "getsrc")
        GetSource(connection);
    else if (command == "getscreenshot")
        RetrieveScreenshot(connection);
    else if (command == "gettext")
        FindNodeText(connection, args);
    else if (command == "sendkeys")
        SendKeysToNode(connection, args);
    else if (command == "elementdisplayed")
        IsElementDisplayed(connection, args);
    else if (command == "elementlocation")
        RetrieveNodeLocation(connection, args);
    else if (command == "elementsize")
        RetrieveNodeSize(connection, args);
    else
        SendErrorResponse(connection, UNKNOWN_COMMAND, CVUString::EMPTY_STRING);
}

// ---- Replies --------------------------------------------------------------------

namespace
{
// Starts a reply object that holds only its status. The caller owns the result, and the senders
// wrap it in a unique_ptr at once.
rapidjson::Document* NewReply(int status)
{
    rapidjson::Document* document = new rapidjson::Document();
    document->SetObject();
    CVURapidJSONUtility::AddIntegerField(document, "status", status);
    return document;
}
}  // namespace

// For commands that have nothing to report: the reply has a status and no "value".
void CVUWebDriver::SendSuccessResponse(void* connection) const
{
    std::unique_ptr<rapidjson::Document> reply(NewReply(SUCCESS));
    SendStringResponse(connection, CVURapidJSONUtility::CreateStringFromDocument(*reply));
}

void CVUWebDriver::SendSuccessResponse(void* connection, const CVUString& value) const
{
    std::unique_ptr<rapidjson::Document> reply(NewReply(SUCCESS));
    CVURapidJSONUtility::AddStringField(reply.get(), "value", value);
    SendStringResponse(connection, CVURapidJSONUtility::CreateStringFromDocument(*reply));
}

// A string literal passed as the value would convert to bool and land here, so text has to be
// passed as a CVUString.
void CVUWebDriver::SendSuccessResponse(void* connection, bool value) const
{
    std::unique_ptr<rapidjson::Document> reply(NewReply(SUCCESS));
    CVURapidJSONUtility::AddBooleanField(reply.get(), "value", value);
    SendStringResponse(connection, CVURapidJSONUtility::CreateStringFromDocument(*reply));
}

void CVUWebDriver::SendSuccessResponse(void* connection, rapidjson::Document& value) const
{
    std::unique_ptr<rapidjson::Document> reply(NewReply(SUCCESS));
    // A deep copy made with the reply's own allocator: rapidjson values point into the memory of
    // their document, and the reply must not depend on the caller's.
    rapidjson::Value copy(value, reply->GetAllocator());
    CVURapidJSONUtility::AddObjectField(reply.get(), "value", copy);
    SendStringResponse(connection, CVURapidJSONUtility::CreateStringFromDocument(*reply));
}

// The message travels in the same "value" field as a result does, so a client has to look at the
// status to tell them apart.
void CVUWebDriver::SendErrorResponse(void* connection, ResponseStatus status, const CVUString& message) const
{
    std::unique_ptr<rapidjson::Document> reply(NewReply(status));
    CVURapidJSONUtility::AddStringField(reply.get(), "value", message);
    SendStringResponse(connection, CVURapidJSONUtility::CreateStringFromDocument(*reply));
}

// Every text reply passes through here, which is where the end marker is added and the log entry
// is written.
void CVUWebDriver::SendStringResponse(void* connection, const CVUString& text) const
{
    const CVUString reply = text + RESPONSE_END_MARKER;
    // The size that stands in for a redacted reply includes the 7 bytes of the end marker.
    VU_LOG(TAG, VU_LOG_SEVERITY_DEBUG, "Sending response [%s]",
           m_bRedactReply ? BytesText(reply.GetSizeInBytes()).GetData() : reply.GetData());
    if (m_pSocketServer != nullptr)
    {
        m_pSocketServer->SendResponse(connection, reply);
    }
}

// Sends raw bytes with no JSON around them. The data may contain anything, so only a note without
// content goes to the log.
void CVUWebDriver::SendByteResponse(void* connection, std::vector<VU_UINT8> bytes)
{
    VU_LOG(TAG, VU_LOG_SEVERITY_DEBUG, "Sending byte response");
    std::vector<VU_UINT8> copy(bytes);
    // 7 is the length of RESPONSE_END_MARKER without its terminating NUL.
    copy.insert(copy.end(), RESPONSE_END_MARKER, RESPONSE_END_MARKER + 7);
    if (m_pSocketServer != nullptr)
    {
        m_pSocketServer->SendResponse(connection, copy);
    }
}

// ---- Handles and lookups --------------------------------------------------------

CVUSceneNode* CVUWebDriver::GetNodeFromAddressString(void* /*connection*/, const CVUString& handle) const
{
    // Turns away empty and non-numeric text before conversion. An empty handle is ordinary input:
    // a search without a parent node ends here with null.
    if (handle.IsEmpty() || !handle.IsNumeric())
    {
        return nullptr;
    }
    bool error = false;
    const unsigned long long address = handle.ToValue<unsigned long long>(&error);
    // Digits alone do not guarantee a value, as a number can be too large for the type.
    if (error)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_DEBUG, "GetNodeFromAddressString ToValue Error");
        return nullptr;
    }
    // Only a pointer comparison until the walk has met the address.
    const CVUSceneNode* candidate = reinterpret_cast<const CVUSceneNode*>(static_cast<std::uintptr_t>(address));
    // The handle counts only if a staged scene or a node below one has this address now. A node
    // that has left the staged tree is therefore not found, and its address is never dereferenced.
    // The match is by address alone, and each lookup may walk all staged scenes.
    for (CVUSceneNode* root : StagedScenes())
    {
        if (root == candidate || IsDescendantOf(candidate, root))
        {
            return const_cast<CVUSceneNode*>(candidate);
        }
    }
    return nullptr;
}

// Searches depth first below ancestor. Only the ancestor side is dereferenced, so node may be an
// address that no longer belongs to an object. A node is not its own descendant, which is why the
// caller compares the root separately.
bool CVUWebDriver::IsDescendantOf(const CVUSceneNode* node, const CVUSceneNode* ancestor) const
{
    if (node == nullptr || ancestor == nullptr)
    {
        return false;
    }
    const unsigned int count = ancestor->GetChildCount();
    for (unsigned int i = 0; i < count; ++i)
    {
        const CVUSceneNode* child = ancestor->GetChild(i);
        // A null child matches nothing, and the recursive call returns false for it.
        if (child == node || IsDescendantOf(node, child))
        {
            return true;
        }
    }
    return false;
}

namespace
{
// Runs one search below one root. The id is read by the caller beforehand and matters only for
// BY_ID; the other strategies use value. The root must not be null.
CVUSceneNode* FindFirst(CVUSceneNode* root, CVUWebDriver::GetNodeStrategy strategy, const CVUString& value, int id)
{
    switch (strategy)
    {
        case CVUWebDriver::BY_ID:
            return root->GetNode(id);
        case CVUWebDriver::BY_NAME:
            return root->GetNode(value);
        // What is neither BY_ID nor BY_NAME is searched by class name, so a new strategy needs a
        // case of its own here and in FindAll.
        default:
            return GetNodeByClassName(root, value);
    }
}

std::list<CVUSceneNode*> FindAll(CVUSceneNode* root, CVUWebDriver::GetNodeStrategy strategy, const CVUString& value,
                                 int id)
{
    switch (strategy)
    {
        case CVUWebDriver::BY_ID:
            return root->GetNodes(id);
        case CVUWebDriver::BY_NAME:
            return root->GetNodes(value);
        default:
            return GetNodesByClassName(root, value);
    }
}
}  // namespace

CVUSceneNode* CVUWebDriver::GetFirstNodeWithStrategyValue(GetNodeStrategy strategy, const CVUString& value)
{
    int id = 0;
    // Text that is no number cannot match an ID, so the search ends as if nothing had been found.
    // The conversion is done once, ahead of the loop over the scenes.
    if (strategy == BY_ID && !ReadID(value, &id))
    {
        return nullptr;
    }
    // Scenes are tried in staged order, and the first one with a match decides.
    for (CVUSceneNode* root : StagedScenes())
    {
        if (CVUSceneNode* node = FindFirst(root, strategy, value, id))
        {
            return node;
        }
    }
    return nullptr;
}

std::list<CVUSceneNode*> CVUWebDriver::GetAllNodesWithStrategyValue(GetNodeStrategy strategy, const CVUString& value)
{
    std::list<CVUSceneNode*> result;
    int id = 0;
    if (strategy == BY_ID && !ReadID(value, &id))
    {
        return result;
    }
    for (CVUSceneNode* root : StagedScenes())
    {
        // Moves the list elements over without copying them, so the matches stay grouped by scene
        // in staged order.
        result.splice(result.end(), FindAll(root, strategy, value, id));
    }
    return result;
}

void CVUWebDriver::FindNodeByStrategy(void* connection, GetNodeStrategy strategy, const std::vector<CVUString>& args)
{
    if (args.size() != 2)
    {
        SendErrorResponse(connection, UNKNOWN_COMMAND, "GetElement: missing argument. 2 arguments expected.");
        return;
    }
    // args[0] is what to look for and args[1] the node to search under. An empty handle, or one
    // that matches no staged node, leads to a search of all staged scenes.
    CVUSceneNode* parent = GetNodeFromAddressString(connection, args[1]);
    CVUSceneNode* node = nullptr;
    if (parent != nullptr)
    {
        int id = 0;
        // A malformed ID leaves node null and so ends in NO_SUCH_ELEMENT.
        if (strategy != BY_ID || ReadID(args[0], &id))
        {
            node = FindFirst(parent, strategy, args[0], id);
        }
    }
    else
    {
        node = GetFirstNodeWithStrategyValue(strategy, args[0]);
    }
    if (node == nullptr)
    {
        SendErrorResponse(connection, NO_SUCH_ELEMENT, CVUString::EMPTY_STRING);
        return;
    }
    rapidjson::Document element;
    element.SetObject();
    // The client gets {"ELEMENT": "<address>"} and passes that address back as the handle in later
    // commands.
    CVURapidJSONUtility::AddStringField(&element, "ELEMENT", HandleOf(node));
    SendSuccessResponse(connection, element);
}

void CVUWebDriver::FindNodesByStrategy(void* connection, GetNodeStrategy strategy, const std::vector<CVUString>& args)
{
    if (args.size() != 2)
    {
        SendErrorResponse(connection, UNKNOWN_COMMAND, "GetElement: missing argument. 2 arguments required.");
        return;
    }
    // The parent is handled as in FindNodeByStrategy: without a staged node to search under, all
    // staged scenes are searched.
    CVUSceneNode* parent = GetNodeFromAddressString(connection, args[1]);
    std::list<CVUSceneNode*> nodes;
    if (parent != nullptr)
    {
        int id = 0;
        if (strategy != BY_ID || ReadID(args[0], &id))
        {
            nodes = FindAll(parent, strategy, args[0], id);
        }
    }
    else
    {
        nodes = GetAllNodesWithStrategyValue(strategy, args[0]);
    }
    // No match is an error, not a success with an empty array.
    if (nodes.empty())
    {
        SendErrorResponse(connection, NO_SUCH_ELEMENT, CVUString::EMPTY_STRING);
        return;
    }
    // Built directly in the reply document, so that the array and its elements share one allocator
    // and need no further copy.
    std::unique_ptr<rapidjson::Document> reply(NewReply(SUCCESS));
    rapidjson::Document::AllocatorType& allocator = reply->GetAllocator();
    rapidjson::Value list(rapidjson::kArrayType);
    for (CVUSceneNode* node : nodes)
    {
        const CVUString handle = HandleOf(node);
        rapidjson::Value element(rapidjson::kObjectType);
        // The allocator makes rapidjson copy the handle, as the local string ends with this pass.
        // The literal "ELEMENT" is only referred to, which is enough for a constant.
        element.AddMember("ELEMENT", rapidjson::Value(handle.GetData(), handle.GetSizeInBytes(), allocator), allocator);
        list.PushBack(element, allocator);
    }
    CVURapidJSONUtility::AddObjectField(reply.get(), "value", list);
    SendStringResponse(connection, CVURapidJSONUtility::CreateStringFromDocument(*reply));
}

// ---- Page source ----------------------------------------------------------------

void CVUWebDriver::GetSource(void* connection)
{
    const std::vector<CVUSceneNode*> scenes = StagedScenes();
    if (scenes.empty())
    {
        SendErrorResponse(connection, UNKNOWN_ERROR, "No Staged Scenes found.");
        return;
    }
    // Starting from the first scene's parent brings in the other scenes under that parent; a scene
    // without a parent is its own root.
    const CVUSceneNode* root = scenes.front()->GetParent();
    if (root == nullptr)
    {
        root = scenes.front();
    }
    const CVUString source = CVUString("<VaruzoUAT>") + GetViewTreeSource(root, 0) + "</VaruzoUAT>";
    // Page source contains whatever text is on screen, so only its size is logged. The flag must
    // be reset right after sending, or later replies would be redacted too.
    m_bRedactReply = true;
    // Sent as bare XML plus the end marker, with no status around it; the error above is still
    // JSON.
    SendStringResponse(connection, source);
    m_bRedactReply = false;
}

namespace
{
// The subtree's XML appended to one buffer: no text is built per node.
void AppendViewTreeSource(const CVUWebDriver& driver, const CVUSceneNode* node, int depth, std::string& out)
{
    const CVUTextSceneNode* text = VuDynamicCast<const CVUTextSceneNode>(node);
    // Only text nodes and scene views become elements. Other nodes write nothing themselves, but
    // their children are still visited.
    const bool element = text != nullptr || VuDynamicCast<const CVUSceneView>(node) != nullptr;
    const char* className = node->GetRuntimeTypeInfo().GetName();
    if (element)
    {
        // The indent follows the depth in the tree, counting levels that wrote no element: a text
        // node two levels below the root is indented by 8 spaces even if the node between them is
        // left out.
        out.append(static_cast<size_t>(depth) * 4, ' ');
        out += "<";
        out += className;
        out += " name=\"";
        // The escaped string is a temporary that lives until the end of this statement, long
        // enough for the append to copy it.
        out += driver.EscapeXMLText(node->GetName()).GetData();
        out += "\" id=\"";
        out += std::to_string(node->GetID());
        // The text attribute opens by closing the quote of the id, and the shared ending below
        // closes whichever attribute came last: id="5" text="Hi">.
        if (text != nullptr)
        {
            out += "\" text=\"";
            out += driver.EscapeXMLText(text->GetText()).GetData();
        }
        out += "\">";
    }
    const unsigned int count = node->GetChildCount();
    for (unsigned int i = 0; i < count; ++i)
    {
        if (const CVUSceneNode* child = node->GetChild(i))
        {
            // The depth grows for every level, whether or not this node wrote an element.
            AppendViewTreeSource(driver, child, depth + 1, out);
        }
    }
    if (element)
    {
        out += "</";
        out += className;
        out += ">";
    }
}
}  // namespace

// Returns the XML of one subtree, or empty text for a null node. The depth sets only the indent of
// the first level.
CVUString CVUWebDriver::GetViewTreeSource(const CVUSceneNode* node, int depth) const
{
    if (node == nullptr)
    {
        return CVUString();
    }
    std::string out;
    AppendViewTreeSource(*this, node, depth, out);
    return CVUString(out);
}

CVUString CVUWebDriver::EscapeXMLText(CVUString text) const
{
    // Control characters go first: XML 1.0 does not allow them, and callers read the result as a C
    // string, which a NUL would cut short.
    text = WithoutControlCharacters(text);
    // The ampersand has to be replaced first, or those of the other replacements would be escaped
    // again: "a<b" would end up as "a&amp;lt;b" instead of "a&lt;b".
    text.Replace(CVUString("&"), CVUString("&amp;"));
    text.Replace(CVUString("\""), CVUString("&quot;"));
    text.Replace(CVUString(">"), CVUString("&gt;"));
    text.Replace(CVUString("<"), CVUString("&lt;"));
    text.Replace(CVUString("'"), CVUString("&apos;"));
    return text;
}

// ---- Element queries ------------------------------------------------------------

bool CVUWebDriver::GetScreenRect(const CVUSceneNode* node, CVUAABB* rect) const
{
    CVUAABB box;
    // The mesh gives the box when there is one. A view without a mesh still has a size and can be
    // measured by it; for any other node the method returns false and leaves *rect alone. The node
    // must not be null.
    if (!node->GetMesh().IsNull())
    {
        box = node->GetMesh()->GetAxisAlignedBoundingBox();
    }
    else if (VuDynamicCast<const CVUSceneView>(node) != nullptr)
    {
        const glm::vec3& size = node->GetSize();
        // A flat box from the local origin to the view's width and height, so it takes the same
        // route through the transforms as a mesh box.
        box.SetCorners(glm::vec3(0.0f), glm::vec3(size.x, size.y, 0.0f));
    }
    else
    {
        return false;
    }
    // The mesh box is already in the node's local space: the world transform
    // alone carries it.
    box.Transform(node->GetWorldTransform());
    *rect = CVUSceneNodeUtility::WorldToScreenSpace(node, box);
    return true;
}

// Adds half the extent to the top-left corner, as y grows downward on the screen. A corner at
// (100, 40) with a size of 60 by 20 gives (130, 50).
glm::vec3 CVUWebDriver::GetCenterCoordinates(const CVUAABB& rect) const
{
    const glm::vec3 half = rect.GetHalfDimensions();
    const glm::vec3& corner = rect.GetTopLeft();
    return glm::vec3(corner.x + half.x, corner.y + half.y, corner.z);
}

void CVUWebDriver::FindNodeText(void* connection, const std::vector<CVUString>& args)
{
    if (args.size() != 1)
    {
        SendErrorResponse(connection, UNKNOWN_COMMAND, "GetText: missing required argument.");
        return;
    }
    CVUSceneNode* node = GetNodeFromAddressString(connection, args[0]);
    if (node == nullptr)
    {
        SendErrorResponse(connection, STALE_ELEMENT_REFERENCE, CVUString::EMPTY_STRING);
        return;
    }
    CVUString text;
    // A text node that is addressed directly gives its text whether or not it is visible;
    // visibility is tested only for children.
    if (const CVUTextSceneNode* textNode = VuDynamicCast<const CVUTextSceneNode>(node))
    {
        text = textNode->GetText();
    }
    else
    {
        // For other nodes the text comes from a single visible text child. Only direct children
        // are looked at, not deeper levels.
        const CVUTextSceneNode* found = nullptr;
        const unsigned int count = node->GetChildCount();
        for (unsigned int i = 0; i < count; ++i)
        {
            const CVUSceneNode* child = node->GetChild(i);
            const CVUTextSceneNode* candidate = VuDynamicCast<const CVUTextSceneNode>(child);
            if (candidate == nullptr || !candidate->IsTrulyVisible() ||
                !(candidate->GetCompositeOpacity() > CVUSceneNode::OPACITY_NOT_VISIBLE_EPSILON))
            {
                continue;
            }
            // With two visible texts there is no telling which one is meant, so the command fails
            // and names the IDs of both.
            if (found != nullptr)
            {
                SendErrorResponse(connection, UNKNOWN_COMMAND,
                                  CVUString("GetText: expected single text element, but found multiple: ") +
                                      found->GetID() + ", " + candidate->GetID() + ".");
                return;
            }
            found = candidate;
        }
        // Without a visible text child the reply is a success with empty text.
        if (found != nullptr)
        {
            text = found->GetText();
        }
    }
    // Text shown on screen is kept out of the log in the same way as page source, and the flag is
    // reset as soon as the reply has gone.
    m_bRedactReply = true;
    SendSuccessResponse(connection, text);
    m_bRedactReply = false;
}

void CVUWebDriver::FindNodeAttribute(void* connection, const std::vector<CVUString>& args)
{
    if (args.size() != 2)
    {
        SendErrorResponse(connection, UNKNOWN_COMMAND, "GetAttribute: missing arguments. 2 arguments expected.");
        return;
    }
    CVUSceneNode* node = GetNodeFromAddressString(connection, args[0]);
    if (node == nullptr)
    {
        SendErrorResponse(connection, STALE_ELEMENT_REFERENCE, CVUString::EMPTY_STRING);
    }
    else if (args[1] == "name")
    {
        SendSuccessResponse(connection, node->GetName());
    }
    else
    {
        SendErrorResponse(connection, INVALID_ELEMENT_STATE, CVUString::EMPTY_STRING);
    }
}

void CVUWebDriver::IsElementEnabled(void* connection, const std::vector<CVUString>& args)
{
    if (args.size() != 1)
    {
        SendErrorResponse(connection, UNKNOWN_COMMAND,
                          "IsElementEnabled: Incorrect number of arguments. Expecting a single argument for the element.");
        return;
    }
    CVUSceneNode* node = GetNodeFromAddressString(connection, args[0]);
    if (node == nullptr)
    {
        SendErrorResponse(connection, NO_SUCH_ELEMENT, CVUString::EMPTY_STRING);
    }
    else if (const CVUAbstractButtonView* button = VuDynamicCast<const CVUAbstractButtonView>(node))
    {
        SendSuccessResponse(connection, button->IsEnabled());
    }
    else
    {
        SendErrorResponse(connection, UNKNOWN_COMMAND, "IsElementEnabled cannot be called on this type of object.");
    }
}

void CVUWebDriver::IsElementSelected(void* connection, const std::vector<CVUString>& args)
{
    if (args.size() != 1)
    {
        SendErrorResponse(connection, UNKNOWN_COMMAND,
                          "IsElementSelected: Incorrect number of arguments. Expecting a single argument representing "
                          "the element.");
        return;
    }
    CVUSceneNode* node = GetNodeFromAddressString(connection, args[0]);
    // Queries about a node's state answer an unknown handle with NO_SUCH_ELEMENT, while text,
    // attribute, geometry, click and key commands use STALE_ELEMENT_REFERENCE. A client may tell
    // them apart.
    if (node == nullptr)
    {
        SendErrorResponse(connection, NO_SUCH_ELEMENT, CVUString::EMPTY_STRING);
    }
    else if (const CVUToggleButtonView* toggle = VuDynamicCast<const CVUToggleButtonView>(node))
    {
        SendSuccessResponse(connection, toggle->IsToggledOn());
    }
    else
    {
        SendErrorResponse(connection, ELEMENT_IS_NOT_SELECTABLE, CVUString::EMPTY_STRING);
    }
}

void CVUWebDriver::IsElementDisplayed(void* connection, const std::vector<CVUString>& args)
{
    if (args.size() != 1)
    {
        SendErrorResponse(connection, UNKNOWN_COMMAND,
                          "IsElementDisplayed: Incorrect number of arguments. Expecting a single argument "
                          "representing the element.");
        return;
    }
    CVUSceneNode* node = GetNodeFromAddressString(connection, args[0]);
    if (node == nullptr)
    {
        SendErrorResponse(connection, NO_SUCH_ELEMENT, CVUString::EMPTY_STRING);
        return;
    }
    CVUSceneManager* manager = SceneManager();
    // All conditions must hold: enough opacity after combining it with the ancestors', visibility,
    // and a manager that can reach the node. Without a manager the answer is false.
    const bool displayed = node->GetCompositeOpacity() > CVUSceneNode::OPACITY_NOT_VISIBLE_EPSILON &&
                           node->IsTrulyVisible() && manager != nullptr && manager->IsReachable(node);
    SendSuccessResponse(connection, displayed);
}

namespace
{
// "elementlocation" (the top-left corner) and "elementsize" (the extent) of the
// node's screen rectangle, each value with its fraction dropped.
void SendScreenRect(const CVUWebDriver& driver, void* connection, const std::vector<CVUString>& args, bool location)
{
    if (args.size() != 1)
    {
        driver.SendErrorResponse(connection, CVUWebDriver::UNKNOWN_COMMAND,
                                 "Incorrect number of arguments. Expecting a single argument representing the element.");
        return;
    }
    // One body serves both commands, so location and size come from the same rectangle and fail
    // under the same conditions.
    const CVUSceneNode* node = driver.GetNodeFromAddressString(connection, args[0]);
    CVUAABB rect;
    if (node == nullptr)
    {
        driver.SendErrorResponse(connection, CVUWebDriver::STALE_ELEMENT_REFERENCE, CVUString::EMPTY_STRING);
    }
    else if (!driver.GetScreenRect(node, &rect))
    {
        driver.SendErrorResponse(connection, CVUWebDriver::INVALID_ELEMENT_STATE,
                                 location ? "ElementLocation: element has no geometry."
                                          : "ElementSize: element has no geometry.");
    }
    else
    {
        rapidjson::Document value;
        value.SetObject();
        // The cast drops the fraction toward zero: 12.9 becomes 12, and -3.7 becomes -3.
        CVURapidJSONUtility::AddIntegerField(&value, location ? "x" : "width",
                                             static_cast<int>(location ? rect.GetTopLeft().x : rect.GetWidth()));
        CVURapidJSONUtility::AddIntegerField(&value, location ? "y" : "height",
                                             static_cast<int>(location ? rect.GetTopLeft().y : rect.GetHeight()));
        driver.SendSuccessResponse(connection, value);
    }
}
}  // namespace

void CVUWebDriver::RetrieveNodeLocation(void* connection, const std::vector<CVUString>& args) const
{
    SendScreenRect(*this, connection, args, true);
}

void CVUWebDriver::RetrieveNodeSize(void* connection, const std::vector<CVUString>& args) const
{
    SendScreenRect(*this, connection, args, false);
}

// ---- Actions --------------------------------------------------------------------

void CVUWebDriver::ClickNode(void* connection, const std::vector<CVUString>& args)
{
    if (args.size() != 1)
    {
        SendErrorResponse(connection, UNKNOWN_COMMAND,
                          "Click: Incorrect number of arguments. Expecting a single argument representing the element.");
        return;
    }
    CVUSceneNode* node = GetNodeFromAddressString(connection, args[0]);
    CVUAABB rect;
    if (node == nullptr)
    {
        SendErrorResponse(connection, STALE_ELEMENT_REFERENCE, CVUString::EMPTY_STRING);
        return;
    }
    if (!GetScreenRect(node, &rect))
    {
        SendErrorResponse(connection, INVALID_ELEMENT_STATE, "Click: element has no geometry.");
        return;
    }
    // The click goes to the middle of the node's screen rectangle.
    const glm::vec3 centre = GetCenterCoordinates(rect);
    if (CVUSurface* surface = Surface())
    {
        // Filled as the platform fills a touch, with pointer number 1.
        const VU_EVENT_TYPE kinds[] = {VU_ACTION_DOWN, VU_ACTION_UP};
        // A press and a release at the same point make one click, and they must be posted in this
        // order.
        for (VU_EVENT_TYPE kind : kinds)
        {
            CVUActionEvent* event = new CVUActionEvent(kind);
            const VU_INT32 x = static_cast<VU_INT32>(centre.x);
            const VU_INT32 y = static_cast<VU_INT32>(centre.y);
            event->SetX(x);
            event->SetY(y);
            // The same point measured from the lower edge: on a surface 1080 high, y = 50 gives
            // 1030. Both values have to agree.
            event->SetYFromBottom(surface->GetHeight() - y);
            // Converts microseconds to milliseconds.
            event->SetTimestamp(VuGetTimeuS() / 1000);
            event->SetPointerId(1);
            // No handler is named, so the events carry only the position and not the node that was
            // looked up.
            Post(event, nullptr);
        }
    }
    SendSuccessResponse(connection);
}

void CVUWebDriver::ClearNode(void* connection, const std::vector<CVUString>& args)
{
    if (args.size() != 1)
    {
        SendErrorResponse(connection, UNKNOWN_COMMAND, "Clear: invalid argument set, expected only node address.");
        return;
    }
    CVUSceneNode* node = GetNodeFromAddressString(connection, args[0]);
    if (node == nullptr)
    {
        SendErrorResponse(connection, NO_SUCH_ELEMENT, CVUString::EMPTY_STRING);
    }
    else if (CVUTextEditView* edit = VuDynamicCast<CVUTextEditView>(node))
    {
        // The watch is set up before the call because clearing can set off other code, which may
        // end this driver. The reply uses members of the driver, so it is sent only if the watch
        // still lives.
        CVUCourse::Watch watch(m_course);
        edit->Clear();
        if (watch.Lives())
        {
            SendSuccessResponse(connection);
        }
    }
    else if (CVUToggleButtonView* toggle = VuDynamicCast<CVUToggleButtonView>(node))
    {
        // Guarded in the same way as the text field above, since switching a toggle can also set
        // off other code.
        CVUCourse::Watch watch(m_course);
        toggle->ToggleOff();
        if (watch.Lives())
        {
            SendSuccessResponse(connection);
        }
    }
    else
    {
        SendErrorResponse(connection, UNKNOWN_COMMAND, "Clear: this function cannot be called on this object type.");
    }
}

void CVUWebDriver::RetrieveScreenshot(void* connection)
{
    std::vector<VU_UINT8> png;
    CVUSurface* surface = Surface();
    // Without a surface, or with one that has no area, png stays empty and the check below sends
    // the error.
    if (surface != nullptr && surface->GetWidth() > 0 && surface->GetHeight() > 0)
    {
        std::unique_ptr<CVUScreenRenderTarget> target(
            CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, surface->GetWidth(), surface->GetHeight())));
        std::unique_ptr<CVUBitmap> bitmap(target ? CVUGPUExportUtilities::ReadPixels(*target) : nullptr);
        // The render target is released as soon as the pixels are in the bitmap, so it is not held
        // during the slower PNG encoding.
        target.reset();
        // The read-back is encoded as it is: the encoder takes its rows bottom up and
        // its bytes in their own order, with no swap or flip pass over the pixels.
        if (bitmap)
            CVUBitmapUtilities::ScreenshotToPNG(bitmap.get(), &png);
    }
    // One check covers every way to fail: no surface, no target, no bitmap and an encoder that
    // produced nothing.
    if (png.empty())
    {
        SendErrorResponse(connection, UNKNOWN_ERROR, "GetScreenshot: no image.");
        return;
    }
    SendByteResponse(connection, std::move(png));
}

// ---- Typed keys -----------------------------------------------------------------

namespace
{
// Says how SendKeysToNode turns a special key into events: a key down with a matching key up, a
// single text input, or a modifier that stays held until the whole text has been sent.
enum KEY_FORM
{
    KEY_DOWN_FORM,
    TEXT_INPUT_FORM,
    MODIFIER_FORM
};

// One row of SPECIAL_KEYS. The meaning of code depends on form, and a field that the form does not
// use is 0.
struct SpecialKey
{
    KEY_FORM form;
    VU_INT32 code;       // key code (key downs and modifiers) or character (text input)
    VU_INT32 character;  // character of a key down
    VU_INT32 location;   // key location of a text input
};

// The special keys are code points from Unicode's private use area, so they cannot be mistaken for
// ordinary text. The range includes both ends and has 0x3D + 1 = 62 entries.
const VU_UINT32 FIRST_SPECIAL_KEY = 0xE000;
const VU_UINT32 LAST_SPECIAL_KEY = 0xE03D;
// Every text input event has this one key code; what was typed is in its character code.
const VU_INT32 TEXT_INPUT_KEY_CODE = 112;

// The values are the key codes sent with the events, and also what HeldModifiers::Flag uses to
// choose a flag.
enum MODIFIER
{
    SHIFT = 121,
    CONTROL = 116,
    ALT = 113,
    META = 118
};

// U+E000 to U+E03D, in order.
const SpecialKey SPECIAL_KEYS[] = {
    {KEY_DOWN_FORM, 0, 0, 0},      {KEY_DOWN_FORM, 49, 24, 0},    {KEY_DOWN_FORM, 42, 0, 0},
    {KEY_DOWN_FORM, 87, 8, 0},     {KEY_DOWN_FORM, 86, 9, 0},     {KEY_DOWN_FORM, 88, 0, 0},
    {KEY_DOWN_FORM, 40, 13, 0},    {KEY_DOWN_FORM, 40, 10, 0},    {MODIFIER_FORM, SHIFT, 0, 0},
    {MODIFIER_FORM, CONTROL, 0, 0}, {MODIFIER_FORM, ALT, 0, 0},   {KEY_DOWN_FORM, 45, 0, 0},
    {KEY_DOWN_FORM, 50, 27, 0},    {TEXT_INPUT_FORM, 32, 0, 0},   {KEY_DOWN_FORM, 73, 0, 0},
    {KEY_DOWN_FORM, 74, 0, 0},     {KEY_DOWN_FORM, 84, 0, 0},     {KEY_DOWN_FORM, 83, 0, 0},
    {KEY_DOWN_FORM, 75, 0, 0},     {KEY_DOWN_FORM, 77, 0, 0},     {KEY_DOWN_FORM, 76, 0, 0},
    {KEY_DOWN_FORM, 80, 0, 0},     {KEY_DOWN_FORM, 93, 0, 0},     {KEY_DOWN_FORM, 91, 127, 0},
    {TEXT_INPUT_FORM, 59, 0, 0},   {TEXT_INPUT_FORM, 61, 0, 0},   {TEXT_INPUT_FORM, 48, 0, 3},
    {TEXT_INPUT_FORM, 49, 0, 3},   {TEXT_INPUT_FORM, 50, 0, 3},   {TEXT_INPUT_FORM, 51, 0, 3},
    {TEXT_INPUT_FORM, 52, 0, 3},   {TEXT_INPUT_FORM, 53, 0, 3},   {TEXT_INPUT_FORM, 54, 0, 3},
    {TEXT_INPUT_FORM, 55, 0, 3},   {TEXT_INPUT_FORM, 56, 0, 3},   {TEXT_INPUT_FORM, 57, 0, 3},
    {TEXT_INPUT_FORM, 42, 0, 0},   {TEXT_INPUT_FORM, 43, 0, 0},   {TEXT_INPUT_FORM, 44, 0, 0},
    {TEXT_INPUT_FORM, 45, 0, 0},   {TEXT_INPUT_FORM, 46, 0, 0},   {TEXT_INPUT_FORM, 47, 0, 0},
    {TEXT_INPUT_FORM, 0xE02A, 0, 0}, {TEXT_INPUT_FORM, 0xE02B, 0, 0}, {TEXT_INPUT_FORM, 0xE02C, 0, 0},
    {TEXT_INPUT_FORM, 0xE02D, 0, 0}, {TEXT_INPUT_FORM, 0xE02E, 0, 0}, {TEXT_INPUT_FORM, 0xE02F, 0, 0},
    {TEXT_INPUT_FORM, 0xE030, 0, 0}, {KEY_DOWN_FORM, 5, 0, 0},    {KEY_DOWN_FORM, 6, 0, 0},
    {KEY_DOWN_FORM, 7, 0, 0},      {KEY_DOWN_FORM, 8, 0, 0},      {KEY_DOWN_FORM, 9, 0, 0},
    {KEY_DOWN_FORM, 10, 0, 0},     {KEY_DOWN_FORM, 11, 0, 0},     {KEY_DOWN_FORM, 12, 0, 0},
    {KEY_DOWN_FORM, 13, 0, 0},     {KEY_DOWN_FORM, 14, 0, 0},     {KEY_DOWN_FORM, 15, 0, 0},
    {KEY_DOWN_FORM, 16, 0, 0},     {MODIFIER_FORM, META, 0, 0}};

// The table is indexed by code point minus FIRST_SPECIAL_KEY, so a missing row would shift all
// later keys and let the last index run past the end. U+E01A, for example, is row 26: character
// 48, which is "0", at location 3. The check covers the number of rows, not their order.
static_assert(sizeof(SPECIAL_KEYS) / sizeof(SPECIAL_KEYS[0]) == LAST_SPECIAL_KEY - FIRST_SPECIAL_KEY + 1,
              "one entry per special key");

// Which modifiers are down at this point of the text. Each new key event gets a copy of these
// flags, so later changes do not affect events already made.
struct HeldModifiers
{
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool meta = false;

    void Apply(CVUKeyEvent* event) const
    {
        event->SetShift(shift);
        event->SetControl(control);
        event->SetAlt(alt);
        event->SetMeta(meta);
    }

    // Gives the flag for a modifier's key code, for reading or setting. A code other than the
    // three listed gets the meta flag, so only MODIFIER values may be passed.
    bool* Flag(VU_INT32 code)
    {
        switch (code)
        {
            case SHIFT:
                return &shift;
            case CONTROL:
                return &control;
            case ALT:
                return &alt;
            default:
                return &meta;
        }
    }
};

// Builds a key event with the current modifiers. The caller owns it until it is handed to Post.
CVUKeyEvent* NewKeyEvent(VU_EVENT_TYPE type, VU_INT32 keyCode, VU_INT32 character, const HeldModifiers& held)
{
    CVUKeyEvent* event = new CVUKeyEvent(type);
    event->SetKeyCode(static_cast<VU_KEY_CODE>(keyCode));
    event->SetCharacterCode(character);
    held.Apply(event);
    return event;
}
}  // namespace

void CVUWebDriver::SendKeysToNode(void* connection, const std::vector<CVUString>& args)
{
    if (args.size() != 2)
    {
        SendErrorResponse(connection, UNKNOWN_COMMAND, "SendKeys: missing required arguments. 2 arguments expected.");
        return;
    }
    CVUSceneNode* node = GetNodeFromAddressString(connection, args[0]);
    if (node == nullptr)
    {
        SendErrorResponse(connection, STALE_ELEMENT_REFERENCE, CVUString::EMPTY_STRING);
        return;
    }
    // Key events are posted to a particular handler, and here only scene views are accepted as
    // one.
    CVUSceneView* view = VuDynamicCast<CVUSceneView>(node);
    if (view == nullptr)
    {
        SendErrorResponse(connection, INVALID_ELEMENT_STATE, CVUString::EMPTY_STRING);
        return;
    }

    // Lives for one command only: no modifier stays held from one command to the next.
    HeldModifiers held;
    const CVUString& text = args[1];
    // Steps through code points and not bytes, so a character of several bytes makes one event.
    // With U+E008 followed by "a", the view gets a key down for SHIFT, a text input of "a" with
    // the shift flag, and at the end a key up for SHIFT.
    for (CVUString::ConstIterator it = text.begin(); it != text.end(); ++it)
    {
        const VU_UINT32 codePoint = *it;
        // Ordinary text makes one input event per character, with no key down or key up. A held
        // shift only sets the flag; the character itself is not changed to upper case.
        if (codePoint < FIRST_SPECIAL_KEY || codePoint > LAST_SPECIAL_KEY)
        {
            Post(NewKeyEvent(VU_KEY_INPUT, TEXT_INPUT_KEY_CODE, static_cast<VU_INT32>(codePoint), held), view);
            continue;
        }
        const SpecialKey& key = SPECIAL_KEYS[codePoint - FIRST_SPECIAL_KEY];
        if (key.form == TEXT_INPUT_FORM)
        {
            CVUKeyEvent* event = NewKeyEvent(VU_KEY_INPUT, TEXT_INPUT_KEY_CODE, key.code, held);
            // Rows with location 3 are the digits 0 to 9, which the location sets apart from the
            // same characters typed as ordinary text.
            event->SetKeyLocation(key.location);
            Post(event, view);
        }
        else if (key.form == MODIFIER_FORM)
        {
            *held.Flag(key.code) = true;
            // The flag is set before the event is made, so the modifier's own key down already
            // carries it. Repeating the modifier does not release it; it only sends another key
            // down.
            Post(NewKeyEvent(VU_KEY_DOWN, key.code, 0, held), view);
        }
        else
        {
            CVUKeyEvent* down = NewKeyEvent(VU_KEY_DOWN, key.code, key.character, held);
            // The copy has to be made before the first Post, which gives the key down away or
            // deletes it. Cloning also gives both events the same codes and modifiers.
            CVUEvent* up = down->Clone();
            up->SetType(VU_KEY_UP);
            Post(down, view);
            Post(up, view);
        }
    }
    // Held modifiers are released at the end, each once, carrying every flag held.
    const VU_INT32 releaseOrder[] = {ALT, CONTROL, META, SHIFT};
    HeldModifiers atEnd = held;
    for (VU_INT32 code : releaseOrder)
    {
        if (*held.Flag(code))
        {
            Post(NewKeyEvent(VU_KEY_UP, code, 0, atEnd), view);
        }
    }
    SendSuccessResponse(connection);
}
