/*
 * Exercises the framework's TCP and HTTP sockets, coroutine threads, MD5, random numbers and
 * memory blocks in one Qt Test class. The network tests talk over loopback to small scripted
 * servers. Most of those servers live on the test's own thread, so client and server both advance
 * only while the event loop turns: in a QTRY macro, in qWait or inside a blocking call. The thread
 * tests use the same loop, which gives the coroutine bodies their turns, and they compare a shared
 * log to prove the order. Handlers capture locals by reference and record what happened; the
 * checks run afterwards in the test body.
 */
#include "framework/core/errors.h"
#include "framework/core/memory_block.h"
#include "framework/core/random.h"
#include "framework/core/thread.h"
#include "framework/net/http_socket.h"
#include "framework/net/md5.h"
#include "framework/net/md5_digest.h"
#include "framework/net/socket_error.h"
#include "framework/net/tcp_socket.h"
#include "support/closed_port.h"
#include "support/holding_peer.h"

#include <memory>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <sys/ioctl.h>
#include <sys/socket.h>

using namespace framework;

namespace {

// A loopback server that hands out the connections it accepts.
class Peer : public QObject {
  public:
    // Listening without a port number lets the system pick a free one, so tests must ask Port()
    // for it. OnAccept is looked up at accept time and can therefore be set after construction, as
    // long as that happens before the event loop delivers the connection.
    Peer() {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, hence the loop.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                // Takes the socket over from the server, which would otherwise own it as its
                // child.
                socket->setParent(this);
                accepted.append(socket);
                if (OnAccept)
                    OnAccept(*socket);
            }
        });
    }

    int Port() const { return server.serverPort(); }

    // Keeps the kernel's receive buffer of accepted connections small, so that a peer that reads slowly
    // holds the sender up at once.
    void ShrinkReceiveBuffer() {
        // Set on the listening socket because accepted connections inherit the size from it, so
        // this has to be called before the client connects.
        const int size = 16384;
        setsockopt(static_cast<int>(server.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }

    QTcpServer server;
    // An entry turns null when its socket is deleted, but stays in the list. The socket is
    // appended before OnAccept runs, so handlers can already find it here.
    QList<QPointer<QTcpSocket>> accepted;
    std::function<void(QTcpSocket&)> OnAccept;
};

// Bytes that reached this machine but that Qt has not yet fetched from the kernel.
// bytesAvailable() does not count them, so the two can be added without counting a byte twice.
int64_t KernelReceiveQueue(const QTcpSocket& socket) {
    int queued = 0;
    ioctl(static_cast<int>(socket.socketDescriptor()), FIONREAD, &queued);
    return queued;
}

// Test data in which a lost or moved block shows up. With i * 7 alone the bytes would repeat every
// 256 positions; i / 251 shifts them a little further every 251 bytes. Index 0 gives 0, and index
// 256 gives 1792 + 1, which is 1 as a byte rather than 0 again.
QByteArray Pattern(int size) {
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = static_cast<char>(i * 7 + i / 251);
    return data;
}

// Answers every HTTP request with a scripted reply: the head and the first part of the body at once, the
// rest one byte per trickle period, then closes the connection unless told to stall.
class HttpPeer : public Peer {
  public:
    HttpPeer() {
        // Uses the OnAccept slot of the base for itself: a test that assigned its own handler to
        // an HttpPeer would switch the answering off.
        OnAccept = [this](QTcpSocket& socket) {
            QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this, &socket] {
                request += socket.readAll();
                // A request may arrive in pieces, so the reply waits for the blank line that ends
                // the HTTP header.
                if (request.contains("\r\n\r\n"))
                    Answer(socket);
            });
        };
    }

    // Status line and header fields without the final line break; Answer adds the blank line that
    // separates them from the body.
    QByteArray head;
    QByteArray body;
    int sentAtOnce = -1; // the whole body when negative
    // Zero turns trickling off: whatever sentAtOnce held back is then never sent.
    int tricklePeriodMs = 0;
    bool stall = false;
    // Collects the bytes of all connections and is not cleared between them, so its start belongs
    // to the first request.
    QByteArray request;

  private:
    // The timer drives everything after the first write. With body "new content", sentAtOnce 4 and
    // no trickle period, the client gets "new ", and the first tick closes the connection 7 bytes
    // short, or leaves it open and silent if stall is set.
    void Answer(QTcpSocket& socket) {
        const int atOnce = sentAtOnce < 0 ? body.size() : sentAtOnce;
        socket.write(head + "\r\n\r\n" + body.left(atOnce));
        // Owned by the socket, so it cannot tick on after the connection object is gone.
        auto* trickle = new QTimer(&socket);
        trickle->setInterval(tricklePeriodMs);
        QObject::connect(trickle, &QTimer::timeout, &socket,
                         [this, &socket, trickle, sent = atOnce]() mutable {
                             // sent is the lambda's own running index, starting at the number of
                             // bytes already written; each tick sends the byte at that index. The
                             // tick that finds nothing left falls through to the end of the reply.
                             if (sent < body.size() && tricklePeriodMs > 0) {
                                 socket.write(body.mid(sent++, 1));
                                 return;
                             }
                             trickle->stop();
                             if (!stall)
                                 socket.disconnectFromHost();
                         });
        trickle->start();
    }
};

