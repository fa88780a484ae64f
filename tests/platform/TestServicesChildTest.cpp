#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "support/VuTestServices.h"
#include "support/VuTestProgramWait.h"

// The child process that the desktop services run in: it gets this process's
// environment with the given entries set over it (a later entry of the same
// name wins, an empty value stays set), its output descriptor 3 reaches
// ReadLine, and a program that cannot start ends the child at once.
TEST(TestServicesChild, GetsTheEnvironmentWithTheGivenEntriesOverIt)
{
    setenv("VU_CHILD_KEPT", "kept", 1);
    setenv("VU_CHILD_REPLACED", "old", 1);
    CVUTestChild child;
    ASSERT_TRUE(child.Start({"/bin/sh", "-c",
                             "printf '%s|%s|%s|%s\\n' \"$VU_CHILD_KEPT\" \"$VU_CHILD_REPLACED\" \"$VU_CHILD_NEW\" "
                             "\"${VU_CHILD_EMPTY-unset}\" >&3"},
                            {"VU_CHILD_REPLACED=first", "VU_CHILD_NEW=new", "VU_CHILD_REPLACED=new", "VU_CHILD_EMPTY="},
                            std::string(), true));
    EXPECT_EQ("kept|new|new|", child.ReadLine(kVuTestProgramDeadlineMs));
    unsetenv("VU_CHILD_KEPT");
    unsetenv("VU_CHILD_REPLACED");
}

TEST(TestServicesChild, AProgramThatCannotStartEndsTheChild)
{
    CVUTestChild child;
    ASSERT_TRUE(child.Start({"/nonexistent/vu-program"}, {"VU_CHILD_NEW=new"}, std::string(), false));
    EXPECT_TRUE(VuTestWaitForProgram([&] { return !child.IsRunning(); }));
}
