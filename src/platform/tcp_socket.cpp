#include "platform/tcp_socket.h"

#include "vbrt/errors.h"
#include "vbrt/retired.h"

#include <QHostAddress>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <utility>

namespace platform {

namespace {

std::function<int(int)>& portMap() {
    static std::function<int(int)> map;
    return map;
}

// Connections a listener has announced and nobody has taken yet, by request id.
struct PendingConnection {
    QPointer<QTcpSocket> socket;
    QPointer<TcpSocket> listener;
};

std::map<int, PendingConnection>& pendingConnections() {
    static std::map<int, PendingConnection> pending;
    return pending;
}

int nextRequestID() {
    static int last = 0;
    return ++last;
}

void boundReading(QTcpSocket* s) {
    s->setReadBufferSize(TcpSocket::kReadBound);
}

// Turned away: nothing of the program runs on it.
void closePending(QTcpSocket* s) {
    if (!s)
        return;
    s->abort();
    vbrt::release(s);
}

// A handler may unload its own socket, which clears the handlers: the call runs on a copy so
// that the function being run is not destroyed under it.
template <typename F, typename... Args> void emitEvent(const F& handler, Args... args) {
    if (!handler)
        return;
    const F call = handler;
    call(args...);
}

struct SocketFailure {
    int number;
    const char* description;
};

SocketFailure failureOf(QAbstractSocket::SocketError error, bool connected) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return {TcpSocket::ErrConnectionRefused, "Connection is refused"};
    case QAbstractSocket::HostNotFoundError:
        return {TcpSocket::ErrHostNotFound, "Host not found"};
    case QAbstractSocket::SocketTimeoutError:
        return {TcpSocket::ErrTimedOut, "Connection timed out"};
    case QAbstractSocket::AddressInUseError:
        return {TcpSocket::ErrAddressInUse, "Address in use"};
    case QAbstractSocket::RemoteHostClosedError:
        return {TcpSocket::ErrConnectionReset, "Connection is reset by the peer"};
    case QAbstractSocket::NetworkError:
        if (connected)
            return {TcpSocket::ErrConnectionAborted, "Connection is aborted"};
        return {TcpSocket::ErrNetworkUnreachable, "Network is unreachable"};
    default:
        return {TcpSocket::ErrOther, nullptr};
    }
}

} // namespace

TcpSocket::TcpSocket(QObject* parent) : QObject(parent) {}

TcpSocket::~TcpSocket() {
    Close();
}

void TcpSocket::setPortMap(std::function<int(int)> map) {
    portMap() = std::move(map);
}

int TcpSocket::mapPort(int port) {
    const auto& map = portMap();
    return map ? map(port) : port;
}

int TcpSocket::boundPort() const {
    return server_ && server_->isListening() ? server_->serverPort() : 0;
}

QString TcpSocket::RemoteHostIP() const {
    const QTcpSocket* s = state_ == ConnectionPending ? requesting_.data()
                          : connection_               ? &connection_->socket()
                                                      : nullptr;
    if (!s || (state_ != Connected && state_ != Closing && state_ != ConnectionPending))
        return {};
    const QHostAddress peer = s->peerAddress();
    // A listener on every address sees IPv4 peers as IPv6-mapped; the program expects dotted
    // IPv4 texts.
    bool isIPv4 = false;
    const quint32 ipv4 = peer.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4).toString() : peer.toString();
}

void TcpSocket::setCodePage(const char* name) {
    codePage_ = name;
    if (connection_)
        connection_->setCodePage(codePage_);
}

void TcpSocket::Connect(const QString& host, int port) {
    if (state_ != Closed)
        return;
    remoteHost_ = host;
    remotePort_ = port;
    Connect();
}

void TcpSocket::Connect() {
    if (state_ != Closed)
        return;
    state_ = Connecting;
    connectWaiting_ = true;
    connectWhenGiven();
}

void TcpSocket::connectWhenGiven() {
    if (!connectWaiting_ || announcing_)
        return;
    // Given first, an arrival a turn; what a handler leaves unread lets the rest go.
    if (leftoverFits()) {
        readHeldBack();
        return;
    }
    connectWaiting_ = false;
    dropWhatEnded();
    hook(new QTcpSocket);
    // The states of the attempt follow from the socket's own state changes.
    connection_->socket().connectToHost(remoteHost_, quint16(mapPort(remotePort_)));
}

void TcpSocket::dropWhatEnded() {
    received_.clear();
    receivedDecoder_.reset();
    leftover_.clear();
    leftoverBytes_ = 0;
}

