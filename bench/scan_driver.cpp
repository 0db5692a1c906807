// Times a full scan of a folder tree through the real engine and its windows, and reports the scan's memory:
//   scan_driver make TREE [FILES]   makes the synthetic tree: FILES files (200,000 unless given), ten to a
//                                   folder and a hundred folders to a top folder, and a few symlinks
//   scan_driver make-folder FOLDER [FILES]   makes one folder of FILES files (400,000 unless given)
//   scan_driver scan TREE   scans it and prints seconds, rows, peak RSS and bytes per listed row
#include "framework/core/date.h"
#include "framework/files/folder_item.h"
#include "framework/widgets/list_box.h"
#include "main_window/file_list.h"
#include "main_window/file_list_incremental.h"
#include "main_window/quorvane.h"
#include "support/app_test_main.h"
#include "support/scan_window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int defaultFiles = 200000; // 20,000 folders
constexpr int defaultFilesInOneFolder = 400000;
constexpr int subFolders = 100;
constexpr int filesPerFolder = 10;

long PeakRssKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long CurrentRssKilobytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = fopen("/proc/self/statm", "r")) {
        if (fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

const char* const extensions[] = {".txt", ".doc", ".jpg", ".zip", ".dat", ".log", ".mp3", ""};

// A file of a random size below 200,000 bytes.
bool MakeFile(const QByteArray& path, std::mt19937& random) {
    std::uniform_int_distribution<int> sizes(0, 200000);
    const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool made = fd >= 0 && ftruncate(fd, sizes(random)) == 0;
    if (fd >= 0)
        close(fd);
    return made;
}

int MakeTree(const QByteArray& root, int files) {
    std::mt19937 random(5);
    mkdir(root.constData(), 0755);
    const int folders = (files + filesPerFolder - 1) / filesPerFolder;
    for (int top = 0; top * subFolders < folders; ++top) {
        const QByteArray topPath = root + "/dir" + QByteArray::number(top);
        mkdir(topPath.constData(), 0755);
        const int subs = std::min(subFolders, folders - top * subFolders);
        for (int sub = 0; sub < subs; ++sub) {
            const QByteArray folder = topPath + "/sub" + QByteArray::number(sub);
            mkdir(folder.constData(), 0755);
            const int inFolder = std::min(filesPerFolder, files - (top * subFolders + sub) * filesPerFolder);
            for (int file = 0; file < inFolder; ++file) {
                const QByteArray name =
                    folder + "/file" + QByteArray::number(file) + extensions[(top + sub + file) % 8];
                if (!MakeFile(name, random))
                    return 1;
            }
        }
        // A few symlinks: one to a file, one back up the tree (a cycle the walk skips).
        symlink("sub0/file0.txt", (topPath + "/link.txt").constData());
        if (subs > 1)
            symlink("..", (topPath + "/sub1/up").constData());
    }
    return 0;
}

int MakeFolder(const QByteArray& folder, int files) {
    std::mt19937 random(5);
    mkdir(folder.constData(), 0755);
    for (int file = 0; file < files; ++file)
        if (!MakeFile(folder + "/file" + QByteArray::number(file) + extensions[file % 8], random))
            return 1;
    return 0;
}

int ScanTree(const QString& root) {
    // The settings file as the program ships it: the estimate reads its compression factor for every file.
    QFile::copy(QUORVANE_SOURCE_DIR "/resources/quorvane.ini", App::AppPath + "quorvane.ini");
    const auto window = NewScanWindow();
    App::d1 = framework::Now() - 86400 * 365.0;
    App::d2 = framework::Now() + 86400;
    // The list windows exist before the scan, as the scan driver's set-up makes them.
    FileList::Instance();
    FileListIncremental::Instance();
    const long before = CurrentRssKilobytes();

    const auto start = std::chrono::steady_clock::now();
    window->ScanFolders(framework::GetFolderItem(root));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    auto& full = FileList::Instance().Control<framework::ListBox>("lstFiles");
    auto& daily = FileListIncremental::Instance().Control<framework::ListBox>("lstIncrementalFiles");
    const long rows = full.ListCount() + daily.ListCount();
    double pathBytes = 0;
    for (int row = 0; row < full.ListCount(); ++row)
        pathBytes += double(full.Cell(row, 0).toUtf8().size());
    pathBytes *= double(rows) / std::max(1, full.ListCount());
    const double growth = double(PeakRssKilobytes() - before) * 1024;
    std::printf("scan_seconds %.3f\nrows %ld\npeak_rss_kb %ld\nbytes_per_row_beyond_path %.1f\n", seconds,
                rows, PeakRssKilobytes(), rows ? (growth - pathBytes) / double(rows) : 0.0);
    return rows > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const QByteArray command = argv[1];
    if (command == "make")
        return MakeTree(argv[2], argc > 3 ? std::atoi(argv[3]) : defaultFiles);
    if (command == "make-folder")
        return MakeFolder(argv[2], argc > 3 ? std::atoi(argv[3]) : defaultFilesInOneFolder);
    if (argc != 3)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApplication(argc, argv);
    TestApplication application;
    return command == "scan" ? ScanTree(QString::fromLocal8Bit(argv[2])) : 2;
}
