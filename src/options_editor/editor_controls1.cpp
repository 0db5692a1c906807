/*
 * Builds the second group of controls: the remaining include boxes, the date pickers, the folder
 * chooser's button, the page buttons and Save and Close. It relies on PagePanel1 from the first
 * group, both to hold controls and to tell which page button starts pressed. The page buttons, the
 * line, Save and Close go on the window itself, so they stay in view whichever page is on.
 */
#include "app/bundle_pictures.h"
#include "framework/widgets/check_box.h"
#include "framework/widgets/control_array_name.h"
#include "framework/widgets/date_control.h"
#include "framework/widgets/image_button.h"
#include "framework/widgets/label.h"
#include "framework/widgets/push_button.h"
#include "framework/widgets/separator.h"
#include "options_editor/editor_design.h"

#include <array>
#include <functional>

using namespace framework;
using namespace editor_design;

namespace {

const std::array<SpecialFolderBox, Editor::VirtualIncludeCount - 1> LaterVirtualIncludeBoxes = {{
    {"My Music", {432, 335, 113, 17}, "\\user\\My Documents\\My Music\\ (Windows), :Users:user:Music: (MAC)"},
    {"Application Data",
     {572, 335, 160, 17},
     "\\user\\Application Data\\ (Windows); user:Library:Application Support: (MAC)"},
    {"Desktop", {275, 364, 113, 17}, "\\user\\Desktop\\ (Windows), :Users:user:Desktop: (MAC)"},
    {"My Pictures",
     {432, 364, 113, 17},
     "\\user\\My Documents\\My Pictures\\ (Windows), :Users:user:Pictures: (MAC)"},
    {"Favorites", {572, 364, 113, 17}, "\\user\\Favorites\\ (Windows), Users:user:Library:Favorites: (MAC)"},
}};

struct PageButton {
    const char* Name;
    const char* Caption;
    Bounds Place;
    // A function instead of a picture, so the table loads no image during static initialisation;
    // it is called when the window is built and may return null.
    PicturePtr (*Icon)();
};

// The blanks at the start of each caption make room for its icon.
const std::array<PageButton, 4> PageButtons = {{
    {"BevelButton1", "      Scan Options", {27, 39, 175, 67}, AdvancedMode},
    {"BevelButton2", "      File Selections", {27, 124, 175, 67}, Backup},
    {"BevelButton3", "          Folder Selections", {27, 209, 175, 66}, Restore},
    {"BevelButton4", "          Other Options", {27, 294, 175, 66}, TestConnection},
}};

// Gives both pickers the same fixed start, 1 January 2009, so the period on show is a single day
// until other dates are set.
void SetDesignDate(DateControl& picker) {
    picker.SetYear(2009);
    picker.SetMonth(1);
    picker.SetDay(1);
}

Label& SingleLine(Label& label, const QString& text) {
    label.SetText(text);
    label.SetTextAlign(TextAlign::Left);
    label.SetMultiline(false);
    return label;
}

} // namespace

void Editor::CreateControls1() {
    CreateVirtualIncludeBoxes1();
    CreateDatePickers();
    CreateFolderBrowseButton();
    // Stands between the page buttons, which end at 202, and the panel, which starts at 240, with
    // the panel's top and height.
    auto& line = Place(Add<Separator>("Line1"), {214, 24, 1, 409});
    line.setFrameShadow(QFrame::Plain);
    CreatePageButtons();
    CreateSaveAndClose();
}

void Editor::AddSpecialFolderBox(const QString& name, const SpecialFolderBox& box) {
    auto& check = Place(AddOnPage<CheckBox>(ScanOptionsPage, name), box.Place);
    check.SetCaption(box.Caption);
    check.SetHelpTag(box.HelpTag);
}

void Editor::CreateVirtualIncludeBoxes1() {
    // Element 0 already exists, so the loop starts at 1 and reads one row back: element 1 is My
    // Music in row 0, element 5 is Favorites in row 4.
    for (int index = 1; index < VirtualIncludeCount; ++index)
        AddSpecialFolderBox(ControlArrayName("chkVirtualInclude", index),
                            LaterVirtualIncludeBoxes[index - 1]);
}

void Editor::CreateDatePickers() {
    constexpr int page = OtherOptionsPage;
    SingleLine(Place(AddOnPage<Label>(page, "StaticText13"), {297, 209, 177, 20}), "Scan Period: ");
    SingleLine(Place(AddOnPage<Label>(page, "StaticText12"), {306, 237, 71, 14}), "From Date:");
    SetDesignDate(Place(AddOnPage<DateControl>(page, "FromDate"), {297, 255, 162, 20}));
    SingleLine(Place(AddOnPage<Label>(page, "StaticText11"), {507, 239, 83, 14}), "To Date: ");
    SetDesignDate(Place(AddOnPage<DateControl>(page, "ToDate"), {501, 255, 162, 20}));
}

void Editor::CreateFolderBrowseButton() {
    auto& browse = Place(AddOnPage<PushButton>(FolderSelectionsPage, "btnBrowseFolder"), {609, 114, 32, 22});
    browse.SetCaption("...");
    browse.SetHelpTag("Browse For Folder To Include/Exclude");
    browse.Action = [this] { btnBrowseFolder_Action(); };
}

void Editor::CreatePageButtons() {
    // Kept apart from PageButtons because the handlers need this window. Entry n here belongs to
    // row n there, so both have to change order together.
    const std::array<std::function<void()>, 4> actions = {
        [this] { BevelButton1_Action(); }, [this] { BevelButton2_Action(); },
        [this] { BevelButton3_Action(); }, [this] { BevelButton4_Action(); }};
    for (size_t index = 0; index < PageButtons.size(); ++index) {
        const PageButton& design = PageButtons[index];
        auto& button = Add<ImageButton>(design.Name);
        // Without a picture the button keeps its caption alone.
        if (const PicturePtr icon = design.Icon())
            button.SetIcon(*icon);
        Place(button, design.Place);
        button.SetCaption(design.Caption);
        button.SetBold(true);
        button.SetButtonType(ImageButton::ButtonKind::Sticky);
        button.Action = actions[index];
    }
    // Runs after the loop because it works on buttons that must already exist. The panel's value
    // is ScanOptionsPage at this point.
    PressPageButton(Control<PagePanel>("PagePanel1").Value());
}

void Editor::CreateSaveAndClose() {
    auto& save = Place(Add<PushButton>("btnSave"), {594, 445, 69, 22});
    save.SetCaption("&Save");
    save.SetDefault(true);
    save.Action = [this] { btnSave_Action(); };
    auto& close = Place(Add<PushButton>("btnExit"), {681, 445, 69, 22});
    close.SetCaption("&Close");
    close.Action = [this] { btnExit_Action(); };
}
