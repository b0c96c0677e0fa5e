/*
 * Tests the transfer arithmetic and the file transfers that the alarm point runs with a test alarm
 * server. The pure helpers come first: splitting a file into three stretches, clock times in
 * seconds, loss and speed figures, and the report lines built from them. The fixture then drives
 * Form4 in virtual time, with `runUntil` advancing the clock in small steps while sockets run.
 * Uploads go through an offer and the server's acceptance, then three channels. Downloads go
 * through an offer read from the link and three channels back to the point's listener. The failure
 * cases check the single report a given-up transfer writes to the log and sends to the server.
 */
#include "alarm_point_fixture.h"
#include "alarmpoint/download.h"
#include "alarmpoint/link.h"
#include "alarmpoint/message_log.h"
#include "alarmpoint/transfer_math.h"
#include "alarmpoint/upload.h"
#include "alarmpoint/watchdog.h"
#include "app/module1.h"
#include "app/program.h"
#include "text_printers.h"
#include "ui/event_loop.h"
#include "ui/timer.h"
#include "vbrt/convert.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

using namespace testing_support;
using alarmpoint::FileSplit;
using alarmpoint::Form4;
using alarmpoint::TransferFigures;

namespace {

// Every notice the alarm point sends the server about a failed or stalled download starts with
// this text, so the expected strings below are built on it.
const QString kPrefix = QStringLiteral("zen-tur:~");

// The worked splits: equal thirds under 3072 bytes, whole packets from there on.
TEST(FileSplitTest, ThreeStretchesOfAFile) {
    // Each row pairs a file length with the whole split expected for it, compared field by field
    // through FileSplit's equality.
    struct Row {
        qint64 length;
        FileSplit split;
    };
    // Trace for 5000: that is 4 whole packets of 1024 with 904 left over (the last field). A third
    // of 4 packets is 1, so the stretches start at 0, 1024 and 2048, and the last takes the rest,
    // 5000 - 2048 = 2952. Under 3072 the unit is a third of the bytes instead: 1000 splits as 333,
    // 333, 334, with remainder 1.
    const Row rows[] = {
        {3, {0, 1, {0, 1, 2}, {1, 1, 1}, 0}},
        {4, {0, 1, {0, 1, 2}, {1, 1, 2}, 1}},
        {1000, {0, 333, {0, 333, 666}, {333, 333, 334}, 1}},
        {3071, {2, 1023, {0, 1023, 2046}, {1023, 1023, 1025}, 2}},
        {3072, {3, 1024, {0, 1024, 2048}, {1024, 1024, 1024}, 0}},
        {5000, {4, 1024, {0, 1024, 2048}, {1024, 1024, 2952}, 904}},
        {10000, {9, 1024, {0, 3072, 6144}, {3072, 3072, 3856}, 784}},
    };
    // The length is streamed with a failure, so a wrong row can be told apart from the others.
    for (const Row& row : rows)
        EXPECT_EQ(alarmpoint::splitFile(row.length), row.split) << row.length;
}

// The results are seconds since midnight: 9*3600 + 5*60 + 7 = 32707. A trailing PM adds nothing to
// a time already past noon, and an empty time counts as 0.
TEST(TransferReportTest, TimesFiguresAndLines) {
    EXPECT_EQ(alarmpoint::sntime(QStringLiteral("9:05:07")), 32707);
    EXPECT_EQ(alarmpoint::sntime(QStringLiteral("21:05:07")), 75907);
    EXPECT_EQ(alarmpoint::sntime(QStringLiteral("21:05:07 PM")), 75907);
    EXPECT_EQ(alarmpoint::sntime(QString()), 0);
    // Equal start and end count as one second, so a transfer never shows zero elapsed time. Across
    // midnight, 23:59:59 to 0:00:01 gives 2.
    EXPECT_EQ(alarmpoint::elapsedSeconds(QStringLiteral("9:05:07"), QStringLiteral("9:05:07")), 1);
    EXPECT_EQ(alarmpoint::elapsedSeconds(QStringLiteral("23:59:59"), QStringLiteral("0:00:01")), 2)
        << "across midnight";

    // 10000 bytes sent of 10000 is 10000/1024 = 9 whole packets. Over 2 seconds the speed is
    // 10000/2/1024 = 4.8828125, kept to four places.
    EXPECT_EQ(alarmpoint::uploadFigures(10000, 10000, 2), (TransferFigures{0, 9, 0, 4.8828}));
    // A sent count one byte short of the file length counts as one resent packet.
    EXPECT_EQ(alarmpoint::uploadFigures(9999, 10000, 2).resent, 1);
    // 500 bytes still count as one packet. 500/1024 = 0.48828 shows as 0.4882, so the figure is
    // cut, not rounded.
    EXPECT_EQ(alarmpoint::uploadFigures(500, 500, 1), (TransferFigures{0, 1, 0, 0.4882}));
    // 2 surplus bytes over 10000 make no whole packet, so the loss is 0. 12050 is 2050 over, which
    // is 2 whole packets against 9 expected, so 2/9 = 22.2222%.
    EXPECT_EQ(alarmpoint::receiveFigures(10002, 10000, 10000, 1),
              (TransferFigures{0, 9, 0, 9.7656}));
    EXPECT_EQ(alarmpoint::receiveFigures(12050, 10000, 10000, 1).loss, 22.2222);

    // The report text is matched exactly, spacing and punctuation included; note that the time
    // runs straight into the path with no separator.
    EXPECT_EQ(
        alarmpoint::uploadReport(QStringLiteral("9:05:09"), QStringLiteral("/a/b.bmp"),
                                 {0, 9, 0, 4.8828}),
        QStringLiteral("。 本地时间： 9:05:09/a/b.bmp 装入缓存时:  校验重发0个包。应发包数为: "
                       "9，丢包率为：  0%   。\r\n：从缓存发送到服务器端的平均速度为：4.8828 "
                       "K/秒，\r\n"));
    EXPECT_EQ(alarmpoint::receiveReport(QStringLiteral("9:05:09"), QStringLiteral("127.0.0.1"),
                                        QStringLiteral("/r/x"), {0, 9, 0, 9.7656}),
              QStringLiteral("本地时间： 9:05:09     127.0.0.1       /r/x      receive complete:  "
                             "校验重收0个包。应收包数为: 9，丢包率为：  0%   。\r\n：从服务器接收"
                             "文件的平均速度为： 9.7656K/秒”\r\n"));
}

// Random content makes a stretch written at the wrong offset, or a byte dropped, show up as a
// mismatch with the source.
QByteArray bytesOf(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Fixture for transfers against the test alarm server. Virtual time is advanced explicitly, while
// real socket traffic is pumped between steps.
class TransferTest : public AlarmPointTest {
protected:
    // Lets virtual time pass in small steps, with sockets running, until `done` holds.
    bool runUntil(const std::function<bool()>& done, double virtualSeconds = 60) {
        // The real-time deadline of 20 seconds stops a transfer that never completes from hanging
        // the test. With the default of 60 virtual seconds the loop takes at most 1200 steps.
        QDeadlineTimer deadline(20000);
        for (double t = 0; t < virtualSeconds && !deadline.hasExpired(); t += 0.05) {
            // Events are processed before each check so socket data that has arrived is handled
            // before more virtual time passes.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (done())
                return true;
            advance(0.05);
        }
        // One last check covers a condition that came true during the final step.
        return done();
    }
    // The download listener: the port the server's download channels connect to.
    int pointPort() { return f4().Winsock3(0).boundPort(); }
    // Everything the first link client has sent: offers, notices and chat answers.
    QStringList offersAndNotices() { return server.from(0); }
    int lastClient() { return server.clientCount() - 1; }
    // A connection to the download listener from `from` is closed at once.
    bool turnedAway(const QHostAddress& from) {
        QTcpSocket stray;
        if (from != QHostAddress(QHostAddress::LocalHost))
            stray.bind(from);
        stray.connectToHost(QHostAddress::LocalHost, quint16(pointPort()));
        return pumpUntil([&] { return stray.state() == QAbstractSocket::UnconnectedState; }, 2);
    }
    // A double-click on the form reopens the link. The helper waits for a new server client and
    // then for the point to report it is connected.
    void reconnect() {
        const int clients = server.clientCount();
        f4().Form_DblClick();
        ASSERT_TRUE(server.waitForClients(clients + 1));
        ASSERT_TRUE(pumpUntil([&] { return connected(); }));
    }
};

// Each upload is offered, accepted by the server, and must arrive byte for byte over exactly three
// channels. Meanwhile the server's chat lines must reach the log and the archive once each, in
// order.
TEST_F(TransferTest, UploadsArriveWholeOverThreeConnections) {
    open();
    app::module1().snapshotName = QStringLiteral("snap.bmp");
    // The server chats on while the uploads start and run.
    QStringList said;
    // Every 500 ms the server sends a numbered line. `said` keeps them in order, for comparing
    // with the log at the end.
    ui::Timer chatter;
    chatter.onTimer = [&] {
        said << QStringLiteral("第%1句").arg(said.size());
        server.send(0, QStringLiteral("A2zen-tur:~%1\r\n{}OK").arg(said.last()));
    };
    chatter.setInterval(500);
    // Only the chat lines contain this character, so filtering on it isolates them from the
    // transfer reports.
    const auto chatIn = [](const QString& text) { return text.split("\r\n").filter(u"句"); };
    int ended = 0;
    struct Row {
        qint64 size;
        bool linkDrops = false; // the link drops as the upload starts, and is reopened meanwhile
    };
    // The sizes repeat the split table's boundaries, plus a large file. The last row drops the
    // link just as the upload starts.
    for (const Row row : {Row{3}, {4}, {3071}, {3072}, {5000}, {10000}, {921654}, {5000, true}}) {
        const qint64 size = row.size;
        SCOPED_TRACE(size);
        const QByteArray file = bytesOf(size);
        write(QStringLiteral("up.bin"), file);
        // The offer carries the snapshot name set above, not the uploaded file's own name,
        // followed by the byte count.
        EXPECT_EQ(sentBy([&] { EXPECT_EQ(f4().tuxiangsc(path(QStringLiteral("up.bin"))), "0k"); }),
                  QStringLiteral("snap.bmp\r\n&*%^") + QString::number(size));
        const qsizetype before = log().size();
        // The server's acceptance starts the three upload channels.
        server.send(lastClient(), QStringLiteral("OK*&^"));
        if (row.linkDrops) {
            chatter.setEnabled(false);
            // The reconnect timer's next tick reopens it, while the upload runs.
            f4().link.reconnectTicks = 5;
            server.drop(lastClient());
        }
        // `ended` counts the channels finished by earlier rows, so each file must finish exactly
        // three more, and their data joined in order must be the file.
        ASSERT_TRUE(runUntil([&] { return server.uploadsEnded == ended + 3; }));
        EXPECT_EQ(server.uploads.mid(ended).join(), file);
        ended += 3;
        // The upload's busy flag must clear before the report is read and the next offer is made.
        ASSERT_TRUE(runUntil([&] { return !f4().upload.mang; }));
        const QString report = log().mid(before);
        EXPECT_TRUE(report.contains(QStringLiteral("\r\nSend complete.\r\n")));
        // The expected packet count is at least 1: 3 bytes gives 1, and 10000 gives 9.
        EXPECT_TRUE(
            report.contains(QStringLiteral("校验重发0个包。应发包数为: %1，丢包率为：  0%   。")
                                .arg(std::max<qint64>(1, size / 1024))));
    }
    chatter.setEnabled(false);

    // Too short or missing: refused with a line in the log, nothing offered.
    const qsizetype sent = server.received.size();
    for (const QByteArray& tiny : {QByteArray(), QByteArray("a"), QByteArray("ab")}) {
        write(QStringLiteral("tiny.bin"), tiny);
        EXPECT_EQ(f4().tuxiangsc(path(QStringLiteral("tiny.bin"))), QString());
    }
    EXPECT_EQ(f4().tuxiangsc(path(QStringLiteral("missing.bmp"))), QString());
    EXPECT_TRUE(log().endsWith(QStringLiteral("无法读取要上传的文件：") +
                               path(QStringLiteral("missing.bmp")) + QStringLiteral("\r\n")));
    // The empty file and the 1- and 2-byte files each write the too-short line; the missing file
    // writes a different one.
    EXPECT_EQ(log().count(QStringLiteral("文件长度小于3个字节，不能上传：")), 3);
    // The predicate never holds, so this simply lets 0.1 s of traffic arrive before the count is
    // compared.
    pumpUntil([] { return false; }, 0.1);
    EXPECT_EQ(server.received.size(), sent);
    EXPECT_EQ(chatIn(log()), said) << "each line once, in order";
    f4().unload();
    // Unloading the form archives the log, and the chat lines must be there too, once each.
    EXPECT_EQ(chatIn(vbrt::fromAnsi(read(alarmpoint::MessageLog::kArchiveFile))), said);
}

// Three presses of the upload button. The first dialog is cancelled and sends nothing. The second
// picks a 2-byte file, which gets a message box. The third offers photo.jpg by its own name with
// its 3 bytes.
TEST_F(TransferTest, TheUploadButtonOffersTheChosenFile) {
    open();
    write(QStringLiteral("two.bin"), "ab");
    write(QStringLiteral("photo.jpg"), "abc");
    dialogs.expectOpenFile(std::nullopt)
        .expectOpenFile(path(QStringLiteral("two.bin")))
        .expectMsgBox(QStringLiteral("文件长度小于3个字节!"), ui::defaultTitle(), ui::vbOK,
                      ui::vbOKOnly)
        .expectOpenFile(path(QStringLiteral("photo.jpg")));
    f4().Command3.press();
    f4().Command3.press();
    EXPECT_EQ(sentBy([&] { f4().Command3.press(); }), QStringLiteral("photo.jpg\r\n&*%^3"));
    EXPECT_EQ(dialogs.filters.constLast(), QStringLiteral("所有文件*.*|*.*"));
    EXPECT_TRUE(f4().Command2.Visible() && f4().Command3.Visible() && f4().Text1.Visible());
    EXPECT_TRUE(f4().link.commandMode);
}

// An offer made while an upload is under way cancels that upload instead, leaving no channel, no
// timer and no later connection.
TEST_F(TransferTest, ACancelLeavesNoChannelOrTimerRunning) {
    open();
    write(QStringLiteral("up.bin"), bytesOf(5000));
    f4().tuxiangsc(path(QStringLiteral("up.bin")));
    // A new snapshot offered while the first channel is done and the second is due.
    std::optional<QString> offered;
    // Timer 10's handler is replaced, so the new offer is made from inside the upload's own timer
    // tick.
    f4().Timer(10).onTimer = [&] { offered = f4().tuxiangsc(path(QStringLiteral("up.bin"))); };
    receive(QStringLiteral("OK*&^"));
    ASSERT_TRUE(runUntil([&] { return offered.has_value(); }));
    EXPECT_EQ(*offered, QString()) << "cancels instead of offering";
    EXPECT_FALSE(f4().upload.mang);
    EXPECT_FALSE(f4().Timer(10).Enabled() || f4().Timer(11).Enabled());
    for (int k = 1; k <= 3; ++k)
        EXPECT_FALSE(f4().Winsock2.exists(k)) << k;
    // Five more virtual seconds show that no further channel connects after the cancel.
    advance(5);
    EXPECT_EQ(server.uploads.size(), 1) << "no further channel connects";
}

// Each offer of a name and size, followed by three channels from the server, must produce an exact
// copy in zenturmail5 and a report of zero packets received again.
TEST_F(TransferTest, DownloadsLandWholeInTheReceiveFolder) {
    open();
    for (const qint64 size : {3, 4, 3071, 3072, 5000, 10000, 921654}) {
        SCOPED_TRACE(size);
        const QByteArray file = bytesOf(size);
        const QString name = QStringLiteral("down%1.bin").arg(size);
        // After each download the link is closed and opened again: a new client each time.
        const int client = server.clientCount() - 1;
        receive(name + QStringLiteral("\r\n*&*") + QString::number(size) + QStringLiteral("@"),
                client);
        ASSERT_TRUE(server.sendDownload(pointPort(), file));
        ASSERT_TRUE(runUntil([&] { return !f4().download.pang.toBool(); }));
        EXPECT_EQ(read(QStringLiteral("zenturmail5/") + name), file);
        EXPECT_TRUE(
            log().contains(name + QStringLiteral("      receive complete:  校验重收0个包。")));
        // Timers 9 and 5 are stopped once the download is complete.
        EXPECT_FALSE(f4().Timer(9).Enabled() || f4().Timer(5).Enabled());
        // The link coming back shows up as exactly one more server client.
        ASSERT_TRUE(runUntil([&] { return server.clientCount() == client + 2 && connected(); }));
    }
}

// The n-th channel of a download is the n-th connection since its offer, from its server:
// a stray connection, or the late channels of an empty file already complete, shift nothing.
TEST_F(TransferTest, StrayConnectionsAndAnEmptyDownloadLeaveTheNextDownloadWhole) {
    open();
    // With no download offered, a connection to the listener is refused and leaves the channel
    // count at 0.
    EXPECT_TRUE(turnedAway(QHostAddress(QHostAddress::LocalHost))) << "no download announced";
    EXPECT_EQ(f4().download.winsi, 0);

    // An empty download completes at the offer itself, so the file exists before any channel
    // comes.
    receive(QStringLiteral("empty.bin\r\n*&*0@"));
    ASSERT_TRUE(runUntil([&] { return !f4().download.pang.toBool(); }));
    EXPECT_TRUE(exists(QStringLiteral("zenturmail5/empty.bin")));
    EXPECT_TRUE(
        log().contains(QStringLiteral("empty.bin      receive complete:  校验重收0个包。")));
    // These late channels belong to a download already complete, so they must not count towards
    // the next one.
    server.sendDownload(pointPort(), QByteArray());
    ASSERT_TRUE(runUntil([&] { return server.clientCount() == 2 && connected(); }));
    EXPECT_EQ(f4().download.winsi, 0);

    const QByteArray file = bytesOf(10000);
    receive(QStringLiteral("next.bin\r\n*&*10000@"), lastClient());
    // The next download is offered, but a connection from an address other than the server's is
    // refused and not counted.
    EXPECT_TRUE(turnedAway(QHostAddress(QStringLiteral("127.0.0.2")))) << "not the server";
    EXPECT_EQ(f4().download.winsi, 0);
    ASSERT_TRUE(server.sendDownload(pointPort(), file));
    // A fourth connection after the three channels is refused.
    EXPECT_TRUE(turnedAway(QHostAddress(QHostAddress::LocalHost))) << "all three have come";
    ASSERT_TRUE(runUntil([&] { return !f4().download.pang.toBool(); }));
    EXPECT_EQ(read(QStringLiteral("zenturmail5/next.bin")), file);
    EXPECT_TRUE(log().contains(QStringLiteral("next.bin      receive complete:  校验重收0个包。")));
}

// A download that cannot go on is given up with one report: a file that cannot be made at the
// offer (empty or not), channels that never come once the stall time is over, and an end of
// the program while the channels are still sending, told before the log is archived.
TEST_F(TransferTest, ADownloadThatCannotGoOnIsGivenUpWithOneReport) {
    // Each row offers x.bin and lets time pass. It then checks that one report was written and
    // sent, and that nothing was reported as received.
    const QString loss =
        kPrefix + QStringLiteral("/&@/客户端接收文件存在丢包现象，中断链接停止接收！");
    const QString cannotMake = QStringLiteral("无法写入文件：") +
                               path(QStringLiteral("zenturmail5/x.bin")) +
                               QStringLiteral("（文件夹不存在）\r\n");
    const QString stalled = kPrefix + QStringLiteral("文件传送暂停时间过长，取消接收文件！\r\n"
                                                     "this is client timer2-7.colse!\r\n");
    struct Row {
        const char* what;
        qint64 length;
        bool folderIsAFile, channelsCome;
        double quiet, wait; // seconds still announced, then until given up
        QString report, toServer;
        bool programEnds = false;
    };
    // With no channel, the offer stays open for 100 virtual seconds and is given up within the
    // next 11. The program-end row goes last because it reopens no link afterwards.
    const Row rows[] = {
        {"an empty file that cannot be made", 0, true, false, 0, 2, cannotMake + loss, loss},
        {"a file that cannot be made", 10000, true, true, 0, 2, cannotMake + loss, loss},
        {"channels that never come", 5000, false, false, 100, 11, stalled, stalled},
        {"the program ends meanwhile", 10000, false, false, 1, 0, loss, loss, true},
    };
    open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A plain file where the receive folder should be makes the offered file impossible to
        // create.
        if (row.folderIsAFile) {
            QDir(path(QStringLiteral("zenturmail5"))).removeRecursively();
            write(QStringLiteral("zenturmail5"), "a file where the folder was");
        }
        const QString before = log();
        const QString sent = sentBy([&] {
            receive(QStringLiteral("x.bin\r\n*&*%1@").arg(row.length), lastClient());
            if (row.channelsCome)
                server.sendDownload(pointPort(), bytesOf(row.length));
            if (row.programEnds)
                server.sendDownload(pointPort(), bytesOf(row.length),
                                    {.withhold = {0, 5, 0}, .close = false});
            advance(row.quiet);
            // The offer is still open only while quiet time is allowed. Rows with no quiet time
            // are given up at the offer itself.
            EXPECT_EQ(f4().download.pang.toBool(), row.quiet > 0);
            if (row.programEnds)
                app::End();
            advance(row.wait);
        });
        EXPECT_TRUE(sent.startsWith(row.toServer)) << sent.toStdString();
        EXPECT_FALSE(f4().download.pang.toBool());
        const QString archived = vbrt::fromAnsi(read(alarmpoint::MessageLog::kArchiveFile));
        // At program end the log is archived, so the report is searched for in the archive, from
        // its last occurrence.
        const QString added = row.programEnds ? archived.mid(archived.lastIndexOf(row.report))
                                              : log().mid(before.size());
        EXPECT_TRUE(added.startsWith(row.report)) << added.toStdString();
        EXPECT_EQ(added.count(QStringLiteral("无法写入")), row.folderIsAFile ? 1 : 0);
        EXPECT_FALSE(added.contains(QStringLiteral("receive complete")));
        // The receive folder is restored whichever way it was broken: any plain file is removed,
        // then any folder, and a fresh one is made.
        QFile::remove(path(QStringLiteral("zenturmail5")));
        QDir(path(QStringLiteral("zenturmail5"))).removeRecursively();
        QDir().mkpath(path(QStringLiteral("zenturmail5")));
        server.closeDownloads();
        // A given-up download closes the link, so each later row needs a new client.
        if (!row.programEnds)
            reconnect();
    }
}

// An upload that fails is told once, in Chinese, after the attempt it ended.
TEST_F(TransferTest, AFailedUploadIsToldOnceAfterItsAttempt) {
    const QString file = path(QStringLiteral("up.bin"));
    // Maps the message port to the test server and the upload port to `port`. The download port
    // maps to 0, and any other port is left unchanged.
    const auto uploadsTo = [this](int port) {
        platform::TcpSocket::setPortMap([message = server.port(), port](int p) {
            return p == AlarmServer::kMessagePort    ? message
                   : p == AlarmServer::kUploadPort   ? port
                   : p == AlarmServer::kDownloadPort ? 0
                                                     : p;
        });
    };
    // Listening and then closing gives a local port that nothing listens on, so the upload
    // channel's connect is refused.
    QTcpServer gone;
    gone.listen(QHostAddress::LocalHost);
    const int closedPort = gone.serverPort();
    gone.close();
    struct Row {
        const char* what;
        std::function<void()> meanwhile;
        QString tail;
    };
    const Row rows[] = {
        {"the server refuses the channel", [&] { uploadsTo(closedPort); },
         QStringLiteral("\r\nConnecting...\r\n上传通道出错，上传已停止：服务端拒绝了连接\r\n")},
        {"the file is gone when the channel opens", [&] { QFile::remove(file); },
         QStringLiteral("\r\nConnecting...\r\n无法读取要上传的文件：") + file +
             QStringLiteral("\r\n")},
    };
    open();
    app::module1().snapshotName = QStringLiteral("snap.bmp");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        write(QStringLiteral("up.bin"), bytesOf(5000));
        EXPECT_EQ(sentBy([&] { EXPECT_EQ(f4().tuxiangsc(file), "0k"); }),
                  QStringLiteral("snap.bmp\r\n&*%^5000"));
        row.meanwhile();
        receive(QStringLiteral("OK*&^"));
        ASSERT_TRUE(runUntil([&] { return !f4().upload.mang; }, 10));
        EXPECT_TRUE(log().endsWith(row.tail)) << log().right(80).toStdString();
        // The upload port is pointed back at the server so the next row starts from a working
        // setup.
        uploadsTo(server.uploadPort());
    }
}