// The marker text keeps a file that cannot be opened distinct from an empty one in a failed
// comparison.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    // QVERIFY returns only from this helper: a failed open marks the test as failed, but its
    // remaining lines still run.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them as tests. A slot ending in
// _data is not a test itself but supplies the rows for the slot of the same name without the
// ending.
class TestFrameworkNet : public QObject {
    Q_OBJECT

  private slots:
    void writesWhileConnectingArriveOnceConnected();
    void sendCompleteWaitsUntilSlowPeerHasEverything();
    void sentAtIsThePeersLastAcknowledgement();
    void sendProgressTrueAbandonsTheRest();
    void lookaheadKeepsDataForRead();
    void socketErrors_data();
    void socketErrors();
    void connectWhileConnectedKeepsConnection();
    void writeWithoutConnectionIsDropped();
    void closeRaisesNoEvent();

    void httpGet_data();
    void httpGet();
    void httpTimeOutCountsFromLastProgress();

    void threadsInterleaveAtYields();
    void threadErrorEndsOnlyThatThread();
    void awaitedTaskYieldsAndRethrows();
    void pumpingEventsInsideBodyLetsOthersRun();
    void sleepLetsOthersRunFirst();
    void suspendedThreadWaitsForResume();
    void destroyingWaitingThreadDropsBody();
    void runningThreadCannotStartAgain();

    void md5KnownVectors_data();
    void md5KnownVectors();
    void md5DigestInChunksMatchesWhole();
    void randomInRangeIsInclusive();
    void memoryBlockByteOrder();
    void memoryBlockBounds();
};

// Both writes are made before the event loop has had a chance to finish the connection, so they
// must be queued. They form one batch: 7 + 300000 bytes, in order, with a single completion.
void TestFrameworkNet::writesWhileConnectingArriveOnceConnected() {
    Peer peer;
    QByteArray received;
    peer.OnAccept = [&](QTcpSocket& socket) {
        connect(&socket, &QTcpSocket::readyRead, &socket, [&] { received += socket.readAll(); });
    };
    TcpSocket client;
    client.Address = "127.0.0.1";
    client.Port = peer.Port();
    int64_t progressSum = 0;
    QList<bool> completions;
    bool connectedSeen = false;
    client.Connected = [&] { connectedSeen = true; };
    // The first argument counts the bytes of this report, not a running total, which is why the
    // reports are summed. Returning false lets the sending go on.
    client.SendProgress = [&](int32_t sent, int32_t) {
        progressSum += sent;
        return false;
    };
    client.SendComplete = [&](bool aborted) { completions.append(aborted); };

    client.Connect();
    QVERIFY(!client.IsConnected());
    const QByteArray big = Pattern(300000);
    client.Write("header:");
    client.Write(big);
    QTRY_COMPARE(completions, QList<bool>{false});
    QVERIFY(connectedSeen);
    QCOMPARE(progressSum, 7 + big.size());
    // Waited for separately: the completion can be reported before the peer's readyRead handler,
    // which runs on this same thread, has fetched the last bytes.
    QTRY_COMPARE(received.size(), 7 + big.size());
    QCOMPARE(received, "header:" + big);

    // A later write is a batch of its own with its own completion.
    client.Write("more");
    QTRY_COMPARE(completions.size(), 2);
    QCOMPARE(progressSum, 7 + big.size() + 4);
    // Leaves time for a surplus completion to turn up before the count is checked again.
    QTest::qWait(50);
    QCOMPARE(completions.size(), 2);
}

