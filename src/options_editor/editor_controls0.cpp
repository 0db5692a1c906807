/*
 * Builds the first group of the options window's controls: the four-page panel and, page by page,
 * the labels, fields, lists, buttons and check boxes on it. CreatePagePanel has to come first,
 * since the later methods put their controls on its pages. The usual path is that AddOnPage makes
 * a named control, Place gives it left, top, width and height, and the result is captioned and,
 * for a button, wired to a handler. The rectangles count from the window's corner, not the page's:
 * the panel spans 240 to 779 across, and a label at 250 with width 529 ends at that same 779.
 */
#include "framework/widgets/check_box.h"
#include "framework/widgets/control_array_name.h"
#include "framework/widgets/edit_field.h"
#include "framework/widgets/group_box.h"
#include "framework/widgets/label.h"
#include "framework/widgets/list_box.h"
#include "framework/widgets/push_button.h"
#include "options_editor/editor_design.h"

#include <array>

using namespace framework;
using namespace editor_design;

namespace {

// Shown in full at the top of the file page. PatternHelpText states the same five forms as the tip
// of the entry field, so a change to the rules has to be made in both.
const QString FileRulesText =
    "Add new file type for Include/Exclude. Formats supported are: \r"
    "1) By File Extension. Example: *.sys 2) Filenames starting with. Example: Temp* "
    "3) Filenames ending with. Example: *Temp 4) Part of filename. Example: *Temp* "
    "5) Exact match. Example: Temp";

// Serves twice, as the label of the folder page and as the tip of its entry field. It has four
// forms, without the extension form that files have.
const QString FolderRulesText = "Add new folder type for Include/Exclude. Formats supported are: \r"
                                "1) Foldernames that start with: temp* 2) Foldernames that end with: *temp "
                                "3) Foldernames like: *temp* 4) Foldernames that match: windows";

const QString PatternHelpText = "Add new file type for Include/Exclude. \r"
                                "\r"
                                "Formats supported are: \r"
                                "\r"
                                "By File Extension. Example: *.sys \r"
                                "Filenames starting with. Example: Temp*\r"
                                "Filenames ending with. Example: *Temp\r"
                                "Part of filename. Example: *Temp*\r"
                                "Exact match. Example: Temp\r"
                                "\r";

// The row number is the element number in chkVirtualExclude, so moving a row changes which folder
// an index means. The rows fill a grid of three columns, at 275, 432 and 572: row 7, History,
// falls in the second column of the third line, at 432, 227.
const std::array<SpecialFolderBox, Editor::VirtualExcludeCount> VirtualExcludeBoxes = {{
    {"Windows", {275, 166, 97, 17}, "Windows folder (Windows Only)"},
    {"Recycle Bin", {432, 166, 111, 17}, "Recycle Bin (Windows), Trash (MAC)"},
    {"Internet Cache",
     {572, 166, 154, 17},
     "\\user\\Local Settings\\Temporary Internet Files\\ (Windows), :Library:Caches: (MAC)"},
    {"System", {275, 195, 97, 17}, "\\Windows\\System32\\ (Windows), :System: (MAC)"},
    {"Cookies", {432, 195, 97, 17}, "Cookies folder (Windows Only)"},
    {"Nethood", {572, 195, 140, 17}, "\\user\\NetHood\\ (Windows only)"},
    {"Temporary",
     {275, 227, 107, 17},
     "\\user\\Local Settings\\Temp\\ (Windows), UserID:TemporaryItems:(MAC)"},
    {"History", {432, 227, 97, 17}, "\\user\\Local Settings.History (Windows), Users:user:Sites: (MAC) "},
    {"Application Data",
     {572, 227, 160, 17},
     "\\user\\Application Data\\ (Windows); user:Library:Application Support: (MAC)"},
    {"Program Files", {275, 258, 131, 17}, "Program Files Folder (Windows), Applications Folder (MAC)"},
    {"My Music", {432, 258, 97, 17}, "\\user\\My Documents\\My Music\\ (Windows), :Users:user:Music: (MAC)"},
    {"My Pictures",
     {572, 258, 97, 17},
     "\\user\\My Documents\\My Pictures\\ (Windows), :Users:user:Pictures: (MAC)"},
}};

// Element 0 of chkVirtualInclude; elements 1 to 5 have their rows in the table of the second
// group.
const SpecialFolderBox FirstVirtualIncludeBox = {
    "My Documents", {275, 335, 138, 17}, "\\user\\My Documents\\ (Windows), Users:user:Document: (MAC)"};

// Multiline is for texts that need more than one line in their rectangle, such as the rules and
// the two prompts that are 119 wide.
Label& Caption(Label& label, const QString& text, TextAlign align, bool multiline) {
    label.SetText(text);
    label.SetTextAlign(align);
    label.SetMultiline(multiline);
    return label;
}

// Gives the four pattern lists one look, so that they differ only in name, place and help tag.
void DesignPatternList(ListBox& list, const QString& helpTag) {
    list.SetColumnCount(1);
    list.SetColumnWidths("100%");
    list.SetHasHeading(true);
    list.SetColumnsResizable(false);
    // Several rows can be marked at once, so one press of Remove may have more than one row to
    // deal with.
    list.SetSelectionType(ListBox::ListSelection::Multiple);
    list.SetGridLinesHorizontal(0);
    list.SetGridLinesVertical(0);
    list.SetHelpTag(helpTag);
}

} // namespace

