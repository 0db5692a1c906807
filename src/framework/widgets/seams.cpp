/*
 * Keeps one process-wide Seams object and its real implementation, built on Qt dialogs, the
 * desktop's address opener and the application object. Callers fetch it with GetSeams for each
 * use, and SetSeams swaps it. The dialogs run event loops of their own, so a NestedEvents object
 * stands around each one and holds back the deletion of closed windows until the dialog has
 * returned.
 */
#include "framework/widgets/seams.h"

#include "framework/widgets/application.h"
#include "framework/widgets/nested_events.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace framework {

namespace {

// A type named Text with the extensions ".txt; .log" gives "Text (*.txt *.log)"; empty pieces
// between semicolons are skipped.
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
        const NestedEvents nested;
        box.exec();
    }

    QString SaveFileDialog(const FileType& type, const QString& defaultName) override {
        QFileDialog dialog(QApplication::activeWindow());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(NameFilter(type));
        const QString firstExtension = type.Extensions.section(';', 0, 0).trimmed();
        // A file name typed without a suffix gets the first extension only: ".txt;.log" gives
        // "txt".
        dialog.setDefaultSuffix(firstExtension.startsWith('.') ? firstExtension.mid(1) : firstExtension);
        dialog.selectFile(defaultName);
        const NestedEvents nested;
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }

    QString SelectFolder() override {
        const NestedEvents nested;
        const QString folder = QFileDialog::getExistingDirectory(QApplication::activeWindow());
        // A cancelled choice stays empty instead of turning into "/", and the root folder keeps
        // its single slash.
        if (folder.isEmpty() || folder.endsWith('/'))
            return folder;
        return folder + "/";
    }

    void ShowURL(const QString& url) override { QDesktopServices::openUrl(QUrl(url)); }

    void Quit(int code) override {
        if (Application* application = Application::Current())
            application->EndRun(code);
        else
            QCoreApplication::exit(code);
    }
};

std::unique_ptr<Seams>& Installed() {
    static std::unique_ptr<Seams> seams = std::make_unique<RealSeams>();
    return seams;
}

} // namespace

Seams& GetSeams() {
    return *Installed();
}

void SetSeams(std::unique_ptr<Seams> seams) {
    // The previous object is destroyed here, so a reference taken from GetSeams earlier must not
    // be used afterwards.
    Installed() = seams ? std::move(seams) : std::make_unique<RealSeams>();
}

} // namespace framework