// The peer takes at most 16384 bytes every 2 ms, so 2 MiB need at least 128 reads. A completion
// reported as soon as the data was handed to the kernel would come far too early.
void TestFrameworkNet::sendCompleteWaitsUntilSlowPeerHasEverything() {
    Peer peer;
    peer.ShrinkReceiveBuffer();
    int64_t peerRead = 0;
    QTimer slowReader;
    peer.OnAccept = [&](QTcpSocket& socket) {
        // Caps Qt's own buffer as well. Without a limit Qt would keep emptying the kernel buffer,
        // and the slow reading would not hold the sender up.
        socket.setReadBufferSize(16384);
        connect(&slowReader, &QTimer::timeout, &socket, [&] { peerRead += socket.read(16384).size(); });
        slowReader.start(2);
    };
    TcpSocket client;
    client.Address = "127.0.0.1";
    client.Port = peer.Port();
    const QByteArray data = Pattern(2 * 1024 * 1024);
    int64_t progressSum = 0;
    int64_t peerHoldsAtCompletion = -1;
    client.SendProgress = [&](int32_t sent, int32_t) {
        progressSum += sent;
        return false;
    };
    client.SendComplete = [&](bool) {
        QTcpSocket& socket = *peer.accepted.first();
        // Adds up the three places where a received byte can be: already read by the timer, in
        // Qt's buffer, or still in the kernel. Any byte missing from the sum had not reached the
        // peer yet.
        peerHoldsAtCompletion = peerRead + socket.bytesAvailable() + KernelReceiveQueue(socket);
    };
    client.Connect();
    client.Write(data);
    QTRY_VERIFY_WITH_TIMEOUT(peerHoldsAtCompletion >= 0, 20000);
    // Every byte is on the peer's side when the completion is reported, none still queued here.
    QCOMPARE(peerHoldsAtCompletion, data.size());
    QCOMPARE(progressSum, data.size());
}

// The end of a batch is the instant the peer acknowledged its last byte, however late the event loop gets to
// it. The peer holds its reading until every byte is in this machine's send queue, then reads them all while
// this thread waits, and the thread stays busy a while after, so a poll that looked for the empty queue would
// see it that much later.
void TestFrameworkNet::sentAtIsThePeersLastAcknowledgement() {
    HoldingPeer peer;
    TcpSocket client;
    client.Address = "127.0.0.1";
    client.Port = peer.Port();
    const QByteArray data = Pattern(300000);
    int64_t handed = 0;
    QList<bool> completions;
    client.SendProgress = [&](int32_t sent, int32_t) {
        handed += sent;
        return false;
    };
    client.SendComplete = [&](bool aborted) { completions.append(aborted); };
    client.Connect();
    client.Write(data);
    // Progress counts bytes handed to the kernel, so it reaches the full size although the peer
    // has read nothing. The check after the short wait shows that this alone does not complete the
    // batch.
    QTRY_COMPARE(handed, data.size());
    QTest::qWait(20);
    QVERIFY(completions.isEmpty());

    const HoldingPeer::Reading reading = peer.Read(data.size());
    // Unlike qWait, msleep processes no events, so the client cannot notice the end of the batch
    // during these 30 ms.
    QThread::msleep(30);
    QTRY_COMPARE(completions, QList<bool>{false});
    QVERIFY(reading.bytes == data);
    // Both differences are in milliseconds. A SentAt taken when the event loop got round to it
    // would lie about 30 ms or more after reading.ended and break the limit of 1. A negative
    // afterEnded is fine, since the last acknowledgement may precede the end of the peer's read.
    const double afterBegun = (client.SentAt() - reading.begun) * 1000;
    const double afterEnded = (client.SentAt() - reading.ended) * 1000;
    QVERIFY2(afterBegun >= 0 && afterEnded <= 1,
             qPrintable(QString("sent %1 ms after the peer began reading, %2 ms after it had read everything")
                            .arg(afterBegun)
                            .arg(afterEnded)));
}

