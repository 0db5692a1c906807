/*
 * Drives the options window through its own controls and compares the result with quorvane.ini in
 * the test application's folder. A typical test writes the settings file, opens the editor, which
 * loads that file as it is created, then sets fields and presses buttons by their design names.
 * Results are read from the controls, from the saved file, from the error log and from the message
 * boxes, folder choices and quit code that the installed seams record. The settings have to be on
 * disk before the first Open() of a test, since later changes to the file do not reach a window
 * that is already open.
 */
#include "app/app.h"
#include "framework/core/date.h"
#include "framework/files/folder_item.h"
#include "framework/files/volumes.h"
#include "framework/widgets/check_box.h"
#include "framework/widgets/date_control.h"
#include "framework/widgets/edit_field.h"
#include "framework/widgets/group_box.h"
#include "framework/widgets/image_button.h"
#include "framework/widgets/label.h"
#include "framework/widgets/list_box.h"
#include "framework/widgets/page_panel.h"
#include "framework/widgets/push_button.h"
#include "options_editor/editor.h"
#include "support/app_test_main.h"
#include "support/ending_program.h"
#include "support/recording_seams.h"
#include "support/scan_window.h"
#include "support/small_disk.h"

#include <QDir>
#include <QHeaderView>
#include <QLineEdit>

using namespace framework;

namespace {

TestApplication& application() {
    return TestApplication::Current();
}

// Every key of the scan section, written in capitals so that a save shows its lower-casing.
const QByteArray FullSettings = "[SCAN]\n"
                                "LocalDrives = TRUE\n"
                                "networkdrives = false\n"
                                "floppydrives = false\n"
                                "usbdrives = false\n"
                                "cddrives = false\n"
                                "includefiles = *.DOC\n"
                                "excludefiles = \n"
                                "includefolders = \n"
                                "excludefolders = \n"
                                "includevirtualfolders = \n"
                                "excludevirtualfolders = \n"
                                "\n"
                                "excludereadonly = false\n"
                                "excludehidden = false\n"
                                "maxfilesize = 0\n"
                                "compressionfactor = .50\n"
                                "testsize = 100\n"
                                "pagetime = 10000\n";

// Puts the section header in front, so a test passes only its key lines. Each line needs its own
// line break, the last one too.
void WriteSettings(const QByteArray& lines) {
    application().WriteFile("quorvane.ini", "[scan]\n" + lines);
}

// The first call creates the window and loads the settings. While the window is open, further
// calls give the same one, so a test can fetch it again anywhere.
Editor& Open() {
    return Editor::Instance();
}

// The name is the design name listed in Designs. The reference dies with the window, so it must
// not be used after the closed window has been deleted.
CheckBox& Box(Editor& editor, const QString& name) {
    return editor.Control<CheckBox>(name);
}

ListBox& List(Editor& editor, const QString& name) {
    return editor.Control<ListBox>(name);
}

EditField& Field(Editor& editor, const QString& name) {
    return editor.Control<EditField>(name);
}

// Keeps empty rows as empty strings, so a comparison can tell a blank item from one that was
// dropped.
QStringList Rows(const ListBox& list) {
    QStringList rows;
    for (int row = 0; row < list.ListCount(); ++row)
        rows << list.List(row);
    return rows;
}

// Gives the indexes of the ticked boxes in ascending order, so tests can compare with a sorted
// literal whatever the order of the names in the file. The two groups differ in size: twelve
// exclude boxes, six include boxes.
QList<int> Checked(Editor& editor, bool exclude) {
    QList<int> checked;
    const int count = exclude ? Editor::VirtualExcludeCount : Editor::VirtualIncludeCount;
    for (int index = 0; index < count; ++index)
        if ((exclude ? editor.chkVirtualExclude(index) : editor.chkVirtualInclude(index)).Value())
            checked << index;
    return checked;
}

// Adds rows straight to the list, past the entry field and its buttons. That is how a test gets an
// empty row in, which the add buttons refuse.
void FillRows(ListBox& list, const QStringList& rows) {
    for (const QString& row : rows)
        list.AddRow(row);
}

// One expected control. Name is both the lookup key and the message of a failed check, and Bounds
// is x, y, width and height. Page is the one page from 0 to 3 on which the control shows, so
// txtAddFile with Page 1 must be hidden on pages 0, 2 and 3.
struct Design {
    const char* Name;
    QRect Bounds;
    int Page; // -1: outside the page panel
};

// Creation order, positions and pages of the window design.
const std::vector<Design> Designs = {
    {"PagePanel1", {240, 24, 539, 409}, -1},
    {"StaticText4", {250, 32, 529, 52}, 1},
    {"StaticText1", {251, 114, 119, 42}, 1},
    {"txtAddFile", {388, 114, 217, 22}, 1},
    {"btnIncludeFile", {619, 106, 84, 22}, 1},
    {"btnExcludeFile", {619, 134, 84, 22}, 1},
    {"StaticText2", {253, 176, 117, 22}, 1},
    {"lstIncludeFiles", {390, 168, 219, 107}, 1},
    {"btnRemoveIncludeFiles", {621, 183, 82, 22}, 1},
    {"StaticText3", {253, 303, 117, 25}, 1},
    {"lstExcludeFiles", {390, 294, 219, 107}, 1},
    {"btnRemoveExcludeFiles", {621, 312, 82, 22}, 1},
    {"StaticText5", {254, 39, 529, 45}, 2},
    {"StaticText8", {251, 114, 119, 42}, 2},
    {"txtAddFolder", {388, 114, 217, 22}, 2},
    {"btnIncludeFolder", {653, 107, 84, 22}, 2},
    {"btnExcludeFolder", {653, 134, 84, 22}, 2},
    {"StaticText7", {253, 176, 117, 22}, 2},
    {"lstIncludeFolder", {390, 168, 219, 107}, 2},
    {"btnRemoveIncludeFolder", {621, 183, 82, 22}, 2},
    {"StaticText6", {253, 303, 117, 25}, 2},
    {"lstExcludeFolder", {390, 294, 219, 107}, 2},
    {"btnRemoveExcludeFolder", {621, 312, 82, 22}, 2},
    {"StaticText9", {287, 58, 235, 28}, 3},
    {"chkReadOnly", {287, 103, 305, 21}, 3},
    {"chkHidden", {287, 134, 305, 21}, 3},
    {"chkMaxFileSize", {287, 166, 187, 25}, 3},
    {"txtMB", {486, 167, 43, 23}, 3},
    {"StaticText10", {538, 166, 29, 24}, 3},
    {"GroupBox1", {257, 37, 506, 94}, 0},
    {"chkLocalDrives", {275, 62, 138, 21}, 0},
    {"chkExternalDrives", {432, 62, 301, 21}, 0},
    {"chkNetworkDrives", {275, 97, 138, 21}, 0},
    {"chkFloppyDrives", {432, 97, 127, 21}, 0},
    {"chkCDDVDDrives", {594, 97, 117, 21}, 0},
    {"GroupBox2", {258, 143, 504, 152}, 0},
    {"chkVirtualExclude(0)", {275, 166, 97, 17}, 0},
    {"chkVirtualExclude(1)", {432, 166, 111, 17}, 0},
    {"chkVirtualExclude(2)", {572, 166, 154, 17}, 0},
    {"chkVirtualExclude(3)", {275, 195, 97, 17}, 0},
    {"chkVirtualExclude(4)", {432, 195, 97, 17}, 0},
    {"chkVirtualExclude(5)", {572, 195, 140, 17}, 0},
    {"chkVirtualExclude(6)", {275, 227, 107, 17}, 0},
    {"chkVirtualExclude(7)", {432, 227, 97, 17}, 0},
    {"chkVirtualExclude(8)", {572, 227, 160, 17}, 0},
    {"chkVirtualExclude(9)", {275, 258, 131, 17}, 0},
    {"chkVirtualExclude(10)", {432, 258, 97, 17}, 0},
    {"chkVirtualExclude(11)", {572, 258, 97, 17}, 0},
    {"GroupBox3", {257, 310, 507, 96}, 0},
    {"chkVirtualInclude(0)", {275, 335, 138, 17}, 0},
    {"chkVirtualInclude(1)", {432, 335, 113, 17}, 0},
    {"chkVirtualInclude(2)", {572, 335, 160, 17}, 0},
    {"chkVirtualInclude(3)", {275, 364, 113, 17}, 0},
    {"chkVirtualInclude(4)", {432, 364, 113, 17}, 0},
    {"chkVirtualInclude(5)", {572, 364, 113, 17}, 0},
    {"StaticText13", {297, 209, 177, 20}, 3},
    {"StaticText12", {306, 237, 71, 14}, 3},
    {"FromDate", {297, 255, 162, 20}, 3},
    {"StaticText11", {507, 239, 83, 14}, 3},
    {"ToDate", {501, 255, 162, 20}, 3},
    {"btnBrowseFolder", {609, 114, 32, 22}, 2},
    {"Line1", {214, 24, 1, 409}, -1},
    {"BevelButton1", {27, 39, 175, 67}, -1},
    {"BevelButton2", {27, 124, 175, 67}, -1},
    {"BevelButton3", {27, 209, 175, 66}, -1},
    {"BevelButton4", {27, 294, 175, 66}, -1},
    {"btnSave", {594, 445, 69, 22}, -1},
    {"btnExit", {681, 445, 69, 22}, -1},
};

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it. A slot
// whose name ends in _data supplies the rows for the test of the same name, which then runs once
// per row with its own init() and cleanup().
class OptionsEditorTest : public QObject {
    Q_OBJECT

