/*
 * Checks how the web view reports a failed load, hands a new window to another view and lets a
 * callback stop a load. The pages come from a small HTTP server inside the test process, which
 * counts requests, so a test can prove that a cancelled address was not fetched. Views and server
 * share one event loop, so the tests wait with the QTRY macros and qWait, which keep it running,
 * and do not block.
 */
#include "framework/web_view.h"

#include <map>
#include <memory>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <vector>

using namespace framework;

namespace {

// A minimal HTTP server on 127.0.0.1: answers every GET with the page registered for its path (or an empty
// page) and counts the requests per path.
class PageServer {
  public:
    PageServer() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { Accept(); });
    }

    QString Address(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    void SetPage(const QString& path, const QByteArray& html) { pages_[path] = html; }
    int Requests(const QString& path) const { return requests_.contains(path) ? requests_.at(path) : 0; }

  private:
    void Accept() {
        // One signal can stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    // A request may arrive in pieces, so the bytes are collected per socket until the blank line
    // that ends the header.
    void Answer(QTcpSocket* socket) {
        QByteArray& request = buffers_[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        // The first line reads like "GET /page HTTP/1.1", so the second word is the path. It must
        // be taken before the erase below, which ends the life of the buffer that request refers
        // to.
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        buffers_.erase(socket);
        ++requests_[path];
        const QByteArray body = pages_.contains(path) ? pages_.at(path) : QByteArray("<html></html>");
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Qt closes the connection after the bytes still waiting have been written, so the answer
        // is not cut short.
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    std::map<QString, QByteArray> pages_;
    std::map<QString, int> requests_;
    std::map<QTcpSocket*, QByteArray> buffers_;
};

// A port on 127.0.0.1 on which nothing listens.
quint16 RefusedPort() {
    // The system picks a free port, and the probe gives it up again when it is destroyed on
    // return.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

class TestFrameworkControls : public QObject {
    Q_OBJECT

  public:
    // QTEST_MAIN calls this before it creates the application object, which is when Qt WebEngine
    // needs the attribute to be set.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

  private slots:
    void webViewErrorForRefusedPort();
    void webViewNewWindowGoesToReceiver();
    void webViewCancelLoad_data();
    void webViewCancelLoad();
};

void TestFrameworkControls::webViewErrorForRefusedPort() {
    QWidget window;
    WebView view(&window);
    std::vector<std::pair<int32_t, QString>> errors;
    view.Error = [&](int32_t code, QString message) { errors.emplace_back(code, message); };
    view.LoadURL(QStringLiteral("http://127.0.0.1:%1/").arg(RefusedPort()));
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), size_t(1), 20000);
    // Chromium's network code for a refused connection, handed on unchanged by the view.
    QCOMPARE(errors[0].first, -102);
    QVERIFY2(errors[0].second.contains("CONNECTION_REFUSED"), qPrintable(errors[0].second));
}

void TestFrameworkControls::webViewNewWindowGoesToReceiver() {
    PageServer server;
    server.SetPage("/opener", "<html><body><script>window.open('" + server.Address("/target").toLatin1() +
                                  "', '_blank');</script></body></html>");
    QWidget window;
    WebView view(&window);
    // Owns the views that NewWindow hands out as plain pointers, so they stay alive until the test
    // ends, even if the vector grows.
    std::vector<std::unique_ptr<WebView>> receivers;
    QStringList cancelled;
    view.NewWindow = [&] {
        receivers.push_back(std::make_unique<WebView>(nullptr));
        // The receiver refuses the address, which shows that the opened page reaches the
        // receiver's own callback before anything is fetched.
        receivers.back()->CancelLoad = [&](QString url) {
            cancelled << url;
            return true;
        };
        return receivers.back().get();
    };
    view.LoadURL(server.Address("/opener"));
    QTRY_COMPARE_WITH_TIMEOUT(cancelled.size(), 1, 20000);
    QCOMPARE(receivers.size(), size_t(1));
    QCOMPARE(cancelled[0], server.Address("/target"));
    // Leaves time for a request that was sent in spite of the refusal to arrive and be counted.
    QTest::qWait(200);
    QCOMPARE(server.Requests("/target"), 0);
}

void TestFrameworkControls::webViewCancelLoad_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancelled") << true;
    QTest::newRow("allowed") << false;
}

// Runs once per row: a callback that returns true must stop the load before the server sees it,
// and false must let it finish normally.
void TestFrameworkControls::webViewCancelLoad() {
    QFETCH(bool, cancel);
    PageServer server;
    QWidget window;
    WebView view(&window);
    QStringList asked;
    view.CancelLoad = [&](QString url) {
        asked << url;
        return cancel;
    };
    int errors = 0;
    view.Error = [&](int32_t, QString) { ++errors; };
    QSignalSpy finished(&view, &QWebEngineView::loadFinished);
    view.LoadURL(server.Address("/page"));
    if (cancel) {
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 20000);
        // There is no event to wait for when nothing should happen, so a pause gives a stray
        // request the chance to show.
        QTest::qWait(300);
        QCOMPARE(server.Requests("/page"), 0);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(finished.size() == 1, 20000);
        QCOMPARE(finished[0][0].toBool(), true);
        QCOMPARE(server.Requests("/page"), 1);
    }
    // Holds for both rows: the callback is asked once for the page, and a cancelled load does not
    // count as an error.
    QCOMPARE(asked, QStringList{server.Address("/page")});
    QCOMPARE(errors, 0);
}

QTEST_MAIN(TestFrameworkControls)
#include "test_framework_controls.moc"