void TestFrameworkNet::sendProgressTrueAbandonsTheRest() {
    Peer peer; // accepts and never reads
    TcpSocket client;
    client.Address = "127.0.0.1";
    client.Port = peer.Port();
    QList<bool> completions;
    // Returning true asks for the batch to be given up. The completion then arrives once with
    // aborted set, and the connection is closed along with it.
    client.SendProgress = [](int32_t, int32_t) { return true; };
    client.SendComplete = [&](bool aborted) { completions.append(aborted); };
    client.Connect();
    client.Write(Pattern(16 * 1024 * 1024));
    QTRY_COMPARE(completions, QList<bool>{true});
    QVERIFY(!client.IsConnected());
}

void TestFrameworkNet::lookaheadKeepsDataForRead() {
    Peer peer;
    peer.OnAccept = [](QTcpSocket& socket) { socket.write("abc"); };
    TcpSocket client;
    client.Address = "127.0.0.1";
    client.Port = peer.Port();
    client.Connect();
    // The macro may evaluate Lookahead() many times while it waits, which works only because
    // looking consumes nothing. Read then takes bytes off the front: one on request, the rest
    // without an argument.
    QTRY_COMPARE(client.Lookahead(), QByteArray("abc"));
    QCOMPARE(client.Lookahead(), QByteArray("abc"));
    QCOMPARE(client.Read(1), QByteArray("a"));
    QCOMPARE(client.Read(), QByteArray("bc"));
    QCOMPARE(client.Lookahead(), QByteArray());
}

void TestFrameworkNet::socketErrors_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port"); // 0: a port where nothing listens, -1: a server that hangs up
    QTest::addColumn<int>("code");
    QTest::newRow("refused") << "127.0.0.1" << 0 << int(SocketError::OpenFailed);
    QTest::newRow("peer hangs up") << "127.0.0.1" << -1 << int(SocketError::Lost);
    // The .invalid top-level domain is reserved and never resolves.
    QTest::newRow("unknown name") << "no-such-host.invalid" << 0 << int(SocketError::NameNotResolved);
    // TCP ports end at 65535.
    QTest::newRow("port too large") << "127.0.0.1" << 70000 << int(SocketError::InvalidPort);
}

void TestFrameworkNet::socketErrors() {
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(int, code);
    Peer peer;
    peer.OnAccept = [](QTcpSocket& socket) { socket.disconnectFromHost(); };
    TcpSocket client;
    client.Address = address;
    // Translates the placeholders of the data table into real ports; other values, such as 70000,
    // go through unchanged to reach the client's own check.
    client.Port = port == 0 ? ClosedPort() : port == -1 ? peer.Port() : port;
    QList<int32_t> errors;
    client.Error = [&] { errors.append(client.LastErrorCode()); };
    client.Connect();
    // Data is waiting when the connection fails or is lost, yet the failure must still be reported
    // exactly once.
    client.Write("lost");
    // The long limit leaves room for a slow name lookup.
    QTRY_COMPARE_WITH_TIMEOUT(errors, QList<int32_t>{code}, 20000);
    QVERIFY(!client.IsConnected());
    QTest::qWait(50);
    QCOMPARE(errors.size(), 1);
}

void TestFrameworkNet::connectWhileConnectedKeepsConnection() {
    Peer peer;
    TcpSocket client;
    client.Address = "127.0.0.1";
    client.Port = peer.Port();
    QList<int32_t> errors;
    client.Error = [&] { errors.append(client.LastErrorCode()); };
    client.Connect();
    QTRY_VERIFY(client.IsConnected());
    // A misplaced Connect is reported through Error with InvalidState, but the existing connection
    // survives it.
    client.Connect();
    QTRY_COMPARE(errors, QList<int32_t>{SocketError::InvalidState});
    QVERIFY(client.IsConnected());
}

void TestFrameworkNet::writeWithoutConnectionIsDropped() {
    TcpSocket client;
    bool anyEvent = false;
    client.SendComplete = [&](bool) { anyEvent = true; };
    client.Error = [&] { anyEvent = true; };
    client.Write("nobody");
    // The error code is set by the time Write returns, and no handler is called, neither then nor
    // later. This differs from a second Connect, which does raise Error.
    QCOMPARE(client.LastErrorCode(), SocketError::InvalidState);
    QTest::qWait(30);
    QVERIFY(!anyEvent);
}