    RecordingSeams* seams_ = nullptr;

  private slots:
    // Starts each test and each data row with fresh seams, an empty error log and no settings
    // file. A test that writes no file therefore sees the editor as it opens without settings.
    void init() {
        seams_ = &RecordingSeams::Install();
        application().ClearErrorLog();
        QFile::remove(application().Folder() + "quorvane.ini");
    }

    // Also runs after a failed check, which leaves the test function at once. Without it, a window
    // left open would be handed to the next test by Open(), with old values and without loading
    // that test's file.
    void cleanup() {
        for (Window* window : Window::OpenWindows())
            delete window;
        Window::DeleteClosedWindows();
    }

    // Design

    void everyControlInCreationOrderAtItsPlaceOnItsPage() {
        Editor& editor = Open();
        QList<QWidget*> created;
        // Qt keeps children in the order they were added, so the list gives the creation order.
        // The cast drops children that are not widgets.
        for (QObject* child : editor.Content()->children())
            if (auto* widget = qobject_cast<QWidget*>(child))
                created << widget;
        QCOMPARE(created.size(), 68);
        // Both counts are checked before the loop: a failed check returns from the test, so the
        // shared index stays inside both lists. The cast is there because QCOMPARE wants the same
        // type on both sides.
        QCOMPARE(Designs.size(), size_t(68));
        auto& panel = editor.Control<PagePanel>("PagePanel1");
        for (size_t index = 0; index < Designs.size(); ++index) {
            const Design& design = Designs[index];
            QWidget& control = editor.Control<QWidget>(design.Name);
            QVERIFY2(created[int(index)] == &control, design.Name);
            QVERIFY2(control.geometry() == design.Bounds, design.Name);
            // Every control sits directly on the window's content, not inside the panel, so the
            // panel has to hide and show its neighbours when its value changes. isVisibleTo()
            // tells whether a control would show if the editor did, which makes the check
            // independent of the window being on screen.
            for (int page = 0; page < 4; ++page) {
                panel.SetValue(page);
                const bool shown = design.Page < 0 || design.Page == page;
                QVERIFY2(control.isVisibleTo(&editor) == shown, design.Name);
            }
        }
    }

