#ifndef SAMPLEDRIVER_H
#define SAMPLEDRIVER_H

// A test driver of the sample's automation server: one connection, one send
// per command, each reply read to its end marker.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "../network/NetworkTestSupport.h"
#include "support/VuTestProgramWait.h"

namespace sampledriver
{
// The end marker of every reply.
const std::string END = "vuroend";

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
class Driver
{
public:
    Driver(VU_UINT16 port, int family) : m_fd(nettest::Connect(port, family)) {}
    ~Driver()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool IsConnected() const { return m_fd >= 0; }

    std::string Command(const std::string& name, const std::vector<std::string>& args)
    {
        std::string text = "{\"name\":\"" + name + "\",\"args\":[";
        for (size_t i = 0; i < args.size(); ++i)
            text += (i ? ",\"" : "\"") + args[i] + "\"";
        text += "]}";
        if (::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size()))
            return "";
        return Read(name == "getscreenshot");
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

    std::string Read(bool screenshot)
    {
        std::string buffer;
        const auto end = VuTestProgramDeadline();
        while (!Complete(buffer, screenshot))
        {
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
            pollfd fd = {m_fd, POLLIN, 0};
            if (left <= 0 || ::poll(&fd, 1, left) <= 0)
                return buffer;
            char chunk[65536];
            const ssize_t got = ::recv(m_fd, chunk, sizeof(chunk), 0);
            if (got <= 0)
                return buffer;
            buffer.append(chunk, static_cast<size_t>(got));
        }
        return buffer.substr(0, buffer.size() - END.size());
    }

    int m_fd;
};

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
// as a wait on a started program allows; the last reply.
template <class F>
std::string PollUntil(Driver& driver, const std::string& name, const std::vector<std::string>& args, F accept)
{
    std::string reply;
    VuTestWaitForProgram(
        [&] {
            reply = driver.Command(name, args);
            return accept(reply);
        },
        50);
    return reply;
}

// Whether the element's location was the same for three polls in a row.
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
