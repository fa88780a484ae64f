#ifndef SAMPLEDRIVER_H
#define SAMPLEDRIVER_H

// A test driver of the sample's automation server: one connection, one send
// per command, each reply read to its end marker within its bound.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "../network/NetworkTestSupport.h"
#include "SampleTestSupport.h"
#include "support/VuTestProgramWait.h"

namespace sampledriver
{
// The end marker of every reply.
const std::string END = "vuroend";

// How long a reply may take once the sample is ready. The server handles each
// command on the main thread between two frames and answers before the next
// one (a screenshot encodes its PNG there): milliseconds in the sanitizer
// build, a screenshot about a tenth of a second, a few times that on two
// loaded cores. A reply that has not come within 10 s is a hung program.
// Before the sample is ready a command waits on its start-up: the server
// listens before the application has finished its launch, and the main thread
// then builds the first screen over the first frames (its views, its glyph
// atlas, the shaders compiled for the first draws), answering only between
// them; on a loaded machine one such step takes seconds. Those replies have a
// start-up's deadline.
constexpr int kReplyBoundMs = 10000;

// Whether the text is exactly one JSON object (strings and escapes honoured).
inline bool IsOneJsonObject(const std::string& text)
{
    if (text.empty() || text[0] != '{')
        return false;
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inString)
        {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']')
        {
            if (--depth == 0)
                return i + 1 == text.size();
        }
    }
    return false;
}

// A driver's connection: one send per command, each reply read to its end
// marker by the reply rules (the marker may occur inside PNG data or text).
// A reply that does not come within its bound, or a connection closed before
// it, is a failure of the case, reported with the program's log; the
// connection is then closed (a late reply would be taken for the next
// command's) and every later command gets "" at once. Until the driver is
// told that the program is ready, each reply waits on its start-up.
class Driver
{
public:
    // The log gives the program's output for a failure's report.
    Driver(VU_UINT16 port, int family, std::function<std::string()> log = nullptr)
        : m_fd(nettest::Connect(port, family)), m_log(std::move(log))
    {
    }
    ~Driver() { Close(); }
    bool IsConnected() const { return m_fd >= 0; }
    std::string Log() const { return m_log ? m_log() : std::string(); }

    // The program has started (the sample's first screen is up): each reply
    // from now on keeps its own bound.
    void SetReady() { m_bReady = true; }
    bool IsReady() const { return m_bReady; }

    // The command's reply without its end marker, or "" when none came within
    // the reply's bound.
    std::string Command(const std::string& name, const std::vector<std::string>& args)
    {
        if (m_fd < 0)
            return "";
        std::string text = "{\"name\":\"" + name + "\",\"args\":[";
        for (size_t i = 0; i < args.size(); ++i)
            text += (i ? ",\"" : "\"") + args[i] + "\"";
        text += "]}";
        const int boundMs = m_bReady ? kReplyBoundMs : kVuTestProgramDeadlineMs;
        const auto start = std::chrono::steady_clock::now();
        std::string reply;
        const char* fault = nullptr;
        if (::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size()))
            fault = "could not be sent";
        else
            fault = Read(name == "getscreenshot", start + std::chrono::milliseconds(boundMs), reply);
        if (fault == nullptr)
            return reply;
        const long long waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        ADD_FAILURE() << "the command " << text << " " << fault << " (after " << waited << " ms; "
                      << reply.size() << " bytes of its reply came)\n--- the program's log ---\n"
                      << Log();
        Close();
        return "";
    }

private:
    static bool Complete(const std::string& buffer, bool screenshot)
    {
        if (buffer.size() < END.size() || buffer.compare(buffer.size() - END.size(), END.size(), END) != 0)
            return false;
        const std::string body = buffer.substr(0, buffer.size() - END.size());
        if (screenshot)
        {
            static const std::string iend("\0\0\0\0IEND\xae\x42\x60\x82", 12);
            return (body.size() >= iend.size() && body.compare(body.size() - iend.size(), iend.size(), iend) == 0) ||
                   IsOneJsonObject(body);
        }
        return IsOneJsonObject(body);
    }

    // Reads the reply until the end: null when it came whole, else what went
    // wrong.
    const char* Read(bool screenshot, std::chrono::steady_clock::time_point end, std::string& buffer)
    {
        while (!Complete(buffer, screenshot))
        {
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
            pollfd fd = {m_fd, POLLIN, 0};
            if (left <= 0 || ::poll(&fd, 1, left) <= 0)
                return "got no whole reply within its bound";
            char chunk[65536];
            const ssize_t got = ::recv(m_fd, chunk, sizeof(chunk), 0);
            if (got <= 0)
                return "lost its connection before the whole reply";
            buffer.append(chunk, static_cast<size_t>(got));
        }
        buffer.resize(buffer.size() - END.size());
        return nullptr;
    }

    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    int m_fd;
    std::function<std::string()> m_log;
    bool m_bReady = false;
};

