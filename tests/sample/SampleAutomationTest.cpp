#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

#include "../network/NetworkTestSupport.h"
#include "SampleDriver.h"
#include "SampleTestSupport.h"
#include "asset/VuImageDecoderPNG.h"
#include "graphics/VuBitmap.h"

using namespace sampledriver;

namespace
{
// The median in microseconds of 100 round trips of the command.
double MedianRoundTripUs(Driver& driver, const std::string& name, const std::vector<std::string>& args)
{
    std::vector<double> times;
    for (int i = 0; i < 100; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        driver.Command(name, args);
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A loopback peer of one connection that answers each command, from the
// command numbered delayedFrom on after the delay given (those before at
// once), with the end marker behind the value given, or behind the command's
// number ("1", "2"...) when none is given. Without a delay and with a short
// value it is the floor of a round trip on this machine; with a delay, a round
// trip of a known length.
class LoopbackPeer
{
public:
    explicit LoopbackPeer(std::chrono::milliseconds delay, const std::string& value = std::string(),
                          int delayedFrom = 1)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_listen, 1);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this, delay, value, delayedFrom] {
            const int fd = ::accept(m_listen, nullptr, nullptr);
            char buffer[16384];
            const std::string fixed = "{\"status\":0,\"value\":\"" + value + "\"}" + END;
            int number = 0;
            while (fd >= 0 && ::recv(fd, buffer, sizeof(buffer), 0) > 0)
            {
                ++number;
                if (delay.count() > 0 && number >= delayedFrom)
                    std::this_thread::sleep_for(delay);
                const std::string reply =
                    value.empty() ? "{\"status\":0,\"value\":\"" + std::to_string(number) + "\"}" + END : fixed;
                ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            if (fd >= 0)
                ::close(fd);
        });
    }
    ~LoopbackPeer()
    {
        ::shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
    }
    VU_UINT16 GetPort() const { return m_port; }

private:
    int m_listen;
    VU_UINT16 m_port = 0;
    std::thread m_thread;
};

// A steady clock that stands still until the test moves it: the clock of a
// poll whose end is set to come at a chosen moment.
struct MovedClock
{
    using duration = std::chrono::steady_clock::duration;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<MovedClock>;
    static constexpr bool is_steady = true;
    static time_point now() { return s_now; }
    static inline time_point s_now{};
};

// The local addresses listening on the port, from /proc/net/tcp and tcp6.
std::set<std::string> ListeningAddresses(unsigned int port)
{
    std::set<std::string> addresses;
    char hexPort[8];
    snprintf(hexPort, sizeof(hexPort), "%04X", port);
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"})
    {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line))
        {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            const size_t colon = local.find(':');
            if (state == "0A" && colon != std::string::npos && local.substr(colon + 1) == hexPort)
                addresses.insert(local.substr(0, colon));
        }
    }
    return addresses;
}
}  // namespace