void TcpSocket::Listen() {
    if (state_ != Closed)
        return;
    server_ = new QTcpServer(this);
    connect(server_, &QTcpServer::newConnection, this, [this, server = server_.data()] {
        const vbrt::HandlerOn onListener(server), onSocket(this);
        newConnections();
    });
    if (!server_->listen(QHostAddress::Any, quint16(mapPort(localPort_)))) {
        const SocketFailure f = failureOf(server_->serverError(), false);
        const QString description =
            f.description ? QString::fromLatin1(f.description) : server_->errorString();
        delete server_;
        fail(f.number, description);
        return;
    }
    state_ = Listening;
}

void TcpSocket::newConnections() {
    QPointer<TcpSocket> self(this);
    while (self && server_ && server_->hasPendingConnections()) {
        QTcpSocket* s = server_->nextPendingConnection();
        boundReading(s);
        const int id = nextRequestID();
        pendingConnections()[id] = {s, this};
        state_ = ConnectionPending;
        requesting_ = s;
        emitEvent(onConnectionRequest, id);
        if (self)
            requesting_ = nullptr;
        // Nobody took the connection: the peer is turned away.
        auto& pending = pendingConnections();
        if (auto it = pending.find(id); it != pending.end()) {
            closePending(it->second.socket);
            pending.erase(it);
        }
        if (self && state_ == ConnectionPending)
            state_ = Listening;
    }
}

void TcpSocket::Accept(int requestID) {
    auto& pending = pendingConnections();
    const auto it = pending.find(requestID);
    if (it == pending.end())
        return;
    QPointer<QTcpSocket> s = it->second.socket;
    pending.erase(it);
    if (!s)
        return;
    // Taken out of the listener first: closing a listener (this one, perhaps) drops its children.
    s->setParent(this);
    Close();
    dropWhatEnded();
    adopt(s);
}

void TcpSocket::adopt(QTcpSocket* s) {
    hook(s);
    if (keepAlive_)
        connection_->keepAlive();
    state_ = Connected;
    // What came before the accept is one arrival, announced from the event loop, not from
    // inside Accept (which usually runs in the listener's connection request), and not inside
    // a wait of this socket's own data handler.
    noteArrival();
    later([this, c = QPointer<Connection>(connection_)] {
        if (!c || c != connection_ || state_ != Connected)
            return;
        QPointer<TcpSocket> self(this);
        readArrived();
        // The goodbye came before the connection was hooked.
        if (self && c == connection_ && state_ == Connected &&
            c->socket().state() == QAbstractSocket::UnconnectedState)
            peerClosed();
    });
}

template <typename... Args>
std::function<void(Args...)> TcpSocket::handler(void (TcpSocket::*member)(Args...)) {
    return [this, member](Args... args) {
        const vbrt::HandlerOn running(this);
        (this->*member)(args...);
    };
}

void TcpSocket::hook(QTcpSocket* s) {
    boundReading(s);
    connection_ = new Connection(s, codePage_, this);
    connection_->onStateChanged = handler(&TcpSocket::socketStateChanged);
    connection_->onError = handler(&TcpSocket::socketError);
    connection_->onReadyRead = handler(&TcpSocket::readArrived);
    connection_->onDelivered = handler(&TcpSocket::noteArrival);
    connection_->onDisconnected = handler(&TcpSocket::connectionEnded);
    connection_->onBytesWritten = handler(&TcpSocket::bytesWritten);
}

void TcpSocket::connectionEnded() {
    if (state_ == Connected)
        peerClosed();
}

void TcpSocket::socketStateChanged(int socketState) {
    if (state_ != ResolvingHost && state_ != HostResolved && state_ != Connecting)
        return;
    switch (socketState) {
    case QAbstractSocket::HostLookupState:
        state_ = ResolvingHost;
        return;
    case QAbstractSocket::ConnectingState:
        state_ = Connecting;
        return;
    case QAbstractSocket::ConnectedState:
        state_ = Connected;
        if (keepAlive_ && connection_)
            connection_->keepAlive();
        emitEvent(onConnect);
        return;
    default:
        return;
    }
}

void TcpSocket::socketError(int error) {
    if (state_ == Closed || state_ == Error || state_ == Closing)
        return;
    const auto socketError = QAbstractSocket::SocketError(error);
    if (socketError == QAbstractSocket::RemoteHostClosedError && state_ == Connected) {
        peerClosed();
        return;
    }
    const SocketFailure f = failureOf(socketError, state_ == Connected);
    if (f.description || !connection_)
        fail(f.number, QString::fromLatin1(f.description));
    else
        fail(f.number, connection_->socket().errorString());
}

void TcpSocket::fail(int number, const QString& description) {
    state_ = Error;
    emitEvent(onError, number, description);
}

