/*
 * Drives the list box, check box, edit field, page panel, image button and web view of the
 * framework through a real Qt event loop and checks what a user or a caller would see. Each test
 * builds its own window, sets properties, sends clicks or keys where user input matters, and
 * compares the control's own accessors with the Qt object underneath. Callbacks such as Action or
 * CancelLoad are filled with lambdas that count or record into locals of the test. The web tests
 * load from a small local server whose request counts show whether a page was really fetched.
 * Results that arrive through the event loop are awaited with the QTRY macros, while plain
 * comparisons demand that the state is already right.
 */
#include "framework/core/errors.h"
#include "framework/widgets/application.h"
#include "framework/widgets/check_box.h"
#include "framework/widgets/control_array_name.h"
#include "framework/widgets/edit_field.h"
#include "framework/widgets/image_button.h"
#include "framework/widgets/list_box.h"
#include "framework/widgets/page_panel.h"
#include "framework/widgets/web_view.h"
#include "support/closed_port.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <map>
#include <memory>
#include <optional>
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
    // Without a port argument the system picks a free one, so Address() has to ask the server for
    // the number instead of using a constant.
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
        // One signal may stand for several waiting connections, so the queue is drained. The
        // socket is the context of the first lambda, which ends that connection with the socket.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    // Collects a request until its headers are complete, then replies once and closes. The data
    // may arrive in pieces, so the part read so far stays in buffers_ under its socket between
    // calls.
    void Answer(QTcpSocket* socket) {
        QByteArray& request = buffers_[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        // The second word of the request line is the path: "GET /page HTTP/1.1" gives "/page". It
        // is copied out before the erase below, which destroys the buffer that request refers to.
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        buffers_.erase(socket);
        ++requests_[path];
        const QByteArray body = pages_.contains(path) ? pages_.at(path) : QByteArray("<html></html>");
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Closes only after the pending bytes are written, so the reply is not cut off. The
        // disconnected signal then deletes the socket.
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    std::map<QString, QByteArray> pages_;
    std::map<QString, int> requests_;
    std::map<QTcpSocket*, QByteArray> buffers_;
};

QStringList Rows(const ListBox& list) {
    QStringList rows;
    for (int row = 0; row < list.ListCount(); ++row)
        rows << list.List(row);
    return rows;
}

// Clicks the centre of a column heading, clear of the section borders where a press would start a
// resize. The position is in viewport coordinates, so the click must go to the viewport and not to
// the header itself.
void ClickHeading(ListBox& list, int column) {
    QHeaderView* header = list.horizontalHeader();
    const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
}

// The leftmost column of the widget's picture that holds a dark pixel, -1 when none does.
int LeftmostInk(QWidget& widget) {
    const QImage picture = widget.grab().toImage();
    // Columns form the outer loop, so the first dark pixel met is also the leftmost one.
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (qGray(picture.pixel(x, y)) < 128)
                return x;
    return -1;
}

} // namespace

class TestFrameworkControls : public QObject {
    Q_OBJECT

  public:
    // QTEST_MAIN calls this before it creates the application object. The attribute has to be set
    // that early for Qt WebEngine to share its OpenGL contexts; setting it in a test would be too
    // late.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

  private slots:
    // Qt Test runs these slots in the order declared. A slot ending in _data is not a test: it
    // supplies the rows for the test of the same name.
    void listBoxHoldsAMillionRows();
    void listBoxAnnouncesRowsInBatches();
    void listBoxHeadingClickSorts_data();
    void listBoxHeadingClickSorts();
    void listBoxColumnWidthsArePercentages();
    void listBoxMultipleSelectionAndRemoval();
    void checkBoxActionOnUserToggles();
    void editFieldTextAndLineBreaks();
    void pagePanelShowsOnlyCurrentPage();
    void imageButtonKinds();
    void imageButtonShowsLeadingBlanks();
    void webViewErrorForRefusedPort();
    void webViewNewWindowGoesToReceiver();
    void webViewCancelLoad_data();
    void webViewCancelLoad();
    void webViewEditCommands();
};