void Editor::CreateControls0() {
    CreatePagePanel();
    CreateFilePage();
    CreateFolderPageControls0();
    CreateOtherPageControls0();
    CreateDriveGroup();
    CreateVirtualExcludeGroup();
    CreateVirtualIncludeGroup();
}

void Editor::CreatePagePanel() {
    auto& panel = Place(Add<PagePanel>("PagePanel1"), {240, 24, 539, 409});
    // Four pages, to match the four entries of PageButtons in the second group; a new page needs a
    // button there too.
    panel.SetPageCount(4);
    // CreatePageButtons later reads this value back to decide which button starts pressed, so the
    // first page is chosen here alone.
    panel.SetValue(ScanOptionsPage);
}

void Editor::CreateFilePage() {
    constexpr int page = FileSelectionsPage;
    Caption(Place(AddOnPage<Label>(page, "StaticText4"), {250, 32, 529, 52}), FileRulesText, TextAlign::Left,
            true);
    Caption(Place(AddOnPage<Label>(page, "StaticText1"), {251, 114, 119, 42}),
            "Add New File Selection: ", TextAlign::Right, true);
    Place(AddOnPage<EditField>(page, "txtAddFile"), {388, 114, 217, 22}).SetHelpTag(PatternHelpText);
    auto& include = Place(AddOnPage<PushButton>(page, "btnIncludeFile"), {619, 106, 84, 22});
    include.SetCaption("Include");
    // The lambda holds a bare pointer to the window, so the button must not fire once the window
    // is gone. The same goes for the other actions set here.
    include.Action = [this] { btnIncludeFile_Action(); };
    auto& exclude = Place(AddOnPage<PushButton>(page, "btnExcludeFile"), {619, 134, 84, 22});
    exclude.SetCaption("Exclude");
    exclude.Action = [this] { btnExcludeFile_Action(); };
    Caption(Place(AddOnPage<Label>(page, "StaticText2"), {253, 176, 117, 22}),
            "Include List: ", TextAlign::Right, false);
    // The file lists have plural names, while the folder page's are lstIncludeFolder and
    // lstExcludeFolder. A lookup by name needs the exact spelling, and the compiler does not check
    // it.
    DesignPatternList(Place(AddOnPage<ListBox>(page, "lstIncludeFiles"), {390, 168, 219, 107}),
                      "Include List");
    auto& removeInclude = Place(AddOnPage<PushButton>(page, "btnRemoveIncludeFiles"), {621, 183, 82, 22});
    removeInclude.SetCaption("Remove");
    removeInclude.Action = [this] { btnRemoveIncludeFiles_Action(); };
    Caption(Place(AddOnPage<Label>(page, "StaticText3"), {253, 303, 117, 25}),
            "Exclude List: ", TextAlign::Right, false);
    DesignPatternList(Place(AddOnPage<ListBox>(page, "lstExcludeFiles"), {390, 294, 219, 107}),
                      "Exclude List");
    auto& removeExclude = Place(AddOnPage<PushButton>(page, "btnRemoveExcludeFiles"), {621, 312, 82, 22});
    removeExclude.SetCaption("Remove");
    removeExclude.Action = [this] { btnRemoveExcludeFiles_Action(); };
}