void TestFrameworkNet::closeRaisesNoEvent() {
    Peer peer;
    peer.OnAccept = [](QTcpSocket& socket) { socket.disconnectFromHost(); };
    TcpSocket client;
    client.Address = "127.0.0.1";
    client.Port = peer.Port();
    bool anyEvent = false;
    client.Error = [&] { anyEvent = true; };
    client.SendComplete = [&](bool) { anyEvent = true; };
    // Closes from inside the client's own Connected handler, with a batch just queued and a peer
    // that hangs up too. A deliberate Close must silence all of it: no aborted completion for
    // "bye" and no error for the lost connection.
    client.Connected = [&] {
        client.Write("bye");
        client.Close();
    };
    client.Connect();
    // Proves that a connection was really made; otherwise the absence of events would mean
    // nothing.
    QTRY_VERIFY(!peer.accepted.isEmpty());
    QTest::qWait(100);
    QVERIFY(!anyEvent);
    QVERIFY(!client.IsConnected());
}

// The code column mixes two ranges: 0 for success, the HTTP status for a reply such as 404, and a
// SocketError value when the transfer itself failed.
void TestFrameworkNet::httpGet_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("sentAtOnce");
    QTest::addColumn<bool>("stall");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("code");
    // Content-Length matches the 11 bytes of "new content", so a reply stopped after 4 is
    // recognisably incomplete.
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Length: 11\r\nConnection: close";
    QTest::newRow("200") << ok << QByteArray("new content") << -1 << false << false << 0;
    // With no length given, the closing of the connection marks the end of the body, so here the
    // same hang-up counts as success.
    QTest::newRow("200 without length")
        << QByteArray("HTTP/1.0 200 OK") << QByteArray("till close") << -1 << false << false << 0;
    QTest::newRow("404") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close")
                         << QByteArray("not found") << -1 << false << false << 404;
    QTest::newRow("cut short") << ok << QByteArray("new content") << 4 << false << false
                               << int(SocketError::Lost);
    QTest::newRow("stalls") << ok << QByteArray("new content") << 4 << true << false
                            << int(SocketError::TimedOut);
    QTest::newRow("refused") << QByteArray() << QByteArray() << -1 << false << true
                             << int(SocketError::OpenFailed);
}

// The peer answers on this same thread, so Get has to let events through while it blocks. Each row
// runs twice, without and with an existing target, to show that a failed download neither creates
// a file nor touches the old one.
void TestFrameworkNet::httpGet() {
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    QFETCH(int, sentAtOnce);
    QFETCH(bool, stall);
    QFETCH(bool, refused);
    QFETCH(int, code);
    HttpPeer peer;
    peer.head = head;
    peer.body = body;
    peer.sentAtOnce = sentAtOnce;
    peer.stall = stall;
    const int port = refused ? ClosedPort() : peer.Port();

    QTemporaryDir folder;
    for (const bool targetExists : {false, true}) {
        const QString target = folder.filePath(targetExists ? "existing.ini" : "fresh.ini");
        if (targetExists)
            WriteFile(target, "old content");
        // A fresh socket per pass, so that no error code carries over from the previous one.
        HttpSocket http;
        const bool result =
            http.Get(QString("http://127.0.0.1:%1/quorvane/quorvane.ini").arg(port), target, 1);
        QCOMPARE(result, code == 0);
        QCOMPARE(http.LastErrorCode(), code);
        // The temporary file beside the target must be gone after success and failure alike.
        QVERIFY(!QFile::exists(target + ".part"));
        if (code == 0)
            QCOMPARE(ReadFile(target), body);
        else if (targetExists)
            QCOMPARE(ReadFile(target), QByteArray("old content"));
        else
            QVERIFY(!QFile::exists(target));
    }
    if (!refused)
        QVERIFY(peer.request.startsWith("GET /quorvane/quorvane.ini HTTP/1."));
}

