#include "vbrt/retired.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <utility>
#include <vector>

namespace vbrt {

namespace {
int waits = 0;
bool sweepQueued = false;

std::vector<QPointer<QObject>>& retired() {
    static std::vector<QPointer<QObject>> objects;
    return objects;
}

void queueSweep();

void sweep() {
    sweepQueued = false;
    // The outermost wait queues the sweep again as it ends.
    if (waits > 0)
        return;
    // A loop of Qt's own runs (a text box's context menu): its widget may be one of these.
    // Such a loop is short; the sweep comes back once it has ended.
    constexpr int kNestedLoopRetryMs = 100;
    if (QThread::currentThread()->loopLevel() > 1) {
        sweepQueued = true;
        QTimer::singleShot(kNestedLoopRetryMs, QCoreApplication::instance(), sweep);
        return;
    }
    freeRetired();
}

void queueSweep() {
    if (sweepQueued || retired().empty() || !QCoreApplication::instance())
        return;
    sweepQueued = true;
    QTimer::singleShot(0, QCoreApplication::instance(), sweep);
}
} // namespace

WaitingWithEvents::WaitingWithEvents() {
    ++waits;
}

WaitingWithEvents::~WaitingWithEvents() {
    if (--waits == 0)
        queueSweep();
}

bool waitRunning() {
    return waits > 0;
}

void retire(QObject* object) {
    if (!object)
        return;
    retired().emplace_back(object);
    if (!QCoreApplication::instance()) {
        freeRetired();
        return;
    }
    if (waits == 0)
        queueSweep();
}

void freeRetired() {
    // Freeing one may retire another (a connection that ends as it is freed).
    while (!retired().empty()) {
        const std::vector<QPointer<QObject>> doomed = std::exchange(retired(), {});
        for (const QPointer<QObject>& object : doomed)
            delete object.data();
    }
}

} // namespace vbrt
