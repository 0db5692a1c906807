#pragma once

#include "framework/files/file_type.h"

#include <memory>
#include <QString>

namespace framework {

// Every place where a person acts on the program: message boxes, the save-file and choose-folder dialogs,
// the system browser and quitting. Real by default; tests install a recorder.
class Seams {
  public:
    virtual ~Seams() = default;

    virtual void MsgBox(const QString& message) = 0;
    // The two dialogs open in the home folder, then in the folder last used in either of them.
    // The chosen path, or the empty text when the person cancelled.
    QString SaveFileDialog(const FileType& type, const QString& defaultName);
    // The chosen folder's path ending with "/", or the empty text when the person cancelled.
    QString SelectFolder();
    // False when no web browser could be started.
    virtual bool ShowURL(const QString& url) = 0;
    virtual void Quit(int code) = 0;

  protected:
    // The dialogs themselves, opening in startFolder (a folder's path ending with "/"), answering as above.
    virtual QString AskSaveFile(const FileType& type, const QString& defaultName,
                                const QString& startFolder) = 0;
    virtual QString AskFolder(const QString& startFolder) = 0;

  private:
    QString StartFolder() const;

    QString lastFolder_;
};

// The seams in use.
Seams& GetSeams();
// Replaces the seams in use; nullptr puts the real ones back.
void SetSeams(std::unique_ptr<Seams> seams);

} // namespace framework
