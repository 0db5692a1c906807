/*
 * Initialize fills the one function-local file type that Text returns by reference, so callers see
 * these values once Initialize has run.
 */
#include "app/file_types.h"

namespace {

framework::FileType& textType() {
    static framework::FileType type;
    return type;
}

} // namespace

void FileTypes1::Initialize() {
    framework::FileType& text = textType();
    text.Name = "text/plain";
    text.Extensions = ".txt";
    text.MacType = "TEXT";
    text.MacCreator = "????";
}

const framework::FileType& FileTypes1::Text() {
    return textType();
}
