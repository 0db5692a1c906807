/*
 * Turns special-folder names from the settings into ticks in the exclude and include check boxes.
 * Both selection methods look a name up with RowOf in one shared table and tick the box that the
 * row gives for their group. A name that is unknown, or has no box in that group, is passed over
 * without a message.
 */
#include "app/guard.h"
#include "framework/core/text.h"
#include "framework/widgets/check_box.h"
#include "framework/widgets/control_array_name.h"
#include "options_editor/editor.h"

#include <array>

using namespace framework;

namespace {

// Negative because 0 is a real box in both groups.
constexpr int NoBox = -1;

// The special-folder names that the settings may hold, with the box of each group that a name ticks.
struct SpecialFolderRow {
    // Up to three synonyms; the unused places are null.
    std::array<const char*, 3> Names;
    // These index the two check-box groups and do not follow the row's place in the table:
    // "temporary" stands in row 1 but ticks exclude box 6.
    int ExcludeBox;
    int IncludeBox;
};

// Saving writes captions, so each index must belong to the box whose caption is among the row's
// names. "my music" ticks box 10 when excluded and box 1 when included; "applications" is known
// but ticks nothing in either group.
const std::array<SpecialFolderRow, 16> SpecialFolderRows = {{
    {{"windows"}, 0, NoBox},
    {{"temporary", "temp"}, 6, NoBox},
    {{"recycler", "recycle bin", "trash"}, 1, NoBox},
    {{"application data"}, 8, 2},
    {{"cookies"}, 4, NoBox},
    {{"system", "system32"}, 3, NoBox},
    {{"temporary internet files", "internet cache"}, 2, NoBox},
    {{"history"}, 7, NoBox},
    {{"network", "nethood", "networkplaces"}, 5, NoBox},
    {{"program files"}, 9, NoBox},
    {{"applications"}, NoBox, NoBox},
    {{"documents", "my documents"}, NoBox, 0},
    {{"desktop"}, NoBox, 3},
    {{"music", "my music"}, 10, 1},
    {{"pictures", "my pictures"}, 11, 4},
    {{"favorites", "favourites", "my favorites"}, NoBox, 5},
}};

// Compares whole names without regard to case, so "Trash" finds the row of exclude box 1. The
// result points into the constant table and stays valid; it is null when no name matches.
const SpecialFolderRow* RowOf(const QString& name) {
    const QString lowered = Lowercase(name);
    for (const SpecialFolderRow& row : SpecialFolderRows)
        for (const char* accepted : row.Names)
            if (accepted && lowered == QLatin1String(accepted))
                return &row;
    return nullptr;
}

} // namespace

// Boxes are only ticked, so a repeated name or two synonyms of one folder leave the same result as
// one.
void Editor::VirtualExcludeSelections(const QStringList& names) {
    Guarded(serrordesc, "VirtualExcludeSelections", [&] {
        for (const QString& name : names)
            if (const SpecialFolderRow* row = RowOf(name); row && row->ExcludeBox != NoBox)
                chkVirtualExclude(row->ExcludeBox).SetValue(true);
    });
}

void Editor::VirtualIncludeSelections(const QStringList& names) {
    Guarded(serrordesc, "VirtualIncludeSelections", [&] {
        for (const QString& name : names)
            if (const SpecialFolderRow* row = RowOf(name); row && row->IncludeBox != NoBox)
                chkVirtualInclude(row->IncludeBox).SetValue(true);
    });
}

CheckBox& Editor::chkVirtualExclude(int index) const {
    return Control<CheckBox>(ControlArrayName("chkVirtualExclude", index));
}

CheckBox& Editor::chkVirtualInclude(int index) const {
    return Control<CheckBox>(ControlArrayName("chkVirtualInclude", index));
}
