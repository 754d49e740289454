#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "platform/debug_log.h"
#include "platform/linux/presentation/desktop_change.h"
#include "platform/linux/presentation/restore_journal.h"
#include "platform/linux/x11_window_reader.h"
#include "platform/window_facts.h"

namespace Platform::Linux {

// The other applications' windows on an X11 desktop (EWMH): Apply minimises every normal window
// that is shown, is not Plovix's own and that the judge given does not leave on the screen (a
// presentation, and the windows of some presentation programs), and journals each with its
// client's identity; Restore brings back exactly those, bottom to top, but only a window that
// still exists, is still minimised and still belongs to the same client. A minimise the window
// manager has not done yet when Restore comes is waited for, a few seconds at most. The X
// requests go out in batches and their replies are read afterwards, so hundreds of windows cost a
// few round trips.
class X11OtherWindows : public DesktopChange {
 public:
  // The connection is not owned (Qt's own, in the application); none makes this do nothing.
  // Without a judge, every window is minimised.
  X11OtherWindows(RestoreJournal& journal, DebugLog& log, xcb_connection_t* connection,
                  WindowJudge judge = {});
  ~X11OtherWindows() override;
  X11OtherWindows(const X11OtherWindows&) = delete;
  X11OtherWindows& operator=(const X11OtherWindows&) = delete;

  void Apply() override;
  void Restore() override;
  bool Accepts(const std::string& id, const nlohmann::json& entry) const override;

  // What tells one client's window from another's that later got the same id: the process the
  // window names (_NET_WM_PID, which a client may leave out), the process the X server knows
  // for the window's connection (X-Resource; 0 for a remote client or a server without it), and
  // the class, kept as ASCII that JSON writes as it is ("%" and a byte's hex for any other byte)
  // and, when long, cut
  // short with a hash of the whole.
  struct Identity {
    std::uint32_t pid = 0;
    std::uint32_t client = 0;
    std::string wmClass;
    bool operator==(const Identity&) const = default;
  };
  // The most windows one presentation minimises, and the longest class text kept: what the
  // journal holds of them stays well below what it reads back.
  static constexpr std::size_t kMaxWindows = 2000;
  static constexpr std::size_t kMaxClassText = 200;
  static std::string ClassText(const std::string& instance, const std::string& className);

 private:
  struct Facts;
  // Learns the atoms at the first use, so that starting Plovix costs no round trip of its own.
  bool Ready();
  bool Usable() const;
  std::vector<Facts> Ask(const std::vector<xcb_window_t>& windows);
  void AwaitMinimising(std::vector<Facts>& facts, const std::vector<Identity>& identities);
  void Minimise(xcb_window_t window);

  RestoreJournal& mJournal;
  DebugLog& mLog;
  xcb_connection_t* mConnection;
  WindowJudge mJudge;
  X11WindowReader mReader;
  xcb_ewmh_connection_t mEwmh{};
  bool mEwmhReady = false;
  bool mAtomsAsked = false;
  xcb_atom_t mWmChangeState = XCB_ATOM_NONE;
  xcb_atom_t mWmState = XCB_ATOM_NONE;
  bool mReaderReady = false;
  bool mClientIds = false;  // the server tells the process of a window's connection
  // The windows this run asked to be minimised, and when.
  std::set<xcb_window_t> mMinimising;
  std::chrono::steady_clock::time_point mMinimisedAt;
};

}  // namespace Platform::Linux
