/*
 * Drives tasks: resumes one for the event loop, starts a step's task in a fresh chain, and
 * suspends at a pumped wait either in place or by handing the task to the event loop to wake.
 */
#include "ui/task.h"

#include "ui/event_loop.h"
#include "ui/form.h"
#include "ui/waits.h"

namespace ui {

void detail::resume(std::coroutine_handle<> h, TaskChain& chain) {
    const Handling handling(chain.window);
    h.resume();
    if (chain.error)
        std::rethrow_exception(std::exchange(chain.error, {}));
}

void Step::start(Task<> task, const HandlerWindow& window, std::function<void()> ended) {
    // The old task goes first, since it refers to chain_, which is reset next.
    task_.reset();
    chain_.inPlace = false;
    chain_.window = window;
    chain_.error = {};
    chain_.ended = std::move(ended);
    task_.emplace(std::move(task));
    task_->begin(chain_);
    if (chain_.error)
        std::rethrow_exception(std::exchange(chain_.error, {}));
}

Pumped::~Pumped() {
    if (waiting_)
        EventLoop::instance().forgetWake(this);
}

bool Pumped::suspend(std::coroutine_handle<> h, detail::TaskChain& chain) {
    if (chain.inPlace) {
        // Pumps right here; returning false resumes the task at once.
        pumpedWait(bound_);
        return false;
    }
    waiting_ = h;
    chain_ = &chain;
    EventLoop::instance().addWake(this);
    return true;
}

} // namespace ui