void TestFrameworkNet::httpTimeOutCountsFromLastProgress() {
    HttpPeer peer;
    peer.head = "HTTP/1.1 200 OK\r\nContent-Length: 8\r\nConnection: close";
    peer.body = "trickled";
    peer.sentAtOnce = 0;
    // Eight bytes, 300 ms apart, take longer than the time-out of 1 second passed to Get. The
    // download succeeds only if each byte starts the time-out anew.
    peer.tricklePeriodMs = 300; // 2.4 seconds in all, never a second without a byte
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(100);

    QTemporaryDir folder;
    HttpSocket http;
    // With Yield set, timers elsewhere in the program must keep firing during the blocking Get,
    // which the ticker counts.
    http.Yield = true;
    QVERIFY(http.Get(QString("http://127.0.0.1:%1/slow").arg(peer.Port()), folder.filePath("slow.ini"), 1));
    QCOMPARE(ReadFile(folder.filePath("slow.ini")), QByteArray("trickled"));
    QVERIFY(ticks > 0);
}

void TestFrameworkNet::threadsInterleaveAtYields() {
    QStringList log;
    // The captures of a coroutine lambda live in the lambda object, not in the coroutine's frame,
    // so body has to outlive both threads' runs. The name is passed by value and is therefore kept
    // in the frame.
    const auto body = [&log](QString name) -> Task {
        for (int i = 1; i <= 3; ++i) {
            log << name + QString::number(i);
            co_await Yield();
        }
    };
    Thread a, b;
    a.Run = [&] { return body("a"); };
    b.Run = [&] { return body("b"); };
    a.Run();
    b.Run();
    QVERIFY(log.isEmpty()); // the first turn comes from the event loop
    // The state changes as soon as Run() is called, even though the body has not had a turn.
    QCOMPARE(a.State(), ThreadState::Running);
    // Waits for the thread started second: turns go round in starting order, so the first has
    // ended by then.
    QTRY_COMPARE(b.State(), ThreadState::NotRunning);
    QCOMPARE(a.State(), ThreadState::NotRunning);
    QCOMPARE(log, QStringList({"a1", "b1", "a2", "b2", "a3", "b3"}));

    // An ended thread can run again.
    a.Run();
    // The body starts from the beginning and adds three entries to the six already there.
    QTRY_COMPARE(log.size(), 9);
}

void TestFrameworkNet::threadErrorEndsOnlyThatThread() {
    QStringList log;
    Thread failing, other;
    failing.Run = [&]() -> Task {
        log << "before";
        co_await Yield();
        throw IOException("disk gone");
        log << "after";
    };
    other.Run = [&]() -> Task {
        for (int i = 0; i < 3; ++i) {
            co_await Yield();
            log << "other";
        }
    };
    QString caught;
    // The handler receives the exception as a pointer and has to rethrow it to get at its type and
    // message.
    failing.UnhandledError = [&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const IOException& e) {
            caught = e.Message();
        }
    };
    failing.Run();
    other.Run();
    QTRY_COMPARE(other.State(), ThreadState::NotRunning);
    QCOMPARE(failing.State(), ThreadState::NotRunning);
    QCOMPARE(caught, QString("disk gone"));
    QCOMPARE(log, QStringList({"before", "other", "other", "other"}));

    // Without a handler the error is only a warning.
    failing.UnhandledError = nullptr;
    // Must be registered before the warning is issued; Qt Test also fails the test if the message
    // never comes.
    QTest::ignoreMessage(QtWarningMsg, "Unhandled error in a thread: disk gone");
    failing.Run();
    QTRY_COMPARE(failing.State(), ThreadState::NotRunning);
}

namespace {

// Holds the log by reference, which is fine because the awaiting caller keeps it alive until the
// step is done.
Task Step(QStringList& log, bool fail) {
    log << "step";
    co_await Yield();
    log << "step again";
    if (fail)
        throw OutOfBoundsException("step failed");
}

} // namespace

void TestFrameworkNet::awaitedTaskYieldsAndRethrows() {
    QStringList log;
    Thread worker, other;
    worker.Run = [&]() -> Task {
        co_await Step(log, false);
        try {
            co_await Step(log, true);
        } catch (const OutOfBoundsException&) {
            log << "caught";
        }
        log << "done";
    };
    other.Run = [&]() -> Task {
        for (int i = 0; i < 2; ++i) {
            log << "other";
            co_await Yield();
        }
    };
    worker.Run();
    other.Run();
    QTRY_COMPARE(worker.State(), ThreadState::NotRunning);
    // A yield inside Step gives up the turn of the whole worker, so "other" comes in between. When
    // a step ends, the worker goes on in the same turn: "step again" is followed directly by the
    // second "step", and later by "caught" and "done".
    QCOMPARE(log,
             QStringList({"step", "other", "step again", "step", "other", "step again", "caught", "done"}));
}

