#include <gtest/gtest.h>

#include <string>

#include "logging/VuLog.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "support/VuTestLogCapture.h"

namespace
{
// One call site, whatever the tag.
void LogAt(const char* tag, VU_LOG_SEVERITY severity, const char* text)
{
    VU_LOG(tag, severity, "%s", text);
}

// Two call sites in one function, each with its own tag.
void LogTwice(VU_LOG_SEVERITY severity)
{
    VU_LOG("First", severity, "first");
    VU_LOG("Second", severity, "second");
}

class LogCallSite : public ::testing::Test
{
protected:
    CVULogPolicy& Policy() { return *CVULogger::GetLogPolicy(); }
    CVUTestLogCapture capture;
};
}  // namespace

TEST_F(LogCallSite, FollowsEveryThresholdAndSwitch)
{
    struct Row
    {
        const char* name;
        VU_LOG_SEVERITY general;
        const char* tagKey;  // null: no per-tag threshold
        VU_LOG_SEVERITY tagThreshold;
        VU_LOG_SEVERITY severity;
        bool written;
    } rows[] = {
        {"general warning drops debug", VU_LOG_SEVERITY_WARNING, nullptr, VU_LOG_SEVERITY_NONE,
         VU_LOG_SEVERITY_DEBUG, false},
        {"general warning passes error", VU_LOG_SEVERITY_WARNING, nullptr, VU_LOG_SEVERITY_NONE,
         VU_LOG_SEVERITY_ERROR, true},
        {"own debug threshold under general warning", VU_LOG_SEVERITY_WARNING, "TAG_Site", VU_LOG_SEVERITY_DEBUG,
         VU_LOG_SEVERITY_DEBUG, true},
        {"silenced tag under general debug", VU_LOG_SEVERITY_DEBUG, "TAG_Site", VU_LOG_SEVERITY_NONE,
         VU_LOG_SEVERITY_FATAL, false},
        {"tag at error under general debug", VU_LOG_SEVERITY_DEBUG, "TAG_Site", VU_LOG_SEVERITY_ERROR,
         VU_LOG_SEVERITY_WARNING, false},
    };
    for (const Row& row : rows)
    {
        Policy().SetConfiguration(CVULogPolicy::AttributeMap(), CVULogPolicy::SeverityMap());
        Policy().SetGeneralThreshold(row.general);
        if (row.tagKey != nullptr)
        {
            Policy().SetSeverityThreshold(row.tagKey, row.tagThreshold);
        }
        capture.Clear();
        LogAt("Site", row.severity, row.name);
        EXPECT_EQ(row.written ? 1 : 0, capture.Count(row.name)) << row.name;
    }

    // The same call site follows a change made between two calls.
    Policy().SetConfiguration(CVULogPolicy::AttributeMap(), CVULogPolicy::SeverityMap());
    Policy().SetGeneralThreshold(VU_LOG_SEVERITY_DEBUG);
    capture.Clear();
    LogAt("Site", VU_LOG_SEVERITY_INFO, "before");
    Policy().SetSeverityThreshold("TAG_Site", VU_LOG_SEVERITY_ERROR);
    LogAt("Site", VU_LOG_SEVERITY_INFO, "after");
    EXPECT_EQ(1, capture.Count("before"));
    EXPECT_EQ(0, capture.Count("after"));

    // Logging switched off, then on again.
    CVULogger::SetLoggingEnabled(false);
    LogAt("Site", VU_LOG_SEVERITY_FATAL, "while disabled");
    CVULogger::SetLoggingEnabled(true);
    EXPECT_EQ(0, capture.Count("while disabled"));
}

TEST_F(LogCallSite, SitesAndChangingTagsAreJudgedSeparately)
{
    Policy().SetGeneralThreshold(VU_LOG_SEVERITY_DEBUG);
    Policy().SetSeverityThreshold("TAG_First", VU_LOG_SEVERITY_NONE);
    capture.Clear();
    LogTwice(VU_LOG_SEVERITY_INFO);
    EXPECT_EQ(0, capture.Count("first"));
    EXPECT_EQ(1, capture.Count("second"));

    // One call site whose tag changes between calls follows the tag.
    LogAt("First", VU_LOG_SEVERITY_INFO, "silenced");
    LogAt("Second", VU_LOG_SEVERITY_INFO, "heard");
    LogAt("First", VU_LOG_SEVERITY_INFO, "silenced again");
    EXPECT_EQ(0, capture.Count("silenced"));
    EXPECT_EQ(1, capture.Count("heard"));
    EXPECT_EQ(0, capture.Count("silenced again"));

    // A tag in a writable buffer may change in place; it is never cached.
    char tag[16] = "First";
    VU_LOG(tag, VU_LOG_SEVERITY_INFO, "buffer one");
    tag[0] = 'X';
    VU_LOG(tag, VU_LOG_SEVERITY_INFO, "buffer two");
    EXPECT_EQ(0, capture.Count("buffer one"));
    EXPECT_EQ(1, capture.Count("buffer two"));

    // A tag held in a string object takes the full path.
    const CVUString title("First");
    VU_LOG(title, VU_LOG_SEVERITY_INFO, "string tag");
    EXPECT_EQ(0, capture.Count("string tag"));
}
