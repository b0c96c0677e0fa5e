#pragma once

class QObject;

namespace vbrt {

// A handler that waits with events running stands on the object whose signal, event or filter
// called it, and Qt runs a deferred delete posted inside such a wait in that wait, under that
// object. So nothing is deleted while a wait runs: what goes away then (a window's widgets, a
// socket, a listener, an accepted connection) is retired here, kept out of use, and freed from
// the event loop once no wait runs any more, after the handler that held the outermost wait
// has returned.

// Marks a wait that lets events run, for as long as it lives. Every such wait of the program
// (the pumped waits, the dialogs) holds one.
class WaitingWithEvents {
public:
    WaitingWithEvents();
    ~WaitingWithEvents();
    WaitingWithEvents(const WaitingWithEvents&) = delete;
    WaitingWithEvents& operator=(const WaitingWithEvents&) = delete;
};

// True while a wait that lets events run is under way.
bool waitRunning();

// Keeps `object` until no wait runs, then frees it (its children with it) from the event loop.
// An object freed meanwhile by its parent is simply forgotten.
void retire(QObject* object);

// Frees what was retired, at once: only where no handler of the program can be running (the
// end of the program, the end of a test).
void freeRetired();

} // namespace vbrt