void TestFrameworkNet::pumpingEventsInsideBodyLetsOthersRun() {
    QStringList log;
    Thread pausing, other;
    pausing.Run = [&]() -> Task {
        log << "pause starts";
        QEventLoop pause; // a blocking wait that pumps events, as a pause of the program does
        QTimer::singleShot(100, &pause, &QEventLoop::quit);
        pause.exec();
        log << "pause ends";
        // Makes the lambda a coroutine, as its body contains no co_await.
        co_return;
    };
    other.Run = [&]() -> Task {
        for (int i = 0; i < 3; ++i) {
            log << "other";
            co_await Yield();
        }
    };
    pausing.Run();
    other.Run();
    QTRY_COMPARE(pausing.State(), ThreadState::NotRunning);
    // The pausing body never gives up its turn; the nested event loop is what hands the other
    // thread its three turns.
    QCOMPARE(log, QStringList({"pause starts", "other", "other", "other", "pause ends"}));
}

void TestFrameworkNet::sleepLetsOthersRunFirst() {
    QStringList log;
    Thread sleeper, other;
    sleeper.Run = [&]() -> Task {
        // The sleeping thread takes no turns for 100 ms, while each Yield of the other thread
        // comes back on a turn of the loop, so all three entries precede "slept".
        co_await Sleep(100);
        log << "slept";
    };
    other.Run = [&]() -> Task {
        for (int i = 0; i < 3; ++i) {
            co_await Yield();
            log << "other";
        }
    };
    sleeper.Run();
    other.Run();
    QTRY_COMPARE(sleeper.State(), ThreadState::NotRunning);
    QCOMPARE(log, QStringList({"other", "other", "other", "slept"}));
}

void TestFrameworkNet::suspendedThreadWaitsForResume() {
    int steps = 0;
    Thread counting;
    counting.Run = [&]() -> Task {
        for (int i = 0; i < 5; ++i) {
            ++steps;
            if (i == 0)
                counting.Suspend();
            co_await Yield();
        }
    };
    counting.Run();
    QTRY_COMPARE(counting.State(), ThreadState::Suspended);
    QTest::qWait(50);
    QCOMPARE(steps, 1);
    counting.Resume();
    QTRY_COMPARE(counting.State(), ThreadState::NotRunning);
    QCOMPARE(steps, 5);
}

void TestFrameworkNet::destroyingWaitingThreadDropsBody() {
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> watch = alive;
    bool finished = false;
    {
        Thread waiting;
        // Moving alive into the closure leaves the test without a share of its own. From here on
        // only the thread's closure and the copy in the coroutine's frame keep the value alive, so
        // watch expires only when both are destroyed.
        waiting.Run = [&, held = std::move(alive)]() -> Task {
            const std::shared_ptr<int> keep = held;
            co_await Sleep(60000);
            finished = true;
        };
        waiting.Run();
        QTest::qWait(20);
        // A sleeping thread counts as Running; Suspended is reserved for Suspend().
        QCOMPARE(waiting.State(), ThreadState::Running);
    }
    QVERIFY(watch.expired()); // the coroutine's frame and what it held are gone
    QVERIFY(!finished);
}

void TestFrameworkNet::runningThreadCannotStartAgain() {
    Thread thread;
    thread.Run = []() -> Task { co_await Yield(); };
    thread.Run();
    // Refused even though the first run has not had its first turn. That run is not disturbed and
    // ends normally.
    QVERIFY_THROWS_EXCEPTION(RuntimeException, thread.Run());
    QTRY_COMPARE(thread.State(), ThreadState::NotRunning);
}

