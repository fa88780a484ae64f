/*
 * Keeps the stack of web views shown over the engine's own picture, copies their frames into
 * textures, draws them and routes input to them. All functions work on one shared Layer, which
 * holds the web views in drawing order, an Entry for each, and which one has the focus or the
 * pointer. Update runs the web views and takes in new frames, and Draw then paints what Update
 * stored. HandlePointer picks the focus by a press, and HandleKey sends keys to that web view.
 * Both return true when the event was used here and false when it is left to the engine.
 */
#include "platform/VuWebViewLayer.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "asset/VuAssetManager.h"
#include "asset/VuAssetTexture.h"
#include "event/VuEvent.h"
#include "event/VuEventDispatcher.h"
#include "event/VuKeyEvent.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "platform/VuWebViewBridgeBase.h"
#include "platform/VuWebViewBridgeLinux.h"
#include "platform/VuWebViewController.h"
#include "renderer/VuGeometryBatch.h"
#include "view/VuInputMethodManager.h"
#include "view/VuKeyboardInputMethod.h"

namespace
{
// What the layer keeps for one web view. The texture stays empty until the first frame has been
// copied.
struct Entry
{
    CVUSharedPtr<CVUAssetTexture> texture;
    CVUSharedPtr<CVUBitmap> bitmap;
    // The controller's frame count at the last copy; Update compares it to tell whether there is
    // something new.
    int shownFrame = 0;
    // Set once the texture has been given to the asset manager. Until then Draw paints a plain
    // white rectangle instead.
    bool registered = false;
};

// The controllers are plain pointers that the layer does not own or delete, so each must be taken
// out with Remove before it is destroyed. The vector and the map hold the same controllers.
struct Layer
{
    std::vector<CVUWebViewController*> order;  // drawn first to last
    std::map<CVUWebViewController*, Entry> entries;
    CVUWebViewController* focus = nullptr;
    // The web view a press fell on, until the release.
    CVUWebViewController* capture = nullptr;
    // Set by Add, Remove and a new frame, and cleared by the next Update, which returns it.
    bool changed = false;
};

Layer& TheLayer()
{
    static Layer layer;
    return layer;
}

// Moves the keyboard focus to a web view (null: to the engine).
void SetFocus(Layer& layer, CVUWebViewController* controller)
{
    if (layer.focus == controller)
        return;
    // The old web view loses the focus before the new one gets it, so the two are not focused at
    // once.
    if (layer.focus != nullptr)
        layer.focus->SetFocused(false);
    layer.focus = controller;
    if (controller != nullptr)
        controller->SetFocused(true);
}

// The page takes the typing from now: an engine text view that had the
// keyboard lets it go (else the desktop host would hand it the characters).
void ReleaseEngineKeyboard()
{
    CVUFramework* framework = CVUFramework::PeekInstance();
    CVUInputMethodManager* manager = framework != nullptr ? framework->GetInputMethodManager() : nullptr;
    CVUKeyboardInputMethod* method = manager != nullptr ? manager->GetKeyboardInputMethod() : nullptr;
    if (method != nullptr && method->GetCurrentReceiver() != nullptr)
        method->HideKeyboard();
}

// The right and bottom edges are outside: with left 10 and width 100, x from 10 to 109 is inside
// and 110 is not. Rectangles that touch therefore never share a point.
bool Inside(int x, int y, int left, int top, int width, int height)
{
    return x >= left && y >= top && x < left + width && y < top + height;
}

// The bar's back button: the left part of the bar.
const int kBackButtonWidth = 120;
}  // namespace

// Puts the web view on top of the others. Null is ignored, and so is a controller already added,
// which keeps its place in the order.
void CVUWebViewLayer::Add(CVUWebViewController* controller)
{
    Layer& layer = TheLayer();
    if (controller == nullptr || layer.entries.count(controller) != 0)
        return;
    layer.order.push_back(controller);
    layer.entries[controller] = Entry();
    layer.changed = true;
}

void CVUWebViewLayer::Remove(CVUWebViewController* controller)
{
    Layer& layer = TheLayer();
    // An unknown controller ends here, so a second Remove does nothing and does not report a
    // change.
    if (layer.entries.erase(controller) == 0)
        return;
    for (std::vector<CVUWebViewController*>::iterator it = layer.order.begin(); it != layer.order.end(); ++it)
        if (*it == controller)
        {
            layer.order.erase(it);
            break;
        }
    // Focus and capture are raw pointers too, and would dangle if they still named the removed web
    // view. SetFocused is not called on it here.
    if (layer.focus == controller)
        layer.focus = nullptr;
    if (layer.capture == controller)
        layer.capture = nullptr;
    layer.changed = true;
}

std::size_t CVUWebViewLayer::GetCount()
{
    return TheLayer().order.size();
}

