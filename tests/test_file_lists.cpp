#include "framework/widgets/list_box.h"
#include "main_window/file_list.h"
#include "main_window/file_list_incremental.h"
#include "support/app_test_main.h"

#include <QGlyphRun>
#include <QHeaderView>
#include <QRawFont>
#include <QTextLayout>

using namespace framework;

namespace {

template <class W> ListBox& ListOf(W& window, const char* name) {
    return window.template Control<ListBox>(name);
}

// Creates the window anew (closing any open one for good) with the display flag as given.
template <class W> W& Recreate(bool listDisplay) {
    App::appClosing = true;
    for (Window* open : Window::OpenWindows())
        if (dynamic_cast<W*>(open))
            open->Close();
    App::appClosing = false;
    App::bListDisplay = listDisplay;
    return W::Instance();
}

template <class W> void VerifyTwin(const char* listName, const QString& title) {
    W& window = Recreate<W>(false);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.Title(), title);
    QCOMPARE(window.Frame(), FrameKind::ModelessDialog);
    QVERIFY(window.Resizeable());
    ListBox& list = ListOf(window, listName);
    QCOMPARE(list.ColumnCount(), 2);
    QCOMPARE(list.Heading(0), QString("File(s) Selected:"));
    QCOMPARE(list.Heading(1), QString("File Size (KB):"));
    QCOMPARE(list.ColumnWidths(), QString("85%,15%"));
    QVERIFY(list.GridLinesHorizontal() != 0 && list.GridLinesVertical() != 0);

    // A heading click keeps the scan's order.
    for (const char* row : {"/b", "/c", "/a"})
        list.AddRow(row);
    window.Show();
    list.horizontalHeader()->sectionClicked(0);
    QCOMPARE(list.List(0), QString("/b"));
    QCOMPARE(list.List(2), QString("/a"));

    // The list follows the window's size.
    window.resize(400, 300);
    QCoreApplication::processEvents();
    QCOMPARE(list.width(), window.Content()->width());

    // Closing hides the window and keeps its rows.
    window.Close();
    QVERIFY(!window.Closed());
    QVERIFY(!window.isVisible());
    QCOMPARE(&W::Instance(), &window);
    QCOMPARE(list.ListCount(), 3);

    // Once the main window has closed, a close is for good; a new window shows itself while the flag is set.
    App::appClosing = true;
    window.Close();
    QVERIFY(window.Closed());
    App::appClosing = false;
    App::bListDisplay = true;
    W& next = W::Instance();
    QVERIFY(&next != &window);
    QVERIFY(next.isVisible());
    QCOMPARE(ListOf(next, listName).ListCount(), 0);
    App::bListDisplay = false;
}

// The families that draw the text in the font as its fallback goes (in no particular order), or none when a
// character would show as the missing-glyph box.
QStringList FamiliesDrawing(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        if (run.glyphIndexes().contains(0))
            return {};
        families << run.rawFont().familyName();
    }
    return families;
}

} // namespace

class FileListsTest : public QObject {
    Q_OBJECT

  private slots:
    void fullBackupList() { VerifyTwin<FileList>("lstFiles", "Files Selected For Full Backup:"); }
    void dailyBackupList() {
        VerifyTwin<FileListIncremental>("lstIncrementalFiles", "Files Selected For Daily Backups:");
    }

    void namesOfEveryScriptDraw_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        QTest::newRow("Japanese") << QString("Documents/日本語のメモ.txt") << QString("WenQuanYi Micro Hei");
        QTest::newRow("Chinese") << QString("Documents/中文文件.txt") << QString("WenQuanYi Micro Hei");
        QTest::newRow("Korean") << QString("Documents/한국어 문서.txt") << QString("WenQuanYi Micro Hei");
        QTest::newRow("emoji") << QString("Pictures/📷 holiday.jpg") << QString("Noto Color Emoji");
    }

    // Each character of a row draws in the list's font or in one that it falls back to, never as a box.
    void namesOfEveryScriptDraw() {
        QFETCH(QString, name);
        QFETCH(QString, family);
        ListBox& list = ListOf(Recreate<FileList>(false), "lstFiles");
        list.AddRow("/home/user/" + name);
        const QStringList families = FamiliesDrawing(list.List(0), list.font());
        QVERIFY2(!families.isEmpty(), qPrintable(list.List(0) + " shows a missing-glyph box"));
        QVERIFY2(families.contains(family), qPrintable(families.join(", ")));
        QVERIFY2(families.contains(list.font().family()), qPrintable(families.join(", ")));
    }

    void quittingClosesBothWindows() {
        FileList& full = Recreate<FileList>(false);
        FileListIncremental& daily = Recreate<FileListIncremental>(false);
        daily.Show();
        App::Get().EndRun(0);
        QVERIFY(full.Closed());
        QVERIFY(daily.Closed());
    }
};

QUORVANE_TEST_MAIN(FileListsTest)
#include "test_file_lists.moc"