void TestFrameworkNet::md5KnownVectors_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("empty") << QByteArray() << QByteArray("d41d8cd98f00b204e9800998ecf8427e");
    QTest::newRow("a") << QByteArray("a") << QByteArray("0cc175b9c0f1b6a831c399e269772661");
    QTest::newRow("abc") << QByteArray("abc") << QByteArray("900150983cd24fb0d6963f7d28e17f72");
    QTest::newRow("message digest") << QByteArray("message digest")
                                    << QByteArray("f96b697d7cb7938d525a2f31aaf161d0");
    // Eighty bytes exceed MD5's 64-byte block, so this row covers input that spans more than one
    // block.
    QTest::newRow("digits") << QByteArray("1234567890").repeated(8)
                            << QByteArray("57edf4a22be3c955ac49da2e2107b67a");
}

void TestFrameworkNet::md5KnownVectors() {
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, hex);
    QCOMPARE(Md5(data).size(), 16);
    QCOMPARE(Md5(data).toHex(), hex);
}

void TestFrameworkNet::md5DigestInChunksMatchesWhole() {
    const QByteArray data = Pattern(1000003);
    Md5Digest digest;
    // The chunk size is one more than a multiple of 64, so every chunk starts at a different
    // offset within an MD5 block. mid() shortens the last one: 15 full chunks make 983055 bytes
    // and 16948 remain.
    for (int at = 0; at < data.size(); at += 65537)
        digest.Process(data.mid(at, 65537));
    QCOMPARE(digest.Value(), Md5(data));
    // Asking for the value finishes the digest; adding data afterwards is an error rather than the
    // start of a new digest.
    QVERIFY_THROWS_EXCEPTION(RuntimeException, digest.Process("late"));
}

void TestFrameworkNet::randomInRangeIsInclusive() {
    Random random;
    QSet<int> seen;
    // With four possible values, the chance that 2000 draws miss one of them is negligible, so the
    // set comparison below is dependable.
    for (int i = 0; i < 2000; ++i) {
        const int value = random.InRange(1000, 1003);
        QVERIFY(value >= 1000 && value <= 1003);
        seen.insert(value);
    }
    QCOMPARE(seen, QSet<int>({1000, 1001, 1002, 1003}));
    QCOMPARE(random.InRange(7, 7), 7);
    // At the top of the int range, an implementation that computed upper bound + 1 in int would
    // overflow.
    QVERIFY(random.InRange(std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max()) >=
            std::numeric_limits<int>::max() - 1);
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, random.InRange(2, 1));
}

void TestFrameworkNet::memoryBlockByteOrder() {
    MemoryBlock block(8);
    QCOMPARE(block.StringValue(0, 8), QByteArray(8, '\0'));
    block.SetInt32Value(0, 0x01020304);
    QCOMPARE(block.StringValue(0, 4), QByteArray("\x04\x03\x02\x01", 4));
    block.LittleEndian = false;
    // The flag changes how bytes are interpreted, not the bytes themselves: 04 03 02 01, stored
    // low byte first, now read as 0x04030201.
    QCOMPARE(block.Int32Value(0), 0x04030201);
    block.SetInt32Value(4, -2);
    // -2 is 0xfffffffe, whose lowest byte comes last in this order, at offset 7.
    QCOMPARE(block.StringValue(4, 4), QByteArray("\xff\xff\xff\xfe", 4));
    QCOMPARE(block.Int32Value(4), -2);
    QCOMPARE(block.Byte(7), uint8_t(0xfe));
    block.SetByte(0, 0x80);
    QCOMPARE(block.StringValue(0, 2), QByteArray("\x80\x03", 2));
}

void TestFrameworkNet::memoryBlockBounds() {
    MemoryBlock block(4);
    QCOMPARE(block.Size(), 4);
    // The whole access must fit, not just its start: four bytes from offset 1 would end at offset
    // 4, while the last valid one is 3.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, block.Int32Value(1));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, block.SetInt32Value(-1, 0));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, block.Byte(4));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, block.StringValue(2, 3));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, MemoryBlock(-1));
    // An empty range right at the end is allowed, although Byte(4) is not.
    QCOMPARE(block.StringValue(4, 0), QByteArray());
}

// Creates the application object that sockets, timers and the event loop depend on. The .moc file
// is included because a class with Q_OBJECT is defined in this source file rather than in a
// header.
QTEST_MAIN(TestFrameworkNet)
#include "test_framework_net.moc"
