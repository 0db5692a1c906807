/*
 * Creates the main window's controls in three groups and wires their events to Quorvane's
 * handlers. The free helpers each add one control under a name, place it and return it, so that a
 * call can add a last setting such as setVisible(false). The names are the link to the rest of the
 * class: other methods find a control again with Control<T>(name), so name and type here must
 * match theirs. Positions are fixed for a window of 676 by 480 that the user cannot resize.
 */
#include "app/bundle_pictures.h"
#include "framework/core/timer.h"
#include "framework/net/http_socket.h"
#include "framework/widgets/canvas.h"
#include "framework/widgets/date_control.h"
#include "framework/widgets/group_box.h"
#include "framework/widgets/label.h"
#include "framework/widgets/progress_wheel.h"
#include "framework/widgets/push_button.h"
#include "framework/widgets/web_view.h"
#include "main_window/quorvane.h"

#include <chrono>
#include <QRect>

using framework::Canvas;
using framework::Label;
using framework::PushButton;
using framework::TextAlign;

namespace {

// Both 12-point styles are bold; Plain leaves the font as the label was created with.
enum class Style { Plain, Bold12, BoldItalic12 };

constexpr double LargePoints = 12;
constexpr std::chrono::milliseconds CountShowInterval{100};

// The defaults give a plain, visible label. A hidden one has to name its style too, because
// visible is the last parameter.
Label& AddLabel(Quorvane& window, const QString& name, const QRect& bounds, const QString& text,
                TextAlign align, Style style = Style::Plain, bool visible = true) {
    Label& label = window.Add<Label>(name);
    label.SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    label.SetText(text);
    label.SetTextAlign(align);
    if (style != Style::Plain) {
        label.SetBold(true);
        label.SetItalic(style == Style::BoldItalic12);
        label.SetTextSize(LargePoints);
    }
    label.setVisible(visible);
    return label;
}

PushButton& AddButton(Quorvane& window, const QString& name, const QRect& bounds, const QString& caption,
                      void (Quorvane::*handler)()) {
    PushButton& button = window.Add<PushButton>(name);
    button.SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    button.SetCaption(caption);
    // Action holds the window by reference and the member pointer by value: it can run long after
    // this call, but only while the window exists.
    button.Action = [&window, handler] { (window.*handler)(); };
    return button;
}

Canvas& AddCanvas(Quorvane& window, const QString& name, const QRect& bounds,
                  const framework::PicturePtr& picture) {
    Canvas& canvas = window.Add<Canvas>(name);
    // A null picture is accepted and leaves the canvas without a backdrop.
    if (picture)
        canvas.SetBackdrop(*picture);
    canvas.SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    return canvas;
}

// A canvas whose mouse events go to the window's three handlers.
Canvas& AddClickableCanvas(Quorvane& window, const QString& name, const QRect& bounds,
                           const framework::PicturePtr& picture, bool (Quorvane::*down)(int32_t, int32_t),
                           void (Quorvane::*enter)(), void (Quorvane::*exit)()) {
    Canvas& canvas = AddCanvas(window, name, bounds, picture);
    canvas.MouseExit = [&window, exit] { (window.*exit)(); };
    canvas.MouseEnter = [&window, enter] { (window.*enter)(); };
    // The handler's result goes back to the canvas; the three press handlers wired this way return
    // false once they have acted.
    canvas.MouseDown = [&window, down](int x, int y) { return (window.*down)(x, y); };
    return canvas;
}

framework::GroupBox& AddGroupBox(Quorvane& window, const QString& name, const QRect& bounds) {
    auto& box = window.Add<framework::GroupBox>(name);
    box.SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    return box;
}

// Created hidden: PrepareScan puts the two ends of the backup period into these controls and reads
// them back as short dates for lblPeriod.
framework::DateControl& AddDateControl(Quorvane& window, const QString& name, const QRect& bounds) {
    auto& date = window.Add<framework::DateControl>(name);
    date.SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    date.setVisible(false);
    return date;
}

// adtimer and Timer1 get the same repeating mode and period, so a timer that needs another
// interval must be given it after this call.
framework::Timer& AddTimer(Quorvane& window, const QString& name, void (Quorvane::*handler)()) {
    auto& timer = window.Add<framework::Timer>(name);
    timer.SetMode(framework::TimerMode::Multiple);
    timer.SetPeriod(1000);
    timer.Action = [&window, handler] { (window.*handler)(); };
    return timer;
}

} // namespace