void TestFrameworkControls::listBoxHoldsAMillionRows() {
    QWidget window;
    ListBox list(&window);
    list.SetColumnCount(2);
    constexpr int count = 1000000;
    for (int row = 0; row < count; ++row) {
        list.AddRow(QString::number(row));
        // The last row is 999999, and 999999 % 1000 is 999, which gives the "999 KB" checked
        // below.
        list.SetCell(list.LastIndex(), 1, QStringLiteral("%1 KB").arg(row % 1000));
    }
    QCOMPARE(list.ListCount(), count);
    QCOMPARE(list.LastIndex(), count - 1);
    QCOMPARE(list.Cell(0, 0), QStringLiteral("0"));
    QCOMPARE(list.List(654321), QStringLiteral("654321"));
    QCOMPARE(list.Cell(count - 1, 1), QStringLiteral("999 KB"));
    // Indexes start at 0, so row count and column 2 are the first invalid ones, just past the end.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.Cell(count, 0));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.Cell(0, 2));
    window.show();
    // ListCount() is right at once, but the model learns of new rows through the event loop, hence
    // the wait. After DeleteAllRows() the model must be empty without waiting.
    QTRY_COMPARE(list.model()->rowCount(), count);
    list.DeleteAllRows();
    QCOMPARE(list.ListCount(), 0);
    QCOMPARE(list.LastIndex(), -1);
    QCOMPARE(list.model()->rowCount(), 0);
}

// Rows added in a burst reach the view as one insertion once the event loop runs; a hidden list holds them
// back until it is shown. Rows added at every hand-over of a scan reach a shown list at display rate.
void TestFrameworkControls::listBoxAnnouncesRowsInBatches() {
    QWidget window;
    ListBox list(&window);
    QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);
    for (int row = 0; row < 500; ++row)
        list.AddRow(QStringLiteral("hidden %1").arg(row));
    // Runs the event loop so that an announcement by the hidden list would show up here. The rows
    // are already counted although the view has not heard of them.
    QTest::qWait(20);
    QCOMPARE(inserted.size(), 0);
    QCOMPARE(list.ListCount(), 500);
    window.show();
    QTRY_COMPARE(inserted.size(), 1);
    // Arguments 1 and 2 of rowsInserted are the first and last new row, so one signal covers rows
    // 0 to 499.
    QCOMPARE(inserted[0][1].toInt(), 0);
    QCOMPARE(inserted[0][2].toInt(), 499);
    for (int row = 0; row < 300; ++row)
        list.AddRow(QStringLiteral("shown %1").arg(row));
    // No event loop has run since the rows were added, so nothing new is announced, yet Cell()
    // already reads the last one: 500 + 300 - 1 = 799.
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(list.Cell(799, 0), QStringLiteral("shown 299"));
    QTRY_COMPARE(inserted.size(), 2);
    QCOMPARE(inserted[1][1].toInt(), 500);
    QCOMPARE(inserted[1][2].toInt(), 799);
    // Leaves time for a surplus announcement, which would raise the count above 2.
    QTest::qWait(20);
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(list.model()->rowCount(), 800);

    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 200) {
        list.AddRow(QStringLiteral("scanned"));
        framework::Application::DoEvents(-1);
    }
    const qint64 milliseconds = elapsed.elapsed();
    // Takes off the two announcements counted above. The bound is 60 per second plus 2 for the
    // edges: a loop of 200 ms may announce at most 200 * 60 / 1000 + 2 = 14 times, however many
    // rows it added.
    const qsizetype announcements = inserted.size() - 2;
    QVERIFY2(announcements >= 2 && announcements <= milliseconds * 60 / 1000 + 2,
             qPrintable(QStringLiteral("%1 announcements in %2 ms").arg(announcements).arg(milliseconds)));
    // Rows added after the last announcement may still be held back, so the model gets time to
    // catch up.
    QTRY_COMPARE(list.model()->rowCount(), list.ListCount());
}

void TestFrameworkControls::listBoxHeadingClickSorts_data() {
    QTest::addColumn<bool>("refuse");
    QTest::newRow("sorted") << false;
    QTest::newRow("refused") << true;
}

