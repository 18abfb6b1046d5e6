#pragma once

#include <functional>

// The user's stop of the page load under way: Esc and the keys that leave the place ask for it
// from the event loop (which long work lets run now and then), and the load looks at it at
// counted points of its work, the page build included (between its steps, and inside each
// whole-page step every few thousand characters, lines, links or spans), so that it ends soon
// after, whatever the machine's speed. A stop asked for while no load runs is forgotten.
class LoadStop {
public:
    // A load runs while a Scope lives (scopes may nest; the stop is forgotten when the
    // outermost one ends).
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // Asks the running load to stop; nothing when no load runs.
    static void Request();
    // Whether the running load was asked to stop.
    static bool Requested();
    // Whether a load runs.
    static bool Running();

    // For loops over many items: true when the stop was asked for, looked at every `every`
    // items (item counts from 0).
    static bool Requested_Every(long long item, long long every = 4096)
    {
        return item % every == 0 && Requested();
    }

    // Watches the loops of one whole-page step (a pass over the page's text, a tag scan, the
    // decoding of its references, the lines of the document) for the stop. At(position), with
    // the place a loop has reached in its text (or any count of its work that grows with it),
    // looks once every kStride characters the loop has moved on, and again whenever the place
    // goes back (a new pass): it lets the event loop run when that is due, so that the key that
    // stops is seen during the step, and answers true once the load was asked to stop, and from
    // then on. The step then ends at once, and the build drops what it made. Outside a load, on
    // another thread than the load's, and in work that the event loop runs meanwhile (which is
    // not the load's to cut short), it runs no events and answers false.
    class Watch {
    public:
        static constexpr long long kStride = 4096;
        // `step` names the step for the hook below; a literal, kept as it is.
        explicit Watch(const char* step) : m_step(step) {}
        bool At(long long position)
        {
            if (position - m_from >= kStride || position < m_from)
                return Look(position);
            return m_stopped;
        }
        // Looks at once, wherever the loop is: for long work at one place of it (moving what it
        // wrote so far to larger memory, say).
        bool Now() { return Look(m_from); }
        // Whether a look has answered true.
        bool Stopped() const { return m_stopped; }

    private:
        bool Look(long long position);
        const char* m_step;
        long long m_from = 0;
        bool m_stopped = false;
    };

    // Tests and benchmarks: called with the step's name at each look of a Watch of the load,
    // before the stop is looked at (it may ask for the stop); an empty function removes it.
    static void Set_WatchHookForTests(std::function<void(const char* step)> hook);
};
