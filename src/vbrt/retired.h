#pragma once

#include <QPointer>

class QObject;

namespace vbrt {

// A handler that waits with events running stands on the object whose signal, event or filter
// called it, and Qt runs a deferred delete posted inside such a wait in that wait, under that
// object. So nothing a handler may stand on is deleted while it runs. Two ways, one place:
//
// - retire(): for objects any of whose handlers may wait unmarked (a window's widgets). Kept
//   out of use and freed from the event loop once no wait runs any more, after the handler that
//   held the outermost wait has returned.
// - release(): for objects whose every handler says it runs (a HandlerOn while it does: a
//   connection, a listener, a socket control). Freed at once when none runs, under any wait or
//   open box; else from the event loop once the last of them has returned.
//
// A wait costs nothing for what it keeps: the sweep is one posted call when the outermost wait
// ends, or when an object's last handler returns, never a turn of a wait of its own.

// Marks a wait that lets events run, for as long as it lives. Every such wait of the program
// (each pumped wait as a whole, the dialogs) holds one.
class WaitingWithEvents {
public:
    WaitingWithEvents();
    ~WaitingWithEvents();
    WaitingWithEvents(const WaitingWithEvents&) = delete;
    WaitingWithEvents& operator=(const WaitingWithEvents&) = delete;
};

// True while a wait that lets events run is under way.
bool waitRunning();

// Marks a handler of `object` as running (one of its signals' slots, an event or queued call it
// delivers) for as long as it lives.
class HandlerOn {
public:
    explicit HandlerOn(QObject* object);
    ~HandlerOn();
    HandlerOn(const HandlerOn&) = delete;
    HandlerOn& operator=(const HandlerOn&) = delete;

private:
    const QObject* key_;
    QPointer<QObject> object_;
};

// True while a handler marked on `object` runs.
bool handlerRunning(const QObject* object);

// Keeps `object` until no wait runs, then frees it (its children with it) from the event loop.
// An object freed meanwhile by its parent is simply forgotten.
void retire(QObject* object);

// Frees `object` (its children with it) once no handler marked on it runs: at once when none
// does, else from the event loop after the last has returned. Only for objects whose every
// handler, and every handler of their children, is marked on them.
void release(QObject* object);

// Frees what was retired or released, at once: only where no handler of the program can be
// running (the end of the program, the end of a test).
void freeRetired();

} // namespace vbrt
