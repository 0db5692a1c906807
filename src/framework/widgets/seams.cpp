/*
 * Puts the dialogs, the message box, the browser and quitting behind one replaceable object that
 * callers reach through GetSeams. The public dialog methods work out the start folder, leave the
 * asking to the virtual Ask methods and remember the folder of the answer, so a replacement
 * supplies answers and inherits the folder memory. That memory belongs to the object, so after
 * SetSeams the dialogs open in the home folder again.
 */
#include "framework/widgets/seams.h"

#include "framework/widgets/application.h"
#include "framework/widgets/nested_events.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace framework {

namespace {

QString AsFolderPath(const QString& path) {
    return path.endsWith('/') ? path : path + '/';
}

// The name "Table" with the extensions ".csv; .txt" gives "Table (*.csv *.txt)"; the dot comes
// from the extension itself.
QString NameFilter(const FileType& type) {
    QStringList patterns;
    for (const QString& extension : type.Extensions.split(';', Qt::SkipEmptyParts))
        patterns << "*" + extension.trimmed();
    return type.Name + " (" + patterns.join(' ') + ")";
}

class RealSeams : public Seams {
  public:
    void MsgBox(const QString& message) override {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), message, QMessageBox::Ok,
                        QApplication::activeWindow());
        // An address in a message can be copied into a browser by hand.
        box.setTextInteractionFlags(Qt::TextSelectableByMouse);
        // exec runs its own event loop while the caller is still on the stack; the guard keeps
        // closed windows from being deleted under a running handler.
        const NestedEvents nested;
        box.exec();
    }

    bool ShowURL(const QString& url) override { return QDesktopServices::openUrl(QUrl(url)); }

    void Quit(int code) override {
        if (Application* application = Application::Current())
            application->EndRun(code);
        else
            QCoreApplication::exit(code);
    }

  protected:
    QString AskSaveFile(const FileType& type, const QString& defaultName,
                        const QString& startFolder) override {
        QFileDialog dialog(QApplication::activeWindow());
        dialog.setDirectory(startFolder);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(NameFilter(type));
        const QString firstExtension = type.Extensions.section(';', 0, 0).trimmed();
        // ".csv;.txt" gives "csv", which the dialog appends to a name typed without an extension.
        dialog.setDefaultSuffix(firstExtension.startsWith('.') ? firstExtension.mid(1) : firstExtension);
        dialog.selectFile(defaultName);
        const NestedEvents nested;
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }

    QString AskFolder(const QString& startFolder) override {
        const NestedEvents nested;
        const QString folder =
            QFileDialog::getExistingDirectory(QApplication::activeWindow(), {}, startFolder);
        // A cancelled choice must stay empty: AsFolderPath would turn it into "/", which reads as
        // the root folder.
        return folder.isEmpty() ? folder : AsFolderPath(folder);
    }
};

std::unique_ptr<Seams>& Installed() {
    static std::unique_ptr<Seams> seams = std::make_unique<RealSeams>();
    return seams;
}

} // namespace

QString Seams::SaveFileDialog(const FileType& type, const QString& defaultName) {
    const QString path = AskSaveFile(type, defaultName, StartFolder());
    // Choosing "/home/a/x.csv" makes "/home/a/" the next start folder; a cancelled dialog leaves
    // the last one in place.
    if (!path.isEmpty())
        lastFolder_ = AsFolderPath(QFileInfo(path).absolutePath());
    return path;
}

QString Seams::SelectFolder() {
    const QString folder = AskFolder(StartFolder());
    if (!folder.isEmpty())
        lastFolder_ = folder;
    return folder;
}

// Not the folder the program was started from, which is seldom where a person keeps their files.
QString Seams::StartFolder() const {
    return lastFolder_.isEmpty() ? AsFolderPath(QDir::homePath()) : lastFolder_;
}

Seams& GetSeams() {
    return *Installed();
}

// The previous object is destroyed here, so a reference taken from GetSeams earlier must not be
// used afterwards.
void SetSeams(std::unique_ptr<Seams> seams) {
    Installed() = seams ? std::move(seams) : std::make_unique<RealSeams>();
}

} // namespace framework