// A driver connected on the family given to the port that the started sample
// says its automation server listens on (given back through port), which
// reports the sample's log with a failure; null, with the failure and the log
// recorded, when the server did not start or the connection failed.
inline std::unique_ptr<Driver> ConnectTo(const SampleProcess& sample, int family = AF_INET, unsigned int* port = nullptr)
{
    std::smatch match;
    const bool said = sample.WaitFor("did start on port ", 1, kVuTestProgramDeadlineMs);
    const std::string started = sample.Error();
    if (!said || !std::regex_search(started, match, std::regex("did start on port ([0-9]+)")))
    {
        ADD_FAILURE() << "the automation server did not start\n" << started;
        return nullptr;
    }
    const unsigned int number = static_cast<unsigned int>(std::stoul(match[1]));
    if (port != nullptr)
        *port = number;
    std::unique_ptr<Driver> driver(
        new Driver(static_cast<VU_UINT16>(number), family, [&sample] { return sample.Error(); }));
    if (!driver->IsConnected())
    {
        ADD_FAILURE() << "no connection to the automation port " << number << "\n" << sample.Error();
        return nullptr;
    }
    return driver;
}

// The element handle of a lookup reply, or "".
inline std::string Handle(const std::string& reply)
{
    std::smatch match;
    return std::regex_search(reply, match, std::regex("\"ELEMENT\":\"([^\"]*)\"")) ? match[1].str() : "";
}

inline int Number(const std::string& reply, const char* key)
{
    std::smatch match;
    return std::regex_search(reply, match, std::regex(std::string("\"") + key + "\":(-?[0-9]+)")) ? std::stoi(match[1])
                                                                                                  : -100000;
}

// Polls the command until the reply passes, at least 50 ms apart, for as long
// as the bound given allows (by default that of a change, for a wait on the
// start-up kVuTestProgramDeadlineMs; none asked for after the end); the last
// reply. Each reply keeps its own bound, whatever is left of the poll's: a
// command sent just before the end is answered in a round trip, which may be
// longer than the time left, so a poll may end one reply past its bound. A
// poll that ends without a passing reply is a failure of the case, reported
// with the program's log (once: a reply that did not come has been reported).
// The clock is the poll's own, for a test of the poll's end.
template <class Clock = std::chrono::steady_clock, class F>
std::string PollUntil(Driver& driver, const std::string& name, const std::vector<std::string>& args, F accept,
                      int boundMs = kSampleChangeBoundMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(boundMs);
    std::string reply;
    for (;;)
    {
        if (!driver.IsConnected())
            return reply;
        if (Clock::now() >= end)
            break;
        reply = driver.Command(name, args);
        if (accept(reply))
            return reply;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "polled \"" << name << "\" for " << boundMs / 1000.0
                  << " s without the reply looked for; the last: " << reply.substr(0, 200)
                  << "\n--- the program's log ---\n"
                  << driver.Log();
    return reply;
}

// Polls the driver until the sample's main screen is up, a wait on the
// start-up: its page button "Buttons" is found on a staged screen. The driver
// is ready from then on. The button's handle, or empty (with the failure
// recorded) when it did not come.
inline std::string WaitForTheMainScreen(Driver& driver)
{
    const std::string buttons = Handle(PollUntil(
        driver, "getelementbyname", {"Buttons", ""}, [](const std::string& r) { return !Handle(r).empty(); },
        kVuTestProgramDeadlineMs));
    if (!buttons.empty())
        driver.SetReady();
    return buttons;
}

// Waits until the started sample is active, connects a driver to its
// automation port and finds the main screen's "Buttons", each a wait on the
// start-up: its handle, the driver ready, or empty (with the failure
// recorded) when a step did not come.
inline std::string MainScreenButtons(SampleProcess& sample, std::unique_ptr<Driver>& driver)
{
    driver = ConnectTo(sample);
    if (!driver)
        return std::string();
    if (!sample.WaitFor("Application did become active", 1, kVuTestProgramDeadlineMs))
    {
        ADD_FAILURE() << sample.Error();
        return std::string();
    }
    return WaitForTheMainScreen(*driver);
}

// Whether the element's location was the same for three polls in a row,
// within the bound of a change.
inline bool StandsStill(Driver& driver, const std::string& element)
{
    std::string last;
    int same = 0;
    PollUntil(driver, "elementlocation", {element}, [&](const std::string& r) {
        same = r == last && r.find("\"status\":0") != std::string::npos ? same + 1 : 0;
        last = r;
        return same >= 2;
    });
    return same >= 2;
}

}  // namespace sampledriver

#endif