    void windowDesignAndCaptions() {
        Editor& editor = Open();
        QCOMPARE(editor.Title(), QString("Quorvane Options"));
        QCOMPARE(editor.Width(), 791);
        QCOMPARE(editor.Height(), 479);
        QVERIFY(!editor.Resizeable());
        QVERIFY(!(editor.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(editor.Frame(), FrameKind::ModelessDialog);
        QCOMPARE(editor.Control<PagePanel>("PagePanel1").Value(), 0);
        QCOMPARE(editor.Control<PagePanel>("PagePanel1").PageCount(), 4);
        // The leading blanks belong to the captions, and their number differs from button to
        // button.
        const QStringList captions = {"      Scan Options", "      File Selections",
                                      "          Folder Selections", "          Other Options"};
        for (int index = 0; index < 4; ++index) {
            auto& button = editor.Control<ImageButton>(QString("BevelButton%1").arg(index + 1));
            QCOMPARE(button.Caption(), captions[index]);
            QVERIFY(button.Bold());
            QCOMPARE(button.ButtonType(), ImageButton::ButtonKind::Sticky);
            QVERIFY(!button.Icon().isNull());
        }
        QCOMPARE(editor.Control<PushButton>("btnSave").Caption(), QString("&Save"));
        QVERIFY(editor.Control<PushButton>("btnSave").IsDefault());
        QCOMPARE(editor.Control<PushButton>("btnExit").Caption(), QString("&Close"));
        QVERIFY(!editor.Control<PushButton>("btnExit").IsDefault());
        QCOMPARE(editor.Control<GroupBox>("GroupBox3").Caption(), QString("Include Virtual Folders: "));
        QCOMPARE(Box(editor, "chkMaxFileSize").Caption(), QString("Set Max File Size Limit"));
        QCOMPARE(Box(editor, "chkNetworkDrives").HelpTag(), QString("Network or Mapped Drives"));
        QCOMPARE(editor.chkVirtualExclude(7).HelpTag(),
                 QString("\\user\\Local Settings.History (Windows), Users:user:Sites: (MAC) "));
        QCOMPARE(editor.chkVirtualInclude(5).Caption(), QString("Favorites"));
        QCOMPARE(editor.Control<PushButton>("btnBrowseFolder").HelpTag(),
                 QString("Browse For Folder To Include/Exclude"));
        QCOMPARE(
            editor.Control<Label>("StaticText5").Text(),
            QString("Add new folder type for Include/Exclude. Formats supported are: \r1) Foldernames that "
                    "start with: temp* 2) Foldernames that end with: *temp 3) Foldernames like: *temp* 4) "
                    "Foldernames that match: windows"));
        // The field's help tag and the label above it must carry the same text, so a change to one
        // has to be made in the other.
        QCOMPARE(Field(editor, "txtAddFolder").HelpTag(), editor.Control<Label>("StaticText5").Text());
        QVERIFY(editor.Control<Label>("StaticText4").Text().contains("are: \r1) By File Extension"));
        QVERIFY(
            Field(editor, "txtAddFile").HelpTag().startsWith("Add new file type for Include/Exclude. \r\r"));
        QVERIFY(Field(editor, "txtAddFile").HelpTag().endsWith("Exact match. Example: Temp\r\r"));
        // Text() and HelpTag() return the \r they were given, while Qt's own text() and toolTip()
        // hold \n in its place. Both views are checked because callers read the first and Qt draws
        // the second.
        QVERIFY(editor.Control<Label>("StaticText4").text().contains("are: \n1) By File Extension"));
        QVERIFY(
            Field(editor, "txtAddFile").toolTip().startsWith("Add new file type for Include/Exclude. \n\n"));
        QCOMPARE(editor.Control<Label>("StaticText4").TextFont(), QString("SmallSystem"));
        QCOMPARE(editor.Control<Label>("StaticText1").Align(), TextAlign::Right);
        QVERIFY(editor.Control<Label>("StaticText8").Multiline());
    }

    void missingSettingsFileShowsTheDesignState() {
        Editor& editor = Open();
        // Opening without a settings file is silent: no message box, no quit and no log entry.
        // Only an explicit LoadOptions() call on a file that is gone is fatal.
        QVERIFY(seams_->Calls.empty());
        QVERIFY(application().ErrorLogTexts().isEmpty());
        for (const char* name : {"chkLocalDrives", "chkNetworkDrives", "chkExternalDrives", "chkFloppyDrives",
                                 "chkCDDVDDrives", "chkReadOnly", "chkHidden", "chkMaxFileSize"})
            QVERIFY2(!Box(editor, name).Value(), name);
        QVERIFY(Checked(editor, true).isEmpty());
        QVERIFY(Checked(editor, false).isEmpty());
        for (const char* name :
             {"lstIncludeFiles", "lstExcludeFiles", "lstIncludeFolder", "lstExcludeFolder"}) {
            QCOMPARE(List(editor, name).ListCount(), 0);
            // Loading is what sets the headings, so an empty heading shows that no load took
            // place.
            QCOMPARE(List(editor, name).Heading(0), QString());
            QCOMPARE(List(editor, name).SelectionType(), ListBox::ListSelection::Multiple);
            QCOMPARE(List(editor, name).ColumnCount(), 1);
        }
        QCOMPARE(Field(editor, "txtMB").Text(), QString("0"));
        QVERIFY(!Field(editor, "txtMB").Enabled());
        // Without a load the pickers keep their design date, 1 January 2009, instead of the last
        // two days.
        for (const char* name : {"FromDate", "ToDate"}) {
            const auto& picker = editor.Control<DateControl>(name);
            QCOMPARE(QList<int>({picker.Year(), picker.Month(), picker.Day()}), QList<int>({2009, 1, 1}));
        }
    }

    // Loading

    void flagValues_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("checked");
        // A flag is on only if its value reads "true" in any mix of capitals.
        QTest::newRow("upper case") << QByteArray("networkdrives = TRUE") << "chkNetworkDrives" << true;
        QTest::newRow("mixed case") << QByteArray("excludehidden = True") << "chkHidden" << true;
        // A number is not read as a flag, so 1 leaves the box clear.
        QTest::newRow("one") << QByteArray("cddrives = 1") << "chkCDDVDDrives" << false;
        // One blank after the equals sign belongs to the separator and the second to the value.
        // The value here is " true", which does not match because values are not trimmed.
        QTest::newRow("leading blank") << QByteArray("usbdrives =  true") << "chkExternalDrives" << false;
        QTest::newRow("trailing blank") << QByteArray("excludereadonly = true ") << "chkReadOnly" << false;
        QTest::newRow("local false") << QByteArray("localdrives = false") << "chkLocalDrives" << false;
        // Local drives are the exception among the flags: a missing or empty key ticks the box,
        // while the same gap leaves network drives clear. The file of this row holds only the
        // floppy key, so localdrives is missing.
        QTest::newRow("local missing") << QByteArray("floppydrives = true") << "chkLocalDrives" << true;
        QTest::newRow("local empty") << QByteArray("localdrives = ") << "chkLocalDrives" << true;
        QTest::newRow("network missing") << QByteArray("localdrives = true") << "chkNetworkDrives" << false;
        QTest::newRow("floppy") << QByteArray("floppydrives = true") << "chkFloppyDrives" << true;
    }

    void flagValues() {
        QFETCH(QByteArray, line);
        QFETCH(QString, box);
        QFETCH(bool, checked);
        // The file holds this single line, so every other key counts as missing while the one box
        // is checked.
        WriteSettings(line + "\n");
        QCOMPARE(Box(Open(), box).Value(), checked);
    }

    void listsKeepEveryItemAsWritten() {
        WriteSettings("includefiles = *.doc;; report*\n"
                      "excludefiles = *.TMP\n"
                      "includefolders = Projects*;*cache*\n"
                      "excludefolders = \n");
        // Values are split at semicolons without trimming or dropping anything: "*.doc;; report*"
        // gives "*.doc", an empty row and " report*". An empty value gives no row at all, not one
        // empty row.
        Editor& editor = Open();
        QCOMPARE(Rows(List(editor, "lstIncludeFiles")), QStringList({"*.doc", "", " report*"}));
        QCOMPARE(Rows(List(editor, "lstExcludeFiles")), QStringList({"*.TMP"}));
        QCOMPARE(Rows(List(editor, "lstIncludeFolder")), QStringList({"Projects*", "*cache*"}));
        QCOMPARE(Rows(List(editor, "lstExcludeFolder")), QStringList());
        // The arrays on the editor have to hold the same items as the list boxes after a load.
        QCOMPARE(editor.IncludeFilesArr, QStringList({"*.doc", "", " report*"}));
        QCOMPARE(editor.ExcludeFoldersArr, QStringList());
        QCOMPARE(List(editor, "lstIncludeFiles").Heading(0), QString("Include List"));
        QCOMPARE(List(editor, "lstExcludeFiles").Heading(0), QString("Exclude List"));
        QCOMPARE(List(editor, "lstIncludeFolder").Heading(0), QString("Include List"));
        QCOMPARE(List(editor, "lstExcludeFolder").Heading(0), QString("Exclude List"));
        // The pointer must be back to the arrow once loading is done.
        QCOMPARE(editor.MouseCursor(), Cursor::Arrow);
    }

    // The default settings file that a first start fetches scans what a person backs up, their own folders,
    // and a save without changes writes it back as it was.
    void aFreshSettingsFileShowsThePersonsOwnFoldersAndNoRows() {
        QFile fresh(QUORVANE_SOURCE_DIR "/resources/quorvane.ini");
        QVERIFY(fresh.open(QIODevice::ReadOnly));
        application().WriteFile("quorvane.ini", fresh.readAll());
        Editor& editor = Open();
        QStringList included;
        for (const int box : Checked(editor, false))
            included << editor.chkVirtualInclude(box).Caption();
        // The captions come in box order, 0, 1, 3 and 4, not in the order of the names in the
        // file.
        QCOMPARE(included, QStringList({"My Documents", "My Music", "Desktop", "My Pictures"}));
        QCOMPARE(Checked(editor, true), QList<int>());
        for (const char* name :
             {"lstIncludeFiles", "lstExcludeFiles", "lstIncludeFolder", "lstExcludeFolder"})
            QVERIFY2(List(editor, name).ListCount() == 0, name);
        editor.btnSave_Action();
        // The first readAll() left the position at the end of the file. Without going back to the
        // start, the second one would return nothing and the comparison would be with an empty
        // array.
        fresh.seek(0);
        QCOMPARE(application().ReadFile("quorvane.ini"), fresh.readAll());
    }

    void specialFolderNames_data() {
        QTest::addColumn<QByteArray>("exclude");
        QTest::addColumn<QByteArray>("include");
        QTest::addColumn<QList<int>>("excludeBoxes");
        QTest::addColumn<QList<int>>("includeBoxes");
        // Several spellings lead to one box, in any capitals: trash ticks box 1, TEMP box 6 and
        // favourites box 5. The names documents and applications are not accepted where they stand
        // here and tick nothing.
        QTest::newRow("synonyms and capitals")
            << QByteArray("trash;TEMP;my music;documents") << QByteArray("desktop;applications;favourites")
            << QList<int>{1, 6, 10} << QList<int>{3, 5};
        // One accepted name for each of the twelve exclude and six include boxes. Some differ from
        // the name a save writes, such as networkplaces, which is saved as nethood.
        QTest::newRow("every exclude row")
            << QByteArray(
                   "windows;recycler;temporary internet files;system32;cookies;networkplaces;temporary;"
                   "history;application data;program files;music;pictures")
            << QByteArray("my documents;my music;application data;desktop;pictures;my favorites")
            << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11} << QList<int>{0, 1, 2, 3, 4, 5};
        // Names are compared with their blanks, so neither " trash" nor "trash " matches. Unknown
        // and empty items are passed over.
        QTest::newRow("blanks and strangers") << QByteArray(" trash;trash ;nowhere;")
                                              << QByteArray("desktop ;;x") << QList<int>{} << QList<int>{};
        // Each group knows only its own folders: desktop means nothing in the exclude key, and
        // windows means nothing in the include key.
        QTest::newRow("include-only names")
            << QByteArray("desktop;favorites;my documents") << QByteArray("windows;program files;temp")
            << QList<int>{} << QList<int>{};
    }

