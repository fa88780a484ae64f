#include "support/VuTestServices.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

namespace
{
bool FindProgram(const std::string& name, std::string& path)
{
    const char* search = getenv("PATH");
    std::string list = search != nullptr ? search : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= list.size())
    {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string candidate = list.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
        {
            path = candidate;
            return true;
        }
        start = end + 1;
    }
    return false;
}

void RemoveTree(const std::string& path)
{
    if (path.empty())
        return;
    const std::string command = "rm -rf '" + path + "'";
    if (system(command.c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", path.c_str());
}

template <typename Condition>
bool WaitFor(int deadlineMilliseconds, Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMilliseconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        poll(nullptr, 0, 20);
    }
    return true;
}
}  // namespace

bool CVUTestChild::Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                         const std::string& input, bool withPipe3)
{
    int inputPipe[2] = {-1, -1};
    int outputPipe[2] = {-1, -1};
    if (pipe2(inputPipe, O_CLOEXEC) != 0)
        return false;
    if (withPipe3 && pipe2(outputPipe, O_CLOEXEC) != 0)
    {
        close(inputPipe[0]);
        close(inputPipe[1]);
        return false;
    }
    m_pid = fork();
    if (m_pid == 0)
    {
        dup2(inputPipe[0], 0);
        if (withPipe3)
            dup2(outputPipe[1], 3);
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0)
        {
            dup2(devNull, 1);
            if (getenv("VU_TEST_SERVICES_VERBOSE") == nullptr)
                dup2(devNull, 2);
        }
        for (const std::string& entry : environment)
            putenv(strdup(entry.c_str()));
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(inputPipe[0]);
    if (withPipe3)
        close(outputPipe[1]);
    if (m_pid < 0)
    {
        close(inputPipe[1]);
        if (withPipe3)
            close(outputPipe[0]);
        return false;
    }
    if (!input.empty())
    {
        signal(SIGPIPE, SIG_IGN);
        if (write(inputPipe[1], input.data(), input.size()) < 0)
        {
            // The child went already; IsRunning tells.
        }
    }
    close(inputPipe[1]);
    m_pipe = withPipe3 ? outputPipe[0] : -1;
    return true;
}

std::string CVUTestChild::ReadLine(int deadlineMilliseconds)
{
    std::string line;
    if (m_pipe < 0)
        return line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMilliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
        struct pollfd fd = {m_pipe, POLLIN, 0};
        if (poll(&fd, 1, 50) <= 0)
            continue;
        char c = 0;
        const ssize_t got = read(m_pipe, &c, 1);
        if (got <= 0)
            break;
        if (c == '\n')
            return line;
        line += c;
    }
    return std::string();
}

bool CVUTestChild::IsRunning()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid)
    {
        m_pid = -1;
        return false;
    }
    return true;
}

void CVUTestChild::Stop()
{
    if (m_pipe >= 0)
    {
        close(m_pipe);
        m_pipe = -1;
    }
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    if (!WaitFor(5000, [&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }))
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
}

CVUTestServiceFolder::CVUTestServiceFolder()
{
    char pattern[] = "/tmp/vu_services_XXXXXX";
    if (mkdtemp(pattern) != nullptr)
        m_path = pattern;
}

CVUTestServiceFolder::~CVUTestServiceFolder()
{
    RemoveTree(m_path);
}

CVUTestDBusSession::~CVUTestDBusSession()
{
    m_daemon.Stop();
}

