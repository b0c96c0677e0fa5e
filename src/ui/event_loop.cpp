#include "ui/event_loop.h"

#include "ui/clock.h"
#include "ui/picture_box.h"
#include "ui/task.h"
#include "ui/timer.h"
#include "ui/waits.h"
#include "vbrt/retired.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

namespace ui {

EventLoop& EventLoop::instance() {
    static EventLoop loop;
    return loop;
}

EventLoop::EventLoop() = default;
EventLoop::~EventLoop() = default;

void EventLoop::useVirtualTime(const QDateTime& start) {
    Clock::instance().useVirtual(start);
    for (Timer* t : timers_)
        t->reschedule();
    armWakeTimer();
}

void EventLoop::useRealTime() {
    Clock::instance().useReal();
    for (Timer* t : timers_)
        t->reschedule();
    armWakeTimer();
}

bool EventLoop::isVirtual() const {
    return Clock::instance().isVirtual();
}

void EventLoop::doEvents() {
    // What was drawn since the last frame is painted in this turn.
    PictureBox::showDrawn(false);
    const vbrt::WaitingWithEvents waiting;
    if (QCoreApplication::instance()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // A turn that does not block can leave what was posted meanwhile (a socket's held-back
        // arrival) for as long as such turns follow one another: it is delivered here.
        QCoreApplication::sendPostedEvents();
    }
    if (isVirtual())
        advanceTo(Clock::instance().virtualNanos() + kQuantumNs);
}

void EventLoop::waitForEvents(double left) {
    if (isVirtual() || !QCoreApplication::instance() || left <= 0) {
        doEvents();
        return;
    }
    PictureBox::showDrawn(false);
    // The deadline is one more event to wake for; it needs no handler. Nested waits each have
    // their own, and an outer one that falls due inside an inner wait only wakes that one.
    QTimer deadline;
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.setSingleShot(true);
    deadline.start(std::max(1, int(std::ceil(left * 1000))));
    const vbrt::WaitingWithEvents waiting;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void EventLoop::spin(double left) {
    if (isVirtual()) {
        Clock::instance().moveVirtual(kQuantumNs);
        return;
    }
    // Short enough that a paced drawing still shows every frame and a wait of 0.01 s ends on
    // time; long enough that the thread leaves the processor to others meanwhile.
    constexpr double kSlice = 0.001;
    if (left > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, kSlice)));
}

void EventLoop::advance(double seconds) {
    if (!isVirtual() || seconds <= 0)
        return;
    advanceTo(Clock::instance().virtualNanos() + int64_t(seconds * 1e9 + 0.5));
}

Timer* EventLoop::nextDue(int64_t limitNs) const {
    Timer* best = nullptr;
    for (Timer* t : timers_) {
        if (!t->ticking() || t->running_ || t->dueNs_ > limitNs)
            continue;
        if (!best || t->dueNs_ < best->dueNs_ ||
            (t->dueNs_ == best->dueNs_ && t->seq_ < best->seq_))
            best = t;
    }
    return best;
}

Pumped* EventLoop::nextWake(int64_t limitNs) const {
    Pumped* best = nullptr;
    for (Pumped* w : wakes_) {
        if (w->dueNs_ > limitNs)
            continue;
        if (!best || w->dueNs_ < best->dueNs_ ||
            (w->dueNs_ == best->dueNs_ && w->seq_ < best->seq_))
            best = w;
    }
    return best;
}

void EventLoop::advanceTo(int64_t targetNs) {
    Clock& clock = Clock::instance();
    for (;;) {
        Timer* t = nextDue(targetNs);
        Pumped* w = nextWake(targetNs);
        if (!t && !w)
            break;
        // A timer due at the same moment ticks first, as it did inside the wait's last turn.
        if (w && (!t || w->dueNs_ < t->dueNs_)) {
            if (w->dueNs_ > clock.virtualNanos())
                clock.moveVirtual(w->dueNs_ - clock.virtualNanos());
            resumeWake(w);
            continue;
        }
        const int64_t scheduled = t->dueNs_;
        if (scheduled > clock.virtualNanos())
            clock.moveVirtual(scheduled - clock.virtualNanos());
        // Like a message queue holding at most one pending tick per timer: a handler that
        // overran its interval is followed by one tick at once, not by a burst of catch-ups.
        t->dueNs_ = std::max(scheduled + int64_t(t->interval_) * 1'000'000, clock.virtualNanos());
        t->fire();
        if (t->dueNs_ < clock.virtualNanos())
            t->dueNs_ = clock.virtualNanos();
    }
    if (targetNs > clock.virtualNanos())
        clock.moveVirtual(targetNs - clock.virtualNanos());
}

void EventLoop::add(Timer* t) {
    static uint64_t seq = 0;
    t->seq_ = ++seq;
    timers_.push_back(t);
}

void EventLoop::remove(Timer* t) {
    std::erase(timers_, t);
}

void EventLoop::addWake(Pumped* w) {
    static uint64_t seq = 0;
    Clock& clock = Clock::instance();
    w->seq_ = ++seq;
    w->start_ = clock.monotonic();
    if (isVirtual()) {
        // The first turn at which a pumped wait begun now would be over.
        const int64_t startNs = clock.virtualNanos();
        int64_t turns = std::max<int64_t>(1, int64_t(double(w->bound_) * 1e9) / kQuantumNs);
        while (!waitOver(double(startNs + turns * kQuantumNs) / 1e9 - w->start_, w->bound_))
            ++turns;
        w->dueNs_ = startNs + turns * kQuantumNs;
    }
    wakes_.push_back(w);
    armWakeTimer();
}

void EventLoop::forgetWake(Pumped* w) {
    std::erase(wakes_, w);
    armWakeTimer();
}

void EventLoop::resumeWake(Pumped* w) {
    std::erase(wakes_, w);
    const std::coroutine_handle<> task = std::exchange(w->waiting_, {});
    detail::TaskChain& chain = *w->chain_;
    armWakeTimer();
    detail::resume(task, chain);
}

void EventLoop::resumeDueWakes() {
    const double now = Clock::instance().monotonic();
    for (;;) {
        Pumped* due = nullptr;
        for (Pumped* w : wakes_) {
            if (waitOver(now - w->start_, w->bound_) &&
                (!due || w->start_ + w->bound_ < due->start_ + due->bound_))
                due = w;
        }
        if (!due)
            break;
        resumeWake(due);
    }
    armWakeTimer();
}

void EventLoop::armWakeTimer() {
    if (wakes_.empty() || isVirtual() || !QCoreApplication::instance()) {
        if (wakeTimer_)
            wakeTimer_->stop();
        return;
    }
    if (!wakeTimer_) {
        wakeTimer_ = std::make_unique<QTimer>();
        wakeTimer_->setTimerType(Qt::PreciseTimer);
        wakeTimer_->setSingleShot(true);
        QObject::connect(wakeTimer_.get(), &QTimer::timeout, [this] { resumeDueWakes(); });
    }
    const double now = Clock::instance().monotonic();
    double soonest = std::numeric_limits<double>::max();
    for (const Pumped* w : wakes_)
        soonest = std::min(soonest, w->start_ + double(w->bound_) - now);
    // As a pumped wait sleeps: a wait found not quite over when it wakes sleeps once more.
    wakeTimer_->start(std::max(1, int(std::ceil(soonest * 1000))));
}

} // namespace ui