void Quorvane::CreateControls0() {
    // This step comes first because its backdrop fills the whole window, and Qt draws later
    // siblings above earlier ones.
    CreatePagePanelControls();
    CreateResultControls();
    CreateCommandControls();
}

// The backdrop and the web page panel at the top right, with the two hidden controls that lie on it.
void Quorvane::CreatePagePanelControls() {
    Canvas& backdrop = AddCanvas(*this, "Canvas1", {0, 0, 676, 480}, Template());
    backdrop.SetEraseBackground(false);
    backdrop.Open = [this] { Canvas1_Open(); };

    AddGroupBox(*this, "GroupBox3", {197, 6, 470, 113});
    auto& viewer = Add<framework::WebView>("AdViewer");
    // The viewer has exactly the bounds of GroupBox3, so it covers the box made just before it.
    viewer.SetBounds(197, 6, 470, 113);
    viewer.Error = [this](int32_t code, QString message) { AdViewer_Error(code, message); };
    viewer.NewWindow = [this] { return AdViewer_NewWindow(); };
    AddTimer(*this, "adtimer", &Quorvane::adtimer_Action);
    AddLabel(*this, "StaticText2", {241, 33, 83, 13}, "To Date: ", TextAlign::Left, Style::Plain, false);
    AddDateControl(*this, "ToDate", {235, 49, 32, 32});
}

// The results box: status line, busy indicator, upload speed and the table of the two backup sets.
void Quorvane::CreateResultControls() {
    AddGroupBox(*this, "GroupBox1", {197, 173, 470, 270});
    auto& wheel = Add<framework::ProgressWheel>("ProgressWheel1");
    wheel.SetBounds(422, 218, 17, 15);
    // The wheel rests hidden and disabled; PrepareScan reverses both settings when a scan starts,
    // so both belong together.
    wheel.setVisible(false);
    wheel.setEnabled(false);
    // The labels form a table by position: Files starts at x 402, Size at 489 and Time at 584,
    // with headings at y 310, the full backup at 346 and the daily backups at 372. For example,
    // lblTotalBytes at (489, 346) is the full size and lblBytes at (489, 372) the daily one. A
    // moved column needs the same x in all three rows.
    AddLabel(*this, "StaticText3", {402, 310, 75, 20}, "Files", TextAlign::Center, Style::BoldItalic12);
    AddLabel(*this, "StaticText4", {489, 310, 80, 20}, "Size", TextAlign::Center, Style::BoldItalic12);
    // The daily-backup count and size change with every daily file of a scan: ten showings a second are as
    // many as a person reads, and spare the window a repaint for every frame.
    AddLabel(*this, "lblFiles", {402, 372, 75, 20}, "", TextAlign::Center).SetShowInterval(CountShowInterval);
    AddLabel(*this, "lblBytes", {489, 372, 80, 20}, "", TextAlign::Center).SetShowInterval(CountShowInterval);
    AddLabel(*this, "Scanning", {208, 189, 448, 17}, "", TextAlign::Center, Style::Bold12);
    AddLabel(*this, "StaticText7", {584, 310, 72, 20}, "Time", TextAlign::Center, Style::BoldItalic12);
    AddLabel(*this, "lblIncrementalTime", {584, 372, 72, 20}, "", TextAlign::Center);
    AddLabel(*this, "StaticText8", {221, 258, 155, 21}, "Internet Upload Speed:", TextAlign::Right,
             Style::Bold12);
    AddLabel(*this, "lblAverageSpeed", {397, 258, 115, 21}, "", TextAlign::Left, Style::Bold12);
    AddLabel(*this, "StaticText12", {297, 310, 93, 20}, "Backup Type", TextAlign::Center,
             Style::BoldItalic12);
    AddLabel(*this, "StaticText13", {291, 346, 88, 20}, "Full Backup:", TextAlign::Right);
    AddLabel(*this, "StaticText14", {285, 372, 94, 20}, "Daily Backups:", TextAlign::Right);
    AddLabel(*this, "lblTotalFiles", {402, 346, 75, 20}, "", TextAlign::Center);
    AddLabel(*this, "lblTotalBytes", {489, 346, 80, 20}, "", TextAlign::Center);
    AddLabel(*this, "lblFullEstimatedTime", {584, 346, 72, 20}, "", TextAlign::Center);
    // Hidden at first, like the two icons below it; PrepareScan hides all three again before it
    // empties the lists they lead to.
    AddLabel(*this, "lblViewFiles", {208, 310, 71, 20}, "View Files", TextAlign::Center, Style::BoldItalic12,
             false);
    AddClickableCanvas(*this, "viewFull", {235, 346, 16, 14}, Ctlicon(), &Quorvane::viewFull_MouseDown,
                       &Quorvane::viewFull_MouseEnter, &Quorvane::viewFull_MouseExit)
        .setVisible(false);
    AddClickableCanvas(*this, "viewIncremental", {235, 372, 16, 12}, Ctlicon(),
                       &Quorvane::viewIncremental_MouseDown, &Quorvane::viewIncremental_MouseEnter,
                       &Quorvane::viewIncremental_MouseExit)
        .setVisible(false);
}

