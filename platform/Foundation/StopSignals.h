#pragma once
#include <csignal>
#include <thread>

// The requests to end a program, SIGTERM and SIGINT, taken from the moment one of these is made: a program makes it
// first in main, before it starts a thread, takes a lock or writes a file. A request stops the main run loop
// (NSRunLoop::stop), at once when the loop runs and otherwise for the loop to find when it comes to run, so that the
// program ends its own way, with its files written whole, whatever it was doing when the request came. The handler
// only notes the request and wakes a thread of this object's, which stops the loop: any thread may take the signal.
// Libraries that install handlers of their own leave one that is not the default alone; programs this process starts
// get the default back (exec resets handlers). Signals held blocked when the program started are let through, so a
// request made before main is taken now; one the program was started ignoring stays ignored. One at a time; the
// handlers before it come back when it goes.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // A request has come while one of these was there.
    static bool received();
    // Runs `hook` on this object's thread as soon as a request comes, before the main loop is stopped: for what must
    // end at once, whatever the main thread is still doing. One hook; a later one replaces it.
    static void setRequestHook(void (*hook)());

private:
    void watch();

    int wake_ = -1;
    struct sigaction previousTerminate_ {};
    struct sigaction previousInterrupt_ {};
    std::thread thread_;
};
