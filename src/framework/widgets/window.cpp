/*
 * Carries a top-level window from construction to deletion. The constructor enters it in a
 * registry of open windows, and closing or destroying it takes it out; a window made by Instance
 * or New then waits in a second list until no nested event handling is open. The design setters
 * store a value and, where it shows at once, reapply the flags, size or colour as a whole from the
 * stored fields. A modal wait is a local event loop in ShowModal, which closing, hiding or
 * destroying the window ends.
 */
#include "framework/widgets/window.h"

#include "framework/widgets/application.h"
#include "framework/widgets/edit_command_target.h"
#include "framework/widgets/nested_events.h"
#include "framework/widgets/open_event_target.h"
#include "framework/widgets/push_button.h"

#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <utility>

namespace framework {

namespace {

// The pointers own nothing; forget() takes a window out before it is gone.
std::vector<Window*>& Registry() {
    static std::vector<Window*> windows;
    return windows;
}

// Closed windows that wait to be deleted.
std::vector<QPointer<Window>>& ClosedWindows() {
    // A QPointer turns null when its window is destroyed in some other way first, so no window is
    // deleted twice.
    static std::vector<QPointer<Window>> windows;
    return windows;
}

// True from the posting of a deletion until it runs, so that several closes in a row share one
// posted call.
bool deletionPosted = false;

} // namespace

// Layout and CreateControls are left to Create, because a virtual call from this constructor would
// not reach the derived class.
Window::Window() : layout_(new QVBoxLayout(this)), content_(new QWidget(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addWidget(content_);
    Registry().push_back(this);
    applyFlags();
    applySize();
}

// A window destroyed without having been closed still leaves the registry and releases a ShowModal
// that waits for it.
Window::~Window() {
    forget();
    endModal();
}

std::vector<Window*> Window::OpenWindows() {
    return Registry();
}

bool Window::DocumentWindowShown() {
    return std::any_of(Registry().begin(), Registry().end(), [](const Window* window) {
        return window->frame_ == FrameKind::Document && window->isVisible();
    });
}

void Window::DeleteClosedWindows() {
    if (NestedEvents::Open())
        return;
    // The list is emptied before the walk: a destructor that closes another window adds to the
    // list, which would upset a loop running over it.
    const std::vector<QPointer<Window>> closed = std::exchange(ClosedWindows(), {});
    for (const QPointer<Window>& window : closed)
        delete window.data();
}

void Window::DeleteClosedWindowsLater() {
    if (deletionPosted || ClosedWindows().empty() || NestedEvents::Open())
        return;
    deletionPosted = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            // Cleared before the deletion, so that a window closed by one of the destructors can
            // post the next call.
            deletionPosted = false;
            DeleteClosedWindows();
        },
        Qt::QueuedConnection);
}

// The type must match exactly: a window of a class derived from the wanted one is not found. Of
// several matches the oldest is returned.
Window* Window::findOpen(const std::type_info& type) {
    for (Window* window : Registry())
        if (typeid(*window) == type)
            return window;
    return nullptr;
}

void Window::Create() {
    Layout();
    CreateControls();
    // The controls' Open events wait until CreateControls has returned, so that a handler can
    // reach the controls created after its own.
    for (const auto& [name, control] : controls_)
        if (auto* target = dynamic_cast<OpenEventTarget*>(control.data()))
            target->RaiseOpen();
    // A modal dialog shown here would appear without being modal; BeginModal sets the modality
    // before it shows the window.
    if (visibleAtCreation_ && frame_ != FrameKind::ModalDialog)
        Show();
    Event_Open();
}

void Window::createOrDiscard() {
    // Set before Create, since an Open handler may already close the window.
    deleteWhenClosed_ = true;
    try {
        Create();
    } catch (...) {
        // Without this, Instance would later find the half-made window and hand it out.
        forget();
        deleteWhenHandlersReturn();
        throw;
    }
}

// A walk reaches a few labels and lists by name, in turn, for every file: the names found last are compared
// before the hash is asked. A name keeps its place in controls_ for good (a control registered again under
// it takes the same place), so a place found stays right.
QObject* Window::findControl(const QString& name) const {
    for (const qsizetype recent : recentControls_)
        if (recent >= 0 && controls_[size_t(recent)].first == name)
            return controls_[size_t(recent)].second.data();
    const auto at = controlIndex_.constFind(name);
    if (at == controlIndex_.constEnd())
        return nullptr;
    // The slots are replaced in turn: the first four names found through the hash fill slots 0 to
    // 3, the fifth overwrites slot 0. A hit in the loop above changes nothing.
    recentControls_[nextRecent_++ % recentControls_.size()] = *at;
    return controls_[size_t(*at)].second.data();
}

void Window::Register(const QString& name, QObject* control) {
    if (const auto at = controlIndex_.constFind(name); at != controlIndex_.constEnd()) {
        // The control registered before is not deleted here; it just can no longer be reached by
        // this name.
        controls_[size_t(*at)].second = control;
        return;
    }
    controlIndex_.insert(name, qsizetype(controls_.size()));
    controls_.emplace_back(name, control);
}

