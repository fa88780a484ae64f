#ifndef VUCOURSE_H
#define VUCOURSE_H

#include "utility/VuTypes.h"

// What code that emits on an object's behalf asks after each emission: whether
// the object still exists, and whether a slot has since taken it on another
// course (a restart, a stop, a new selection, a close).
//
// A slot may delete the object that emits, or call any of its methods. The
// object keeps a CVUCourse as a member and calls Change() in each method that
// supersedes work in progress; the emitting code holds a Watch on its stack
// around its emissions and, after each one, goes on only while the watch
// Holds() (or, for steps that belong to the object rather than to the
// interrupted call, while it Lives()):
//
//     void CVUThing::Finish()
//     {
//         m_course.Change();
//         CVUCourse::Watch watch(m_course);
//         Finished();                  // a slot may delete this or restart it
//         if (!watch.Holds()) return;  // gone, or the slot's call stands
//         ...
//     }
//
// Nothing is allocated: a watch is three words on the stack, linked into the
// course's list until it ends, and the course's destructor marks every open
// watch. A course and its watches are used from one thread at a time, as the
// object's calls and direct slots are: nothing in them is safe for two threads
// at once, so an object called from several threads orders the start and the end
// of every watch by a lock of its own.
class CVUCourse
{
public:
    class Watch
    {
    public:
        explicit Watch(CVUCourse& course)
            : m_pCourse(&course), m_pNext(course.m_pWatches), m_uStep(course.m_uStep)
        {
            // GCC 12 takes this store of a watch on the stack for a dangling
            // pointer; the destructor (or the course's) unlinks the watch
            // before its frame ends.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
            course.m_pWatches = this;
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif
        }
        ~Watch()
        {
            // Watches end in the reverse order of their start, so the one that
            // ends is nearly always the first (kept inline: a frame's path
            // takes a watch).
            if (m_pCourse == nullptr)
            {
                return;
            }
            if (m_pCourse->m_pWatches == this)
            {
                m_pCourse->m_pWatches = m_pNext;
            }
            else
            {
                m_pCourse->Unlink(this);
            }
        }
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

        // The object still exists.
        bool Lives() const { return m_pCourse != nullptr; }
        // The object still exists and nothing has changed its course since the
        // watch began (or was renewed).
        bool Holds() const { return m_pCourse != nullptr && m_pCourse->m_uStep == m_uStep; }
        // Takes the object's present course as the one to hold: for the
        // emitting code's own changes of course.
        void Renew()
        {
            if (m_pCourse != nullptr)
            {
                m_uStep = m_pCourse->m_uStep;
            }
        }

    private:
        friend class CVUCourse;
        CVUCourse* m_pCourse;
        Watch* m_pNext;
        VU_UINT64 m_uStep;
    };

    CVUCourse() : m_pWatches(nullptr), m_uStep(0) {}
    // A copy is a course of its own: no watch of the original follows it.
    CVUCourse(const CVUCourse&) : m_pWatches(nullptr), m_uStep(0) {}
    CVUCourse& operator=(const CVUCourse&) { return *this; }
    // Every open watch learns that the object is gone.
    ~CVUCourse();

    // A call that supersedes what is under way: every open watch stops holding.
    void Change() { ++m_uStep; }

private:
    void Unlink(Watch* watch);

    Watch* m_pWatches;
    VU_UINT64 m_uStep;
};

#endif  // VUCOURSE_H