    void specialFolderNames() {
        QFETCH(QByteArray, exclude);
        QFETCH(QByteArray, include);
        QFETCH(QList<int>, excludeBoxes);
        QFETCH(QList<int>, includeBoxes);
        WriteSettings("includevirtualfolders = " + include + "\nexcludevirtualfolders = " + exclude + "\n");
        Editor& editor = Open();
        QCOMPARE(Checked(editor, true), excludeBoxes);
        QCOMPARE(Checked(editor, false), includeBoxes);
    }

    // The limit is judged as text, not as a number. Exactly "0", an empty value or a missing key
    // means no limit and shows 0; any other text counts as a limit and appears as written, so
    // "0.0", "00" and even "abc" tick the box.
    void maxFileSizeValues_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("limited");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << QByteArray("maxfilesize = 0") << false << "0";
        QTest::newRow("missing") << QByteArray("localdrives = true") << false << "0";
        QTest::newRow("empty") << QByteArray("maxfilesize = ") << false << "0";
        QTest::newRow("number") << QByteArray("maxfilesize = 250") << true << "250";
        QTest::newRow("zero point zero") << QByteArray("maxfilesize = 0.0") << true << "0.0";
        QTest::newRow("double zero") << QByteArray("maxfilesize = 00") << true << "00";
        QTest::newRow("letters") << QByteArray("maxfilesize = abc") << true << "abc";
    }

