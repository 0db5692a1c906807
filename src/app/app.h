#pragma once

#include "framework/core/errors.h"
#include "framework/widgets/application.h"

#include <cstdint>
#include <memory>
#include <QString>

namespace framework {
class FolderItem;
using FolderItemPtr = std::shared_ptr<FolderItem>;
} // namespace framework

// The application object: the state that all windows share and the shared services.
class App : public framework::Application {
  public:
    App();

    // The one application object.
    static App& Get();

    // Shared properties, one copy for the whole program.
    static inline QString AppPath;
    static inline double upSpeed = 0;
    static inline bool bStop = false;
    static inline double d1 = 0;
    static inline double d2 = 0;
    static inline bool bListDisplay = false;
    static inline int32_t lstViewIndex = 0;
    static inline bool appClosing = false;
    static inline double testsize = 0;

    void Event_Open() override;
    bool OptionsEditOptions_Action();
    void GetErrorInfo(const framework::RuntimeException& error, QString& description);

    static bool IsLocalDrive(const QString& path);
    static QString GetDriveType(const framework::FolderItemPtr& item);
    static bool IsNetworkDrive(const QString& path);
    static void WriteLog(const QString& text);
    static QString GetDriveTypeMac(const framework::FolderItemPtr& item);
    static void pause(double seconds);
    static void VistaFix();
};