// The whole road of a driver against the real sample: the server on a free
// loopback port, a screen change by click, texts, typed keys, and a
// screenshot whose pixels show the drawn button; then a clean exit.
TEST(SampleAutomation, DriverChangesScreenReadsTextsAndTakesAScreenshot)
{
    const std::string marker = "s3cr3t-e2e";
    SampleProcess sample({"--headless", "--verbose", "--automation-port", "0"});
    unsigned int port = 0;
    std::unique_ptr<Driver> connected = ConnectTo(sample, AF_INET, &port);
    ASSERT_TRUE(connected);
    Driver& driver = *connected;
    ASSERT_GT(port, 0u);

    // 1. Loopback only: 127.0.0.1 and, with IPv6, ::1.
    std::set<std::string> expected = {"0100007F"};
    if (nettest::HostHasIPv6Loopback())
        expected.insert("00000000000000000000000001000000");
    EXPECT_EQ(expected, ListeningAddresses(port));
    if (nettest::HostHasIPv6Loopback())
    {
        std::unique_ptr<Driver> six = ConnectTo(sample, AF_INET6);
        ASSERT_TRUE(six);
        EXPECT_TRUE(IsOneJsonObject(six->Command("getelementbyname", {"Buttons", ""})));
    }

    // 2. The main screen's page button appears; the button screen is not staged.
    const std::string buttons = WaitForTheMainScreen(driver);
    ASSERT_FALSE(buttons.empty());
    EXPECT_EQ("{\"status\":7,\"value\":\"\"}", driver.Command("getelementbyname", {"PushButton", ""}));
    // Pushes during a running change are dropped: the first change ends with
    // the title's 250 ms fade, which may still run after the page button is up.
    ASSERT_TRUE(sample.WaitFor(kSampleChangeEnded, 1, kVuTestProgramDeadlineMs)) << sample.Error();

    // 3. A click changes the screen; wait until the change has ended.
    EXPECT_EQ("{\"status\":0}", driver.Command("click", {buttons}));
    const std::string push = Handle(PollUntil(driver, "getelementbyname", {"PushButton", ""},
                                              [](const std::string& r) { return !Handle(r).empty(); }));
    ASSERT_FALSE(push.empty());
    ASSERT_TRUE(sample.WaitFor(kSampleChangeEnded, 2)) << sample.Error();
    EXPECT_EQ("{\"status\":7,\"value\":\"\"}", driver.Command("getelementbyname", {"Buttons", ""}));

    // 4. Its text, and the count after a click.
    EXPECT_EQ("{\"status\":0,\"value\":\"Pushed 0 Times\"}", driver.Command("gettext", {push}));
    EXPECT_EQ("{\"status\":0}", driver.Command("click", {push}));
    EXPECT_EQ("{\"status\":0,\"value\":\"Pushed 1 Time\"}",
              PollUntil(driver, "gettext", {push},
                        [](const std::string& r) { return r.find("Pushed 1 Time\"") != std::string::npos; }));

    // 5. Typed keys are taken.
    EXPECT_EQ("{\"status\":0}", driver.Command("sendkeys", {push, marker}));

    // The round trip of a query against a bare loopback echo and one frame.
    double echoUs = 0;
    {
        LoopbackPeer echo(std::chrono::milliseconds(0), "PushButton");
        Driver bare(echo.GetPort(), AF_INET);
        ASSERT_TRUE(bare.IsConnected());
        echoUs = MedianRoundTripUs(bare, "getattribute", {push, "name"});
    }
    const double sampleUs = MedianRoundTripUs(driver, "getattribute", {push, "name"});
    std::printf("getattribute round trip, median of 100: %.0f us; bare loopback echo %.0f us (ratio %.1f)\n", sampleUs,
                echoUs, echoUs > 0 ? sampleUs / echoUs : 0.0);
    EXPECT_LT(sampleUs, 16700.0);

    // 6. The screenshot: a 750 x 1334 RGBA PNG, not uniform, with the push
    // button's green a few pixels in from its left edge at mid-height.
    const std::string location = driver.Command("elementlocation", {push});
    const std::string size = driver.Command("elementsize", {push});
    const std::string png = driver.Command("getscreenshot", {});
    ASSERT_GT(png.size(), 33u);
    ASSERT_EQ(std::string("\x89PNG", 4), png.substr(0, 4));
    EXPECT_EQ(8, png[24]);
    EXPECT_EQ(6, png[25]);
    CVUImageDecoderPNG decoder;
    VU_DECODER_BITMAP_PARAMS params;
    params.bPremultiplyAlpha = false;
    std::unique_ptr<CVUBitmap> image(
        decoder.Decode(reinterpret_cast<const VU_UINT8*>(png.data()), static_cast<VU_UINT32>(png.size()), &params));
    ASSERT_NE(nullptr, image);
    ASSERT_EQ(750, image->GetWidth());
    ASSERT_EQ(1334, image->GetHeight());
    const unsigned char* pixels = reinterpret_cast<const unsigned char*>(image->GetPixels());
    auto rgb = [&](int x, int y) {
        const unsigned char* p = pixels + (static_cast<size_t>(y) * 750 + static_cast<size_t>(x)) * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_NE(rgb(0, 0), rgb(375, 460));
    const int x = Number(location, "x") + 6;
    const int y = Number(location, "y") + Number(size, "height") / 2;
    ASSERT_TRUE(x >= 0 && x < 750 && y >= 0 && y < 1334) << location << size;
    const std::vector<int> green = {26, 115, 46};  // the push button's face (0.1, 0.45, 0.18)
    const std::vector<int> seen = rgb(x, y);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(green[i], seen[i], 1) << "channel " << i << " at " << x << "," << y;
    // The frame-statistics overlay along the top edge: the built-in font's light
    // glyphs on its dark band, drawn by the geometry batch over the scene.
    int lit = 0;
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 540; ++column)
        {
            const std::vector<int> p = rgb(column, row);
            lit += (p[0] >= 200 && p[1] >= 200 && p[2] >= 200) ? 1 : 0;
        }
    EXPECT_GT(lit, 100);
    EXPECT_EQ(rgb(745, 8), rgb(745, 1300));

    // 7. A clean exit; the typed text never reaches the log.
    EXPECT_EQ(0, sample.Stop(SIGTERM)) << sample.Error();
    EXPECT_EQ(std::string::npos, sample.Error().find(marker));
    EXPECT_EQ(std::string::npos, sample.Error().find("Sanitizer"));
}

