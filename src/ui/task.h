#pragma once

#include "ui/handler_window.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

// Tasks: handlers whose waits do not hold their place on the stack. A wait a task awaits
// (co_await ui::pumped(...)) lets every event run for its length as ui::pumpedWait does, but the
// task is suspended meanwhile and whatever called it goes on; the event loop resumes it when its
// time comes, from whatever loop runs then (a message box's included). So a box that some other
// handler opens inside the wait holds only that handler, never the task.
//
// The same task can also run to its end in place (runInPlace): its waits are then plain pumped
// waits where it stands, for a caller that holds its window until the work is done.
namespace ui {

class Pumped;

template <class T = void> class Task;

namespace detail {

// What the tasks of one chain (a task and the tasks it awaits) share.
struct TaskChain {
    // Waits wait where they stand rather than suspending the chain.
    bool inPlace = true;
    HandlerWindow window;
    // The outermost task has ended (also by an exception, which is kept in `error`).
    std::function<void()> ended;
    std::exception_ptr error;
};

class PromiseBase {
public:
    std::suspend_always initial_suspend() const noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) const noexcept {
            PromiseBase& p = h.promise();
            if (p.continuation)
                return p.continuation;
            if (p.chain->ended)
                p.chain->ended();
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() const noexcept { return {}; }

    void unhandled_exception() noexcept {
        // The outermost task's exception goes to whoever resumed it; an inner one's to the task
        // that awaits it.
        (continuation ? error : chain->error) = std::current_exception();
    }

    TaskChain* chain = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;
};

template <class T> class Promise : public PromiseBase {
public:
    Task<T> get_return_object() noexcept;
    template <class U> void return_value(U&& v) { value.emplace(std::forward<U>(v)); }
    T take() { return std::move(*value); }
    std::optional<T> value;
};

template <> class Promise<void> : public PromiseBase {
public:
    Task<void> get_return_object() noexcept;
    void return_void() const noexcept {}
    void take() const noexcept {}
};

// Resumes a suspended task on behalf of the event loop, its window's handler marked; an
// exception that ended its chain goes on from here.
void resume(std::coroutine_handle<> h, TaskChain& chain);

} // namespace detail

// A task returning T; it starts when it is awaited, run in place or started as a Step.
template <class T> class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task(Task&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            destroy();
            h_ = std::exchange(other.h_, {});
        }
        return *this;
    }
    ~Task() { destroy(); }

    // Awaited by another task: it runs in that task's chain, and its result (or exception) is
    // the await's.
    class Awaiter {
    public:
        bool await_ready() const noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> outer) noexcept {
            h_.promise().chain = outer.promise().chain;
            h_.promise().continuation = outer;
            return h_;
        }
        T await_resume() {
            if (h_.promise().error)
                std::rethrow_exception(h_.promise().error);
            return h_.promise().take();
        }

    private:
        friend class Task;
        explicit Awaiter(Handle h) : h_(h) {}
        Handle h_;
    };
    Awaiter operator co_await() && noexcept { return Awaiter(h_); }

private:
    friend class detail::Promise<T>;
    template <class U> friend U runInPlace(Task<U> task);
    friend class Step;
    explicit Task(Handle h) : h_(h) {}
    void destroy() {
        if (h_)
            std::exchange(h_, {}).destroy();
    }
    // Runs the task in `chain` until its first suspension or its end.
    void begin(detail::TaskChain& chain) {
        h_.promise().chain = &chain;
        h_.resume();
    }

    Handle h_;
};

namespace detail {
template <class T> Task<T> Promise<T>::get_return_object() noexcept {
    return Task<T>(Task<T>::Handle::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
    return Task<void>(Task<void>::Handle::from_promise(*this));
}
} // namespace detail

// Runs `task` to its end where it stands: its waits are pumped waits on the caller's stack. Its
// result, or its exception.
template <class T> T runInPlace(Task<T> task) {
    detail::TaskChain chain;
    task.begin(chain);
    if (chain.error)
        std::rethrow_exception(chain.error);
    return task.h_.promise().take();
}

// A task started on its own: it runs at once until its first wait, then on from the event loop
// whenever a wait's time comes. It ends where it stands when the step is destroyed or started
// anew.
class Step {
public:
    Step() = default;
    ~Step() = default;
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

    // `ended` runs once the task has ended. An exception from its first run goes on from here.
    void start(Task<> task, const HandlerWindow& window, std::function<void()> ended);

private:
    // Declared before the task, which refers to it until it is destroyed.
    detail::TaskChain chain_;
    std::optional<Task<>> task_;
};

// The wait of pumpedWait(bound) as a step of a task: co_await ui::pumped(bound).
class [[nodiscard]] Pumped {
public:
    explicit Pumped(float bound) : bound_(bound) {}
    // A task destroyed while it waits here: the event loop forgets it.
    ~Pumped();
    Pumped(const Pumped&) = delete;
    Pumped& operator=(const Pumped&) = delete;

    bool await_ready() const noexcept { return false; }
    template <class P> bool await_suspend(std::coroutine_handle<P> h) {
        return suspend(h, *h.promise().chain);
    }
    void await_resume() const noexcept {}

private:
    friend class EventLoop;
    // False when the wait was made in place.
    bool suspend(std::coroutine_handle<> h, detail::TaskChain& chain);

    float bound_;
    std::coroutine_handle<> waiting_;
    detail::TaskChain* chain_ = nullptr;
    // Where the wait began on the monotonic clock, and on virtual time when it ends.
    double start_ = 0;
    int64_t dueNs_ = 0;
    uint64_t seq_ = 0;
};

inline Pumped pumped(float bound) {
    return Pumped(bound);
}

} // namespace ui
