/*
 * Runs private copies of a session bus, a keyring daemon and a sound server for tests, each as a
 * child process with its files in a temporary folder. Every service follows the same path: find
 * the program on PATH, prepare folder and environment, fork and exec it through CVUTestChild, then
 * poll until it answers. The keyring needs a bus that is already started, because it takes that
 * bus's address and waits for a name on it. The bus and the sound server also publish their
 * addresses in this process's environment, so code that runs later connects to them.
 */
#include "support/VuTestServices.h"

#include "support/VuTestProgramWait.h"
#include "support/VuTestThreads.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

namespace
{
// Tries the PATH entries from left to right and stops at the first executable match. `path` is
// written only on success. The full path matters because CVUTestChild::Start uses execve, which
// does no search of its own.
bool FindProgram(const std::string& name, std::string& path)
{
    const char* search = getenv("PATH");
    std::string list = search != nullptr ? search : "/usr/bin:/bin";
    size_t start = 0;
    // With "/usr/bin:/bin" (13 characters) the first entry ends at 8, the second starts at 9 and
    // ends at 13, and start becomes 14, which ends the loop.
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

// The path goes to a shell inside single quotes, so it must not contain one itself. An empty path
// means that no folder was made, and nothing is run.
void RemoveTree(const std::string& path)
{
    if (path.empty())
        return;
    const std::string command = "rm -rf '" + path + "'";
    if (system(command.c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", path.c_str());
}

// The length of the name of a "NAME=value" entry.
size_t NameLength(const std::string& entry)
{
    // "HOME=/tmp" gives 4; an entry without an equals sign is all name.
    const size_t equals = entry.find('=');
    return equals == std::string::npos ? entry.size() : equals;
}

// Lengths are compared first so that a name which only begins like another does not match:
// "HOME=/a" and "HOMEDIR=/a" have lengths 4 and 7.
bool SameName(const std::string& a, const std::string& b)
{
    const size_t length = NameLength(a);
    return length == NameLength(b) && a.compare(0, length, b, 0, length) == 0;
}

// This process's environment with the entries given set over it (a later
// entry wins over an earlier one of the same name).
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry)
        entries.push_back(*entry);
    for (const std::string& add : extra)
    {
        // The inherited entry is erased before the new one is appended. With both present, a
        // lookup that takes the first match would still see the old value.
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const std::string& entry) { return SameName(entry, add); }),
                      entries.end());
        entries.push_back(add);
    }
    return entries;
}

// Builds the null-terminated array that execve expects. The pointers borrow from `strings`, which
// must outlive the result and stay unchanged; the const_cast is only for execve's signature.
std::vector<char*> Pointers(const std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (const std::string& text : strings)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// The services answer through other processes: they are asked every 20 ms.
const int kServicePollMs = 20;
}  // namespace

// True means that the fork succeeded, not that the program runs: a failed exec shows up later as
// exit status 127. argv[0] must be a path, and a previous child must be stopped first, since m_pid
// and m_pipe are overwritten.
bool CVUTestChild::Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                         const std::string& input, bool withPipe3)
{
    // Close-on-exec keeps the original pipe ends out of the started program. A stray copy of a
    // write end there would hold back the end of file that the reader waits for.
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
    // Everything the child needs is made before the fork: between fork and
    // exec the child of a process with other threads may only make system
    // calls (a lock another thread held at the fork, the allocator's among
    // them, is never released there).
    const std::vector<std::string> childEnvironment = ChildEnvironment(environment);
    const std::vector<char*> envp = Pointers(childEnvironment);
    const std::vector<char*> args = Pointers(argv);
    // The child's standard output is discarded in either case; this variable only decides whether
    // its standard error is shown.
    const bool quietErrors = getenv("VU_TEST_SERVICES_VERBOSE") == nullptr;
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    m_exitStatus = -1;
    m_pid = fork();
    if (m_pid == 0)
    {
        // Standard input is set up before descriptor 3, because the read end of the input pipe may
        // itself be number 3 and would be replaced by the next dup2.
        dup2(inputPipe[0], 0);
        if (withPipe3)
            dup2(outputPipe[1], 3);
        if (devNull >= 0)
        {
            dup2(devNull, 1);
            if (quietErrors)
                dup2(devNull, 2);
        }
        execve(args[0], args.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent, which would otherwise run or be written twice.
        _exit(127);
    }
    if (devNull >= 0)
        close(devNull);
    // The parent drops the child's ends. If it kept the write end of the output pipe, ReadLine
    // would never see end of file after the child died.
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
        // Writing to a child that has already ended then returns an error instead of killing the
        // test process. The setting is process-wide and stays in force afterwards.
        signal(SIGPIPE, SIG_IGN);
        if (write(inputPipe[1], input.data(), input.size()) < 0)
        {
            // The child went already; IsRunning tells.
        }
    }
    // Closing the write end gives the child end of file after the input, or at once when there is
    // none.
    close(inputPipe[1]);
    m_pipe = withPipe3 ? outputPipe[0] : -1;
    return true;
}