bool CVUTestDBusSession::Start()
{
    std::string program;
    if (!FindProgram("dbus-daemon", program))
    {
        m_bMissing = true;
        m_error = "dbus-daemon is not installed";
        return false;
    }
    if (m_folder.GetPath().empty())
    {
        m_error = "no temporary folder";
        return false;
    }
    // A session bus of its own: no activation of installed services.
    const std::string config = m_folder.GetPath() + "/session.conf";
    {
        std::ofstream file(config);
        file << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                "<busconfig><type>session</type><listen>unix:dir="
             << m_folder.GetPath()
             << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    }
    if (!m_daemon.Start({program, "--config-file=" + config, "--nofork", "--nopidfile", "--print-address=3"}, {},
                        std::string(), true))
    {
        m_error = "dbus-daemon could not be started";
        return false;
    }
    m_address = m_daemon.ReadLine(20000);
    if (m_address.empty())
    {
        m_error = "dbus-daemon gave no address";
        m_daemon.Stop();
        return false;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
    return true;
}

bool CVUTestDBusSession::WaitForName(const std::string& name, int deadlineMilliseconds)
{
    GError* error = nullptr;
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        m_address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (connection == nullptr)
    {
        m_error = std::string("cannot connect to the bus: ") + (error != nullptr ? error->message : "");
        g_clear_error(&error);
        return false;
    }
    const bool owned = WaitFor(deadlineMilliseconds, [&] {
        GVariant* reply = g_dbus_connection_call_sync(
            connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
            g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        gboolean has = FALSE;
        if (reply != nullptr)
        {
            g_variant_get(reply, "(b)", &has);
            g_variant_unref(reply);
        }
        return has == TRUE;
    });
    g_object_unref(connection);
    return owned;
}

bool CVUTestKeyring::Start()
{
    std::string program;
    if (!FindProgram("gnome-keyring-daemon", program))
    {
        m_bMissing = true;
        m_error = "gnome-keyring-daemon is not installed";
        return false;
    }
    const std::string& folder = m_folder.GetPath();
    mkdir((folder + "/data").c_str(), 0700);
    mkdir((folder + "/run").c_str(), 0700);
    const std::vector<std::string> environment = {
        "HOME=" + folder, "XDG_DATA_HOME=" + folder + "/data", "XDG_RUNTIME_DIR=" + folder + "/run",
        "DBUS_SESSION_BUS_ADDRESS=" + m_session.GetAddress(), "DISPLAY=", "GNOME_KEYRING_CONTROL="};
    // The login keyring is created and unlocked with the password on standard input.
    if (!m_daemon.Start({program, "--foreground", "--unlock", "--components=secrets"}, environment,
                        "vu-test-keyring", false))
    {
        m_error = "gnome-keyring-daemon could not be started";
        return false;
    }
    if (!m_session.WaitForName("org.freedesktop.secrets", 20000))
    {
        m_error = "the Secret Service did not appear on the bus";
        m_daemon.Stop();
        return false;
    }
    return true;
}

bool CVUTestSoundServer::Start()
{
    std::string program;
    std::string pactl;
    if (!FindProgram("pulseaudio", program) || !FindProgram("pactl", pactl))
    {
        m_bMissing = true;
        m_error = "pulseaudio or pactl is not installed";
        return false;
    }
    const std::string& folder = m_folder.GetPath();
    mkdir((folder + "/run").c_str(), 0700);
    mkdir((folder + "/run/pulse").c_str(), 0700);
    mkdir((folder + "/state").c_str(), 0700);
    const std::string socket = folder + "/run/native";
    const std::vector<std::string> environment = {
        "HOME=" + folder, "XDG_RUNTIME_DIR=" + folder + "/run", "PULSE_RUNTIME_PATH=" + folder + "/run/pulse",
        "PULSE_STATE_PATH=" + folder + "/state", "DBUS_SESSION_BUS_ADDRESS=disabled:", "DISPLAY="};
    if (!m_daemon.Start({program, "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                         "--disable-shm=yes", "--log-target=stderr",
                         "--load=module-null-sink sink_name=vu_test_sink",
                         "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket},
                        environment, std::string(), false))
    {
        m_error = "pulseaudio could not be started";
        return false;
    }
    m_server = "unix:" + socket;
    if (!WaitFor(20000, [&] { return !m_daemon.IsRunning() || Pactl({"info"}); }) || !m_daemon.IsRunning())
    {
        m_error = "pulseaudio did not answer";
        m_daemon.Stop();
        return false;
    }
    setenv("PULSE_SERVER", m_server.c_str(), 1);
    return Pactl({"set-default-sink", "vu_test_sink"});
}

bool CVUTestSoundServer::Pactl(const std::vector<std::string>& arguments)
{
    std::string pactl;
    if (!FindProgram("pactl", pactl))
        return false;
    CVUTestChild child;
    std::vector<std::string> argv = {pactl, "--server=" + m_server};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    if (!child.Start(argv, {"HOME=" + m_folder.GetPath()}, std::string(), false))
        return false;
    int status = -1;
    const pid_t pid = child.GetPid();
    const bool ended = WaitFor(20000, [&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended)
        return false;  // Stop() in the destructor ends it
    // Already reaped: keep the destructor from signalling a reused id.
    child.Forget();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
