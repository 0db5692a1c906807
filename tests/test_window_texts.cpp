/*
 * Measures the texts of controls in each window and fails a test when a text needs more room than
 * its control gives it. Each test builds a window, puts it in a state with long or varied texts
 * and runs VERIFY_ALL_FIT. That macro has Misfits walk the child controls and pass each one to the
 * check for its class, which adds a description to a shared list when the text does not fit. An
 * empty list is a pass. The windows, the upload speed and the settings file are shared between
 * tests, so they are cleared or reset before the next test starts.
 */
#include "app/app.h"
#include "framework/widgets/image_button.h"
#include "framework/widgets/label.h"
#include "framework/widgets/list_box.h"
#include "framework/widgets/page_panel.h"
#include "framework/widgets/push_button.h"
#include "main_window/file_list.h"
#include "main_window/file_list_incremental.h"
#include "main_window/my_dummy_window.h"
#include "options_editor/editor.h"
#include "speed_test/speed_test.h"
#include "speed_test/speed_text.h"
#include "support/app_test_main.h"
#include "support/scan_window.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

using namespace framework;

// Every text of every window against its box, in the font that the windows are drawn in: a font or a text
// that no longer fits its box fails here, as a person would see it cut off.

namespace {

TestApplication& application() {
    return TestApplication::Current();
}

// The least room between a page button's icon and its caption, so that the two never touch.
constexpr int IconCaptionGap = 4;

// A control without an object name is reported by its class name, so that the message still points
// somewhere.
QString Describe(const QWidget& control, const QString& text, const QSize& needed, const QSize& room) {
    return QString("%1 \"%2\" needs %3x%4 in %5x%6")
        .arg(control.objectName().isEmpty() ? control.metaObject()->className() : control.objectName(), text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(room.width())
        .arg(room.height());
}

// Both dimensions must fit, and an exact fit passes: 40x12 fits in 40x15, while 41x12 does not.
bool Within(const QSize& needed, const QSize& room) {
    return needed.width() <= room.width() && needed.height() <= room.height();
}

void CheckLabel(const QLabel& label, QStringList& misfits) {
    if (label.text().isEmpty())
        return;
    // The contents rectangle leaves out the frame and margins, where no text is drawn.
    const QRect room = label.contentsRect();
    const QFontMetrics metrics = label.fontMetrics();
    // A wrapping label has a fixed width and a practically unlimited height here, so the height
    // that comes back is that of all its lines, and a single word wider than the label still shows
    // as too wide. Without wrapping, only line breaks in the text itself start new lines.
    const QSize needed = label.wordWrap()
                             ? metrics
                                   .boundingRect(QRect(0, 0, room.width(), QWIDGETSIZE_MAX),
                                                 int(label.alignment()) | Qt::TextWordWrap, label.text())
                                   .size()
                             : metrics.size(0, label.text());
    if (!Within(needed, room.size()))
        misfits << Describe(label, label.text(), needed, room.size());
}

void CheckPushButton(const QPushButton& button, QStringList& misfits) {
    QStyleOptionButton option;
    // The style works out its rectangles from the option and not from the widget, so the option
    // needs the button's rectangle and state first.
    option.initFrom(&button);
    option.text = button.text();
    const QRect room = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    // With the mnemonic flag an ampersand that marks a shortcut adds no width, just as it is not
    // drawn.
    const QSize needed = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
    if (!Within(needed, room.size()))
        misfits << Describe(button, button.text(), needed, room.size());
}

void CheckCheckBox(const QCheckBox& box, QStringList& misfits) {
    QStyleOptionButton option;
    option.initFrom(&box);
    option.text = box.text();
    // This rectangle is what remains beside the tick box, so the indicator's width is already
    // taken off.
    const QRect room = box.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &box);
    const QSize needed = box.fontMetrics().size(Qt::TextShowMnemonic, box.text());
    if (!Within(needed, room.size()))
        misfits << Describe(box, box.text(), needed, room.size());
}

// The caption, which the style sizes to its text, lies inside the box.
void CheckGroupBox(const QGroupBox& group, QStringList& misfits) {
    if (group.title().isEmpty())
        return;
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.textAlignment = group.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // The check is on where the style places the caption, not on its size alone. A failure can
    // therefore report a caption smaller than the group when it is its position that puts it
    // outside.
    const QRect caption =
        group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
    if (!group.rect().contains(caption))
        misfits << Describe(group, group.title(), caption.size(), group.size());
}

// The caption lies inside the button, clear of the icon.
void CheckImageButton(const ImageButton& button, QStringList& misfits) {
    const QRect caption = button.CaptionRect();
    const QString shown = button.Caption().trimmed();
    // QRect::right() is the last column inside the rectangle, hence the 1. An icon at x = 5 that
    // is 20 wide has right() = 24, so the caption may start at 24 + 1 + 4 = 29. Without an icon it
    // may start at 0.
    const int left = button.Icon().isNull() ? 0 : button.IconRect().right() + 1 + IconCaptionGap;
    const QRect room(QPoint(left, 0), button.rect().bottomRight());
    const QSize needed = button.fontMetrics().size(0, shown);
    // Two things can go wrong: the caption's rectangle reaches into the icon or out of the button,
    // or the text is larger than that rectangle.
    if (!room.contains(caption) || !Within(needed, caption.size()))
        misfits << Describe(button, shown, needed, room.size());
}

void CheckHeadings(const QHeaderView& heading, QStringList& misfits) {
    if (heading.isHidden())
        return;
    const int margin = heading.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &heading);
    for (int section = 0; section < heading.count(); ++section) {
        const QString text = heading.model()->headerData(section, heading.orientation()).toString();
        if (text.isEmpty() || heading.isSectionHidden(section))
            continue;
        // The style keeps its margin on both sides of a heading: a text 50 wide with a margin of 4
        // needs 58.
        const QSize needed = heading.fontMetrics().size(0, text) + QSize(2 * margin, 0);
        const QSize room(heading.sectionSize(section), heading.height());
        if (!Within(needed, room))
            misfits << Describe(heading, text, needed, room);
    }
}

