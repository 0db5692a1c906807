/*
 * Runs the service through ServiceProcess and checks from outside what it answers over HTTP and
 * what it prints about uploads over TCP. One process, held in service and started in
 * initTestCase(), is shared by the tests that need no options; a test that needs a command-line
 * option starts its own, which ends with the function. Paths are requested over a bare socket by
 * RawGet(). Uploads are put together by UploadHeader() and TestFile(), and their outcome is read
 * from the "upload" line that the service prints.
 */
#include "support/service_process.h"

#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtEndian>
#include <QTest>

namespace {

// Left at its defaults, with status 0, it stands for an answer whose header did not arrive; no
// test row expects 0, so such a failure shows up in the status comparison.
struct RawAnswer {
    int status = 0;
    QByteArray body;
};

// Sends the request line exactly as given, so that paths reach the service without a client's clean-up.
RawAnswer RawGet(quint16 port, const QByteArray& path) {
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", port);
    if (!socket.waitForConnected(3000))
        return {};
    socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray received;
    qsizetype headerEnd = -1;
    qint64 length = -1;
    // The answer may come in pieces, so the header end is looked up in all the bytes so far after
    // each read. Without a Content-Length line, length stays -1 and the loop runs until the
    // service closes or is silent for 3 seconds.
    while (socket.waitForReadyRead(3000)) {
        received += socket.readAll();
        headerEnd = received.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            continue;
        // Searches only the part before the blank line, so body text cannot pass for a header. The
        // name and its colon take 15 characters, hence mid(15); trimmed() also drops the '\r' that
        // splitting at '\n' leaves.
        for (const QByteArray& line : received.left(headerEnd).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (length >= 0 && received.size() - headerEnd - 4 >= length)
            break;
    }
    if (headerEnd < 0)
        return {};
    // The second word of "HTTP/1.1 404 Not Found" gives 404; the body starts after the four bytes
    // of "\r\n\r\n".
    return {received.split(' ').value(1).toInt(), received.mid(headerEnd + 4)};
}

// Lays out the length in four bytes, lowest first, then one byte for the digest length, then the
// digest. For 300000 (0x493E0) the length bytes are E0 93 04 00; with a 16-byte digest the header
// takes 21 bytes.
QByteArray UploadHeader(quint32 length, char digestLength, const QByteArray& digest) {
    QByteArray header(4, '\0');
    qToLittleEndian(length, header.data());
    return header + digestLength + digest;
}

QByteArray Md5(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

// Writes everything, waits until it has left this side, then closes in order.
void SendAndClose(quint16 port, const QByteArray& bytes) {
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", port);
    // A failing QVERIFY returns from this helper only; the calling test is marked as failed but
    // runs on.
    QVERIFY(socket.waitForConnected(3000));
    socket.write(bytes);
    while (socket.bytesToWrite() > 0)
        QVERIFY(socket.waitForBytesWritten(3000));
    socket.disconnectFromHost();
    // The disconnect may already be complete here, and waitForDisconnected() returns false on an
    // unconnected socket.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        QVERIFY(socket.waitForDisconnected(3000));
}

// Adding i / 251 keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte 256 is
// 1792 + 1, which is 1 in a char. A lost or shifted block therefore changes the digest.
QByteArray TestFile(int size) {
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char(i * 7 + i / 251);
    return data;
}

} // namespace

class TestService : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void servesTheDefaultSettingsFileToAnHttpClient();
    void answersPaths_data();
    void answersPaths();
    void forcedSettingsFileStatus();
    void receivesUploads_data();
    void receivesUploads();
    void rateLimitedUploadArrivesWhole();
    void cutsUploads_data();
    void cutsUploads();
    void stallSendsHeadersThenNothing();

  private:
    std::unique_ptr<ServiceProcess> service;
};

void TestService::initTestCase() {
    service = std::make_unique<ServiceProcess>();
    QVERIFY(service->started());
}

void TestService::servesTheDefaultSettingsFileToAnHttpClient() {
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(
        manager.get(QNetworkRequest(QUrl(service->baseUrl() + "/quorvane/quorvane.ini"))));
    // The network manager works through the event loop, which qWaitFor() keeps running; a blocking
    // wait would leave the reply unfinished.
    QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, 5000));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QFile original(QUORVANE_SOURCE_DIR "/resources/quorvane.ini");
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(reply->readAll(), original.readAll());
}

void TestService::answersPaths_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("bodyPart");
    QTest::newRow("help page") << QByteArray("/quorvane/") << 200 << QByteArray("Quorvane help");
    QTest::newRow("page 0") << QByteArray("/quorvane/ads/PAGE0.HTM") << 200 << QByteArray("<h1>");
    QTest::newRow("page with a new window")
        << QByteArray("/quorvane/ads/PAGE3.HTM") << 200 << QByteArray("target=\"_blank\"");
    QTest::newRow("page 8") << QByteArray("/quorvane/ads/PAGE8.HTM") << 200 << QByteArray("<h1>");
    QTest::newRow("final page") << QByteArray("/quorvane/ads/final.htm") << 200 << QByteArray("<h1>");
    QTest::newRow("missing page") << QByteArray("/quorvane/ads/PAGE9.HTM") << 404 << QByteArray();
    QTest::newRow("outside the tree") << QByteArray("/elsewhere") << 404 << QByteArray();
    QTest::newRow("step up") << QByteArray("/quorvane/../../../resources/quorvane.ini") << 403
                             << QByteArray();
    // The same climb as in the row above with its dots written as %2e, so a check of the undecoded
    // path alone would miss it.
    QTest::newRow("escaped step up") << QByteArray("/quorvane/%2e%2e/%2E%2E/%2e%2e/resources/quorvane.ini")
                                     << 403 << QByteArray();
    QTest::newRow("escaped slashes") << QByteArray("/quorvane/ads/..%2f..%2f..%2f..%2fresources/quorvane.ini")
                                     << 403 << QByteArray();
    QTest::newRow("escaped NUL") << QByteArray("/quorvane/quorvane.ini%00.htm") << 403 << QByteArray();
}

