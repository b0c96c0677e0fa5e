#include "platform/tcp_connection.h"

#include "vbrt/retired.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalBlocker>
#include <QTcpSocket>
#include <QTimer>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <vector>

namespace platform {

namespace {

// Keep-alive: after this much silence the system probes the peer, this many times this far
// apart, and gives the peer up a minute after it last heard from it. The same minute bounds a
// send the peer does not acknowledge, counted from that send; the system probes no link
// with a send waiting. So a link that dies idle is found within a minute, and one found busy
// by a report sent just before that minute is out within two.
constexpr int kKeepIdleSeconds = 30;
constexpr int kKeepIntervalSeconds = 10;
constexpr int kKeepProbes = 3;
constexpr unsigned kDeadPeerMs = (kKeepIdleSeconds + kKeepProbes * kKeepIntervalSeconds) * 1000;

// How long an ended connection may take to deliver what was sent before it is dropped.
constexpr int kLingerMs = 60'000;

// Every connection's socket while it exists.
std::vector<QPointer<QTcpSocket>>& sockets() {
    static std::vector<QPointer<QTcpSocket>> all;
    return all;
}

} // namespace

Connection::Connection(QTcpSocket* socket, const QByteArray& codePage, QObject* parent)
    : QObject(parent), socket_(socket),
      decoder_(std::make_shared<QStringDecoder>(codePage.constData())) {
    socket->setParent(this);
    std::erase_if(sockets(), [](const QPointer<QTcpSocket>& s) { return s.isNull(); });
    sockets().emplace_back(socket);
    connect(socket, &QAbstractSocket::stateChanged, this,
            [this](QAbstractSocket::SocketState state) { relay(onStateChanged, int(state)); });
    connect(socket, &QAbstractSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) { relay(onError, int(error)); });
    // Unlike readyRead, raised inside the handler's waits too: each delivery is noted there.
    connect(socket, &QIODevice::channelReadyRead, this, [this] { relay(onDelivered); });
    connect(socket, &QIODevice::readyRead, this, [this] { relay(onReadyRead); });
    connect(socket, &QAbstractSocket::disconnected, this, [this] { relay(onDisconnected); });
    connect(socket, &QIODevice::bytesWritten, this,
            [this](qint64 bytes) { relay(onBytesWritten, bytes); });
}

Connection::~Connection() = default;

template <typename... Args>
void Connection::relay(const std::function<void(Args...)>& handler, Args... args) {
    const vbrt::HandlerOn running(this);
    // The handler may let the connection go, which clears the handlers: it runs on a copy.
    if (const std::function<void(Args...)> call = handler)
        call(args...);
}

void Connection::setCodePage(const QByteArray& codePage) {
    decoder_ = std::make_shared<QStringDecoder>(codePage.constData());
}

void Connection::keepAlive() const {
    const auto fd = int(socket_->socketDescriptor());
    if (fd < 0)
        return;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepIdleSeconds, sizeof kKeepIdleSeconds);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepIntervalSeconds, sizeof kKeepIntervalSeconds);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepProbes, sizeof kKeepProbes);
    setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &kDeadPeerMs, sizeof kDeadPeerMs);
}

void Connection::noteArrival() {
    const qint64 buffered = socket_->bytesAvailable();
    if (buffered < heldBytes_) {
        // Taken by someone else: what is left is one arrival.
        held_.clear();
        heldBytes_ = 0;
    }
    if (buffered == heldBytes_)
        return;
    if (qsizetype(held_.size()) < kHeldArrivals)
        held_.push_back(buffered - heldBytes_);
    else
        held_.back() += buffered - heldBytes_;
    heldBytes_ = buffered;
}

qint64 Connection::oldestArrival() {
    noteArrival();
    return held_.empty() ? 0 : held_.front();
}

QByteArray Connection::take(qint64 max) {
    if (oldestArrival() == 0)
        return {};
    QByteArray bytes = socket_->read(std::min(max, held_.front()));
    heldBytes_ -= bytes.size();
    if ((held_.front() -= bytes.size()) <= 0)
        held_.pop_front();
    return bytes;
}

std::deque<QByteArray> Connection::takeArrivals(qint64 bound) {
    noteArrival();
    std::deque<QByteArray> arrivals;
    for (qint64 taken = 0; !held_.empty() && taken < bound;) {
        arrivals.push_back(socket_->read(held_.front()));
        held_.pop_front();
        heldBytes_ -= arrivals.back().size();
        taken += arrivals.back().size();
    }
    return arrivals;
}

bool Connection::systemHoldsMore() const {
    pollfd ready{int(socket_->socketDescriptor()), POLLIN, 0};
    return ::poll(&ready, 1, 0) > 0;
}

void Connection::takeInWhatTheSystemHolds() {
    // After the peer's goodbye the buffer holds everything already.
    if (!socket_->isValid() || socket_->state() != QAbstractSocket::ConnectedState ||
        !systemHoldsMore())
        return;
    // Nobody is told: it is kept with the rest of what the connection brought.
    const QSignalBlocker quiet(socket_.data());
    socket_->waitForReadyRead(0);
}

void Connection::end(Connection* connection) {
    if (!connection)
        return;
    connection->onStateChanged = nullptr;
    connection->onError = nullptr;
    connection->onDelivered = nullptr;
    connection->onReadyRead = nullptr;
    connection->onDisconnected = nullptr;
    connection->onBytesWritten = nullptr;
    QTcpSocket* s = connection->socket_;
    s->disconnect(connection);
    // Outlives the control that let it go; the program's end frees what still lingers then.
    connection->setParent(QCoreApplication::instance());
    if (s->state() != QAbstractSocket::ConnectedState || s->bytesToWrite() == 0) {
        // The descriptor goes back now, whatever still runs on the connection.
        s->abort();
        vbrt::release(connection);
        return;
    }
    const auto done = [connection] {
        const vbrt::HandlerOn running(connection);
        vbrt::release(connection);
    };
    connect(s, &QAbstractSocket::disconnected, connection, done, Qt::QueuedConnection);
    QTimer::singleShot(kLingerMs, connection, done);
    s->disconnectFromHost();
}

void Connection::deliverBeforeTheEnd(int waitMs) {
    const QDeadlineTimer deadline(waitMs);
    // A handler that runs inside a delivery may open a connection (the server's accept of an
    // upload opens a channel), which grows the registry: the walk goes over what stood when it
    // began.
    const std::vector<QPointer<QTcpSocket>> standing = sockets();
    for (const QPointer<QTcpSocket>& s : standing) {
        while (s && s->bytesToWrite() > 0 && !deadline.hasExpired() &&
               (s->state() == QAbstractSocket::ConnectedState ||
                s->state() == QAbstractSocket::ClosingState)) {
            if (!s->waitForBytesWritten(int(deadline.remainingTime())))
                break;
        }
    }
}

} // namespace platform