void Window::SetTitle(const QString& title) {
    setWindowTitle(title);
}

void Window::SetWidth(int width) {
    width_ = width;
    applySize();
}

void Window::SetHeight(int height) {
    height_ = height;
    applySize();
}

// Read from the content widget, not from width_, so that it follows a window that the person has
// resized.
int Window::Width() const {
    return content_->width();
}

int Window::Height() const {
    return content_->height();
}

void Window::SetResizeable(bool resizeable) {
    resizeable_ = resizeable;
    applySize();
    // The flags depend on it too: the maximize button is offered on a resizeable window only.
    applyFlags();
}

void Window::SetMinSize(int width, int height) {
    minSize_ = QSize(width, height);
    applySize();
}

void Window::SetMaxSize(int width, int height) {
    maxSize_ = QSize(width, height);
    applySize();
}

void Window::SetBackColor(const QColor& color) {
    backColor_ = color;
    applyBackColor();
}

void Window::SetHasBackColor(bool hasBackColor) {
    hasBackColor_ = hasBackColor;
    applyBackColor();
}

void Window::SetFrame(FrameKind frame) {
    frame_ = frame;
    applyFlags();
}

void Window::SetPlacement(PlacementKind placement) {
    placement_ = placement;
}

void Window::SetCloseButton(bool shown) {
    closeButton_ = shown;
    applyFlags();
}

void Window::SetMinimizeButton(bool shown) {
    minimizeButton_ = shown;
    applyFlags();
}

void Window::SetMaximizeButton(bool shown) {
    maximizeButton_ = shown;
    applyFlags();
}

void Window::SetMenuBarVisible(bool visible) {
    if (visible == (menuBar_ != nullptr))
        return;
    if (!visible) {
        // The layout lets go of the bar before it is deleted.
        layout_->setMenuBar(nullptr);
        delete menuBar_;
        menuBar_ = nullptr;
        applySize();
        return;
    }
    menuBar_ = new QMenuBar(this);
    // Keeps the bar inside the window even where the platform has a global menu bar; applySize
    // adds its height to the window.
    menuBar_->setNativeMenuBar(false);
    for (const Application::MenuEntry& entry : Application::MenuEntries()) {
        // Menus are found again by their object name, so entries of one menu need not follow one
        // another: File, Edit, File makes two menus.
        QMenu* menu = menuBar_->findChild<QMenu*>(entry.Menu, Qt::FindDirectChildrenOnly);
        if (!menu) {
            menu = menuBar_->addMenu(entry.Menu);
            menu->setObjectName(entry.Menu);
        }
        QAction* action = menu->addAction(entry.Caption);
        action->setObjectName(entry.Command);
        connect(action, &QAction::triggered, this,
                [this, command = entry.Command] { dispatchMenuCommand(command); });
    }
    layout_->setMenuBar(menuBar_);
    applySize();
}

// The focused control comes first; an edit command that no control takes goes on to the
// application like other commands.
void Window::dispatchMenuCommand(const QString& command) {
    if (EditCommand(command))
        return;
    if (Application* application = Application::Current())
        application->InvokeMenuCommand(command);
}

void Window::applyFlags() {
    // Read first, because setWindowFlags hides a window that is shown; it is shown again below.
    const bool wasVisible = isVisible();
    Qt::WindowFlags flags = frame_ == FrameKind::Document ? Qt::Window : Qt::Dialog;
    // CustomizeWindowHint turns off the default title bar hints, so that the buttons follow the
    // fields below.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (closeButton_)
        flags |= Qt::WindowCloseButtonHint;
    if (minimizeButton_)
        flags |= Qt::WindowMinimizeButtonHint;
    if (maximizeButton_ && resizeable_)
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    if (wasVisible)
        show();
}

void Window::applySize() {
    if (resizeable_) {
        layout_->setSizeConstraint(QLayout::SetDefaultConstraint);
        // These limits also undo the fixed size that the other branch may have set earlier.
        content_->setMinimumSize(minSize_);
        content_->setMaximumSize(maxSize_);
    } else {
        layout_->setSizeConstraint(QLayout::SetFixedSize);
        content_->setFixedSize(width_, height_);
    }
    // The design height is that of the content: 300 with a menu bar 24 high makes a window 324
    // high.
    const int menuHeight = menuBar_ ? menuBar_->sizeHint().height() : 0;
    resize(width_, height_ + menuHeight);
    // Lays out at once, so that Width and Height answer with the new size without waiting for the
    // event loop.
    layout_->activate();
}

void Window::applyBackColor() {
    QPalette colors = palette();
    if (hasBackColor_)
        colors.setColor(QPalette::Window, backColor_);
    else
        colors.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    setPalette(colors);
    content_->setAutoFillBackground(hasBackColor_);
}

