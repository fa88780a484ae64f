#ifndef VUTESTSYSTEMLOG_H
#define VUTESTSYSTEMLOG_H

#include <errno.h>
#include <unistd.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

// Checks the header of one system-log line ("2026-01-31 12:00:00.000 program[1234] ")
// with this process's name and id, and gives the message after it.
inline bool VuTestSplitSystemLogLine(const std::string& line, std::string* message)
{
    const char* shape = "dddd-dd-dd dd:dd:dd.ddd ";
    size_t i = 0;
    for (; shape[i] != '\0'; ++i)
    {
        if (i >= line.size())
            return false;
        const bool digit = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
        if (shape[i] == 'd' ? !digit : line[i] != shape[i])
            return false;
    }
    const std::string program =
        std::string(program_invocation_short_name) + "[" + std::to_string(getpid()) + "] ";
    if (line.compare(i, program.size(), program) != 0)
        return false;
    *message = line.substr(i + program.size());
    return true;
}

// The messages of captured system-log lines; a line without the header is given
// as "(no header) " and the line.
inline std::vector<std::string> VuTestSystemLogMessages(const std::string& text)
{
    std::vector<std::string> messages;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        std::string message;
        messages.push_back(VuTestSplitSystemLogLine(line, &message) ? message : "(no header) " + line);
    }
    return messages;
}

#endif
