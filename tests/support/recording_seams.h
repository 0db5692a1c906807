#pragma once

#include "framework/widgets/seams.h"

#include <deque>
#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

// Stands in for the person at the screen: records every call and answers the dialogs from queued replies
// (the empty text, a cancel, once the queue is empty). The browser starts unless BrowserStarts is false. Quit
// records its code and then quits for real: every window closes and the application's run ends (see
// EndingProgram for a test that gets there).
class RecordingSeams : public framework::Seams {
  public:
    struct Call {
        QString Name;
        QString Argument;
    };

    // Installs a new recorder as the seams in use and returns it; it stays installed until replaced.
    static RecordingSeams& Install();

    void MsgBox(const QString& message) override;
    bool ShowURL(const QString& url) override;
    void Quit(int code) override;

    // The arguments of the calls of one name, in order.
    QStringList ArgumentsOf(const QString& name) const;

    std::vector<Call> Calls;
    std::deque<QString> SaveFileReplies;
    std::deque<QString> FolderReplies;
    std::vector<framework::FileType> FileTypes;
    // The folders that the dialogs opened in, in order.
    QStringList StartFolders;
    bool BrowserStarts = true;
    std::optional<int> QuitCode;

  protected:
    QString AskSaveFile(const framework::FileType& type, const QString& defaultName,
                        const QString& startFolder) override;
    QString AskFolder(const QString& startFolder) override;
};