    void maxFileSizeValues() {
        QFETCH(QByteArray, line);
        QFETCH(bool, limited);
        QFETCH(QString, text);
        WriteSettings(line + "\n");
        Editor& editor = Open();
        QCOMPARE(Box(editor, "chkMaxFileSize").Value(), limited);
        QCOMPARE(Field(editor, "txtMB").Text(), text);
        // The field can be edited only while the box is ticked, so the two states have to agree
        // after a load.
        QCOMPARE(Field(editor, "txtMB").Enabled(), limited);
    }

    void periodIsTheLastTwoDays() {
        // Marker values that no real date would have here. They must still be there at the end,
        // since loading sets only the pickers and the shared period changes on a save.
        App::d1 = 11;
        App::d2 = 22;
        WriteSettings("localdrives = true\n");
        const double before = Date().TotalSeconds();
        Editor& editor = Open();
        const auto& to = editor.Control<DateControl>("ToDate");
        // The lower bound is cut to whole seconds, so a picker that drops the fraction of a second
        // still passes.
        QVERIFY(to.DateValue() >= std::floor(before) && to.DateValue() <= Date().TotalSeconds());
        // 172800 seconds are two days of 86400, so an end on 10 March at noon gives a start on 8
        // March. Only the calendar day of the start is compared.
        const Date start(to.DateValue() - 172800);
        const auto& from = editor.Control<DateControl>("FromDate");
        QCOMPARE(QList<int>({from.Year(), from.Month(), from.Day()}),
                 QList<int>({start.Year(), start.Month(), start.Day()}));
        QCOMPARE(App::d1, 11.0);
        QCOMPARE(App::d2, 22.0);
    }

    void loadOfAFileThatVanishedIsFatal() {
        EndingProgram program;
        // No file exists yet, so opening passes quietly. The direct load of the same path below is
        // what ends the program.
        Editor& editor = Open();
        editor.LoadOptions(GetFolderItem(application().Folder() + "quorvane.ini"));
        QCOMPARE(seams_->ArgumentsOf("MsgBox"),
                 QStringList({"Fatal Error: Setup File missing...exiting program!"}));
        // The recorded code is optional, which keeps "no quit asked for" apart from a quit with
        // code 0. The same code 1 has to come out of the program's run below.
        QCOMPARE(seams_->QuitCode, std::optional<int>(1));
        QVERIFY(editor.Closed());
        // The load gives up before it sets the headings, so nothing of it shows in the window.
        QCOMPARE(List(editor, "lstIncludeFiles").Heading(0), QString());
        QCOMPARE(program.Run(), 1);
    }

    void loadWithoutAFileItemIsLogged() {
        Editor& editor = Open();
        // A null item is caught and logged: one entry, made of the editor's serrordesc and the
        // place name LoadScanOptions(). No exception reaches the caller.
        editor.LoadOptions(nullptr);
        const QStringList log = application().ErrorLogTexts();
        QCOMPARE(log.size(), 1);
        QVERIFY(log[0].endsWith(" in LoadScanOptions()"));
        QVERIFY(log[0].startsWith(editor.serrordesc));
    }

    // Editing

