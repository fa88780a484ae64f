#ifndef VUWEBDRIVER_H
#define VUWEBDRIVER_H

#include <rapidjson/document.h>

#include <list>
#include <vector>

#include "signal/VuCourse.h"
#include "signal/VuSignalHandler.h"
#include "utility/VuAABB.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

#include <glm/glm.hpp>

class CVUSceneNode;
class CVUSocketServer;

// The in-app automation server. A test driver connects over TCP and writes
// commands, one JSON object per read ({"name":"<command>","args":["..."]}); each
// command is handled on the main thread between frames and gets exactly one
// reply, compact JSON (or bare XML for "getsrc", bare PNG bytes for
// "getscreenshot") followed by the end marker "vuroend".
//
// Scene nodes are named by element handles: the decimal text of a node's
// address. A handle is never trusted: it names a node only when a walk of the
// staged scenes meets that address. Nothing is kept between commands.
//
// A command that acts on the application's views (clear) runs the views'
// slots before it replies: a slot that deletes the web driver ends the command
// there, with no reply (the connection closes with the server).
class CVUWebDriver : public CVUSignalHandler
{
public:
    // Selenium JSON wire protocol status codes.
    enum ResponseStatus
    {
        SUCCESS = 0,
        NO_SUCH_ELEMENT = 7,
        UNKNOWN_COMMAND = 9,
        STALE_ELEMENT_REFERENCE = 10,
        INVALID_ELEMENT_STATE = 12,
        UNKNOWN_ERROR = 13,
        ELEMENT_IS_NOT_SELECTABLE = 15
    };

    enum GetNodeStrategy
    {
        BY_ID = 0,
        BY_NAME = 1,
        BY_TYPE = 2
    };

    // Makes the socket server for the host settings' automation port; it does
    // not listen until Start.
    CVUWebDriver();
    virtual ~CVUWebDriver();

    // Connects the command handler and starts listening; true when listening.
    bool Start();

    // The command handler: handles one command text and sends its one reply to
    // the connection before returning.
    void ReceiveCommand(void* connection, const CVUString& text);

    CVUSocketServer* GetSocketServer() const { return m_pSocketServer; }

    // Replies (the end marker is appended).
    void SendSuccessResponse(void* connection) const;
    void SendSuccessResponse(void* connection, const CVUString& value) const;
    void SendSuccessResponse(void* connection, bool value) const;
    void SendSuccessResponse(void* connection, rapidjson::Document& value) const;
    void SendErrorResponse(void* connection, ResponseStatus status, const CVUString& message) const;
    void SendStringResponse(void* connection, const CVUString& text) const;
    void SendByteResponse(void* connection, std::vector<VU_UINT8> bytes);

    // Handles and lookups.
    CVUSceneNode* GetNodeFromAddressString(void* connection, const CVUString& handle) const;
    bool IsDescendantOf(const CVUSceneNode* node, const CVUSceneNode* ancestor) const;
    CVUSceneNode* GetFirstNodeWithStrategyValue(GetNodeStrategy strategy, const CVUString& value);
    std::list<CVUSceneNode*> GetAllNodesWithStrategyValue(GetNodeStrategy strategy, const CVUString& value);
    void FindNodeByStrategy(void* connection, GetNodeStrategy strategy, const std::vector<CVUString>& args);
    void FindNodesByStrategy(void* connection, GetNodeStrategy strategy, const std::vector<CVUString>& args);

    // Page source.
    void GetSource(void* connection);
    CVUString GetViewTreeSource(const CVUSceneNode* node, int depth) const;
    CVUString EscapeXMLText(CVUString text) const;

    // Element queries and actions.
    void FindNodeText(void* connection, const std::vector<CVUString>& args);
    void FindNodeAttribute(void* connection, const std::vector<CVUString>& args);
    void IsElementEnabled(void* connection, const std::vector<CVUString>& args);
    void IsElementSelected(void* connection, const std::vector<CVUString>& args);
    void IsElementDisplayed(void* connection, const std::vector<CVUString>& args);
    void RetrieveNodeLocation(void* connection, const std::vector<CVUString>& args) const;
    void RetrieveNodeSize(void* connection, const std::vector<CVUString>& args) const;
    void ClickNode(void* connection, const std::vector<CVUString>& args);
    void ClearNode(void* connection, const std::vector<CVUString>& args);
    void RetrieveScreenshot(void* connection);
    void SendKeysToNode(void* connection, const std::vector<CVUString>& args);

    // The node's screen rectangle in surface pixels (y down); false when the
    // node has no geometry to start from (no mesh and not a view).
    bool GetScreenRect(const CVUSceneNode* node, CVUAABB* rect) const;
    glm::vec3 GetCenterCoordinates(const CVUAABB& rect) const;

private:
    CVUWebDriver(const CVUWebDriver&) = delete;
    CVUWebDriver& operator=(const CVUWebDriver&) = delete;

    CVUSocketServer* m_pSocketServer;
    // Set while a reply that may carry typed text is sent: it is logged by its
    // byte count only.
    mutable bool m_bRedactReply;
    // Tells a command whether the web driver outlived the views' slots it ran.
    CVUCourse m_course;
};

#endif
