#pragma once

#include <xcb/xcb.h>

#include <set>

#include "tray_probe.h"

namespace Bench {

// The XEmbed tray of the session (trayer): a program's icon is there once a new window is a child
// of the tray's panel window.
class XEmbedTrayProbe : public TrayProbe {
 public:
  explicit XEmbedTrayProbe(const Desktop::DesktopSession& session);
  ~XEmbedTrayProbe() override;
  XEmbedTrayProbe(const XEmbedTrayProbe&) = delete;
  XEmbedTrayProbe& operator=(const XEmbedTrayProbe&) = delete;

  const char* Name() const override { return "XEmbed"; }
  const Desktop::DesktopSession& Session() const override { return mSession; }
  void Expect() override;
  IconSeen WaitForIcon(pid_t pid, Clock::time_point deadline) override;

 private:
  const Desktop::DesktopSession& mSession;
  xcb_connection_t* mConnection;
  xcb_window_t mPanel;
  std::set<xcb_window_t> mBefore;
};

}  // namespace Bench