// Returns the line without its newline. No pipe, end of file, a read error and a passed deadline
// all give an empty string, and a partial line is dropped, so an empty line looks the same as a
// failure.
std::string CVUTestChild::ReadLine(int deadlineMilliseconds)
{
    std::string line;
    if (m_pipe < 0)
        return line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMilliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
        struct pollfd fd = {m_pipe, POLLIN, 0};
        // Short waits of 50 ms let the loop look at the deadline again while the child is silent.
        if (poll(&fd, 1, 50) <= 0)
            continue;
        char c = 0;
        // One byte at a time, so that nothing after the newline is taken from the pipe and a later
        // call can still read it.
        const ssize_t got = read(m_pipe, &c, 1);
        if (got <= 0)
            break;
        if (c == '\n')
            return line;
        line += c;
    }
    return std::string();
}

// Also reaps the child once it has ended. m_pid then becomes -1, so a later Stop signals nobody,
// and m_exitStatus holds the raw wait status, to be read with WIFEXITED and its relatives.
bool CVUTestChild::IsRunning()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid)
    {
        m_pid = -1;
        m_exitStatus = status;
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
    // The child gets five seconds to end on SIGTERM. SIGKILL cannot be caught, so the wait after
    // it may block. Either way the child is reaped here and its status is not kept.
    if (!WaitUntil([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, 5000))
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
}

CVUTestServiceFolder::CVUTestServiceFolder()
{
    // mkdtemp replaces the X characters in this array, so it must be writable. On failure m_path
    // stays empty, which the bus's Start checks for.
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
    // A destructor's body runs before the members are destroyed, so the daemon is gone before the
    // folder that holds its socket.
    m_daemon.Stop();
}

bool CVUTestDBusSession::Start()
{
    std::string program;
    if (!FindProgram("dbus-daemon", program))
    {
        // Set only when the program is absent, so a caller can tell a machine without it from a
        // start that failed.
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
        // The enclosing block closes the file, so the configuration is fully written before the
        // daemon reads it. With unix:dir the daemon picks the socket's name itself, which is why
        // the address has to be read back from it.
        std::ofstream file(config);
        file << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                "<busconfig><type>session</type><listen>unix:dir="
             << m_folder.GetPath()
             << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    }
    // --nofork keeps the daemon as our direct child, which Stop must be able to signal and reap.
    // Descriptor 3 is the pipe requested by the last argument.
    if (!m_daemon.Start({program, "--config-file=" + config, "--nofork", "--nopidfile", "--print-address=3"}, {},
                        std::string(), true))
    {
        m_error = "dbus-daemon could not be started";
        return false;
    }
    m_address = m_daemon.ReadLine(kVuTestProgramDeadlineMs);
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
    // A connection of its own, made from the address, leaves GLib's shared session connection
    // alone.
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
    const auto hasOwner = [&] {
        // A failed call gives a null reply and counts as "no owner yet", so it is simply asked
        // again.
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
    };
    const bool owned = WaitUntil(hasOwner, deadlineMilliseconds, kServicePollMs);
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
    // These entries point the daemon's home, data and runtime folders into the temporary folder,
    // so that the user's own keyring is not touched.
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
    // A running process is not enough: the service can be called only once it owns its name on the
    // bus.
    if (!m_session.WaitForName("org.freedesktop.secrets", kVuTestProgramDeadlineMs))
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
    // -n skips the default start script, so only the modules loaded here exist. The server stays
    // in the foreground as our child and does not exit when no client is connected.
    std::vector<std::string> argv = {program,
                                     "-n",
                                     "--daemonize=no",
                                     "--exit-idle-time=-1",
                                     "--use-pid-file=no",
                                     "--disable-shm=yes",
                                     "--log-target=stderr",
                                     m_eOutput == OUTPUT_TAKES_STREAM_AT_ONCE
                                         ? "--load=module-null-sink sink_name=vu_test_sink norewinds=1"
                                         : "--load=module-null-sink sink_name=vu_test_sink",
                                     "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket};
    if (m_eOutput != OUTPUT_KEPT_RUNNING)
    {
        // As a desktop's server, with the shortest idle time it takes.
        argv.push_back("--load=module-suspend-on-idle timeout=1");
    }
    if (!m_daemon.Start(argv, environment, std::string(), false))
    {
        m_error = "pulseaudio could not be started";
        return false;
    }
    // Must be set before the first Pactl call, which passes it as the server's address.
    m_server = "unix:" + socket;
    // The wait also ends when the daemon dies, so a failed start is reported at once instead of
    // after 90 s. The second IsRunning check tells the two endings apart.
    if (!VuTestWaitForProgram([&] { return !m_daemon.IsRunning() || Pactl({"info"}); }, kServicePollMs) ||
        !m_daemon.IsRunning())
    {
        m_error = "pulseaudio did not answer";
        m_daemon.Stop();
        return false;
    }
    setenv("PULSE_SERVER", m_server.c_str(), 1);
    if (!Pactl({"set-default-sink", "vu_test_sink"}))
    {
        m_error = "pactl could not set the default sink";
        return false;
    }
    // This path starts no silent stream, since a playing stream would keep the sink from ever
    // becoming idle.
    if (m_eOutput != OUTPUT_KEPT_RUNNING)
    {
        // Idle from the start: suspended a second after the server started.
        if (!VuTestWaitForProgram([&] { return IsSinkSuspended(); }, kServicePollMs))
        {
            m_error = "the idle null sink was not suspended";
            return false;
        }
        return true;
    }
    // A null sink with no stream sleeps for its longest latency (2 s), and a
    // stream that starts on it then waits for that sleep to end: the sound of a
    // clip started up to 2 s late, which no sound card does. A silent stream of
    // a short latency keeps it awake; a suspend and resume ends the sleep it is
    // in, and the sink then takes the stream's latency.
    std::string pacat;
    // The shell receives pacat as $0 and the server as $1, so neither needs quoting. exec replaces
    // the shell with pacat, so m_keeper's process id is the player's own.
    if (!FindProgram("pacat", pacat) ||
        !m_keeper.Start({"/bin/sh", "-c", "exec \"$0\" --server=\"$1\" --latency-msec=20 --raw </dev/zero", pacat,
                         m_server},
                        {"HOME=" + folder}, std::string(), false))
    {
        m_error = "pacat could not be started";
        return false;
    }
    const bool playing = VuTestWaitForProgram(
        [&] { return !m_keeper.IsRunning() || PactlFinds({"list", "short", "sink-inputs"}, "."); }, kServicePollMs);
    // The stream must exist before the suspend and resume, so that the sink wakes with its
    // latency. The pattern takes at most five digits, below 0.1 s: "Latency: 20000 usec" matches,
    // while the 2 s sleep, "Latency: 2000000 usec", does not.
    if (!playing || !m_keeper.IsRunning() || !Pactl({"suspend-sink", "vu_test_sink", "1"}) ||
        !Pactl({"suspend-sink", "vu_test_sink", "0"}) ||
        !VuTestWaitForProgram([&] { return PactlFinds({"list", "sinks"}, "Latency: [0-9]{1,5} usec"); },
                              kServicePollMs))
    {
        m_error = "the null sink did not take the silent stream's latency";
        return false;
    }
    return true;
}

bool CVUTestSoundServer::Pactl(const std::vector<std::string>& arguments)
{
    std::string pactl;
    if (!FindProgram("pactl", pactl))
        return false;
    std::vector<std::string> argv = {pactl, "--server=" + m_server};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return Run(argv);
}

bool CVUTestSoundServer::PactlFinds(const std::vector<std::string>& arguments, const std::string& pattern)
{
    std::string pactl;
    if (!FindProgram("pactl", pactl))
        return false;
    // The words are passed as shell parameters, not pasted into the command: $2 is the pattern and
    // the arguments start at $3. {"list", "sinks"} gives "$0" --server="$1" "$3" "$4" | grep -Eq
    // "$2". At most seven arguments fit, because the shell reads $10 as $1 followed by 0.
    std::string command = "\"$0\" --server=\"$1\"";
    for (size_t i = 0; i < arguments.size(); ++i)
        command += " \"$" + std::to_string(i + 3) + "\"";
    command += " | grep -Eq \"$2\"";
    std::vector<std::string> argv = {"/bin/sh", "-c", command, pactl, m_server, pattern};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // A pipeline's status is that of its last command, so the result is whether grep found the
    // pattern.
    return Run(argv);
}

bool CVUTestSoundServer::Run(const std::vector<std::string>& argv)
{
    CVUTestChild child;
    if (!child.Start(argv, {"HOME=" + m_folder.GetPath()}, std::string(), false))
        return false;
    int status = -1;
    const pid_t pid = child.GetPid();
    // Polled every millisecond, because these commands are short and callers repeat them in their
    // own waits.
    const bool ended = VuTestWaitForProgram([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 1);
    if (!ended)
        return false;  // Stop() in the destructor ends it
    // Already reaped: keep the destructor from signalling a reused id.
    child.Forget();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
