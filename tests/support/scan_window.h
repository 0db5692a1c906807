#pragma once

#include "main_window/quorvane.h"

#include <memory>
#include <QByteArray>
#include <QString>
#include <QStringList>

// The main window as the engine's tests use it: its controls are created as its layout creates them, plus any
// that a scan needs and the layout does not make (so the engine can be tested on its own). Its Open handler
// does not run: no settings download and no speed test. INIFile is the settings file of the application
// folder, and the compression-ratio table is loaded.
std::unique_ptr<Quorvane> NewScanWindow();

// The text of a control of the window by its name.
QString LabelText(const Quorvane& window, const QString& name);

// The rows of a list box as "path|size" texts.
QStringList ListRows(const QString& windowName);

// A folder tree under test: paths are relative to its root.
class FixtureTree {
  public:
    explicit FixtureTree(const QString& root);
    QString Path(const QByteArray& relative = {}) const;
    void MakeFolder(const QByteArray& relative) const;
    void MakeFile(const QByteArray& relative, qint64 length) const;
    void MakeLink(const QByteArray& relative, const QByteArray& target) const;
    // Sets the modification time, seconds since 1970.
    void SetModified(const QByteArray& relative, qint64 unixSeconds) const;
    void SetMode(const QByteArray& relative, unsigned mode) const;
    // Qt cannot remove names that are not UTF-8, so a test removes those itself.
    void RemoveFile(const QByteArray& relative) const;

  private:
    QByteArray native(const QByteArray& relative) const;
    QByteArray root_;
};