    void addingPatterns_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("list");
        QTest::newRow("include file") << "btnIncludeFile"
                                      << "txtAddFile"
                                      << "lstIncludeFiles";
        QTest::newRow("exclude file") << "btnExcludeFile"
                                      << "txtAddFile"
                                      << "lstExcludeFiles";
        QTest::newRow("include folder") << "btnIncludeFolder"
                                        << "txtAddFolder"
                                        << "lstIncludeFolder";
        QTest::newRow("exclude folder") << "btnExcludeFolder"
                                        << "txtAddFolder"
                                        << "lstExcludeFolder";
    }

    void addingPatterns() {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, list);
        Editor& editor = Open();
        auto& press = editor.Control<PushButton>(button);
        // The field is empty at this point, and pressing the button must add no row.
        press.click();
        QCOMPARE(List(editor, list).ListCount(), 0);
        // Only a truly empty text is refused. Three blanks make a row, capitals stay as typed
        // until a save, and a repeated pattern is added again. The field is cleared after each
        // press, ready for the next entry.
        for (const QString& typed : {QString("   "), QString("*.DOC"), QString("*.DOC")}) {
            Field(editor, field).SetText(typed);
            press.click();
            QCOMPARE(Field(editor, field).Text(), QString());
        }
        QCOMPARE(Rows(List(editor, list)), QStringList({"   ", "*.DOC", "*.DOC"}));
        QVERIFY(seams_->Calls.empty());
    }

    void removingSelectedRows_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("list");
        QTest::newRow("include files") << "btnRemoveIncludeFiles"
                                       << "lstIncludeFiles";
        QTest::newRow("exclude files") << "btnRemoveExcludeFiles"
                                       << "lstExcludeFiles";
        QTest::newRow("include folders") << "btnRemoveIncludeFolder"
                                         << "lstIncludeFolder";
        QTest::newRow("exclude folders") << "btnRemoveExcludeFolder"
                                         << "lstExcludeFolder";
    }

    void removingSelectedRows() {
        QFETCH(QString, button);
        QFETCH(QString, list);
        Editor& editor = Open();
        ListBox& rows = List(editor, list);
        auto& remove = editor.Control<PushButton>(button);
        FillRows(rows, {"a", "b", "c", "d", "e"});
        // With nothing selected the button only shows its message and leaves the rows alone.
        remove.click();
        QCOMPARE(seams_->ArgumentsOf("MsgBox"), QStringList({"No item selected."}));
        QCOMPARE(rows.ListCount(), 5);
        rows.SetSelected(1, true);
        // Two rows with a gap between them show whether indexes stay right during removal. Taking
        // out row 1 first and then row 3 of the shortened list would remove "e" and leave a, c, d;
        // the expected result is a, c, e.
        rows.SetSelected(3, true);
        remove.click();
        QCOMPARE(Rows(rows), QStringList({"a", "c", "e"}));
        for (int row = 0; row < rows.ListCount(); ++row)
            rows.SetSelected(row, true);
        remove.click();
        QCOMPARE(rows.ListCount(), 0);
        // The count is still the one from the press without a selection, so removing rows asks and
        // reports nothing.
        QCOMPARE(seams_->ArgumentsOf("MsgBox").size(), 1);
        QVERIFY(application().ErrorLogTexts().isEmpty());
    }

    void headingClickSortsTheRows() {
        Editor& editor = Open();
        // Brings up the file page, so that the list's heading is visible for the mouse click.
        editor.BevelButton2_Action();
        ListBox& rows = List(editor, "lstIncludeFiles");
        rows.SetHeading(0, "Include List");
        FillRows(rows, {"b*", "c*", "a*"});
        QHeaderView* heading = rows.horizontalHeader();
        // A header view takes its mouse events on its viewport, so the click goes there. The point
        // is 10 pixels from the left edge, inside the first column, and halfway down.
        QTest::mouseClick(heading->viewport(), Qt::LeftButton, {}, QPoint(10, heading->height() / 2));
        const QStringList sorted = Rows(rows);
        // Either direction passes. The starting order b, c, a is neither, so a click that sorts
        // nothing fails.
        QVERIFY(sorted == QStringList({"a*", "b*", "c*"}) || sorted == QStringList({"c*", "b*", "a*"}));
    }

    void sizeLimitBoxBothWays() {
        Editor& editor = Open();
        editor.BevelButton4_Action();
        CheckBox& limit = Box(editor, "chkMaxFileSize");
        EditField& megabytes = Field(editor, "txtMB");
        // Ticking enables the field and empties it, and unticking disables it and puts 0 back. The
        // 250 typed in between is not remembered: the third click gives an empty field again.
        limit.click();
        QVERIFY(limit.Value());
        QVERIFY(megabytes.Enabled());
        QCOMPARE(megabytes.Text(), QString());
        megabytes.SetText("250");
        limit.click();
        QVERIFY(!megabytes.Enabled());
        QCOMPARE(megabytes.Text(), QString("0"));
        limit.click();
        QVERIFY(megabytes.Enabled());
        QCOMPARE(megabytes.Text(), QString());
    }

    void folderChooser() {
        Editor& editor = Open();
        EditField& folder = Field(editor, "txtAddFolder");
        folder.SetText("typed");
        // An empty reply stands for a cancelled chooser, which must leave the typed text as it
        // was.
        seams_->FolderReplies = {""};
        editor.btnBrowseFolder_Action();
        QCOMPARE(folder.Text(), QString("typed"));
        QDir(application().Folder()).mkdir("Projects 2024");
        // The replies are used one per call. The first ends in a slash and gives its last
        // component, "Projects 2024"; the root has no such component, so the field gets "/"
        // itself.
        seams_->FolderReplies = {application().Folder() + "Projects 2024/", "/"};
        editor.Control<PushButton>("btnBrowseFolder").click();
        QCOMPARE(folder.Text(), QString("Projects 2024"));
        // Choosing a folder only fills the entry field. It takes the include or exclude button to
        // make a row.
        QCOMPARE(List(editor, "lstIncludeFolder").ListCount(), 0);
        editor.btnBrowseFolder_Action();
        QCOMPARE(folder.Text(), QString("/"));
        QCOMPARE(seams_->ArgumentsOf("SelectFolder").size(), 3);
        // At first the home folder, which a cancel keeps, then the folder chosen last.
        const QString home = QDir::homePath() + "/";
        QCOMPARE(seams_->StartFolders, QStringList({home, home, application().Folder() + "Projects 2024/"}));
        QVERIFY(application().ErrorLogTexts().isEmpty());
    }

    // A volume's mount point gives its last path component, whatever the volume's label: that is what a
    // folder pattern matches.
    void chosenFolderExcludedAndSavedExcludesTheFilesBelowIt() {
        WriteSettings("excludefolders = \n");
        QDir(application().Folder()).mkdir("Projects 2024");
        QStringList chosen = {application().Folder() + "Projects 2024/"};
        SmallDisk disk;
        // The small disk takes part only where it could be mounted, and the ordinary folder is
        // tested in either case.
        if (disk.Mounted())
            chosen << disk.Folder();
        // Starts at 1, so the first volume is left out and only further ones are tried.
        for (int index = 1; index < VolumeCount(); ++index)
            chosen << Volume(index)->AbsolutePath();
        for (const QString& path : chosen) {
            const QString name = QDir(path).dirName();
            Editor& editor = Open();
            seams_->FolderReplies = {path};
            editor.Control<PushButton>("btnBrowseFolder").click();
            QCOMPARE(Field(editor, "txtAddFolder").Text(), name);
            editor.Control<PushButton>("btnExcludeFolder").click();
            editor.Control<PushButton>("btnSave").click();
            editor.Control<PushButton>("btnExit").click();
            // No event loop runs inside this loop, so deletions that Qt has put off are carried
            // out here. The next round then opens a new window that reads the file again.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // A scan window reads the file just saved, which ties the two sides together: what the
            // editor writes must be a pattern the scan really matches.
            const std::unique_ptr<Quorvane> window = NewScanWindow();
            window->LoadScanOptions(window->INIFile);
            QVERIFY2(window->FolderExcludes(path + "report.doc"), qPrintable(path));
            // The counter-check: a file in another folder must not be excluded, or a pattern that
            // matches everything would pass as well.
            QVERIFY2(!window->FolderExcludes(application().Folder() + "elsewhere/report.doc"),
                     qPrintable(path));
            // Clears the pattern before the next round. Otherwise the names would pile up, and an
            // earlier one could exclude a file that the current one misses.
            WriteSettings("excludefolders = \n");
        }
        QVERIFY(application().ErrorLogTexts().isEmpty());
    }

    void pageButtonsShowTheirPagesAndKeepValues() {
        Editor& editor = Open();
        Box(editor, "chkLocalDrives").SetValue(true);
        Field(editor, "txtAddFile").SetText("kept");
        auto& panel = editor.Control<PagePanel>("PagePanel1");
        // Collects the pages whose buttons are down. Comparing the whole list proves that the
        // right button is down and that the others have come up.
        const auto pressed = [&] {
            QList<int> down;
            for (int page = 0; page < 4; ++page)
                if (editor.Control<ImageButton>(QString("BevelButton%1").arg(page + 1)).Value())
                    down << page;
            return down;
        };
        QCOMPARE(pressed(), QList<int>{0});
        // Page 2 comes twice on purpose: pressing a sticky button that is already down must leave
        // it down and its page showing.
        for (int page : {3, 2, 2, 1, 0}) {
            editor.Control<ImageButton>(QString("BevelButton%1").arg(page + 1)).click();
            QCOMPARE(panel.Value(), page);
            QCOMPARE(pressed(), QList<int>{page});
        }
        QVERIFY(Box(editor, "chkLocalDrives").Value());
        QCOMPARE(Field(editor, "txtAddFile").Text(), QString("kept"));
    }

    // Saving

    void saveWritesTheFourteenKeysInLowerCase() {
        application().WriteFile("quorvane.ini", FullSettings);
        Editor& editor = Open();
        Box(editor, "chkLocalDrives").SetValue(false);
        Box(editor, "chkNetworkDrives").SetValue(true);
        Box(editor, "chkExternalDrives").SetValue(true);
        Box(editor, "chkCDDVDDrives").SetValue(true);
        Box(editor, "chkHidden").SetValue(true);
        // Clicked instead of set, so that its action runs and enables and empties the field. The
        // 250 has to come after it, or it would be cleared.
        Box(editor, "chkMaxFileSize").click();
        Field(editor, "txtMB").SetText("250");
        // The list already holds "*.DOC" from the file. With the empty row and "Report*" the saved
        // value is "*.doc;report*": empty rows are dropped and the rest is put in lower case.
        FillRows(List(editor, "lstIncludeFiles"), {"", "Report*"});
        FillRows(List(editor, "lstExcludeFiles"), {"A", "", "B"});
        // Nothing but empty rows gives an empty value, with no stray semicolons.
        FillRows(List(editor, "lstExcludeFolder"), {"", ""});
        editor.chkVirtualInclude(0).SetValue(true);
        editor.chkVirtualInclude(3).SetValue(true);
        for (int index = 0; index < Editor::VirtualExcludeCount; ++index)
            editor.chkVirtualExclude(index).SetValue(true);
        auto& from = editor.Control<DateControl>("FromDate");
        // The start is later than the end on purpose. The save takes the period over as it stands,
        // without swapping or refusing it, and puts it into App::d1 and App::d2, not into the
        // file.
        from.SetValue(Date(3.5e9));
        auto& to = editor.Control<DateControl>("ToDate");
        to.SetValue(Date(3.4e9));
        editor.Control<PushButton>("btnSave").click();

        // The whole file is compared, so the save must keep the order of the keys, the blank line
        // and the last three keys, which it does not own. The header and the key LocalDrives come
        // out in lower case too, and virtual folders get one fixed name each, in box order.
        QCOMPARE(QString::fromUtf8(application().ReadFile("quorvane.ini")),
                 QString("[scan]\n"
                         "localdrives = false\n"
                         "networkdrives = true\n"
                         "floppydrives = false\n"
                         "usbdrives = true\n"
                         "cddrives = true\n"
                         "includefiles = *.doc;report*\n"
                         "excludefiles = a;b\n"
                         "includefolders = \n"
                         "excludefolders = \n"
                         "includevirtualfolders = my documents;desktop\n"
                         "excludevirtualfolders = windows;recycle bin;internet cache;system;cookies;nethood;"
                         "temporary;history;application data;program files;my music;my pictures\n"
                         "\n"
                         "excludereadonly = false\n"
                         "excludehidden = true\n"
                         "maxfilesize = 250\n"
                         "compressionfactor = .50\n"
                         "testsize = 100\n"
                         "pagetime = 10000\n"));
        QCOMPARE(App::d1, from.DateValue());
        QCOMPARE(App::d2, to.DateValue());
        QVERIFY(App::d1 > App::d2);
        QCOMPARE(seams_->ArgumentsOf("MsgBox"), QStringList({"Quorvane Options Saved."}));
        QCOMPARE(editor.MouseCursor(), Cursor::Arrow);
        QVERIFY(!editor.Closed());
        QVERIFY(application().ErrorLogTexts().isEmpty());
    }

    void sizeLimitValuesWritten_data() {
        QTest::addColumn<bool>("limited");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("line");
        // An empty limit is written as an empty value, which the next load takes as no limit.
        QTest::newRow("empty") << true << "" << QByteArray("maxfilesize = \n");
        QTest::newRow("letters") << true << "Lots" << QByteArray("maxfilesize = lots\n");
        QTest::newRow("unchecked") << false << "" << QByteArray("maxfilesize = 0\n");
    }

    void sizeLimitValuesWritten() {
        QFETCH(bool, limited);
        QFETCH(QString, typed);
        QFETCH(QByteArray, line);
        WriteSettings("maxfilesize = 99\n");
        Editor& editor = Open();
        Field(editor, "txtMB").SetText("123");
        Box(editor, "chkMaxFileSize").SetValue(limited);
        // SetValue() is followed by the box's action, which replaces the 123: with an empty field
        // if ticked, with 0 if not. The typed text therefore goes in afterwards, and only for a
        // ticked box.
        editor.chkMaxFileSize_Action();
        if (limited)
            Field(editor, "txtMB").SetText(typed);
        editor.btnSave_Action();
        // Only the start of the file is compared, because the save is concerned with the other
        // keys as well.
        QVERIFY(application().ReadFile("quorvane.ini").startsWith("[scan]\n" + line));
    }

    void returnPressesSaveAndSavingTwiceWritesAgain() {
        WriteSettings("cddrives = false\nlocaldrives = TRUE\n");
        Editor& editor = Open();
        // The key goes to the window, not to the button, so it works only because btnSave is the
        // default button. The rewritten file keeps its key order, and an untouched TRUE still
        // becomes true.
        QTest::keyClick(&editor, Qt::Key_Return);
        QVERIFY(application()
                    .ReadFile("quorvane.ini")
                    .startsWith("[scan]\ncddrives = false\nlocaldrives = true\n"));
        Box(editor, "chkCDDVDDrives").SetValue(true);
        // Qt has separate codes for Return and for Enter on the keypad, and both must save. This
        // second save also shows that the window stays usable after the first.
        QTest::keyClick(&editor, Qt::Key_Enter);
        QVERIFY(application()
                    .ReadFile("quorvane.ini")
                    .startsWith("[scan]\ncddrives = true\nlocaldrives = true\n"));
        QCOMPARE(seams_->ArgumentsOf("MsgBox").size(), 2);
    }

    void saveAfterTheFileVanishedLogsEveryWrite() {
        WriteSettings("localdrives = true\n");
        Editor& editor = Open();
        // The file goes after the load, so the editor holds good values but has nowhere to write
        // them.
        QFile::remove(application().Folder() + "quorvane.ini");
        editor.btnSave_Action();
        const QStringList log = application().ErrorLogTexts();
        // One entry for each of the fourteen keys: a failed write does not stop the ones after it.
        QCOMPARE(log.size(), 14);
        for (const QString& line : log)
            QVERIFY2(line.endsWith(" in WriteINI()"), qPrintable(line));
        QVERIFY(!QFile::exists(application().Folder() + "quorvane.ini"));
        // However many writes fail, there is a single message, and it takes the place of the one
        // for success.
        QCOMPARE(seams_->ArgumentsOf("MsgBox"), QStringList({"Quorvane Options could not be saved."}));
    }

    // Closing

    void closeDiscardsEditsAndReopeningLoadsTheFile() {
        WriteSettings("localdrives = true\nincludefiles = *.doc\nmaxfilesize = 0\n");
        const QByteArray before = application().ReadFile("quorvane.ini");
        {
            // The inner block ends the reference before the closed window is deleted below, so
            // nothing can use it afterwards.
            Editor& editor = Open();
            Box(editor, "chkLocalDrives").SetValue(false);
            Field(editor, "txtAddFile").SetText("*.xls");
            editor.btnIncludeFile_Action();
            Box(editor, "chkMaxFileSize").click();
            // Leaves the third page showing, so that the check for page 0 further down proves the
            // page is not carried over.
            editor.BevelButton3_Action();
            editor.Control<PushButton>("btnExit").click();
            QVERIFY(editor.Closed());
        }
        Window::DeleteClosedWindows();
        QCOMPARE(application().ReadFile("quorvane.ini"), before);
        Editor& reopened = Open();
        QVERIFY(Box(reopened, "chkLocalDrives").Value());
        QCOMPARE(Rows(List(reopened, "lstIncludeFiles")), QStringList({"*.doc"}));
        QVERIFY(!Box(reopened, "chkMaxFileSize").Value());
        QCOMPARE(reopened.Control<PagePanel>("PagePanel1").Value(), 0);
        // Closing with unsaved edits asks nothing: no message box was recorded.
        QVERIFY(seams_->Calls.empty());
    }

    void menuCommandShowsTheWindowModally() {
        WriteSettings("localdrives = false\n");
        bool wasModal = false;
        // The menu command below does not return while its window is open, so the check is queued
        // first and runs inside the window's own event loop. It must also close the window, or the
        // command would wait forever.
        QTimer::singleShot(0, [&] {
            Editor& shown = Editor::Instance();
            wasModal = shown.isModal();
            shown.btnExit_Action();
        });
        QVERIFY(App::Get().OptionsEditOptions_Action());
        QVERIFY(wasModal);
        QVERIFY(Window::OpenWindows().empty());
    }
};

// The class uses Q_OBJECT and is declared in a source file, so its generated code has to be
// included here, after the class, for the test to link.
QUORVANE_TEST_MAIN(OptionsEditorTest)
#include "test_options_editor.moc"