void TestFrameworkControls::listBoxHeadingClickSorts() {
    QFETCH(bool, refuse);
    QWidget window;
    window.resize(400, 300);
    ListBox list(&window);
    list.SetBounds(0, 0, 400, 300);
    list.SetColumnCount(2);
    list.SetHasHeading(true);
    list.SetHeading(0, QStringLiteral("Name"));
    // The capital G tells the orders apart: comparing by character code would put "Gamma" first,
    // while the expected order ignores case and puts it last.
    for (const char* text : {"beta", "Gamma", "alpha", "delta"}) {
        list.AddRow(QString::fromLatin1(text));
        // The second column repeats the text in capitals, so a sort that moved only the clicked
        // column would be noticed.
        list.SetCell(list.LastIndex(), 1, QString::fromLatin1(text).toUpper());
    }
    // Selects "Gamma". The selection must follow the row and not the position: 1 before sorting, 3
    // when ascending, 0 when descending.
    list.SetListIndex(1);
    QList<int> asked;
    // A return value of true refuses the sort; rows, sort column, indicator and selection then
    // stay as they were.
    list.SortColumn = [&](int column) {
        asked << column;
        return refuse;
    };
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    ClickHeading(list, 0);
    QCOMPARE(asked, QList<int>{0});
    if (refuse) {
        QCOMPARE(Rows(list), (QStringList{"beta", "Gamma", "alpha", "delta"}));
        QCOMPARE(list.SortedColumn(), -1);
        QVERIFY(!list.horizontalHeader()->isSortIndicatorShown());
        QCOMPARE(list.ListIndex(), 1);
        return;
    }
    QCOMPARE(Rows(list), (QStringList{"alpha", "beta", "delta", "Gamma"}));
    QCOMPARE(list.Cell(3, 1), QStringLiteral("GAMMA"));
    QCOMPARE(list.SortedColumn(), 0);
    QCOMPARE(list.ColumnSortDirection(0), ListBox::SortDirection::Ascending);
    QCOMPARE(list.ListIndex(), 3);
    QCOMPARE(list.horizontalHeader()->sortIndicatorSection(), 0);
    QCOMPARE(list.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

    // A second click on the column already sorted reverses its direction.
    ClickHeading(list, 0);
    QCOMPARE(Rows(list), (QStringList{"Gamma", "delta", "beta", "alpha"}));
    QCOMPARE(list.ColumnSortDirection(0), ListBox::SortDirection::Descending);
    QCOMPARE(list.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(list.ListIndex(), 0);
}

void TestFrameworkControls::listBoxColumnWidthsArePercentages() {
    QWidget window;
    ListBox list(&window);
    list.SetBounds(0, 0, 629, 492);
    list.SetColumnCount(2);
    list.SetColumnWidths(QStringLiteral("85%,15%"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Percentages refer to the viewport, which can be narrower than the bounds, so the expected
    // width is computed from it. It must follow a later SetBounds() without the widths being set
    // again.
    const int width = list.viewport()->width();
    QCOMPARE(list.columnWidth(0), qRound(width * 0.85));
    list.SetBounds(0, 0, 1000, 492);
    QCOMPARE(list.columnWidth(0), qRound(list.viewport()->width() * 0.85));
    // A number without a percent sign is a width in pixels.
    list.SetColumnWidths(QStringLiteral("100,*"));
    QCOMPARE(list.columnWidth(0), 100);
}

void TestFrameworkControls::listBoxMultipleSelectionAndRemoval() {
    QWidget window;
    ListBox list(&window);
    for (const char* text : {"r0", "r1", "r2", "r3", "r4"})
        list.AddRow(QString::fromLatin1(text));

    // In the initial selection type a second selection replaces the first, so only row 3 remains.
    list.SetSelected(1, true);
    list.SetSelected(3, true);
    QCOMPARE(list.SelCount(), 1);
    QCOMPARE(list.ListIndex(), 3);

    // Changing the type keeps row 3 selected; adding row 1 makes two.
    list.SetSelectionType(ListBox::ListSelection::Multiple);
    list.SetSelected(1, true);
    QCOMPARE(list.SelCount(), 2);
    QCOMPARE(list.ListIndex(), 1);
    QVERIFY(!list.Selected(2));
    // Goes from the end because a removal shifts the later rows down: removing row 1 in a forward
    // loop would move r2 to index 1 and the loop would step over it.
    for (int row = list.ListCount() - 1; row >= 0; --row)
        if (list.Selected(row))
            list.RemoveRow(row);
    QCOMPARE(Rows(list), (QStringList{"r0", "r2", "r4"}));
    QCOMPARE(list.SelCount(), 0);
    QCOMPARE(list.ListIndex(), -1);
    QCOMPARE(list.LastIndex(), 2);
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.RemoveRow(3));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, list.SetSelected(-1, true));
}

void TestFrameworkControls::checkBoxActionOnUserToggles() {
    QWidget window;
    CheckBox box(&window);
    box.SetBounds(10, 10, 150, 21);
    box.SetCaption(QStringLiteral("Local Drives"));
    int actions = 0;
    box.Action = [&] { ++actions; };
    window.show();
    // Setting the value in code must not fire Action. The box is now checked, so the click that
    // follows unchecks it and counts once.
    box.SetValue(true);
    QCOMPARE(actions, 0);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, box.height() / 2));
    QCOMPARE(actions, 1);
    QVERIFY(!box.Value());
    QCOMPARE(ControlArrayName(QStringLiteral("chkVirtualExclude"), 11),
             QStringLiteral("chkVirtualExclude(11)"));
}