// Returns true when the picture differs from that of the last call: a web view was added or
// removed, or a frame was copied.
bool CVUWebViewLayer::Update()
{
    Layer& layer = TheLayer();
    if (layer.order.empty())
    {
        // A web view closed from inside WebKit's handler is released by a pass.
        if (CVUWebViewController::IsReleasePending())
            CVUWebViewController::Pump();
        // The removal of the last web view is still reported once, although nothing is left to
        // draw.
        const bool changed = layer.changed;
        layer.changed = false;
        return changed;
    }
    // Runs before the loop, so a web view added or removed while pumping cannot invalidate the
    // loop's iterators.
    CVUWebViewController::Pump();
    for (CVUWebViewController* controller : layer.order)
    {
        Entry& entry = layer.entries[controller];
        // A count equal to shownFrame means no new frame. It starts at 0, so a web view with a
        // count of 0 is skipped as well.
        if (controller->GetFrameCount() == entry.shownFrame || controller->GetFrameWidth() <= 0)
            continue;
        // A new frame: its pixels (RGBA, the bitmap's own byte order) into the
        // web view's bitmap, a new one only when the size changed.
        CVUSharedPtr<CVUBitmap> bitmap = entry.bitmap;
        if (!bitmap || bitmap->GetWidth() != controller->GetFrameWidth() ||
            bitmap->GetHeight() != controller->GetFrameHeight())
        {
            bitmap = CVUSharedPtr<CVUBitmap>(new CVUBitmap());
            if (!bitmap->Create(controller->GetFrameWidth(), controller->GetFrameHeight()))
                continue;
        }
        // The copy below takes the size from the source, so it must match the bitmap exactly: 800
        // x 600 needs 1,920,000 bytes. On a mismatch shownFrame stays as it was, and the next
        // Update tries again.
        if (bitmap->GetPixels() == nullptr ||
            controller->GetFramePixels().size() !=
                static_cast<size_t>(controller->GetFrameWidth()) * static_cast<size_t>(controller->GetFrameHeight()) * 4)
            continue;
        std::memcpy(bitmap->GetPixels(), controller->GetFramePixels().data(), controller->GetFramePixels().size());
        if (!entry.texture)
            entry.texture = CVUSharedPtr<CVUAssetTexture>(new CVUAssetTexture(0));
        // The texture object stays the same for the life of the entry, even when a new size brings
        // a new bitmap.
        entry.texture->SetBitmap(bitmap);
        entry.bitmap = bitmap;
        // The texture is registered once. Without a draw dispatcher or asset manager the entry
        // stays unregistered, and this step is tried again with the next new frame.
        if (!entry.registered && CVUEventDispatcher::GetDrawDispatcher())
        {
            CVUAssetManager* manager = CVUFramework::GetInstance()->GetAssetManager();
            if (manager != nullptr)
            {
                manager->AddAsset(entry.texture.StaticCast<CVUAsset>());
                entry.registered = true;
            }
        }
        entry.shownFrame = controller->GetFrameCount();
        layer.changed = true;
    }
    const bool changed = layer.changed;
    layer.changed = false;
    return changed;
}

