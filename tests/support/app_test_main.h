#pragma once

#include "app/app.h"
#include "support/ordinary_user.h"
#include "support/own_mounts.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

// The program's application object in a temporary application folder, with the built bundle pictures.
class TestApplication {
  public:
    TestApplication();
    ~TestApplication();

    // The one test application of the running test program.
    static TestApplication& Current();

    // The application folder, ending with "/".
    QString Folder() const { return App::AppPath; }
    // Reads a file of the application folder; empty when it is missing.
    QByteArray ReadFile(const QString& name) const;
    void WriteFile(const QString& name, const QByteArray& contents) const;
    // The lines of Err.log without their date and time.
    QStringList ErrorLogTexts() const;
    void ClearErrorLog() const;

  private:
    QTemporaryDir folder_;
    App app_;
};

// Puts the quit signals at their defaults, as a terminal starts a program: the tests that send them expect
// the program to take them, also when the tests themselves run where they are ignored (under nohup, or as a
// script's background job), which the program would keep to.
void StartWithQuitSignalsAtTheirDefaults();

// Runs a QtTest object with the program's application object, as the program body does.
#define QUORVANE_TEST_MAIN(TestObject)                                                                       \
    int main(int argc, char** argv) {                                                                        \
        StartWithQuitSignalsAtTheirDefaults();                                                               \
        BecomeOrdinaryUserWhenAsked();                                                                       \
        SeeOnlyOwnMounts();                                                                                  \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                          \
        QApplication qtApplication(argc, argv);                                                              \
        TestApplication application;                                                                         \
        TestObject test;                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