void TestFrameworkControls::editFieldTextAndLineBreaks() {
    QWidget window;
    EditField field(&window);
    int changes = 0;
    field.TextChange = [&] { ++changes; };
    window.show();
    // Keys go to the inner line edit, since that is the widget that takes the typing. Five
    // characters give five change calls.
    QTest::keyClicks(field.findChild<QLineEdit*>(), QStringLiteral("*.sys"));
    QCOMPARE(field.Text(), QStringLiteral("*.sys"));
    QCOMPARE(changes, 5);

    EditField rules(&window, true);
    rules.SetReadOnly(true);
    rules.SetTextSize(9);
    // Both kinds of line break count as one: "\r\n" comes back as "\r", and three lines become
    // three text blocks.
    rules.SetText(QStringLiteral("first line\rsecond\r\nthird"));
    QCOMPARE(rules.Text(), QStringLiteral("first line\rsecond\rthird"));
    QCOMPARE(rules.findChild<QPlainTextEdit*>()->document()->blockCount(), 3);
    QVERIFY(rules.ReadOnly());
    QCOMPARE(rules.font().pixelSize(), 9);
}

void TestFrameworkControls::pagePanelShowsOnlyCurrentPage() {
    QWidget window;
    PagePanel panel(&window, 4);
    panel.SetBounds(240, 24, 539, 409);
    // The window is the parent of these widgets but the vector owns them. Declared after the
    // window, it is destroyed first, and each widget then leaves its parent; the reverse order
    // would delete them twice.
    std::vector<std::unique_ptr<QWidget>> controls;
    for (int page = 0; page < 4; ++page) {
        controls.push_back(std::make_unique<QWidget>(&window));
        controls.back()->setGeometry(250 + page, 40, 100, 20);
        panel.AddToPage(page, controls.back().get());
    }
    window.show();
    // Jumps forward and back, so that pages are left in both directions.
    for (int page : {0, 2, 3, 1}) {
        panel.SetValue(page);
        QCOMPARE(panel.Value(), page);
        for (int other = 0; other < 4; ++other)
            QCOMPARE(controls[other]->isVisible(), other == page);
    }
    // Joining a page changes neither parent nor position: control 3 keeps x = 250 + 3 in window
    // coordinates.
    QCOMPARE(controls[3]->parentWidget(), &window);
    QCOMPARE(controls[3]->geometry(), QRect(253, 40, 100, 20));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, panel.SetValue(4));
    // The refused call must leave the page chosen last in the loop.
    QCOMPARE(panel.Value(), 1);
}

void TestFrameworkControls::imageButtonKinds() {
    QWidget window;
    ImageButton button(&window);
    button.SetBounds(27, 39, 175, 67);
    int actions = 0;
    button.Action = [&] { ++actions; };
    window.show();
    const auto press = [&] { QTest::mouseClick(&button, Qt::LeftButton); };

    button.SetButtonType(ImageButton::ButtonKind::Sticky);
    press();
    QVERIFY(button.Value());
    // A sticky button stays down when pressed again, but Action still fires. Only SetValue(false)
    // releases it.
    press();
    QVERIFY(button.Value());
    QCOMPARE(actions, 2);
    button.SetValue(false);
    QVERIFY(!button.Value());
    press();
    QVERIFY(button.Value());

    button.SetButtonType(ImageButton::ButtonKind::Toggle);
    press();
    QVERIFY(!button.Value());
    button.SetButtonType(ImageButton::ButtonKind::Push);
    press();
    QVERIFY(!button.Value());
    // Two sticky presses, one after the release, one toggle and one push make 5, so SetValue()
    // added none.
    QCOMPARE(actions, 5);
}

void TestFrameworkControls::imageButtonShowsLeadingBlanks() {
    QWidget window;
    ImageButton plain(&window);
    plain.SetBounds(0, 0, 175, 67);
    plain.SetCaption(QStringLiteral("Scan Options"));
    ImageButton blanks(&window);
    blanks.SetBounds(0, 70, 175, 67);
    blanks.SetCaption(QStringLiteral("      Scan Options"));
    blanks.SetIcon(QImage());
    window.show();
    QCOMPARE(blanks.Caption(), QStringLiteral("      Scan Options"));
    QVERIFY(LeftmostInk(blanks) > LeftmostInk(plain));
    // Guards the comparison above: a plain button without any dark pixel would return -1 and let
    // it pass for the wrong reason.
    QVERIFY(LeftmostInk(plain) >= 0);

    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::black);
    plain.SetIcon(icon);
    QVERIFY(!plain.Icon().isNull());
    // The black icon is now the leftmost ink, so this pins its left edge at 4 pixels.
    QCOMPARE(LeftmostInk(plain), 4);
}