// Paints in the order of the vector, so a web view added later covers the earlier ones.
void CVUWebViewLayer::Draw()
{
    Layer& layer = TheLayer();
    if (layer.order.empty())
        return;
    CVUGeometryBatch* batch = CVUGeometryBatch::GetInstance();
    batch->Begin();
    for (CVUWebViewController* controller : layer.order)
    {
        if (controller->IsHidden())
            continue;
        const CVUWebViewBridgeBase* bridge = controller->GetBridge();
        Entry& entry = layer.entries[controller];
        const float x = static_cast<float>(controller->GetWebViewX());
        const float y = static_cast<float>(controller->GetWebViewY());
        const float width = static_cast<float>(controller->GetWebViewWidth());
        const float height = static_cast<float>(controller->GetWebViewHeight());
        if (entry.texture && entry.registered)
            batch->DrawRect(entry.texture.StaticCast<CVUAssetTextureBase>(), glm::vec4(x, y, width, height),
                            glm::vec4(1.0f), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
        else
            batch->DrawRect(glm::vec4(x, y, width, height), glm::vec4(1.0f), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
        if (bridge != nullptr && bridge->ShouldDisplayNavigationBar())
        {
            const float barHeight = static_cast<float>(CVUWebViewController::NAVIGATION_BAR_HEIGHT);
            // The bar lies above the web view's own rectangle and is not part of its height.
            // HandlePointer tests the same area.
            const float barY = y - barHeight;
            batch->DrawRect(glm::vec4(x, barY, width, barHeight), glm::vec4(0.15f, 0.15f, 0.18f, 1.0f),
                            glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
            // The font's cells are 9 x 16.
            const float textY = barY + (barHeight - 16.0f) * 0.5f;
            batch->DrawText(CVUString((std::string("< ") + bridge->GetNavigationBarBackButtonText().GetData()).c_str()), glm::vec2(x + 8.0f, textY),
                            glm::vec4(0.4f, 0.7f, 1.0f, 1.0f), 1.0f, CVUGeometryBatch::VU_TEXT_STYLE_PLAIN);
            // Nine pixels for each byte of the title: 10 bytes make 90, which in a width of 300
            // starts 105 from the left edge.
            const float titleWidth = 9.0f * static_cast<float>(bridge->GetTitle().GetSizeInBytes());
            batch->DrawText(bridge->GetTitle(), glm::vec2(x + (width - titleWidth) * 0.5f, textY),
                            glm::vec4(1.0f), 1.0f, CVUGeometryBatch::VU_TEXT_STYLE_PLAIN);
        }
    }
    batch->End();
}

bool CVUWebViewLayer::HandlePointer(int x, int y, int z, int type)
{
    Layer& layer = TheLayer();
    // A press on a web view holds the pointer until the release, wherever the
    // pointer goes: the page must see its button come up.
    if (layer.capture != nullptr && (type == VU_ACTION_MOVE || type == VU_ACTION_UP))
    {
        CVUWebViewController* controller = layer.capture;
        // Cleared before the release is sent, so the layer no longer holds the pointer while the
        // page handles it.
        if (type == VU_ACTION_UP)
            layer.capture = nullptr;
        // The page gets coordinates relative to its own corner; they can be negative or beyond its
        // size during a drag. The codes are 0 for press, 1 for move and 2 for release.
        controller->SendPointer(type == VU_ACTION_UP ? 2 : 1, x - controller->GetWebViewX(),
                                y - controller->GetWebViewY());
        return true;
    }
    // The topmost first.
    for (std::vector<CVUWebViewController*>::reverse_iterator it = layer.order.rbegin(); it != layer.order.rend();
         ++it)
    {
        CVUWebViewController* controller = *it;
        if (controller->IsHidden())
            continue;
        const CVUWebViewBridgeBase* bridge = controller->GetBridge();
        const int left = controller->GetWebViewX();
        const int top = controller->GetWebViewY();
        const int width = controller->GetWebViewWidth();
        const int height = controller->GetWebViewHeight();
        // The bar uses up every event over it, but acts only on a release over the back button. A
        // press here returns before the focus and the capture are set.
        if (bridge != nullptr && bridge->ShouldDisplayNavigationBar() &&
            Inside(x, y, left, top - CVUWebViewController::NAVIGATION_BAR_HEIGHT, width,
                   CVUWebViewController::NAVIGATION_BAR_HEIGHT))
        {
            if (type == VU_ACTION_UP && x < left + kBackButtonWidth)
                controller->NavigationBarBack();
            return true;
        }
        if (!Inside(x, y, left, top, width, height))
            continue;
        if (type == VU_ACTION_DOWN)
        {
            // Focus, capture and the engine's keyboard are settled before the press itself is sent
            // to the page.
            SetFocus(layer, controller);
            layer.capture = controller;
            ReleaseEngineKeyboard();
        }
        if (type == VU_ACTION_WHEEL)
            controller->SendWheel(x - left, y - top, z);
        else if (type == VU_ACTION_DOWN)
            controller->SendPointer(0, x - left, y - top);
        else if (type == VU_ACTION_MOVE)
            controller->SendPointer(1, x - left, y - top);
        else if (type == VU_ACTION_UP)
            controller->SendPointer(2, x - left, y - top);
        return true;
    }
    // A press elsewhere takes the keys back to the engine.
    if (type == VU_ACTION_DOWN)
        SetFocus(layer, nullptr);
    return false;
}

// Sends a key to the focused web view. A hidden one keeps the focus but gets no keys; they go back
// to the engine.
bool CVUWebViewLayer::HandleKey(const CVUKeyEvent& event)
{
    Layer& layer = TheLayer();
    if (layer.focus == nullptr || layer.focus->IsHidden())
        return false;
    if (event.GetType() != VU_KEY_DOWN && event.GetType() != VU_KEY_UP)
        return false;
    const unsigned int keysym = CVUWebViewController::KeysymOfKey(
        static_cast<int>(event.GetKeyCode()), static_cast<int>(event.GetCharacterCode()), event.GetKeyLocation());
    // Zero means the key has no keysym to send, so the event is left unused.
    if (keysym == 0)
        return false;
    unsigned int modifiers = 0;
    if (event.IsControl())
        modifiers |= CVUWebViewController::MODIFIER_CONTROL;
    if (event.IsShift())
        modifiers |= CVUWebViewController::MODIFIER_SHIFT;
    if (event.IsAlt())
        modifiers |= CVUWebViewController::MODIFIER_ALT;
    if (event.IsMeta())
        modifiers |= CVUWebViewController::MODIFIER_META;
    layer.focus->SendKey(keysym, modifiers, event.GetType() == VU_KEY_DOWN);
    return true;
}

// Gives an empty pointer for an unknown controller, and also for a known one without a copied
// frame.
CVUSharedPtr<CVUAssetTexture> CVUWebViewLayer::GetTexture(const CVUWebViewController* controller)
{
    Layer& layer = TheLayer();
    // The map's key type is a non-const pointer, hence the cast; the lookup only compares
    // addresses.
    std::map<CVUWebViewController*, Entry>::const_iterator it =
        layer.entries.find(const_cast<CVUWebViewController*>(controller));
    return it != layer.entries.end() ? it->second.texture : CVUSharedPtr<CVUAssetTexture>();
}