// The folder chooser's button is created with the second group of controls.
void Editor::CreateFolderPageControls0() {
    constexpr int page = FolderSelectionsPage;
    Caption(Place(AddOnPage<Label>(page, "StaticText5"), {254, 39, 529, 45}), FolderRulesText,
            TextAlign::Left, true);
    Caption(Place(AddOnPage<Label>(page, "StaticText8"), {251, 114, 119, 42}),
            "Add New Folder Selection: ", TextAlign::Right, true);
    Place(AddOnPage<EditField>(page, "txtAddFolder"), {388, 114, 217, 22}).SetHelpTag(FolderRulesText);
    // Include and Exclude stand at 653 here, not at 619 as on the file page, to leave room for the
    // chooser button, which takes 609 to 641.
    auto& include = Place(AddOnPage<PushButton>(page, "btnIncludeFolder"), {653, 107, 84, 22});
    include.SetCaption("Include");
    include.Action = [this] { btnIncludeFolder_Action(); };
    auto& exclude = Place(AddOnPage<PushButton>(page, "btnExcludeFolder"), {653, 134, 84, 22});
    exclude.SetCaption("Exclude");
    exclude.Action = [this] { btnExcludeFolder_Action(); };
    Caption(Place(AddOnPage<Label>(page, "StaticText7"), {253, 176, 117, 22}),
            "Include List: ", TextAlign::Right, false);
    DesignPatternList(Place(AddOnPage<ListBox>(page, "lstIncludeFolder"), {390, 168, 219, 107}),
                      "Include List");
    auto& removeInclude = Place(AddOnPage<PushButton>(page, "btnRemoveIncludeFolder"), {621, 183, 82, 22});
    removeInclude.SetCaption("Remove");
    removeInclude.Action = [this] { btnRemoveIncludeFolder_Action(); };
    Caption(Place(AddOnPage<Label>(page, "StaticText6"), {253, 303, 117, 25}),
            "Exclude List: ", TextAlign::Right, false);
    DesignPatternList(Place(AddOnPage<ListBox>(page, "lstExcludeFolder"), {390, 294, 219, 107}),
                      "Exclude List");
    auto& removeExclude = Place(AddOnPage<PushButton>(page, "btnRemoveExcludeFolder"), {621, 312, 82, 22});
    removeExclude.SetCaption("Remove");
    removeExclude.Action = [this] { btnRemoveExcludeFolder_Action(); };
}

// The date pickers and their labels are created with the second group of controls.
void Editor::CreateOtherPageControls0() {
    constexpr int page = OtherOptionsPage;
    Caption(Place(AddOnPage<Label>(page, "StaticText9"), {287, 58, 235, 28}),
            "Other Options: ", TextAlign::Left, false);
    Place(AddOnPage<CheckBox>(page, "chkReadOnly"), {287, 103, 305, 21})
        .SetCaption("Exclude Read-Only Files");
    Place(AddOnPage<CheckBox>(page, "chkHidden"), {287, 134, 305, 21}).SetCaption("Exclude Hidden Files");
    auto& limit = Place(AddOnPage<CheckBox>(page, "chkMaxFileSize"), {287, 166, 187, 25});
    limit.SetCaption("Set Maximum File Size Limit");
    limit.Action = [this] { chkMaxFileSize_Action(); };
    auto& megabytes = Place(AddOnPage<EditField>(page, "txtMB"), {486, 167, 43, 23});
    // The field starts at 0 and closed to typing, matching a limit box that nothing here has
    // ticked.
    megabytes.SetText("0");
    megabytes.SetEnabled(false);
    Caption(Place(AddOnPage<Label>(page, "StaticText10"), {538, 166, 29, 24}), "MB", TextAlign::Left, false);
}

// The check boxes are put on the page, not inside GroupBox1, which is just a frame around them.
// Moving the frame leaves them behind, so keep their rectangles within its span, 257 to 763 across
// and 37 to 131 down.
void Editor::CreateDriveGroup() {
    constexpr int page = ScanOptionsPage;
    Place(AddOnPage<GroupBox>(page, "GroupBox1"), {257, 37, 506, 94}).SetCaption("Scan Drives");
    Place(AddOnPage<CheckBox>(page, "chkLocalDrives"), {275, 62, 138, 21}).SetCaption("Local Drives");
    Place(AddOnPage<CheckBox>(page, "chkExternalDrives"), {432, 62, 301, 21})
        .SetCaption("External/USB/Removable Drives");
    auto& network = Place(AddOnPage<CheckBox>(page, "chkNetworkDrives"), {275, 97, 138, 21});
    network.SetCaption("Network Drives");
    network.SetHelpTag("Network or Mapped Drives");
    Place(AddOnPage<CheckBox>(page, "chkFloppyDrives"), {432, 97, 127, 21}).SetCaption("Floppy Drives");
    Place(AddOnPage<CheckBox>(page, "chkCDDVDDrives"), {594, 97, 117, 21}).SetCaption("CD/DVD Drives");
}

void Editor::CreateVirtualExcludeGroup() {
    constexpr int page = ScanOptionsPage;
    Place(AddOnPage<GroupBox>(page, "GroupBox2"), {258, 143, 504, 152}).SetCaption("Exclude Virtual Folders");
    for (int index = 0; index < VirtualExcludeCount; ++index)
        AddSpecialFolderBox(ControlArrayName("chkVirtualExclude", index), VirtualExcludeBoxes[index]);
}

// Only the first include box belongs to the first group of controls.
void Editor::CreateVirtualIncludeGroup() {
    constexpr int page = ScanOptionsPage;
    // The frame runs from 310 to 406 down, tall enough for two lines of boxes at 335 and 364,
    // though just the first box is made here.
    Place(AddOnPage<GroupBox>(page, "GroupBox3"), {257, 310, 507, 96})
        .SetCaption("Include Virtual Folders: ");
    AddSpecialFolderBox(ControlArrayName("chkVirtualInclude", 0), FirstVirtualIncludeBox);
}
