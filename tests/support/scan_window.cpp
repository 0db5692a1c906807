/*
 * Prepares what scan tests work on and reads back what a scan shows. NewScanWindow sets a window
 * up step by step without opening it, ResetScanState clears the results between walks, and
 * LabelText and ListRows turn controls into plain text for comparison. FixtureTree builds the
 * folders to scan with system calls on native byte paths, so names need not be valid UTF-8.
 */
#include "support/scan_window.h"

#include "app/app.h"

#include "framework/core/names.h"
#include "framework/core/timer.h"
#include "framework/files/folder_item.h"
#include "framework/widgets/label.h"
#include "framework/widgets/list_box.h"
#include "framework/widgets/progress_wheel.h"
#include "main_window/file_list.h"
#include "main_window/file_list_incremental.h"

#include <fcntl.h>
#include <QFile>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The state that the window's Open handler leaves before it fetches settings and runs the speed test.
void SetOpenedState(Quorvane& window) {
    for (const char* timer : {"Timer1", "adtimer"})
        window.Control<framework::Timer>(timer).SetEnabled(false);
    auto& wheel = window.Control<framework::ProgressWheel>("ProgressWheel1");
    wheel.setEnabled(false);
    wheel.setVisible(false);
}

} // namespace

std::unique_ptr<Quorvane> NewScanWindow() {
    auto window = std::make_unique<Quorvane>();
    window->Layout();
    window->CreateControls();
    // Looks controls up by name, so it has to follow CreateControls.
    SetOpenedState(*window);
    window->INIFile = framework::GetFolderItem(App::AppPath + window->INIFilename);
    window->LoadCompressionRatios();
    return window;
}

// The totals belong to the window passed in, but the lists, the logs and the stop flag are shared,
// so they are cleared for other windows too.
void ResetScanState(Quorvane& window) {
    window.FBFiles = window.TotalFiles = 0;
    window.FBBytes = window.TotalBytes = window.CompressedFBytes = window.CompressedIBytes = 0;
    FileList::Instance().Control<framework::ListBox>("lstFiles").DeleteAllRows();
    FileListIncremental::Instance().Control<framework::ListBox>("lstIncrementalFiles").DeleteAllRows();
    for (const char* log : {"FullEstimateResults.log", "EstimateResults.log", "Err.log"})
        QFile::remove(App::AppPath + log);
    App::bStop = false;
}

QString LabelText(const Quorvane& window, const QString& name) {
    return window.Control<framework::Label>(name).Text();
}

// Any name other than "FileList" selects the incremental list. Cells "/a/b" and "3 KB" become the
// row "/a/b|3 KB".
QStringList ListRows(const QString& windowName) {
    framework::ListBox& list =
        windowName == "FileList"
            ? FileList::Instance().Control<framework::ListBox>("lstFiles")
            : FileListIncremental::Instance().Control<framework::ListBox>("lstIncrementalFiles");
    QStringList rows;
    for (int row = 0; row < list.ListCount(); ++row)
        rows << list.Cell(row, 0) + "|" + list.Cell(row, 1);
    return rows;
}

// The root is kept with a trailing slash so that paths can be joined by plain concatenation:
// "/tmp/t" and "a/b" give "/tmp/t/a/b", and an empty relative path gives the root itself.
FixtureTree::FixtureTree(const QString& root) : root_(framework::EncodeName(root)) {
    if (!root_.endsWith('/'))
        root_ += '/';
}

QString FixtureTree::Path(const QByteArray& relative) const {
    return framework::DecodeName(root_ + relative);
}

QByteArray FixtureTree::native(const QByteArray& relative) const {
    return root_ + relative;
}

// Creates one level only: the parent must exist already, and a folder that is already there fails
// the check.
void FixtureTree::MakeFolder(const QByteArray& relative) const {
    QVERIFY(mkdir(native(relative).constData(), 0755) == 0);
}

void FixtureTree::MakeFile(const QByteArray& relative, qint64 length) const {
    const int fd = open(native(relative).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    // The buffer never exceeds 4096 bytes: a length of 10 writes ten bytes, while a length of
    // 10000 leaves the buffer unused and goes through ftruncate, which reads back as zeros.
    const QByteArray bytes(qsizetype(std::min<qint64>(length, 4096)), 'x');
    // Longer files are sparse: their length is set, not written.
    if (length <= 4096)
        QVERIFY(write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size());
    else
        QVERIFY(ftruncate(fd, length) == 0);
    close(fd);
}

// The target is stored as given, without the root in front, so a relative one resolves from the
// link's own folder. It need not exist.
void FixtureTree::MakeLink(const QByteArray& relative, const QByteArray& target) const {
    QVERIFY(symlink(target.constData(), native(relative).constData()) == 0);
}

void FixtureTree::SetModified(const QByteArray& relative, qint64 unixSeconds) const {
    const timespec times[2] = {{unixSeconds, 0}, {unixSeconds, 0}};
    // Stamps a link itself and not its target, and sets the access time to the same second.
    QVERIFY(utimensat(AT_FDCWD, native(relative).constData(), times, AT_SYMLINK_NOFOLLOW) == 0);
}

// Unlike SetModified, this follows a link and changes the mode of its target.
void FixtureTree::SetMode(const QByteArray& relative, unsigned mode) const {
    QVERIFY(chmod(native(relative).constData(), mode) == 0);
}

// Removes a link without touching its target; a folder fails the check.
void FixtureTree::RemoveFile(const QByteArray& relative) const {
    QVERIFY(unlink(native(relative).constData()) == 0);
}
