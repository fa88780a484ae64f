// The course that code emitting on an object's behalf watches: a slot that
// deletes the object or changes its course is seen after the emission, nested
// watches each see their own, and a copy of an object starts a course of its own.

#include <memory>

#include <gtest/gtest.h>

#include "signal/VuCourse.h"
#include "signal/VuSignal.h"
#include "support/VuTestOwnProcess.h"

namespace
{
// An emitter whose Run emits twice and counts the steps it took; a slot may
// delete it or restart it.
class Emitter
{
public:
    void Run()
    {
        m_course.Change();
        CVUCourse::Watch watch(m_course);
        Step();
        if (!watch.Holds())
            return;
        ++steps;
        Step();
        if (!watch.Holds())
            return;
        ++steps;
    }
    void Restart() { m_course.Change(); }

    CVUSignal<> Step;
    int steps = 0;

private:
    CVUCourse m_course;
};

class Slots : public CVUSignalHandler
{
public:
    void Delete() { delete emitter; }
    void Restart() { emitter->Restart(); }
    void RunAgain()
    {
        if (++runs == 1)
            emitter->Run();
    }
    Emitter* emitter = nullptr;
    int runs = 0;
};
}  // namespace

TEST(CourseTest, AnEmissionThatDeletesOrRestartsTheObjectEndsTheInterruptedCall)
{
    Slots slots;
    {
        std::unique_ptr<Emitter> kept(new Emitter);
        slots.emitter = kept.get();
        kept->Run();
        EXPECT_EQ(2, kept->steps) << "no slot: both steps";
        kept->Step.Connect(slots, &Slots::Restart);
        kept->steps = 0;
        kept->Run();
        EXPECT_EQ(0, kept->steps) << "a restart from the first emission ends the call";
    }
    // Deleted from its own emission: nothing of it is touched afterwards
    // (AddressSanitizer reports the read otherwise).
    VuRunInOwnProcess([] {
        Slots deleting;
        deleting.emitter = new Emitter;
        deleting.emitter->Step.Connect(deleting, &Slots::Delete);
        deleting.emitter->Run();
    });
}

TEST(CourseTest, NestedWatchesEachSeeTheChangeAndOutliveTheirCourseSafely)
{
    Slots slots;
    Emitter emitter;
    slots.emitter = &emitter;
    emitter.Step.Connect(slots, &Slots::RunAgain);
    emitter.Run();
    // The nested run changed the outer run's course and took both steps; the
    // outer run took none after its first emission.
    EXPECT_EQ(2, emitter.steps);
    EXPECT_EQ(3, slots.runs);

    std::unique_ptr<CVUCourse> course(new CVUCourse);
    CVUCourse::Watch outer(*course);
    {
        CVUCourse::Watch inner(*course);
        course->Change();
        EXPECT_FALSE(inner.Holds());
        inner.Renew();
        EXPECT_TRUE(inner.Holds());
        EXPECT_FALSE(outer.Holds());
    }
    CVUCourse copy(*course);
    CVUCourse::Watch ofCopy(copy);
    course.reset();
    EXPECT_FALSE(outer.Lives());
    EXPECT_FALSE(outer.Holds());
    EXPECT_TRUE(ofCopy.Holds()) << "a copy's watches do not follow the original";
}

TEST(CourseTest, AWatchThatEndsOutOfOrderLeavesTheOthersLinked)
{
    std::unique_ptr<CVUCourse> course(new CVUCourse);
    std::unique_ptr<CVUCourse::Watch> first(new CVUCourse::Watch(*course));
    std::unique_ptr<CVUCourse::Watch> second(new CVUCourse::Watch(*course));
    first.reset();
    course->Change();
    EXPECT_FALSE(second->Holds());
    // The course's end walks its open watches: a watch left linked after it
    // ended would be read after it was freed.
    course.reset();
    EXPECT_FALSE(second->Lives());
}
