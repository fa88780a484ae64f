#include "support/VuTestOwnProcess.h"

namespace
{
struct RowOutcome
{
    bool forked = false;
    int status = 0;
    bool leakWasEarlier = false;
};
RowOutcome g_lastRow;
}  // namespace

std::string VuTestRowName(const char* file, int line)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : std::string("a row");
    return name + " (" + file + ":" + std::to_string(line) + ")";
}

bool VuTestForkForRow()
{
    // In the program started again for a row, the row runs in that program:
    // GoogleTest's fast style would fork once more there.
    return VuTestThreadCount() == 1 && GTEST_FLAG_GET(internal_run_death_test).empty();
}

void VuTestStartRow(bool forked)
{
    g_lastRow = RowOutcome();
    g_lastRow.forked = forked;
}

bool VuTestRowPassed(int status)
{
    g_lastRow.status = status;
    if (!WIFEXITED(status))
        return false;
    if (WEXITSTATUS(status) == kVuRowLeakedExit && g_lastRow.forked)
        g_lastRow.leakWasEarlier = VuTestFindLeaksQuietly();
    return WEXITSTATUS(status) == 0 || g_lastRow.leakWasEarlier;
}

int VuTestLastRowStatus()
{
    return g_lastRow.status;
}

bool VuTestLastRowLeakWasEarlier()
{
    return g_lastRow.leakWasEarlier;
}
