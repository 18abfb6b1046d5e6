#pragma once

// The user's stop of the page load under way: Esc and the keys that leave the place ask for it
// from the event loop (which long work lets run now and then), and the load looks at it at
// counted points of its work, the page build included (every few thousand lines, links or
// spans, and between its steps), so that it ends soon after, whatever the machine's speed.
// A stop asked for while no load runs is forgotten.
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
};
