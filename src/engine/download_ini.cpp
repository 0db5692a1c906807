#include "app/app.h"
#include "app/guard.h"
#include "app/service_endpoints.h"
#include "framework/files/folder_item.h"
#include "framework/net/http_socket.h"
#include "main_window/quorvane.h"

// The socket stores the body beside the target and renames it into place only when the whole answer has
// arrived, so a failed or cut-short download leaves no settings file behind.
bool Quorvane::DownloadINI() {
    return Guarded(sErrordesc, "DownloadINI", [&] {
        const framework::FolderItemPtr target =
            framework::Deref(framework::GetFolderItemAtPath(App::AppPath)).Child(INIFilename);
        auto& http = Control<framework::HttpSocket>("http");
        http.Yield = true;
        return http.Get(ServiceEndpoints::SettingsFileAddress(), framework::Deref(target).AbsolutePath(),
                        ServiceEndpoints::downloadTimeoutSeconds);
    });
}
