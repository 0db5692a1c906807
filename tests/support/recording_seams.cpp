/*
 * Records the calls made through the seams and answers the dialogs from queues that a test fills
 * beforehand. Each dialog takes one reply from the front of its own queue.
 */
#include "support/recording_seams.h"

#include "framework/widgets/application.h"

namespace {

QString NextReply(std::deque<QString>& replies) {
    if (replies.empty())
        return {};
    QString reply = replies.front();
    replies.pop_front();
    return reply;
}

} // namespace

RecordingSeams& RecordingSeams::Install() {
    auto recorder = std::make_unique<RecordingSeams>();
    // Taken before the move empties the pointer; it dangles once other seams replace this
    // recorder.
    RecordingSeams& installed = *recorder;
    framework::SetSeams(std::move(recorder));
    return installed;
}

void RecordingSeams::MsgBox(const QString& message) {
    Calls.push_back({"MsgBox", message});
}

QString RecordingSeams::AskSaveFile(const framework::FileType& type, const QString& defaultName,
                                    const QString& startFolder) {
    Calls.push_back({"SaveFileDialog", defaultName});
    FileTypes.push_back(type);
    // Both dialogs add to this list, so its positions match Calls only among dialog entries.
    StartFolders << startFolder;
    return NextReply(SaveFileReplies);
}

QString RecordingSeams::AskFolder(const QString& startFolder) {
    Calls.push_back({"SelectFolder", {}});
    StartFolders << startFolder;
    return NextReply(FolderReplies);
}

bool RecordingSeams::ShowURL(const QString& url) {
    Calls.push_back({"ShowURL", url});
    return BrowserStarts;
}

void RecordingSeams::Quit(int code) {
    Calls.push_back({"Quit", QString::number(code)});
    // Stored before EndRun, so the code is known while the run ends.
    QuitCode = code;
    framework::Application::Instance().EndRun(code);
}

// With calls MsgBox "a", Quit "1", MsgBox "b", the name MsgBox gives "a", "b"; an unrecorded name
// gives an empty list.
QStringList RecordingSeams::ArgumentsOf(const QString& name) const {
    QStringList arguments;
    for (const Call& call : Calls)
        if (call.Name == name)
            arguments << call.Argument;
    return arguments;
}