void Window::place() {
    // Placed at the first Show only, so a window that was moved and hidden comes back where it
    // was; a later SetPlacement has no effect.
    if (placed_)
        return;
    placed_ = true;
    QRect area;
    QWidget* parent = QApplication::activeWindow();
    // OverParent without another active window falls back to the main screen; Default leaves the
    // area invalid and the position to the window system.
    if (placement_ == PlacementKind::OverParent && parent && parent != this)
        area = parent->frameGeometry();
    else if (placement_ != PlacementKind::Default && QGuiApplication::primaryScreen())
        area = QGuiApplication::primaryScreen()->availableGeometry();
    // On an area of 1920 by 1040 at 0,0 the centre is 959,519, so a window of 300 by 300 moves to
    // 809,369.
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

void Window::Show() {
    if (closed_)
        return;
    place();
    show();
    BringToFront();
}

void Window::ShowModal() {
    if (closed_)
        return;
    BeginModal();
    QEventLoop loop;
    modalLoop_ = &loop;
    // The window may be destroyed while the loop runs; its members may be touched afterwards only
    // if this pointer still holds.
    const QPointer<Window> self(this);
    {
        // The caller's handler is still running while this loop delivers events, so the deletion
        // of closed windows has to wait.
        const NestedEvents nested;
        loop.exec(QEventLoop::DialogExec);
    }
    if (self) {
        modalLoop_ = nullptr;
        setWindowModality(Qt::NonModal);
    }
}

void Window::BeginModal() {
    if (closed_)
        return;
    // The window system takes a change of modality only when the window is shown anew.
    if (isVisible() && !isModal())
        hide();
    setWindowModality(Qt::ApplicationModal);
    Show();
}

void Window::BringToFront() {
    raise();
    activateWindow();
}

void Window::SetMouseCursor(Cursor cursor) {
    cursor_ = cursor;
    ApplyCursor(*this, cursor);
}

bool Window::EditCommand(const QString& command) {
    EditCommandTarget* target = focusedEditTarget();
    if (!target)
        return false;
    if (command == "EditCopy")
        target->EditCopy();
    else if (command == "EditPaste")
        target->EditPaste();
    else if (command == "EditSelectAll")
        target->EditSelectAll();
    else if (command == "EditCut")
        target->EditCut();
    else if (command == "EditClear")
        target->EditClear();
    else
        return false;
    return true;
}

EditCommandTarget* Window::focusedEditTarget() const {
    // The focus may lie on an inner child of a control, as in a web view, so the search climbs
    // through the parents up to the window.
    for (QWidget* widget = focusWidget(); widget && widget != this; widget = widget->parentWidget())
        if (auto* target = dynamic_cast<EditCommandTarget*>(widget))
            return target;
    return nullptr;
}

bool Window::Event_CancelClose(bool) {
    return false;
}

// A repaint request is the window's sync of its backing store: it paints every control changed since the last
// one, and it waits for the frame clock.
bool Window::event(QEvent* event) {
    // A request that is not admitted ends here; the callback given to frames_ posts a new one.
    if (event->type() == QEvent::UpdateRequest && !frames_.Admit())
        return true;
    return QWidget::event(event);
}

void Window::closeEvent(QCloseEvent* event) {
    Application* application = Application::Current();
    // Asked before anything changes, so that a cancelled close leaves the window registered and
    // its modal wait running.
    if (Event_CancelClose(application && application->Quitting())) {
        event->ignore();
        return;
    }
    event->accept();
    // Read before the handlers run, since Event_Close may hide the window or change its frame.
    const bool shownDocument = frame_ == FrameKind::Document && isVisible();
    // Leaves the registry before Event_Close, so that a handler asking for Instance of this class
    // gets a new window, not the closing one.
    forget();
    Event_Close();
    endModal();
    if (deleteWhenClosed_)
        deleteWhenHandlersReturn();
    // Checked after Event_Close: a document window that the handler has shown keeps the program
    // running.
    if (application && shownDocument && !DocumentWindowShown())
        application->LastDocumentWindowClosed();
}

void Window::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimized, and must
    // not end the modal wait.
    if (!event->spontaneous())
        endModal();
}

PushButton* Window::defaultButton() const {
    for (const auto& [name, control] : controls_)
        if (auto* button = dynamic_cast<PushButton*>(control.data()); button && button->IsDefault())
            return button;
    return nullptr;
}

// Return arrives here when the focused control has not used it. With the default button hidden or
// disabled, the key gets the usual treatment.
void Window::keyPressEvent(QKeyEvent* event) {
    PushButton* button = defaultButton();
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (returnKey && button && button->isVisible() && button->isEnabled()) {
        button->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Runs again in the destructor after a close; the second call finds nothing to remove. closed_ is
// never reset, so a closed window cannot be shown again through Show.
void Window::forget() {
    closed_ = true;
    auto& windows = Registry();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

// Called from the window's own closeEvent, among others, where deleting it at once would destroy
// an object whose method is running.
void Window::deleteWhenHandlersReturn() {
    ClosedWindows().emplace_back(this);
    DeleteClosedWindowsLater();
}

void Window::endModal() {
    if (!modalLoop_)
        return;
    modalLoop_->quit();
    // Closing is followed by hiding, which calls this again; the cleared pointer keeps that call
    // away from a loop that may be gone.
    modalLoop_ = nullptr;
}

} // namespace framework
