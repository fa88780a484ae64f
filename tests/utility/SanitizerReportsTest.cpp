// A sanitizer's report reaches the program's output whatever a case captures
// (tests/support/VuTestSanitizerReports.cpp): faults planted inside a capture
// of standard error (tests/data/sanitizer/VuPlantedFaults.cpp), in a case, in a
// forked row and in a row that starts the program again, each run by itself in
// the program of planted faults. Built into the ThreadSanitizer half too
// (VU_TSAN_TESTS), which plants races; the AddressSanitizer build plants uses
// after free and an overflow.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "utility/PlantedFaults.h"

namespace
{
struct PlantedReport
{
    const char* testCase;
    const char* report;
    // The planted program's exit status: the sanitizer's own when the fault
    // is the case's, a failed case's when a row's process ended on it.
    int status;
    bool inARow;
};

// Whether a line of the row's failure (GoogleTest's "[  DEATH   ]" lines, the
// row's output) holds the report.
bool InTheRowsFailure(const std::string& output, const std::string& report)
{
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("[  DEATH   ] ", 0) == 0 && line.find(report) != std::string::npos)
            return true;
    }
    return false;
}
}  // namespace

#ifdef VU_TEST_PLANTED_FAULTS
TEST(SanitizerReports, AReportMadeWhileStandardErrorIsCapturedReachesTheOutput)
{
#if defined(__SANITIZE_ADDRESS__)
    const PlantedReport rows[] = {
        {"PlantedReports.UseAfterFreeWhileStandardErrorIsCaptured", "ERROR: AddressSanitizer: heap-use-after-free", 1,
         false},
        {"PlantedReports.UseAfterFreeInARowForked", "ERROR: AddressSanitizer: heap-use-after-free", 1, true},
        {"PlantedReports.UseAfterFreeInARowStartedAgain", "ERROR: AddressSanitizer: heap-use-after-free", 1, true},
        {"PlantedReports.UndefinedBehaviourWhileStandardErrorIsCaptured", "runtime error: signed integer overflow", 1,
         false},
    };
#elif defined(__SANITIZE_THREAD__)
    const PlantedReport rows[] = {
        {"PlantedReports.RaceWhileStandardErrorIsCaptured", "WARNING: ThreadSanitizer: data race", 66, false},
        {"PlantedReports.RaceInARowForked", "WARNING: ThreadSanitizer: data race", 1, true},
        {"PlantedReports.RaceInARowStartedAgain", "WARNING: ThreadSanitizer: data race", 1, true},
    };
#else
    GTEST_SKIP() << "only a sanitizer build makes reports";
    const PlantedReport rows[] = {{"", "", 0, false}};
#endif
    for (const PlantedReport& row : rows)
    {
        SCOPED_TRACE(row.testCase);
        const PlantedRun run = RunPlantedCase(row.testCase);
        ASSERT_TRUE(run.ended) << PlantedOutput(run);
        EXPECT_EQ(row.status, run.status) << PlantedOutput(run);
        EXPECT_NE(std::string::npos, run.output.find(row.report)) << PlantedOutput(run);
        if (row.inARow)
        {
            EXPECT_TRUE(InTheRowsFailure(run.output, row.report)) << PlantedOutput(run);
        }
    }
}
#endif
