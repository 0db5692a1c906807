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
    // The chosen path, or the empty text when the person cancelled.
    virtual QString SaveFileDialog(const FileType& type, const QString& defaultName) = 0;
    // The chosen folder's path ending with "/", or the empty text when the person cancelled.
    virtual QString SelectFolder() = 0;
    virtual void ShowURL(const QString& url) = 0;
    virtual void Quit(int code) = 0;
};

// The seams in use.
Seams& GetSeams();
// Replaces the seams in use; nullptr puts the real ones back.
void SetSeams(std::unique_ptr<Seams> seams);

} // namespace framework
