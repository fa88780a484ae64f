#ifndef VUTESTSERVICES_H
#define VUTESTSERVICES_H

#include <sys/types.h>

#include <string>
#include <vector>

// Private desktop services for one test process, each in a folder of its own
// that is removed afterwards: a D-Bus session bus (without service activation, so
// nothing starts behind the test's back), an unlocked secret store on it
// (gnome-keyring) and a sound server with a null sink (PulseAudio). Each is
// stopped (SIGTERM, then SIGKILL after a deadline) when its object goes. Start()
// fails with a reason in GetError(); a program that is not installed is told
// apart by IsMissing(), so that tests can skip only then.

// A child process: started with extra environment and an optional text on its
// standard input, stopped when the object goes.
class CVUTestChild
{
public:
    CVUTestChild() = default;
    ~CVUTestChild() { Stop(); }
    // argv[0] is the program's path. Output descriptor 3 of the child, when
    // wanted, is a pipe whose first line ReadLine returns.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& input, bool withPipe3);
    // The first line on descriptor 3 (without the line break), waiting at most
    // the deadline; empty when none came.
    std::string ReadLine(int deadlineMilliseconds);
    bool IsRunning();
    // The child's wait status once IsRunning found it ended by itself; -1 before
    // that, or when Stop ended it.
    int GetExitStatus() const { return m_exitStatus; }
    void Stop();
    pid_t GetPid() const { return m_pid; }
    // The caller reaped the child itself.
    void Forget() { m_pid = -1; }

private:
    CVUTestChild(const CVUTestChild&) = delete;
    CVUTestChild& operator=(const CVUTestChild&) = delete;
    pid_t m_pid = -1;
    int m_pipe = -1;
    int m_exitStatus = -1;
};

class CVUTestServiceFolder
{
public:
    CVUTestServiceFolder();
    ~CVUTestServiceFolder();
    const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
};

// A session bus; its address is put into DBUS_SESSION_BUS_ADDRESS of this process.
class CVUTestDBusSession
{
public:
    CVUTestDBusSession() = default;
    ~CVUTestDBusSession();
    bool Start();
    bool IsMissing() const { return m_bMissing; }
    const std::string& GetError() const { return m_error; }
    const std::string& GetAddress() const { return m_address; }
    // Waits until a name has an owner on the bus.
    bool WaitForName(const std::string& name, int deadlineMilliseconds);

private:
    CVUTestServiceFolder m_folder;
    CVUTestChild m_daemon;
    std::string m_address;
    std::string m_error;
    bool m_bMissing = false;
};

// The Secret Service on the session: gnome-keyring with its login keyring
// created and unlocked by a test password.
class CVUTestKeyring
{
public:
    explicit CVUTestKeyring(CVUTestDBusSession& session) : m_session(session) {}
    ~CVUTestKeyring() { Stop(); }
    bool Start();
    void Stop() { m_daemon.Stop(); }
    bool IsMissing() const { return m_bMissing; }
    const std::string& GetError() const { return m_error; }

private:
    CVUTestDBusSession& m_session;
    CVUTestServiceFolder m_folder;
    CVUTestChild m_daemon;
    std::string m_error;
    bool m_bMissing = false;
};

// A PulseAudio server with one null sink, "vu_test_sink", as the default sink.
// Its output runs one of the two ways a desktop's does: kept running by another
// sound (a silent stream of 20 ms latency, as a sound card's sink is kept busy
// by another application; a null sink with no stream sleeps for 2 s, and a
// stream started then waits), or suspended while idle and woken by a new
// stream (the sink is suspended when Start returns). Woken so, the null sink
// takes no sound from a new stream for about 1.8 s (it sleeps for its longest
// latency, 2 s, and rewinds only the stream's own), which a sound card's output
// does not; the third output is the same null sink without rewinds
// (norewinds=1), which takes a short latency and reads a new stream at once,
// woken from suspend too, and is suspended while idle as the second. Its runtime folder
// is private; PULSE_SERVER of this process points at it.
class CVUTestSoundServer
{
public:
    enum Output
    {
        OUTPUT_KEPT_RUNNING,
        OUTPUT_SUSPENDS_WHEN_IDLE,
        // Suspended while idle, and takes a new stream at once.
        OUTPUT_TAKES_STREAM_AT_ONCE
    };
    explicit CVUTestSoundServer(Output output = OUTPUT_KEPT_RUNNING) : m_eOutput(output) {}
    ~CVUTestSoundServer() { Stop(); }
    bool Start();
    Output GetOutput() const { return m_eOutput; }
    // Whether the sink is suspended now.
    bool IsSinkSuspended() { return PactlFinds({"list", "short", "sinks"}, "SUSPENDED"); }
    void Stop()
    {
        m_keeper.Stop();
        m_daemon.Stop();
    }
    bool IsMissing() const { return m_bMissing; }
    const std::string& GetError() const { return m_error; }
    const std::string& GetServer() const { return m_server; }
    // The server's process (-1 when none was started).
    pid_t GetPid() const { return m_daemon.GetPid(); }
    // Runs pactl against this server with the arguments; true on success.
    bool Pactl(const std::vector<std::string>& arguments);

private:
    // Runs pactl against this server; true when a line of its output matches
    // the extended regular expression.
    bool PactlFinds(const std::vector<std::string>& arguments, const std::string& pattern);
    // Runs a program to its end; true when it ended with 0.
    bool Run(const std::vector<std::string>& argv);

    Output m_eOutput;
    CVUTestServiceFolder m_folder;
    CVUTestChild m_daemon;
    // Plays silence with a short latency, so that the null sink never sleeps long
    // (kept running only).
    CVUTestChild m_keeper;
    std::string m_server;
    std::string m_error;
    bool m_bMissing = false;
};

#endif
