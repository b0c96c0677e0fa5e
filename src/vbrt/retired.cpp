#include "vbrt/retired.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <unordered_map>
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

// Released objects whose handlers still run.
std::vector<QPointer<QObject>>& released() {
    static std::vector<QPointer<QObject>> objects;
    return objects;
}

// How many marked handlers run on each object. An object freed another way than release() while
// its handlers ran leaves an entry whose object is gone: it counts for nothing, not even for a new
// object at the same address.
struct Running {
    int handlers = 0;
    QPointer<QObject> object;
};
std::unordered_map<const QObject*, Running>& handlers() {
    static std::unordered_map<const QObject*, Running> running;
    return running;
}

void freeAll(std::vector<QPointer<QObject>>& objects) {
    // Freeing one may retire or release another (a connection that ends as it is freed).
    while (!objects.empty()) {
        const std::vector<QPointer<QObject>> doomed = std::exchange(objects, {});
        for (const QPointer<QObject>& object : doomed)
            delete object.data();
    }
}

// Frees the released objects no handler runs on any more.
void freeReleased() {
    std::vector<QPointer<QObject>> idle;
    std::erase_if(released(), [&idle](const QPointer<QObject>& object) {
        if (object && handlerRunning(object))
            return false;
        idle.push_back(object);
        return true;
    });
    freeAll(idle);
}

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
    freeAll(retired());
}

void queueSweep() {
    if (sweepQueued || retired().empty() || !QCoreApplication::instance())
        return;
    sweepQueued = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), sweep, Qt::QueuedConnection);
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

HandlerOn::HandlerOn(QObject* object) : key_(object), object_(object) {
    Running& entry = handlers()[key_];
    if (!entry.object)
        entry = {0, object_};
    ++entry.handlers;
}

HandlerOn::~HandlerOn() {
    const auto it = handlers().find(key_);
    // The entry of a new object at the address of this one, which was freed meanwhile.
    if (it == handlers().end() || it->second.object != object_)
        return;
    if (--it->second.handlers > 0)
        return;
    handlers().erase(it);
    // Freed once the code that called this handler has returned too.
    if (object_ && std::ranges::find(released(), object_) != released().end() &&
        QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), freeReleased, Qt::QueuedConnection);
}

bool handlerRunning(const QObject* object) {
    const auto it = handlers().find(object);
    return it != handlers().end() && it->second.object;
}

void retire(QObject* object) {
    if (!object)
        return;
    retired().emplace_back(object);
    if (!QCoreApplication::instance()) {
        freeAll(retired());
        return;
    }
    if (waits == 0)
        queueSweep();
}

void release(QObject* object) {
    if (!object)
        return;
    if (!handlerRunning(object) || !QCoreApplication::instance()) {
        delete object;
        return;
    }
    if (std::ranges::find(released(), QPointer<QObject>(object)) == released().end())
        released().emplace_back(object);
}

void freeRetired() {
    freeAll(retired());
    freeAll(released());
}

} // namespace vbrt
