/*
 * Runs the host in a window on a private X server and edits two fields through key events sent
 * over a second X connection. Each round sends keys, syncs that connection and steps the host's
 * frames until the field shows the result, because the events arrive asynchronously. Log and
 * standard error are captured from before the host opens until after it terminates, and only then
 * searched for the entered text.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <stdlib.h>

#include <string>

#include "HostTestApp.h"
#include "HostTestSupport.h"
#include "HostX11Clients.h"
#include "HostXvfb.h"
#include "VuHost_Linux.h"
#include "platform/VuHostSettings.h"
#include "platform/VuPasteboard.h"
#include "support/VuTestKeyboardReceiver.h"
#include "support/VuTestLogCapture.h"
#include "support/VuTestStderrCapture.h"
#include "view/VuPasswordTextEditView.h"
#include "view/VuTextEditView.h"

namespace
{
const CVUHostBuildInfoLinux kBuildInfo = {"VuroEngineHostTest", "4.1.1", "1"};

class Returns : public CVUSignalHandler
{
public:
    int count = 0;
    void Hit(CVUKeyboardInputMethod::Receiver*) { ++count; }
};

// Text and password fields owning the keyboard of a window on a private X
// server: typing, deleting, Return and pasting edit them, the password shows
// masked, and no typed or pasted text reaches the log or standard error.
TEST(HostTextField, TypingPastingAndMaskingWithoutLoggingTheText)
{
    CVUHostTestXvfb xvfb;
    if (xvfb.GetDisplay().empty())
        GTEST_SKIP() << "Xvfb could not be started";
    // Set before the host opens, since Open below reads the name back from the environment.
    setenv("DISPLAY", xvfb.GetDisplay().c_str(), 1);
    CVUHostTestHome home;
    CVUHostSettings::GetInstance().Reset();
    CVUHostTestApp::GetControl() = CVUHostTestApp::Control();
    CVUTestStderrCapture capture;
    // Outlives the block, because the log capture ends with it.
    std::string logged;
    {
        CVUTestLogCapture log;
        CVUHostLinux host(home.Options(CVUHostOptionsLinux::MODE_WINDOW, 200, 300), kBuildInfo);
        ASSERT_TRUE(host.Open(getenv("DISPLAY")));
        ASSERT_TRUE(host.Launch());
        ASSERT_TRUE(VuHostTestStepUntil(host, [&] { return host.GetPresentCount() >= 1; }, 400));
        Display* other = XOpenDisplay(xvfb.GetDisplay().c_str());
        ASSERT_NE(nullptr, other);
        const Window window = host.GetWindow().GetWindow();

        CVUTextEditView field;
        Returns returns;
        field.ReturnKeyPressed.Connect(returns, &Returns::Hit, VU_CONNECTION_DIRECT);
        // The keys below go to whichever field is current, so this comes before the first one is
        // sent.
        MakeCurrent(&field);
        SendKey(other, window, XK_a, 0);
        SendKey(other, window, XK_b, 0);
        SendKey(other, window, XK_BackSpace, 0);
        SendKey(other, window, XK_c, 0);
        SendKey(other, window, XK_Return, 0);
        XSync(other, False);
        // Return is the last key sent, so once it is counted the earlier ones have been handled:
        // "ab", "a" after BackSpace, then "ac".
        EXPECT_TRUE(VuHostTestStepUntil(host, [&] { return returns.count >= 1; }, 400));
        EXPECT_STREQ("ac", field.GetValue().GetData());
        EXPECT_EQ(1, returns.count);

        {
            // An X selection is served by its owner on request, so the owner must live until the
            // paste has arrived: 2 + 3 = 5 characters.
            ClipboardOwner owner(xvfb.GetDisplay(), "xyz", true);
            ASSERT_TRUE(owner.IsOpen());
            SendKey(other, window, XK_v, ControlMask);
            XSync(other, False);
            EXPECT_TRUE(VuHostTestStepUntil(host, [&] { return field.GetValue().GetLength() >= 5; }, 400));
        }
        EXPECT_STREQ("acxyz", field.GetValue().GetData());

        CVUPasswordTextEditView password;
        MakeCurrent(&password);
        SendKey(other, window, XK_p, 0);
        SendKey(other, window, XK_w, 0);
        XSync(other, False);
        EXPECT_TRUE(VuHostTestStepUntil(host, [&] { return password.GetValue().GetLength() >= 2; }, 400));
        EXPECT_STREQ("pw", password.GetValue().GetData());
        // The three bytes are the UTF-8 bullet: the last typed character still shows while the one
        // before it is masked. Further frames without a key then mask it too.
        EXPECT_STREQ("\xE2\x80\xA2w", password.GetShownText().GetData());
        EXPECT_TRUE(VuHostTestStepUntil(
            host, [&] { return std::string(password.GetShownText().GetData()) == "\xE2\x80\xA2\xE2\x80\xA2"; },
            1000));

        // The fields are locals that die before the host, so the keyboard is released from them
        // first.
        MakeCurrent(nullptr);
        host.Terminate();
        XCloseDisplay(other);
        // Copied after Terminate, so lines logged during the shutdown are searched as well.
        for (const CVUTestLogCapture::Line& line : log.Lines())
            logged += line.text + "\n";
    }
    const std::string err = capture.Finish();
    for (const char* secret : {"acxyz", "xyz", "pw"})
    {
        EXPECT_EQ(std::string::npos, logged.find(secret)) << secret;
        EXPECT_EQ(std::string::npos, err.find(secret)) << secret;
    }
}
}  // namespace
