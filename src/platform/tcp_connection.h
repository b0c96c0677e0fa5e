#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringDecoder>
#include <QTcpSocket>
#include <deque>
#include <functional>
#include <memory>

namespace platform {

// One connection of a socket control: its QTcpSocket, the arrivals the system delivered into its
// buffer that the program was not given yet, told apart as they came, and the decoder of its
// texts. The control holds it while it is current and lets it go (end) when it ends.
//
// Its socket's signals reach the control through the handlers below, each marked as running on
// the connection (vbrt::HandlerOn): a handler of the program may wait inside one of them with
// events running, and the program may end the connection inside that wait. So an ended connection
// is closed at once (its descriptor given back, its signals cut off) and freed as soon as none of
// its own signals is on the stack: at once when none is, under any open box.
class Connection : public QObject {
    Q_OBJECT
public:
    // At most this many arrivals are told apart; past that, what follows joins the last.
    static constexpr qsizetype kHeldArrivals = 4096;

    // Takes `socket` over; `parent` is the control that holds it.
    Connection(QTcpSocket* socket, const QByteArray& codePage, QObject* parent);
    ~Connection() override;

    QTcpSocket& socket() const { return *socket_; }
    const std::shared_ptr<QStringDecoder>& decoder() const { return decoder_; }
    void setCodePage(const QByteArray& codePage);
    // Keep-alive probes, so that a peer gone without a word shows as a failure.
    void keepAlive() const;

    // Notes what the system delivered since the last note as an arrival of its own.
    void noteArrival();
    // The size of the oldest arrival in the buffer, 0 when none.
    qint64 oldestArrival();
    // Takes at most `max` bytes of the oldest arrival; a chunk leaves the rest of it in front.
    QByteArray take(qint64 max);
    // Takes the arrivals the buffer holds, oldest first, as long as fewer than `bound` bytes
    // were taken; past that, the rest stays in the buffer.
    std::deque<QByteArray> takeArrivals(qint64 bound);
    // The system holds bytes for the connection that Qt has not read yet (asked without waiting).
    bool systemHoldsMore() const;
    // Brings those into the buffer, quietly.
    void takeInWhatTheSystemHolds();

    // Lets the connection go: its handlers are cut off. Bytes handed over just before (a file's
    // last block) still go out: it lingers by itself until it has delivered them, or a minute at
    // most; else it is closed at once. Freed once none of its signals runs.
    static void end(Connection* connection);

    // Hands what the program's connections, current or lingering, still have to send to the
    // system, waiting at most `waitMs` in all.
    static void deliverBeforeTheEnd(int waitMs);

    // The socket's signals.
    std::function<void(int socketState)> onStateChanged;
    std::function<void(int socketError)> onError;
    // Each delivery, inside a handler's wait too.
    std::function<void()> onDelivered;
    // New bytes to read, never raised inside its own handler.
    std::function<void()> onReadyRead;
    std::function<void()> onDisconnected;
    std::function<void(qint64 bytes)> onBytesWritten;

private:
    template <typename... Args>
    void relay(const std::function<void(Args...)>& handler, Args... args);

    QPointer<QTcpSocket> socket_;
    std::shared_ptr<QStringDecoder> decoder_;
    // The sizes of the arrivals that wait in the buffer, oldest first; bytes past their sum came
    // since the last note.
    std::deque<qint64> held_;
    qint64 heldBytes_ = 0;
};

} // namespace platform
