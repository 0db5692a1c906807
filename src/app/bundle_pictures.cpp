/*
 * Serves the program's pictures from the resources folder through one accessor per file, each
 * generated by BUNDLE_PICTURE and passing its own cache to bundlePicture, which does the loading.
 */
#include "app/bundle_pictures.h"

#include "framework/files/folder_item.h"
#include "framework/widgets/application.h"

namespace {

framework::PicturePtr bundlePicture(framework::PicturePtr& cache, const char* fileName) {
    if (cache)
        return cache;
    const framework::FolderItemPtr resources =
        framework::GetFolderItem(framework::Application::ResourcesFolder());
    // Without the folder the cache stays null, so the caller gets a null picture and the next call
    // looks again.
    if (!resources || !resources->Exists())
        return cache;
    cache = framework::Picture::Open(resources->Child(fileName));
    return cache;
}

} // namespace

// The static must sit in the expanded accessor: inside bundlePicture it would be one cache shared
// by all the pictures.
#define BUNDLE_PICTURE(Accessor, FileName)                                                                   \
    framework::PicturePtr Accessor() {                                                                       \
        static framework::PicturePtr cache;                                                                  \
        return bundlePicture(cache, FileName);                                                               \
    }

BUNDLE_PICTURE(AdvancedMode, "AdvancedMode.jpg")
BUNDLE_PICTURE(Backup, "Backup.jpg")
BUNDLE_PICTURE(Restore, "Restore.jpg")
BUNDLE_PICTURE(TestConnection, "TestConnection.jpg")
BUNDLE_PICTURE(Template, "Template.png")
BUNDLE_PICTURE(Ctlicon, "Ctlicon.bmp")
BUNDLE_PICTURE(questionmark_48, "questionmark_48.bmp")