void TestFrameworkControls::webViewErrorForRefusedPort() {
    QWidget window;
    WebView view(&window);
    std::vector<std::pair<int32_t, QString>> errors;
    view.Error = [&](int32_t code, QString message) { errors.emplace_back(code, message); };
    view.LoadURL(QStringLiteral("http://127.0.0.1:%1/").arg(ClosedPort()));
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), size_t(1), 20000);
    QCOMPARE(errors[0].first, -102);
    QVERIFY2(errors[0].second.contains("CONNECTION_REFUSED"), qPrintable(errors[0].second));
}

void TestFrameworkControls::webViewNewWindowGoesToReceiver() {
    PageServer server;
    server.SetPage("/opener", "<html><body><script>window.open('" + server.Address("/target").toLatin1() +
                                  "', '_blank');</script></body></html>");
    QWidget window;
    WebView view(&window);
    // Keeps the new views alive, as the handler hands out only a raw pointer. The unique_ptr keeps
    // each view at its address when the vector grows.
    std::vector<std::unique_ptr<WebView>> receivers;
    QStringList cancelled;
    view.NewWindow = [&] {
        receivers.push_back(std::make_unique<WebView>(nullptr));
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
    // A request sent in spite of the cancel would need a moment to reach the server, so the count
    // is read after a pause.
    QTest::qWait(200);
    QCOMPARE(server.Requests("/target"), 0);
}

void TestFrameworkControls::webViewCancelLoad_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancelled") << true;
    QTest::newRow("allowed") << false;
}

void TestFrameworkControls::webViewCancelLoad() {
    QFETCH(bool, cancel);
    PageServer server;
    QWidget window;
    WebView view(&window);
    QStringList asked;
    // The answer decides the load: true stops it before any request is sent, false lets it go on.
    // In both cases the address is asked about exactly once, and a cancelled load is not reported
    // as an error.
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
        QTest::qWait(300);
        QCOMPARE(server.Requests("/page"), 0);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(finished.size() == 1, 20000);
        QCOMPARE(finished[0][0].toBool(), true);
        QCOMPARE(server.Requests("/page"), 1);
    }
    QCOMPARE(asked, QStringList{server.Address("/page")});
    QCOMPARE(errors, 0);
}

void TestFrameworkControls::webViewEditCommands() {
    QWidget window;
    window.resize(300, 200);
    WebView view(&window);
    view.SetBounds(0, 0, 300, 200);
    QSignalSpy finished(&view, &QWebEngineView::loadFinished);
    view.LoadURL(QStringLiteral("data:text/html,<input id=f value=pattern autofocus>"));
    window.show();
    window.activateWindow();
    // The edit commands act on the focused field, and the page gets keyboard focus only in an
    // active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    view.setFocus();
    const auto fieldValue = [&] {
        // The script answers later, through a callback. Shared ownership keeps the target alive if
        // the answer comes after the wait has given up, and the optional tells an empty field from
        // no answer yet. A timeout yields "?", which matches none of the expected values.
        auto value = std::make_shared<std::optional<QString>>();
        view.page()->runJavaScript(QStringLiteral("document.getElementById('f').value"),
                                   [value](const QVariant& result) { *value = result.toString(); });
        return QTest::qWaitFor([&] { return value->has_value(); }, 5000) ? **value : QStringLiteral("?");
    };
    // Removes older text, so that "pattern" can only come from the copy below.
    QGuiApplication::clipboard()->clear();
    view.EditSelectAll();
    view.EditCopy();
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("pattern"));
    // Clearing empties the field but must leave the clipboard alone, because the paste that
    // follows needs the copied text.
    view.EditClear();
    QTRY_COMPARE(fieldValue(), QString());
    view.EditPaste();
    QTRY_COMPARE(fieldValue(), QStringLiteral("pattern"));
    view.EditSelectAll();
    view.EditCut();
    QTRY_COMPARE(fieldValue(), QString());
}

// Supplies main(). The test class is declared in a .cpp file, so its moc code has to be included
// after it.
QTEST_MAIN(TestFrameworkControls)
#include "test_framework_widgets_controls.moc"
