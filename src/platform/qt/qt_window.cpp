#include "platform/qt/qt_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "platform/qt/exception_boundary.h"
#include "platform/qt/qt_controls.h"

namespace Platform::Qt {
namespace {

// A window that offers only closing, on X11: window managers read the buttons' absence in
// different hints. Openbox refuses minimising only to menus and toolbars; KWin lets any transient
// window be minimised while its application shows no main window (Qt makes a tool window
// transient for its client leader), and gives a toolbar no close button. A window of menu type,
// transient for nothing, gets a close button and no minimising from both (and from xfwm4, marco,
// muffin and mutter).
bool OnlyClosesOnX11(const WindowProperties& properties) {
  return properties.closeButton && !properties.minimizeButton && !properties.maximizeButton &&
         QGuiApplication::platformName() == QLatin1String("xcb");
}

::Qt::WindowFlags FlagsFor(const WindowProperties& properties) {
  ::Qt::WindowFlags flags = ::Qt::Window | ::Qt::CustomizeWindowHint | ::Qt::WindowTitleHint;
  if (properties.frame == kFrameGlobalFloating) {
    flags |= ::Qt::WindowStaysOnTopHint;
    if (!OnlyClosesOnX11(properties)) flags |= ::Qt::Tool;
  }
  if (properties.closeButton) flags |= ::Qt::WindowCloseButtonHint;
  if (properties.minimizeButton) flags |= ::Qt::WindowMinimizeButtonHint;
  if (properties.maximizeButton) flags |= ::Qt::WindowMaximizeButtonHint;
  if (properties.fullScreenButton) flags |= ::Qt::WindowFullscreenButtonHint;
  return flags;
}

}  // namespace

void ClosingWidget::closeEvent(QCloseEvent* event) {
  event->accept();
  if (closed) ExceptionBoundary::Call(closed);
}

QtWindow::QtWindow(const WindowProperties& properties)
    : mWidget(new ClosingWidget(nullptr, FlagsFor(properties))), mProperties(properties) {
  mWidget->setWindowTitle(QString::fromStdString(properties.title));
  if (properties.resizeable) {
    mWidget->setMinimumSize(properties.minWidth, properties.minHeight);
    mWidget->setMaximumSize(properties.maxWidth, properties.maxHeight);
    mWidget->resize(properties.width, properties.height);
  } else {
    mWidget->setFixedSize(properties.width, properties.height);
  }
#ifdef Q_OS_MACOS
  // A floating window of an application without a Dock icon must stay when another app is active.
  if (properties.frame == kFrameGlobalFloating) {
    mWidget->setAttribute(::Qt::WA_MacAlwaysShowToolWindow);
  }
#endif
  if (properties.hasBackColor) {
    QPalette palette = mWidget->palette();
    palette.setColor(QPalette::Window, QColor(properties.backColor.red, properties.backColor.green,
                                              properties.backColor.blue));
    mWidget->setPalette(palette);
    mWidget->setAutoFillBackground(true);
  }
}

// Deleted later, never from inside one of its own events.
QtWindow::~QtWindow() {
  if (mWidget) {
    mWidget->closed = nullptr;
    mWidget->hide();
    mWidget->deleteLater();
  }
}

std::shared_ptr<CheckBox> QtWindow::AddCheckBox(const ControlProperties& properties) {
  auto box = std::make_shared<QtCheckBox>(*mWidget, properties);
  mTabOrder.emplace(properties.tabIndex, box->Widget());
  return box;
}

std::shared_ptr<Label> QtWindow::AddLabel(const ControlProperties& properties) {
  return std::make_shared<QtLabel>(*mWidget, properties);
}

std::shared_ptr<PushButton> QtWindow::AddPushButton(const ControlProperties& properties) {
  auto button = std::make_shared<QtPushButton>(*mWidget, properties);
  mTabOrder.emplace(properties.tabIndex, button->Widget());
  return button;
}

void QtWindow::Show() {
  if (!mWidget) return;
  if (!mPlaced) {
    ChainTabOrder();
    Place();
    SetWindowType();
    mPlaced = true;
  }
  // A window that was minimised comes back as it was. One that the window manager hid otherwise
  // (openbox's "show desktop") is shown anew: Qt asks for no activation of a window that is not
  // mapped, and the window manager shows a window that is mapped again. A window shown a moment
  // ago and not exposed yet is still coming: the window manager is taking it on.
  const QWindow* handle = mWidget->windowHandle();
  const bool exposed = handle != nullptr && handle->isExposed();
  if (mWidget->isMinimized()) {
    mWidget->setWindowState(mWidget->windowState() & ~::Qt::WindowMinimized);
  } else if (mWidget->isVisible() && !exposed && !(mExposure && mExposure->Awaited())) {
    mWidget->hide();
  }
  mWidget->show();
  mWidget->raise();
  mWidget->activateWindow();
  if (!mExposure) mExposure = new QtExposureWatch(*mWidget->windowHandle());
  if (!exposed) mExposure->Asked();
}

void QtWindow::Close() {
  if (mWidget) mWidget->close();
}

void QtWindow::SetClosedHandler(std::function<void()> handler) {
  if (mWidget) mWidget->closed = std::move(handler);
}

void QtWindow::Place() {
  if (mProperties.placement != kPlacementMainScreen) return;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect frame(QPoint(0, 0), mWidget->size());
  frame.moveCenter(screen->availableGeometry().center());
  mWidget->move(frame.topLeft());
}

// After placing: a native window made before it would take the place as its content's, not its
// frame's. Qt passes the type on only to a native window that exists.
void QtWindow::SetWindowType() {
  if (!OnlyClosesOnX11(mProperties)) return;
  mWidget->winId();
  mWidget->setAttribute(::Qt::WA_X11NetWmWindowTypeMenu);
}

void QtWindow::ChainTabOrder() {
  QWidget* previous = nullptr;
  for (const auto& [index, widget] : mTabOrder) {
    if (!widget) continue;
    if (previous != nullptr) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

}  // namespace Platform::Qt