// The texts of the window's controls that a person sees now (controls hidden from the window are left out)
// and do not fit their boxes.
QStringList Misfits(QWidget& window) {
    // Polishing applies the style to the window and its children, so the fonts measured are the
    // final ones even if the window was never shown.
    window.ensurePolished();
    QStringList misfits;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        // isVisibleTo asks whether the control would show if the window did. With isVisible, a
        // window that is not on screen would have all its controls skipped and would pass
        // unmeasured.
        if (!control->isVisibleTo(&window))
            continue;
        // The first matching class takes the control, so the order decides how a class derived
        // from several of these, or from one of them, is checked.
        if (auto* label = qobject_cast<QLabel*>(control))
            CheckLabel(*label, misfits);
        else if (auto* button = qobject_cast<QPushButton*>(control))
            CheckPushButton(*button, misfits);
        else if (auto* box = qobject_cast<QCheckBox*>(control))
            CheckCheckBox(*box, misfits);
        else if (auto* group = qobject_cast<QGroupBox*>(control))
            CheckGroupBox(*group, misfits);
        else if (auto* image = dynamic_cast<ImageButton*>(control))
            CheckImageButton(*image, misfits);
        else if (auto* heading = qobject_cast<QHeaderView*>(control))
            CheckHeadings(*heading, misfits);
    }
    return misfits;
}

// This is a macro because QVERIFY2 returns from the function it stands in; inside a helper
// function it would leave only the helper and the test would go on. The message lists all misfits
// of the failing state, and later states are not reached.
#define VERIFY_ALL_FIT(window, state)                                                                        \
    do {                                                                                                     \
        const QStringList misfits = Misfits(window);                                                         \
        QVERIFY2(misfits.isEmpty(), qPrintable(QString(state) + ": " + misfits.join("; ")));                 \
    } while (false)

void SetText(Window& window, const QString& label, const QString& text) {
    window.Control<Label>(label).SetText(text);
}

} // namespace

class WindowTextsTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this after each test, including one that failed halfway.
    void cleanup() {
        for (Window* window : Window::OpenWindows())
            delete window;
        // Objects handed to deleteLater() wait for an event loop; sending those events here
        // destroys them before the next test begins.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The options test writes this file, and its settings must not reach another test.
        // Removing a file that does not exist does no harm.
        QFile::remove(application().Folder() + "quorvane.ini");
    }

    // The other tests rest on this one: Qt silently substitutes another font for a missing one,
    // and the measurements would then be of the wrong font. QFontInfo tells the font really used,
    // not the one asked for.
    void windowsAreDrawnInLiberationSansAtTheDesignSizes() {
        QVERIFY(QFontDatabase::hasFamily("Liberation Sans"));
        QCOMPARE(QFontInfo(QApplication::font()).family(), QString("Liberation Sans"));
        Label label(nullptr);
        QCOMPARE(QFontInfo(label.font()).pixelSize(), 12);
        label.SetTextFont("SmallSystem");
        QCOMPARE(QFontInfo(label.font()).pixelSize(), 10);
        // An explicit size replaces the 10 pixels that came with the named font.
        label.SetTextSize(12);
        QCOMPARE(QFontInfo(label.font()).pixelSize(), 12);
    }

    // The results as the widest likely values leave them: millions of files, hundreds of gigabytes, an
    // upload of months at a slow line, the status texts of a scan, the elapsed time of a long scan.
    void mainWindow() {
        // The window is destroyed when this function returns, also by a failed check, and so
        // before cleanup() runs.
        std::unique_ptr<Quorvane> window = NewScanWindow();
        VERIFY_ALL_FIT(*window, "created");
        window->TotalFiles = window->FBFiles = 9999999;
        window->TotalBytes = window->FBBytes = 999.99e9;
        window->CompressedFBytes = window->CompressedIBytes = 999.99e9;
        // With the totals above, 999.99e9 / 62500 is about 16 million; in seconds that is some 185
        // days, the upload of months.
        App::upSpeed = 62500;
        window->ShowUploadSpeed();
        window->EstimateTime();
        SetText(*window, "lblFiles", QString::number(window->TotalFiles));
        SetText(*window, "lblTotalFiles", QString::number(window->FBFiles));
        SetText(*window, "lblBytes", Quorvane::ConvFileSize(window->TotalBytes));
        SetText(*window, "lblTotalBytes", Quorvane::ConvFileSize(window->FBBytes));
        SetText(*window, "lbltime", "99 : 59 : 59");
        // Misfits passes over hidden controls, so this label has to be visible to be measured.
        window->Control<Label>("lblViewFiles").setVisible(true);
        for (const char* status : {"Scanning....please wait", "Estimate Completed", "Stopped"}) {
            SetText(*window, "Scanning", status);
            VERIFY_ALL_FIT(*window, status);
        }
        App::upSpeed = 125e6;
        window->ShowUploadSpeed();
        VERIFY_ALL_FIT(*window, "a fast line");
        // The speed belongs to the program and not to the window, so it would carry over to the
        // next test.
        App::upSpeed = 0;
    }

    void speedTestWindowWithEachStatus() {
        auto window = std::make_unique<SpeedTest>();
        window->Layout();
        window->CreateControls();
        // The speed stays in place through the loop, so every status is checked with it showing.
        window->SendSpeed->SetText(SpeedText(125e6));
        for (const char* status :
             {"Disconnected", "Running Speed Test...please wait", "Connecting...", "Hashing", "Connected",
              "Sending", "Calculating speed...", "Error: 100", "Error: 108"}) {
            window->SendStatus->SetText(status);
            VERIFY_ALL_FIT(*window, status);
        }
    }

    void optionsWindowOnEachPage() {
        application().WriteFile("quorvane.ini", "[scan]\nincludefiles = *.doc\nmaxfilesize = 250\n");
        Editor& editor = Editor::Instance();
        for (int page = 0; page < 4; ++page) {
            // Buttons count from 1 and pages from 0, so page 2 is BevelButton3. click() runs its
            // handlers before it returns, and each page needs its own click because controls on
            // hidden pages are not measured.
            editor.Control<ImageButton>(QString("BevelButton%1").arg(page + 1)).click();
            VERIFY_ALL_FIT(editor, QString("page %1").arg(page));
        }
        editor.Control<PushButton>("btnExit").click();
    }

    void fileListsWithTheirHeadings() {
        // The element type is spelled out because the two pointers have different classes, from
        // which a plain braced list could not deduce one.
        for (Window* window :
             std::initializer_list<Window*>{&FileList::Instance(), &FileListIncremental::Instance()}) {
            for (ListBox* list : window->findChildren<ListBox*>())
                list->AddRow("/home/user/Documents/a report.doc");
            window->Show();
            // Pending layout and resize events are handled first, so that the heading sections
            // have their real widths when measured.
            QCoreApplication::processEvents();
            VERIFY_ALL_FIT(*window, window->Title());
        }
    }

    void newWindowReceiver() {
        MyDummyWindow& receiver = Window::New<MyDummyWindow>();
        VERIFY_ALL_FIT(receiver, "receiver");
    }
};

// The test class is defined in this source file, so its generated meta-object code is included
// below; without it the program would not link.
QUORVANE_TEST_MAIN(WindowTextsTest)
#include "test_window_texts.moc"
