#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <string>
#include <vector>

#include "platform/debug_log.h"
#include "platform/linux/presentation/desktop_change.h"
#include "platform/linux/presentation/restore_journal.h"

namespace Platform::Linux {

// The other applications' windows on an X11 desktop (EWMH): Apply minimises every normal window
// that is shown, is not Plovix's own and is no presentation (LibreOffice Impress, pdfpc), and
// journals each with its client's identity; Restore brings back exactly those, bottom to top, but
// only a window that still exists, is still minimised and still belongs to the same client. The
// X requests go out in batches and their replies are read afterwards, so hundreds of windows cost
// a few round trips.
class X11OtherWindows : public DesktopChange {
 public:
  // The connection is not owned (Qt's own, in the application); none makes this do nothing.
  X11OtherWindows(RestoreJournal& journal, DebugLog& log, xcb_connection_t* connection);
  ~X11OtherWindows() override;
  X11OtherWindows(const X11OtherWindows&) = delete;
  X11OtherWindows& operator=(const X11OtherWindows&) = delete;

  void Apply() override;
  void Restore() override;

  // What tells one client's window from another's that later got the same id.
  struct Identity {
    std::uint32_t pid = 0;
    std::string wmClass;
    bool operator==(const Identity&) const = default;
  };

 private:
  struct Facts;
  // Learns the atoms at the first use, so that starting Plovix costs no round trip of its own.
  bool Ready();
  bool Usable() const;
  std::vector<Facts> Ask(const std::vector<xcb_window_t>& windows);
  void Minimise(xcb_window_t window);

  RestoreJournal& mJournal;
  DebugLog& mLog;
  xcb_connection_t* mConnection;
  xcb_ewmh_connection_t mEwmh{};
  bool mEwmhReady = false;
  bool mAtomsAsked = false;
  xcb_atom_t mWmChangeState = XCB_ATOM_NONE;
  xcb_atom_t mWmState = XCB_ATOM_NONE;
};

}  // namespace Platform::Linux
