/*
 * Loads an image file into a shared, read-only QImage, giving null when loading fails.
 */
#include "framework/widgets/picture.h"

namespace framework {

PicturePtr Picture::Open(const FolderItemPtr& item) {
    QImage image(Deref(item).AbsolutePath());
    if (image.isNull())
        return nullptr;
    return std::make_shared<const QImage>(std::move(image));
}

} // namespace framework
