#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <vector>

#include "platform/linux/desktop_change.h"

namespace Platform::Linux {

// The other applications' windows on an X11 desktop (EWMH): Apply minimises every normal window
// that is shown, is not Plovix's own and is no presentation (LibreOffice Impress, pdfpc), and
// remembers them; Restore brings back exactly those, bottom to top, so windows that were
// minimised before stay minimised.
class X11OtherWindows : public DesktopChange {
 public:
  // The connection is not owned (Qt's own, in the application); none makes this do nothing.
  explicit X11OtherWindows(xcb_connection_t* connection);
  ~X11OtherWindows() override;
  X11OtherWindows(const X11OtherWindows&) = delete;
  X11OtherWindows& operator=(const X11OtherWindows&) = delete;

  void Apply() override;
  void Restore() override;

 private:
  // Learns the atoms at the first use, so that starting Plovix costs no round trip of its own.
  bool Ready();
  bool Usable() const;
  bool IsNormal(xcb_window_t window);
  bool IsShown(xcb_window_t window);
  bool IsPresentation(xcb_window_t window);
  bool IsOwn(xcb_window_t window);
  void Minimise(xcb_window_t window);

  xcb_connection_t* mConnection;
  xcb_ewmh_connection_t mEwmh{};
  bool mEwmhReady = false;
  bool mAtomsAsked = false;
  xcb_atom_t mWmChangeState = XCB_ATOM_NONE;
  xcb_atom_t mWmState = XCB_ATOM_NONE;
  bool mApplied = false;
  std::vector<xcb_window_t> mMinimised;
};

}  // namespace Platform::Linux