void TestService::answersPaths() {
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    QFETCH(QByteArray, bodyPart);
    const RawAnswer answer = RawGet(service->httpPort(), path);
    QCOMPARE(answer.status, status);
    // The rows for 403 and 404 have an empty bodyPart, which any body contains, so for them the
    // status and the next check decide.
    QVERIFY(answer.body.contains(bodyPart));
    // "[scan]" is the section header of the settings file: whatever the status, none of these
    // paths may hand out that file.
    QVERIFY(!answer.body.contains("[scan]"));
}

void TestService::forcedSettingsFileStatus() {
    ServiceProcess failing({"--ini-status", "503"});
    QVERIFY(failing.started());
    QCOMPARE(RawGet(failing.httpPort(), "/quorvane/quorvane.ini").status, 503);
    // The forced status must touch the settings file alone, so a page is still served.
    QCOMPARE(RawGet(failing.httpPort(), "/quorvane/ads/PAGE1.HTM").status, 200);
}

void TestService::receivesUploads_data() {
    const QByteArray file = TestFile(300000);
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("line");
    QTest::newRow("whole and right") << UploadHeader(300000, 16, Md5(file)) + file
                                     << "upload length=300000 md5=ok";
    // The digest leaves out the last byte of the file: one byte must be enough to turn ok into
    // bad.
    QTest::newRow("wrong digest") << UploadHeader(300000, 16, Md5(file.left(299999))) + file
                                  << "upload length=300000 md5=bad";
    QTest::newRow("wrong digest length")
        << UploadHeader(300000, 15, Md5(file)) + file << "upload length=300000 md5=bad";
    QTest::newRow("empty file") << UploadHeader(0, 16, Md5({})) << "upload length=0 md5=ok";
    // The header's 21 bytes do not count as received, so 1021 bytes sent are reported as 1000.
    QTest::newRow("closed early") << UploadHeader(300000, 16, Md5(file)) + file.left(1000)
                                  << "upload incomplete length=300000 received=1000";
    // The size is given because the literal contains NUL bytes; three bytes do not even fill the
    // length field.
    QTest::newRow("closed in the header")
        << QByteArray("\x10\0\0", 3) << "upload incomplete header received=3";
}

void TestService::receivesUploads() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, line);
    SendAndClose(service->tcpPort(), bytes);
    const QString printed = service->waitForLine("upload");
    // Compares only the start, since a finished upload's line goes on with the seconds it took.
    QVERIFY2(printed.startsWith(line), qPrintable(printed));
}

void TestService::rateLimitedUploadArrivesWhole() {
    ServiceProcess slow({"--rate", "2000000"});
    QVERIFY(slow.started());
    const QByteArray file = TestFile(400000);
    SendAndClose(slow.tcpPort(), UploadHeader(400000, 16, Md5(file)) + file);
    const QString printed = slow.waitForLine("upload");
    QVERIFY2(
        QRegularExpression(R"(^upload length=400000 md5=ok seconds=\d+\.\d{3}$)").match(printed).hasMatch(),
        qPrintable(printed));
}

void TestService::cutsUploads_data() {
    QTest::addColumn<QString>("option");
    QTest::newRow("close") << "--close-after";
    QTest::newRow("reset") << "--reset-after";
}

// The sender learns of the cut while it is still sending, and the service reports how far the upload got.
void TestService::cutsUploads() {
    QFETCH(QString, option);
    // 1021 is the 21-byte header plus 1000 bytes of the file, which gives the received=1000
    // expected below.
    ServiceProcess cutting({option, "1021"});
    QVERIFY(cutting.started());
    const QByteArray file = TestFile(4000000);
    QTcpSocket socket;
    QSignalSpy errors(&socket, &QTcpSocket::errorOccurred);
    socket.connectToHost("127.0.0.1", cutting.tcpPort());
    // Written before the connection is up: the socket keeps the bytes and sends them once
    // qWaitFor() runs the event loop. An orderly close by the peer also raises errorOccurred, so
    // one check covers both rows.
    socket.write(UploadHeader(4000000, 16, Md5(file)) + file);
    QVERIFY(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 5000));
    QCOMPARE(cutting.waitForLine("upload"), "upload incomplete length=4000000 received=1000");
}

void TestService::stallSendsHeadersThenNothing() {
    ServiceProcess stalled({"--stall"});
    QVERIFY(stalled.started());
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", stalled.httpPort());
    QVERIFY(socket.waitForConnected(3000));
    socket.write("GET /quorvane/quorvane.ini HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QVERIFY(socket.waitForReadyRead(3000));
    const QByteArray start = socket.readAll();
    QVERIFY(start.startsWith("HTTP/1.1 200"));
    QVERIFY(!socket.waitForReadyRead(300));
    // The wait above also fails when the peer closes, so the state has to show that the service
    // holds the connection open and is merely silent.
    QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
}

// The Q_OBJECT class is defined in a .cpp, so the moc output must be included after it.
QTEST_GUILESS_MAIN(TestService)
#include "test_service.moc"
