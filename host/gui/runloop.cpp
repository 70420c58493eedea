/*
 * Multiplexes descriptors and timers on the calling thread with poll(). Registering takes a
 * reference on the handler and unregistering gives it back. Both pump and settle repeat round,
 * which waits, calls the ready descriptor handlers and then the due timers. Since handlers may
 * change the lists while they run, the calls go through copies.
 */
#include "runloop.h"

#include <algorithm>
#include <poll.h>

namespace kvhost
{

using namespace Steinberg;
using namespace Steinberg::Linux;

IMPLEMENT_FUNKNOWN_METHODS(RunLoop, IRunLoop, IRunLoop::iid)

RunLoop::RunLoop(){FUNKNOWN_CTOR}

RunLoop::~RunLoop()
{
    // Gives back the references of handlers that were not unregistered.
    for (auto& e : eventHandlers)
        e.handler->release();
    for (auto& t : timers)
        t.handler->release();
    FUNKNOWN_DTOR
}

tresult PLUGIN_API RunLoop::registerEventHandler(IEventHandler* handler, FileDescriptor fd)
{
    if (!handler || fd < 0)
        return kInvalidArgument;
    handler->addRef();
    eventHandlers.push_back({handler, fd});
    return kResultTrue;
}

tresult PLUGIN_API RunLoop::unregisterEventHandler(IEventHandler* handler)
{
    auto it = std::find_if(eventHandlers.begin(), eventHandlers.end(),
                           [handler](const EventEntry& e) { return e.handler == handler; });
    if (it == eventHandlers.end())
        return kResultFalse;
    // The pointer is saved because erase invalidates the iterator. Releasing comes last, so a
    // handler destroyed by it is no longer in the list.
    IEventHandler* removed = it->handler;
    eventHandlers.erase(it);
    removed->release();
    return kResultTrue;
}

tresult PLUGIN_API RunLoop::registerTimer(ITimerHandler* handler, TimerInterval milliseconds)
{
    if (!handler || milliseconds == 0)
        return kInvalidArgument;
    handler->addRef();
    const std::chrono::milliseconds interval(milliseconds);
    // The first call comes one full interval after registration, not at once.
    timers.push_back({handler, interval, Clock::now() + interval});
    return kResultTrue;
}

tresult PLUGIN_API RunLoop::unregisterTimer(ITimerHandler* handler)
{
    auto it = std::find_if(timers.begin(), timers.end(),
                           [handler](const TimerEntry& t) { return t.handler == handler; });
    if (it == timers.end())
        return kResultFalse;
    ITimerHandler* removed = it->handler;
    timers.erase(it);
    removed->release();
    return kResultTrue;
}

// A handler may unregister itself or others while it runs: each call works on a copy that
// keeps its entries alive, and skips those that left in the meantime.
void RunLoop::runDueTimers()
{
    const auto now = Clock::now();
    std::vector<ITimerHandler*> due;
    for (auto& t : timers)
    {
        if (t.due <= now)
        {
            due.push_back(t.handler);
            // Counted from now, not from the missed due time: a 16 ms timer due at 100 but run at
            // 150 is next due at 166, with no catching up.
            t.due = now + t.interval;
        }
    }
    // All references are taken before the first call, since one handler may unregister another
    // that is still waiting in the copy.
    for (auto* handler : due)
        handler->addRef();
    for (auto* handler : due)
    {
        const bool stillRegistered =
            std::any_of(timers.begin(), timers.end(),
                        [handler](const TimerEntry& t) { return t.handler == handler; });
        if (stillRegistered)
            handler->onTimer();
    }
    for (auto* handler : due)
        handler->release();
}

bool RunLoop::round(Clock::duration timeout)
{
    auto wait = timeout;
    for (const auto& t : timers)
        wait = std::min<Clock::duration>(wait, t.due - Clock::now());
    // An overdue timer makes the wait negative, which poll would take as no time limit, so it is
    // raised to 0.
    const int milliseconds = static_cast<int>(
        std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()));

    std::vector<pollfd> fds;
    std::vector<IEventHandler*> handlers;
    for (const auto& e : eventHandlers)
    {
        fds.push_back({e.fd, POLLIN, 0});
        handlers.push_back(e.handler);
    }
    const int ready = poll(fds.data(), fds.size(), milliseconds);
    if (ready > 0)
    {
        for (auto* h : handlers)
            h->addRef();
        for (size_t i = 0; i < fds.size(); ++i)
        {
            const bool stillRegistered =
                std::any_of(eventHandlers.begin(), eventHandlers.end(),
                            [&](const EventEntry& e) { return e.handler == handlers[i]; });
            // A hang-up is passed on too, so the handler gets to see the closed connection.
            if ((fds[i].revents & (POLLIN | POLLHUP)) && stillRegistered)
                handlers[i]->onFDIsSet(fds[i].fd);
        }
        for (auto* h : handlers)
            h->release();
    }
    // Runs even when no descriptor was ready, as the wait may have ended for a timer.
    runDueTimers();
    return ready > 0;
}

void RunLoop::pump(int milliseconds)
{
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    do
        round(end - Clock::now());
    while (Clock::now() < end);
}

void RunLoop::settle(int limitMilliseconds)
{
    const auto start = Clock::now();
    const auto limit = start + std::chrono::milliseconds(limitMilliseconds);
    // The latest first turn among the timers registered now: with intervals of 16 and 500 ms, 500
    // ms after the start. Timers added while settling do not extend it.
    auto everyTimerRan = start;
    for (const auto& t : timers)
        everyTimerRan = std::max(everyTimerRan, start + t.interval);
    while (Clock::now() < limit)
    {
        const bool waiting = Clock::now() < everyTimerRan;
        // Until that moment a round may sleep; afterwards it only polls, and the first such round
        // that finds no ready descriptor ends the loop.
        const bool busy = round(waiting ? everyTimerRan - Clock::now() : Clock::duration::zero());
        if (!waiting && !busy)
            return;
    }
}

} // namespace kvhost