// A link whose target is gone holds its name: the download takes the next free one.
TEST_F(TransferTest, ADanglingLinkWithTheOfferedNameIsLeftAlone) {
    // A symbolic link to a path that does not exist still takes the offered name, so the download
    // is renamed instead of writing through the link.
    open();
    ASSERT_TRUE(
        QFile::link(path(QStringLiteral("gone")), path(QStringLiteral("zenturmail5/x.bin"))));
    const QByteArray file = bytesOf(3000);
    EXPECT_EQ(sentBy([&] { receive(QStringLiteral("x.bin\r\n*&*3000@")); }),
              kPrefix + QStringLiteral("客户端文件已经存在，所以在文件名称前加上2又一个x.bin"));
    ASSERT_TRUE(server.sendDownload(pointPort(), file));
    ASSERT_TRUE(runUntil([&] { return !f4().download.pang.toBool(); }));
    EXPECT_EQ(read(QStringLiteral("zenturmail5/2又一个x.bin")), file);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("zenturmail5/x.bin"))).isSymLink());
    EXPECT_TRUE(
        log().contains(QStringLiteral("2又一个x.bin      receive complete:  校验重收0个包。")));
}

// A channel that closes before delivering its whole stretch ends the download, tells the server of
// the loss, and drops the link along with every channel.
TEST_F(TransferTest, AShortChannelAbandonsTheDownloadAndTellsTheServer) {
    open();
    const QByteArray file = bytesOf(10000);
    receive(QStringLiteral("short.bin\r\n*&*10000@"));
    const QString loss =
        kPrefix + QStringLiteral("/&@/客户端接收文件存在丢包现象，中断链接停止接收！");
    EXPECT_EQ(sentBy([&] {
                  ASSERT_TRUE(server.sendDownload(pointPort(), file, {.withhold = {0, 5, 0}}));
              }),
              loss);
    EXPECT_FALSE(f4().download.pang.toBool());
    EXPECT_TRUE(log().contains(loss));
    // 6139 bytes are on disk: the first stretch's 3072 plus the second's 3072 less the 5 held
    // back.
    EXPECT_EQ(read(QStringLiteral("zenturmail5/short.bin")).size(), 3072 + 3067)
        << "the partial file stays";
    ASSERT_TRUE(pumpUntil([&] { return !connected(); }));
    for (int k = 1; k <= 3; ++k)
        EXPECT_FALSE(f4().Winsock3.exists(k));
}

