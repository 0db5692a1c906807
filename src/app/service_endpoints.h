#pragma once

#include "build_settings.h"

#include <QString>

// The service's addresses: built-in settings, loopback by default. Tests point them at the service they
// start.
struct ServiceEndpoints {
    static inline QString downloadServer = build_settings::downloadServer;
    static inline QString pageServer = build_settings::pageServer;
    static inline QString helpServer = build_settings::helpServer;
    static inline QString testServer = build_settings::testServer;
    static inline int testServerPort = build_settings::testServerPort;
    // Seconds without progress after which the download of the default settings file is given up.
    static inline int downloadTimeoutSeconds = 60;

    static QString SettingsFileAddress() { return downloadServer + "/quorvane/quorvane.ini"; }
    static QString PageBase() { return pageServer + "/quorvane/ads/"; }
    static QString FinalPage() { return pageServer + "/quorvane/ads/final.htm"; }
    static QString HelpPage() { return helpServer + "/quorvane/"; }
};