// The command row under the panel, the elapsed time, the hidden period controls and the non-visual ones.
void Quorvane::CreateCommandControls() {
    // As the default button, Start can also be pressed with Enter; btnScan_Action ignores a press
    // while scanRunning is set.
    AddButton(*this, "btnScan", {467, 141, 66, 22}, "Start", &Quorvane::btnScan_Action).SetDefault(true);
    AddLabel(*this, "lbltime", {571, 448, 96, 20}, "", TextAlign::Left);
    AddLabel(*this, "StaticText5", {467, 450, 93, 16}, "Time elapsed:", TextAlign::Right);
    AddButton(*this, "btnEdit", {197, 141, 107, 22}, "Edit Options", &Quorvane::btnEdit_Action);
    AddButton(*this, "btnStop", {542, 141, 66, 22}, "Stop", &Quorvane::btnStop_Action);
    AddLabel(*this, "StaticText1", {40, 31, 71, 14}, "From Date:", TextAlign::Left, Style::Plain, false);
    // PrepareScan enables this timer just after it stores the starting tick in begin.
    AddTimer(*this, "Timer1", &Quorvane::Timer1_Action);
    auto& socket = Add<framework::HttpSocket>("http");
    // No target is fixed here: the address is empty and the port 0, so the code that makes a
    // request has to supply them.
    socket.Address.clear();
    socket.Port = 0;
    socket.Yield = false;
    AddButton(*this, "btnExport", {307, 141, 107, 22}, "Export Options", &Quorvane::btnExport_Action);
    AddDateControl(*this, "FromDate", {31, 49, 32, 32});
    AddClickableCanvas(*this, "Canvas2", {620, 136, 30, 32}, questionmark_48(), &Quorvane::Canvas2_MouseDown,
                       &Quorvane::Canvas2_MouseEnter, &Quorvane::Canvas2_MouseExit);
    // At x 790 the label lies beyond the 676-wide window and is hidden too, but PrepareScan still
    // writes the period into it, so the control must exist under this name.
    AddLabel(*this, "lblPeriod", {790, 270, 215, 18}, "", TextAlign::Left, Style::Plain, false);
}

// The backdrop draws once over what is already there when it opens.
void Quorvane::Canvas1_Open() {
    Control<Canvas>("Canvas1").Refresh(false);
}
