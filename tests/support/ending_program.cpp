/*
 * Runs the App's event loop under a single-shot watchdog that exits it with -1; an empty action is
 * not scheduled.
 */
#include "support/ending_program.h"

#include <QCoreApplication>
#include <QTimer>

int EndingProgram::Run(const std::function<void()>& action, int timeoutMs) {
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    watchdog.start(timeoutMs);
    if (action)
        QTimer::singleShot(0, &watchdog, action);
    return app_.Run();
}
