/*
 * Schedules a timer's ticks on a Qt timer in real time, or records a due time on the clock's
 * virtual nanoseconds when time is virtual or the timer is not ticking, and runs its handler
 * without nesting. reschedule runs after each change of interval, enabled state or window loading.
 */
#include "ui/timer.h"

#include "ui/clock.h"
#include "ui/event_loop.h"
#include "ui/form.h"

#include <QScopedValueRollback>

namespace ui {

Timer::Timer(Form* owner, const QString& name, int index) : Control(owner, name, index) {
    // A window's timer ticks only while the window is loaded.
    live_ = owner == nullptr;
    EventLoop::instance().add(this);
}

Timer::~Timer() {
    EventLoop::instance().remove(this);
}

void Timer::setInterval(int ms) {
    // A negative interval becomes 0, which stops the ticking.
    interval_ = std::max(0, ms);
    reschedule();
}

void Timer::setEnabled(bool on) {
    if (enabled_ == on)
        return;
    enabled_ = on;
    reschedule();
}

void Timer::fire() {
    if (running_ || !(onTimer || onStep))
        return;
    const Handling handling(form());
    if (onStep) {
        running_ = true;
        // running_ stays set until the step's task ends, past this return, so ticks that come
        // meanwhile are skipped.
        step_.start(onStep(), HandlerWindow::of(form()), [this] { running_ = false; });
        return;
    }
    const QScopedValueRollback running(running_, true);
    onTimer();
}

void Timer::resetToDesign() {
    Control::resetToDesign();
    interval_ = 0;
    enabled_ = true;
    reschedule();
}

void Timer::attach(QWidget*) {
    live_ = true;
    reschedule();
}

void Timer::detach() {
    live_ = false;
    reschedule();
}

void Timer::reschedule() {
    const bool virtualTime = Clock::instance().isVirtual();
    if (!ticking() || virtualTime) {
        if (qt_)
            qt_->stop();
        // With an interval of 250, the due time is 250 000 000 ns past the virtual now.
        dueNs_ = Clock::instance().virtualNanos() + int64_t(interval_) * 1'000'000;
        return;
    }
    if (!qt_) {
        qt_ = std::make_unique<QTimer>();
        QObject::connect(qt_.get(), &QTimer::timeout, [this] { fire(); });
    }
    qt_->start(interval_);
}

} // namespace ui
