// Opens the options window on one page over a sample settings file and keeps it on screen for a while, so
// that a screenshot can be taken of each page. Usage: options_editor_pages PAGE [SECONDS]
#include "framework/widgets/image_button.h"
#include "options_editor/editor.h"
#include "support/app_test_main.h"

#include <QTimer>

namespace {

const QByteArray SampleSettings = "[scan]\n"
                                  "localdrives = true\n"
                                  "networkdrives = false\n"
                                  "floppydrives = false\n"
                                  "usbdrives = true\n"
                                  "cddrives = false\n"
                                  "includefiles = *.doc;*.xls;report*\n"
                                  "excludefiles = *.tmp;*.log\n"
                                  "includefolders = projects*\n"
                                  "excludefolders = *cache*;temp*\n"
                                  "includevirtualfolders = my documents;desktop\n"
                                  "excludevirtualfolders = trash;temporary;internet cache\n"
                                  "excludereadonly = false\n"
                                  "excludehidden = true\n"
                                  "maxfilesize = 250\n";

} // namespace

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    const int page = argc > 1 ? QByteArray(argv[1]).toInt() : 0;
    const int seconds = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    TestApplication application;
    application.WriteFile("quorvane.ini", SampleSettings);
    Editor& editor = Editor::Instance();
    editor.Control<framework::ImageButton>(QString("BevelButton%1").arg(page + 1)).click();
    QTimer::singleShot(seconds * 1000, &qtApplication, &QApplication::quit);
    return qtApplication.exec();
}