void TcpSocket::peerClosed() {
    state_ = Closing;
    keepWhatCame();
    // A handler that waits hears of it at once: the program mends the link meanwhile, and what
    // came before the goodbye follows once the handler has returned.
    if (announcing_) {
        emitEvent(onClose);
        return;
    }
    // What came with the goodbye is given before it; should one of its handlers wait, the close
    // is told inside that wait.
    closeUntold_ = true;
    later([this] { tellClose(); });
    QPointer<TcpSocket> self(this);
    while (self && state_ == Closing && readChunk()) {
    }
    if (self)
        tellClose();
}

void TcpSocket::tellClose() {
    if (std::exchange(closeUntold_, false) && state_ == Closing)
        emitEvent(onClose);
}

void TcpSocket::keepWhatCame() {
    if (!connection_)
        return;
    // After the goodbye the connection's buffer holds everything up to it. Past the bound the
    // rest stays in the connection, given from there unless the program closes it first.
    const std::shared_ptr<QStringDecoder>& decoder = connection_->decoder();
    for (QByteArray& bytes : connection_->takeArrivals(kReadBound - leftoverBytes_)) {
        leftoverBytes_ += bytes.size();
        if (leftover_.empty() || qsizetype(leftover_.size()) < kHeldArrivals ||
            leftover_.back().decoder != decoder)
            leftover_.push_back({std::move(bytes), decoder});
        else
            leftover_.back().bytes += bytes;
    }
}

bool TcpSocket::leftoverFits() const {
    return !leftover_.empty() && received_.size() < readChunk_ &&
           (received_.isEmpty() || receivedDecoder_ == leftover_.front().decoder);
}

void TcpSocket::takeInWhatTheSystemHolds() {
    if (state_ == Connected && connection_)
        connection_->takeInWhatTheSystemHolds();
}

void TcpSocket::readArrived() {
    // Inside the handler's own wait (a nested loop, or a held-back arrival's turn): kept for
    // when it has returned.
    if (announcing_) {
        noteArrival();
        return;
    }
    // The rest, and what came while the handler waited, follow once the event loop has had
    // its turn (see holdingArrivals).
    readChunk();
}

void TcpSocket::noteArrival() {
    if (connection_)
        connection_->noteArrival();
}

qint64 TcpSocket::readChunk() {
    const qint64 room = readChunk_ - received_.size();
    if (room <= 0)
        return 0;
    qint64 taken = 0;
    // A chunk of a larger arrival leaves the rest of it in front. One arrival holds the bytes
    // of one connection.
    if (!leftover_.empty()) {
        if (!leftoverFits())
            return 0;
        Kept& front = leftover_.front();
        receivedDecoder_ = front.decoder;
        taken = std::min(room, qint64(front.bytes.size()));
        received_.append(QByteArrayView(front.bytes).first(taken));
        leftoverBytes_ -= taken;
        if (taken == front.bytes.size())
            leftover_.pop_front();
        else
            front.bytes.remove(0, taken);
    } else {
        if (!connection_ || connection_->oldestArrival() == 0 ||
            (!received_.isEmpty() && receivedDecoder_ != connection_->decoder()))
            return 0;
        receivedDecoder_ = connection_->decoder();
        const QByteArray bytes = connection_->take(room);
        taken = bytes.size();
        received_ += bytes;
    }
    announce();
    return taken;
}

void TcpSocket::announce() {
    holdingArrivals([this] { emitEvent(onDataArrival, qint64(received_.size())); });
}

void TcpSocket::holdingArrivals(const std::function<void()>& fn) {
    // Not a QScopedValueRollback: `fn` may free the socket.
    QPointer<TcpSocket> self(this);
    const bool outer = !announcing_;
    announcing_ = true;
    fn();
    if (!self || !outer)
        return;
    announcing_ = false;
    connectWhenGiven();
    // The rest of a chunked arrival, and what came while `fn` waited.
    readHeldBack();
}

void TcpSocket::readWhatArrived() {
    // Only ever waited for bytes the system says it holds.
    constexpr int kLastReadWaitMs = 100;
    // The data handler runs from here too: an unload inside its wait keeps the socket.
    const vbrt::HandlerOn running(this);
    // What the waits bring in is noted, not announced from inside them: the loop gives it.
    holdingArrivals([this] {
        QPointer<TcpSocket> self(this);
        // What an ended connection left comes first, whatever the state.
        for (qint64 taken = 0; taken < kLastReadBytes && self;) {
            if (const qint64 bytes = readChunk()) {
                taken += bytes;
                continue;
            }
            // Left unread by the handler, or no connection that brings more: nothing more can
            // be given.
            if (received_.size() >= readChunk_ || !connection_ || state_ != Connected)
                return;
            // Brings what the system holds into the socket's buffer.
            if (!connection_->systemHoldsMore() ||
                !connection_->socket().waitForReadyRead(kLastReadWaitMs))
                return;
        }
    });
}

