#pragma once

#include "framework/core/errors.h"
#include "framework/files/folder_item.h"

#include <memory>
#include <QImage>

namespace framework {

using PicturePtr = std::shared_ptr<const QImage>;

struct Picture {
    // Opens an image file (JPEG, PNG, BMP by its extension); none when it is missing or no picture.
    static PicturePtr Open(const FolderItemPtr& item);
};

} // namespace framework
