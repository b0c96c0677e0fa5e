#pragma once

#include "vbrt/retired.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

namespace testing_support {

// Lets Qt's events run, without moving the program's virtual time, until `done` holds or
// `seconds` of real time have passed. True when it holds. What was posted is delivered in each
// turn, as the program's own turns do: a turn that never blocks can leave it for seconds.
inline bool pumpUntil(const std::function<bool()>& done, double seconds = 5) {
    QDeadlineTimer deadline(qint64(seconds * 1000));
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents();
    }
    return true;
}

// A handler's wait, as the program's own waits are: what goes away meanwhile outlives it.
inline void waitInHandler(double seconds) {
    const vbrt::WaitingWithEvents waiting;
    pumpUntil([] { return false; }, seconds);
}

} // namespace testing_support