void TcpSocket::readHeldBack() {
    if (readQueued_ ||
        (leftover_.empty() && (!connection_ || connection_->socket().bytesAvailable() == 0)))
        return;
    readQueued_ = true;
    later([this] {
        readQueued_ = false;
        readArrived();
    });
}

void TcpSocket::afterEvent(std::function<void()> fn) {
    later(std::move(fn));
}

void TcpSocket::later(std::function<void()> fn) {
    QMetaObject::invokeMethod(
        this,
        [this, fn = std::move(fn)] {
            const vbrt::HandlerOn running(this);
            fn();
        },
        Qt::QueuedConnection);
}

void TcpSocket::bytesWritten(qint64 bytes) {
    if (!connection_ || state_ != Connected)
        return;
    QPointer<TcpSocket> self(this);
    emitEvent(onSendProgress, bytes, connection_->socket().bytesToWrite());
    // The progress handler may have handed over more bytes: complete means nothing is left.
    if (self && connection_ && connection_->socket().bytesToWrite() == 0)
        emitEvent(onSendComplete);
}

qint64 TcpSocket::BytesToWrite() const {
    return connection_ && state_ == Connected ? connection_->socket().bytesToWrite() : 0;
}

QString TcpSocket::GetData() {
    // The connection's own decoder: a character split at the end of one that ended goes with
    // its decoder, never joined to the next connection's bytes.
    const QString text = received_.isEmpty() ? QString()
                         : receivedDecoder_  ? receivedDecoder_->decode(received_)
                                             : QStringDecoder(codePage_.constData())(received_);
    received_.clear();
    receivedDecoder_.reset();
    readHeldBack();
    return text;
}

QByteArray TcpSocket::GetBytes() {
    QByteArray bytes;
    bytes.swap(received_);
    receivedDecoder_.reset();
    readHeldBack();
    return bytes;
}

void TcpSocket::SendData(const QString& text) {
    if (state_ != Connected || !connection_)
        return;
    QStringEncoder encoder(codePage_.constData());
    connection_->socket().write(encoder.encode(text));
}

void TcpSocket::SendData(const QByteArray& bytes) {
    if (state_ != Connected || !connection_)
        return;
    connection_->socket().write(bytes);
}

void TcpSocket::Close() {
    // What the connection brought and the program was not given still comes, as its own:
    // whoever closes, what the peer sent before is not lost.
    takeInWhatTheSystemHolds();
    keepWhatCame();
    state_ = Closed;
    connectWaiting_ = false;
    closeUntold_ = false;
    if (server_) {
        QTcpServer* server = server_;
        server_ = nullptr;
        server->disconnect(this);
        server->close();
        vbrt::release(server);
        auto& pending = pendingConnections();
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->second.listener != this) {
                ++it;
                continue;
            }
            closePending(it->second.socket);
            it = pending.erase(it);
        }
    }
    dropConnection();
}

void TcpSocket::dropConnection() {
    Connection::end(std::exchange(connection_, nullptr));
}

void TcpSocket::deliverBeforeTheEnd(int waitMs) {
    Connection::deliverBeforeTheEnd(waitMs);
}

TcpSocketArray::TcpSocketArray() {
    elements_[0] = new TcpSocket;
}

TcpSocketArray::~TcpSocketArray() {
    for (auto& [index, socket] : elements_)
        delete socket;
}

TcpSocket& TcpSocketArray::operator()(int index) const {
    const auto it = elements_.find(index);
    if (it == elements_.end())
        vbrt::raise(vbrt::ErrSubscript);
    return *it->second;
}

bool TcpSocketArray::load(int index) {
    if (exists(index))
        return false;
    TcpSocket* socket = new TcpSocket;
    elements_[index] = socket;
    if (wire_)
        wire_(*socket, index);
    return true;
}

bool TcpSocketArray::unload(int index) {
    const auto it = elements_.find(index);
    if (it == elements_.end())
        return false;
    TcpSocket* socket = it->second;
    elements_.erase(it);
    socket->Close();
    socket->onConnect = nullptr;
    socket->onDataArrival = nullptr;
    socket->onConnectionRequest = nullptr;
    socket->onClose = nullptr;
    socket->onSendProgress = nullptr;
    socket->onSendComplete = nullptr;
    socket->onError = nullptr;
    // It may be running one of its own events.
    vbrt::release(socket);
    return true;
}

void TcpSocketArray::wire(std::function<void(TcpSocket&, int)> fn) {
    wire_ = std::move(fn);
    if (!wire_)
        return;
    for (auto& [index, socket] : elements_)
        wire_(*socket, index);
}

} // namespace platform