// A sample that stops answering (stopped by SIGSTOP once its main screen is
// up) is reported by the driver's own failure, with the sample's log, within
// a reply's bound: the poll neither waits out a start-up's deadline nor asks
// again on the connection whose reply is late, and a later command gets ""
// at once without a second report.
TEST(SampleAutomation, AStoppedSampleFailsTheDriversPollWithinAReplysBoundWithItsLog)
{
    SampleProcess sample({"--headless", "--automation-port", "0"});
    std::unique_ptr<Driver> driver;
    const std::string buttons = MainScreenButtons(sample, driver);
    ASSERT_FALSE(buttons.empty());
    ASSERT_TRUE(sample.Signal(SIGSTOP));

    testing::TestPartResultArray failures;
    std::string reply = "none yet";
    std::string later = "none yet";
    const auto start = std::chrono::steady_clock::now();
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // A poll with a start-up's deadline: the reply's own bound ends it.
        reply = PollUntil(
            *driver, "gettext", {buttons},
            [](const std::string& r) { return r.find("\"status\":0") != std::string::npos; },
            kVuTestProgramDeadlineMs);
        later = driver->Command("gettext", {buttons});
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ("", reply);
    EXPECT_EQ("", later);
    EXPECT_FALSE(driver->IsConnected());
    ASSERT_EQ(1, failures.size());
    const std::string message = failures.GetTestPartResult(0).message();
    EXPECT_NE(std::string::npos, message.find("\"gettext\"")) << message;
    EXPECT_NE(std::string::npos, message.find("no whole reply within its bound")) << message;
    EXPECT_NE(std::string::npos, message.find(sample.Error())) << "the sample's log\n" << message;
    EXPECT_NE(std::string::npos, sample.Error().find("did start on port")) << sample.Error();
    // A reply's bound is 10 s.
    EXPECT_GE(seconds, 9.9);
    EXPECT_LT(seconds, 15.0);
}

// Until the program is ready, each command waits on its start-up: a reply
// that comes 10.5 s after its command, longer than a reply's bound (the
// first screen built on a loaded machine), is taken, after a first reply that
// came at once; the connection stays open.
TEST(SampleAutomation, BeforeTheProgramIsReadyEachReplyWaitsOnTheStartUp)
{
    LoopbackPeer peer(std::chrono::milliseconds(10500), std::string(), 2);
    Driver driver(peer.GetPort(), AF_INET, [] { return std::string("the peer's log"); });
    ASSERT_TRUE(driver.IsConnected());
    EXPECT_FALSE(driver.IsReady());
    EXPECT_EQ("{\"status\":0,\"value\":\"1\"}", driver.Command("getelementbyname", {"Buttons", ""}));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ("{\"status\":0,\"value\":\"2\"}", driver.Command("getelementbyname", {"Buttons", ""}));
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.4);
    EXPECT_TRUE(driver.IsConnected());
}