// After a stall, the state dump is sent to the server and logged. The timers and the label then
// return to the connected state, and a new offer is accepted as usual.
TEST_F(TransferTest, AStalledDownloadIsCancelledWithTheStateOfTheTransfer) {
    open();
    receive(QStringLiteral("stall.bin\r\n*&*50000000@"));
    f4().Form_MouseDown(2, 1, 0, 0); // Shift and the right button: the link display is back
    ASSERT_TRUE(f4().Timer(2).Enabled());
    // Only 50000 of the 50,000,000 announced bytes are sent, and the channels stay open, so the
    // transfer stalls with its channels still connected.
    ASSERT_TRUE(server.sendDownload(pointPort(), bytesOf(50000), {.close = false}));
    ASSERT_TRUE(pumpUntil([&] { return f4().watchdog.gangam.toDouble() == 50000; }));
    // The display counts ten idle ticks a second, the download watch (on since the first
    // channel came) one more at each second: the count stands at 12 when the display acts.

    const QString expected =
        kPrefix + QStringLiteral("文件传送暂停时间过长，取消接收文件！\r\n"
                                 "this is client timer2-7.colse!\r\n"
                                 "mang isFalse\r\nbok isFalse\r\npang  isTrue\r\ngang  isTrue\r\n"
                                 "winsi is3\r\nclm1 is\r\nclm2 is\r\nclm3 is\r\n"
                                 "kongjian1 isTrue\r\nkongjian2 isTrue\r\nkongjian3 isTrue\r\n"
                                 "recng is12\r\ngangam is50000\r\ngangbm is50000\r\n");
    // The cancel must come within 3 virtual seconds, and it sends exactly the state dump above.
    EXPECT_EQ(sentBy([&] { runUntil([&] { return !f4().download.pang.toBool(); }, 3); }), expected);
    EXPECT_TRUE(log().endsWith(expected));
    EXPECT_TRUE(f4().Timer(8).Enabled() && f4().Timer(7).Enabled());
    EXPECT_EQ(f4().Label2.Caption(), QStringLiteral("已经建立链接，可以通信了。“"));
    server.closeDownloads();

    // The next offer is an offer again.
    receive(QStringLiteral("next.bin\r\n*&*3@"));
    EXPECT_TRUE(f4().download.pang.toBool());
    EXPECT_TRUE(exists(QStringLiteral("zenturmail5/next.bin")));
}

} // namespace
