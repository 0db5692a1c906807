#pragma once

#include "framework/core/errors.h"
#include "framework/widgets/cursor.h"
#include "framework/widgets/frame_clock.h"

#include <array>
#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

class QEventLoop;
class QMenuBar;
class QVBoxLayout;

namespace framework {

class EditCommandTarget;
class PushButton;

// The framework's frame kinds and placement kinds, by their numbers.
enum class FrameKind { Document = 0, ModalDialog = 2, ModelessDialog = 11 };
enum class PlacementKind { Default = 0, OverParent = 1, MainScreen = 2 };

// A top-level window. Its controls lie on a content widget (below the menu bar when there is one) and are
// reached by name. Make windows with Instance<W>() or New<W>(), which run Create(): such a window lives on
// the heap and is deleted once it has closed and every handler that was running then has returned (a window
// constructed directly belongs to its maker and is only closed). A close that Event_CancelClose cancels
// leaves the window as it is. Closing the last shown document window ends the program (Application).
class Window : public QWidget {
  public:
    Window();
    ~Window() override;

    // The open window of class W, or a new one when there is none.
    template <class W> static W& Instance();
    // A new window of class W, created (Layout, CreateControls, Open).
    template <class W, class... A> static W& New(A&&... arguments);
    // The windows that exist and have not closed, oldest first.
    static std::vector<Window*> OpenWindows();
    // True while a document window is open and shown.
    static bool DocumentWindowShown();
    // Deletes the windows made by Instance or New that have closed, unless a handler is handing events over
    // (NestedEvents): then they are deleted from the event loop once it has returned.
    static void DeleteClosedWindows();
    // The same from the event loop, soon.
    static void DeleteClosedWindowsLater();

    // Applies the design (Layout), creates the controls (CreateControls), raises the controls' Open events,
    // shows the window when its design is visible (a modal dialog waits for ShowModal), then raises Open.
    void Create();

    // The control registered under the name; NilObjectException when there is none of type T.
    template <class T> T& Control(const QString& name) const;
    // Registers a control under its name; a later registration under the same name replaces it.
    void Register(const QString& name, QObject* control);
    // Creates a control on the content widget (arguments after the parent) and registers it.
    template <class T, class... A> T& Add(const QString& name, A&&... arguments);
    QWidget* Content() const { return content_; }

    // Design properties. Width and height are those of the content area.
    void SetTitle(const QString& title);
    QString Title() const { return windowTitle(); }
    void SetWidth(int width);
    void SetHeight(int height);
    int Width() const;
    int Height() const;
    void SetResizeable(bool resizeable);
    bool Resizeable() const { return resizeable_; }
    void SetMinSize(int width, int height);
    void SetMaxSize(int width, int height);
    void SetBackColor(const QColor& color);
    void SetHasBackColor(bool hasBackColor);
    void SetFrame(FrameKind frame);
    FrameKind Frame() const { return frame_; }
    void SetPlacement(PlacementKind placement);
    void SetCloseButton(bool shown);
    void SetMinimizeButton(bool shown);
    void SetMaximizeButton(bool shown);
    void SetMenuBarVisible(bool visible);
    QMenuBar* MenuBar() const { return menuBar_; }
    void SetVisibleAtCreation(bool visible) { visibleAtCreation_ = visible; }

    // Makes the window visible and brings it to the front.
    void Show();
    // Shows the window modally and returns once it has closed or been hidden; at once when it has closed.
    void ShowModal();
    // Shows the window modally without waiting for it: from now on the other windows take no input until it
    // closes or is hidden. A modal dialog whose Open handler works for a while shows itself so first; the
    // ShowModal that follows then waits for it.
    void BeginModal();
    void Hide() { hide(); }
    void Close() { close(); }
    void BringToFront();
    bool Closed() const { return closed_; }

    void SetMouseCursor(Cursor cursor);
    Cursor MouseCursor() const { return cursor_; }

    // Routes EditCopy, EditPaste, EditSelectAll, EditCut or EditClear to the focused control that answers
    // them; false when no such control has the focus or the command is none of these.
    bool EditCommand(const QString& command);

  protected:
    virtual void Layout() {}
    virtual void CreateControls() {}
    virtual void Event_Open() {}
    // Consulted when the window is asked to close; true cancels the close.
    virtual bool Event_CancelClose(bool appQuitting);
    // Raised once the window has closed, however it was closed; a close that was cancelled raises nothing.
    virtual void Event_Close() {}

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    static Window* findOpen(const std::type_info& type);
    QObject* findControl(const QString& name) const;
    void createOrDiscard();
    void applyFlags();
    void applySize();
    void applyBackColor();
    void place();
    void forget();
    void endModal();
    void deleteWhenHandlersReturn();
    PushButton* defaultButton() const;
    EditCommandTarget* focusedEditTarget() const;
    void dispatchMenuCommand(const QString& command);

    QVBoxLayout* layout_;
    QWidget* content_;
    QMenuBar* menuBar_ = nullptr;
    std::vector<std::pair<QString, QPointer<QObject>>> controls_; // in the order of their registration
    QHash<QString, qsizetype> controlIndex_;                      // where each name stands in controls_
    // Where the names found last stand in controls_ (-1: none yet), and the one that the next name replaces.
    mutable std::array<qsizetype, 4> recentControls_{-1, -1, -1, -1};
    mutable size_t nextRecent_ = 0;
    int width_ = 300;
    int height_ = 300;
    QSize minSize_{64, 64};
    QSize maxSize_{32000, 32000};
    bool resizeable_ = true;
    QColor backColor_ = Qt::white;
    bool hasBackColor_ = false;
    FrameKind frame_ = FrameKind::Document;
    PlacementKind placement_ = PlacementKind::Default;
    bool closeButton_ = true;
    bool minimizeButton_ = true;
    bool maximizeButton_ = true;
    bool visibleAtCreation_ = true;
    bool placed_ = false;
    bool closed_ = false;
    bool deleteWhenClosed_ = false;
    Cursor cursor_ = Cursor::Arrow;
    QEventLoop* modalLoop_ = nullptr;
    FrameClock frames_{[this] {
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }};
};

template <class W> W& Window::Instance() {
    if (Window* open = findOpen(typeid(W)))
        return static_cast<W&>(*open);
    return New<W>();
}

template <class W, class... A> W& Window::New(A&&... arguments) {
    W* window = new W(std::forward<A>(arguments)...);
    static_cast<Window*>(window)->createOrDiscard();
    return *window;
}

template <class T> T& Window::Control(const QString& name) const {
    T* control = dynamic_cast<T*>(findControl(name));
    if (!control)
        throw NilObjectException("No control named " + name);
    return *control;
}

template <class T, class... A> T& Window::Add(const QString& name, A&&... arguments) {
    T* control = new T(content_, std::forward<A>(arguments)...);
    Register(name, control);
    if constexpr (std::is_base_of_v<QWidget, T>)
        control->setVisible(true);
    return *control;
}

} // namespace framework