// A change that does not come (a label polled for a text that no click asked
// for, a second change of screen that nothing started) fails its wait within
// a change's bound, 10 s, the poll with the sample's log: a lost click is
// reported in seconds, not after a start-up's deadline.
TEST(SampleAutomation, AWaitForAChangeThatDoesNotComeEndsWithinTenSecondsWithTheLog)
{
    SampleProcess sample({"--headless", "--verbose", "--automation-port", "0"});
    std::unique_ptr<Driver> driver;
    const std::string buttons = MainScreenButtons(sample, driver);
    ASSERT_FALSE(buttons.empty());
    ASSERT_TRUE(sample.WaitFor(kSampleChangeEnded, 1, kVuTestProgramDeadlineMs)) << sample.Error();
    const std::string logBefore = sample.Error();

    testing::TestPartResultArray failures;
    std::string reply;
    auto start = std::chrono::steady_clock::now();
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        reply = PollUntil(*driver, "gettext", {buttons},
                          [](const std::string& r) { return r.find("Pushed") != std::string::npos; });
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_NE(std::string::npos, reply.find("\"value\":\"Buttons\"")) << "the last reply: " << reply;
    EXPECT_TRUE(driver->IsConnected());
    ASSERT_EQ(1, failures.size());
    const std::string message = failures.GetTestPartResult(0).message();
    EXPECT_NE(std::string::npos, message.find("polled \"gettext\" for 10 s")) << message;
    EXPECT_NE(std::string::npos, message.find(logBefore)) << "the sample's log\n" << message;
    EXPECT_GE(seconds, 9.9);
    EXPECT_LT(seconds, 15.0);

    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(sample.WaitFor(kSampleChangeEnded, 2));
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 9.9);
    EXPECT_LT(seconds, 15.0);
    EXPECT_EQ(0, sample.Stop(SIGTERM)) << sample.Error();
}

// A poll's last command, sent with less time left of the poll's 10 s than a
// round trip takes (the peer answers after 20 ms), still gets its whole reply
// within the reply's own bound: the poll ends one reply past its bound with
// that reply and its "polled" failure, the connection kept. Nothing is asked
// once the poll's time is up. The poll's clock is moved, after the first
// reply, to the given time before the end.
TEST(SampleAutomation, APollsLastCommandKeepsItsOwnReplyBoundWhateverIsLeftOfThePoll)
{
    const struct
    {
        const char* what;
        std::chrono::microseconds left;
        const char* last;
    } cases[] = {
        {"1.5 ms left", std::chrono::microseconds(1500), "2"},
        {"0.5 ms left", std::chrono::microseconds(500), "2"},
        {"1 us left", std::chrono::microseconds(1), "2"},
        {"none left", std::chrono::microseconds(0), "1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LoopbackPeer peer(std::chrono::milliseconds(20));
        Driver driver(peer.GetPort(), AF_INET, [] { return std::string("the peer's log"); });
        ASSERT_TRUE(driver.IsConnected());
        driver.SetReady();
        MovedClock::s_now = MovedClock::time_point();
        int replies = 0;
        testing::TestPartResultArray failures;
        std::string reply;
        {
            testing::ScopedFakeTestPartResultReporter reporter(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            reply = PollUntil<MovedClock>(driver, "gettext", {"1"}, [&](const std::string&) {
                // The poll began at the clock's zero; its bound is 10 s.
                MovedClock::s_now = ++replies == 1 ? MovedClock::time_point(std::chrono::seconds(10) - c.left)
                                                   : MovedClock::time_point(std::chrono::seconds(11));
                return false;
            });
        }
        MovedClock::s_now = MovedClock::time_point();
        EXPECT_EQ(std::string("{\"status\":0,\"value\":\"") + c.last + "\"}", reply);
        EXPECT_TRUE(driver.IsConnected());
        ASSERT_EQ(1, failures.size());
        const std::string message = failures.GetTestPartResult(0).message();
        EXPECT_NE(std::string::npos, message.find("polled \"gettext\" for 10 s")) << message;
        EXPECT_NE(std::string::npos, message.find("the last: " + reply)) << message;
        EXPECT_NE(std::string::npos, message.find("the peer's log")) << message;
    }
}
