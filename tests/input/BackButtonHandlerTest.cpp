#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input/VuBackButtonHandler.h"
#include "support/VuTestLogCapture.h"

namespace
{
const char* const kMoreThanOne = "More than one listener is registered - this may not be desirable.";
const char* const kTwice = "Cannot add the same listener twice.";
const char* const kNone = "No listener specified.";

// Writes its name into the shared trace when asked, runs an optional action,
// and answers as told.
class Named : public CVUBackButtonHandler::Listener
{
public:
    Named(const std::string& name, std::vector<std::string>* trace) : m_name(name), m_pTrace(trace) {}

    bool OnBackButtonPressed() override
    {
        m_pTrace->push_back(m_name);
        if (action)
        {
            action();
        }
        return answer;
    }

    bool answer = false;
    std::function<void()> action;

private:
    std::string m_name;
    std::vector<std::string>* m_pTrace;
};

typedef std::vector<std::string> Trace;

class BackButtonHandler : public testing::Test
{
protected:
    void TearDown() override { CVUBackButtonHandler::RemoveAllListeners(); }

    Trace trace;
};
}  // namespace

TEST_F(BackButtonHandler, PressGoesFromTheLastListenerToTheFirstUntilHandled)
{
    Named a("A", &trace);
    Named b("B", &trace);
    CVUBackButtonHandler::AddListener(&a);
    CVUBackButtonHandler::AddListener(&b);

    EXPECT_FALSE(CVUBackButtonHandler::NotifyBackButtonPressed());
    EXPECT_EQ(Trace({"B", "A"}), trace);

    trace.clear();
    b.answer = true;
    EXPECT_TRUE(CVUBackButtonHandler::NotifyBackButtonPressed());
    EXPECT_EQ(Trace({"B"}), trace);

    trace.clear();
    CVUBackButtonHandler::RemoveAllListeners();
    EXPECT_FALSE(CVUBackButtonHandler::NotifyBackButtonPressed());
    EXPECT_TRUE(trace.empty());
}

TEST_F(BackButtonHandler, RegistrationMessages)
{
    Named a("A", &trace);
    Named b("B", &trace);
    Named c("C", &trace);
    CVUTestLogCapture log;

    CVUBackButtonHandler::AddListener(&a);
    EXPECT_TRUE(log.Lines().empty());
    CVUBackButtonHandler::AddListener(&b);
    CVUBackButtonHandler::AddListener(&c);
    EXPECT_EQ(std::vector<std::string>({kMoreThanOne, kMoreThanOne}), log.Texts(VU_LOG_SEVERITY_WARNING));

    log.Clear();
    CVUBackButtonHandler::AddListener(&b);
    CVUBackButtonHandler::AddListener(nullptr);
    CVUBackButtonHandler::RemoveListener(nullptr);
    EXPECT_EQ(std::vector<std::string>({kTwice, kNone, kNone}), log.Texts(VU_LOG_SEVERITY_ERROR));
    for (const CVUTestLogCapture::Line& line : log.Lines())
    {
        EXPECT_EQ("CVUBackButtonHandler", line.tag);
    }
    EXPECT_EQ(3u, log.Lines().size());

    // b stays registered once: removing it once takes it out.
    CVUBackButtonHandler::RemoveListener(&b);
    CVUBackButtonHandler::NotifyBackButtonPressed();
    EXPECT_EQ(Trace({"C", "A"}), trace);

    // Removing an unknown listener is silent.
    log.Clear();
    CVUBackButtonHandler::RemoveListener(&b);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(BackButtonHandler, DestroyedListenerIsGone)
{
    Named a("A", &trace);
    CVUBackButtonHandler::AddListener(&a);
    {
        Named b("B", &trace);
        CVUBackButtonHandler::AddListener(&b);
    }
    EXPECT_FALSE(CVUBackButtonHandler::NotifyBackButtonPressed());
    EXPECT_EQ(Trace({"A"}), trace);
}

// Listeners that change the registry from inside the walk: the walk goes over
// the listeners registered when the press began, skips those removed
// meanwhile and leaves those added meanwhile for the next press.
TEST_F(BackButtonHandler, ListenersChangingTheRegistryDuringThePress)
{
    Named a("A", &trace);
    Named b("B", &trace);
    Named c("C", &trace);
    Named d("D", &trace);
    CVUBackButtonHandler::AddListener(&a);
    CVUBackButtonHandler::AddListener(&b);
    CVUBackButtonHandler::AddListener(&c);

    // C removes itself: B is asked next.
    c.action = [&] { CVUBackButtonHandler::RemoveListener(&c); };
    EXPECT_FALSE(CVUBackButtonHandler::NotifyBackButtonPressed());
    EXPECT_EQ(Trace({"C", "B", "A"}), trace);

    // B removes A and adds D: A is not asked, D only on the next press.
    trace.clear();
    b.action = [&] {
        CVUBackButtonHandler::RemoveListener(&a);
        CVUBackButtonHandler::AddListener(&d);
    };
    EXPECT_FALSE(CVUBackButtonHandler::NotifyBackButtonPressed());
    EXPECT_EQ(Trace({"B"}), trace);

    trace.clear();
    b.action = nullptr;
    EXPECT_FALSE(CVUBackButtonHandler::NotifyBackButtonPressed());
    EXPECT_EQ(Trace({"D", "B"}), trace);

    // A listener destroyed by the one asked before it is not reached.
    trace.clear();
    std::unique_ptr<Named> e(new Named("E", &trace));
    CVUBackButtonHandler::AddListener(e.get());
    d.action = [&] { e.reset(); };
    CVUBackButtonHandler::RemoveListener(&d);
    CVUBackButtonHandler::AddListener(&d);  // D is now last, E before it
    EXPECT_FALSE(CVUBackButtonHandler::NotifyBackButtonPressed());
    EXPECT_EQ(Trace({"D", "B"}), trace);
}
