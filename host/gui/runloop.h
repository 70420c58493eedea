#pragma once

// The host's run loop for plug-in editors on Linux: editors register file descriptors and
// timers; the host pumps the loop, which calls them on the host's own thread.

#include "pluginterfaces/gui/iplugview.h"

#include <chrono>
#include <vector>

namespace kvhost
{

class RunLoop : public Steinberg::Linux::IRunLoop
{
  public:
    RunLoop();
    virtual ~RunLoop();

    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd)
        SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler)
        SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval milliseconds)
        SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler)
        SMTG_OVERRIDE;

    // Runs handlers and timers for about `milliseconds` (at least one round).
    void pump(int milliseconds);
    // Runs handlers and timers until every timer has had its turn and no descriptor has
    // anything left to read: what was sent to the editors has been taken and drawn. Gives up
    // after `limitMilliseconds`.
    void settle(int limitMilliseconds = 5000);
    size_t eventHandlerCount() const { return eventHandlers.size(); }
    size_t timerCount() const { return timers.size(); }

    DECLARE_FUNKNOWN_METHODS

  private:
    using Clock = std::chrono::steady_clock;
    struct EventEntry
    {
        Steinberg::Linux::IEventHandler* handler;
        Steinberg::Linux::FileDescriptor fd;
    };
    struct TimerEntry
    {
        Steinberg::Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        Clock::time_point due;
    };

    void runDueTimers();
    // One round: waits for a descriptor at most `timeout` (and no longer than the next timer),
    // runs the ready handlers and the due timers; false when no descriptor was ready.
    bool round(Clock::duration timeout);

    std::vector<EventEntry> eventHandlers;
    std::vector<TimerEntry> timers;
};

} // namespace kvhost
