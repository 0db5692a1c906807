#pragma once

#include "main_window/quorvane.h"

#include <memory>
#include <QByteArray>
#include <QString>
#include <QStringList>

// The main window as the engine's tests use it: its controls are created as its layout creates them and left
// as its Open handler leaves them, but the Open handler itself does not run: no settings download and no
// speed test. INIFile is the settings file of the application
// folder, and the compression-ratio table is loaded.
std::unique_ptr<Quorvane> NewScanWindow();

// Clears what a walk adds to: the scan totals, both file lists, both result logs, the error log and the stop
// request, as a scan start does.
void ResetScanState(Quorvane& window);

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
