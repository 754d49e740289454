#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/linux/glib_pointers.h"
#include "sessions/real_session.h"

namespace Sessions {

// A cast of the session's screen (its primary monitor) through mutter's own D-Bus interface, as a
// program that shares the screen has it made (the desktop portal asks mutter the same way):
// started with the object, and stopped with it unless it was stopped before. It is asked for over
// a connection of its own: mutter ends a cast whose caller has left the bus.
class ScreenCast {
 public:
  // Throws when mutter does not make the cast or does not tell its stream's node.
  explicit ScreenCast(const RealSession& session);
  ~ScreenCast();
  ScreenCast(const ScreenCast&) = delete;
  ScreenCast& operator=(const ScreenCast&) = delete;

  // The PipeWire node of the cast's stream, as mutter told it.
  std::uint32_t Node() const { return mNode; }
  // Ends the cast, as the program sharing the screen would; throws when mutter does not close it.
  void Stop();

 private:
  void Call(const std::string& path, const char* interface, const char* method,
            GVariant* parameters, const GVariantType* replyType, std::string* objectPath);
  // Runs the signals that came until the condition holds; whether it did within the time.
  bool Until(const std::function<bool()>& condition);
  unsigned Subscribe(const char* interface, const char* signal, const std::string& path,
                     GDBusSignalCallback callback);

  struct MainContextUnref {
    void operator()(GMainContext* context) const { g_main_context_unref(context); }
  };

  std::unique_ptr<GMainContext, MainContextUnref> mContext;
  Platform::Linux::GObjectPtr<GDBusConnection> mConnection;
  std::string mSession;
  std::uint32_t mNode = 0;
  bool mNodeTold = false;
  bool mClosed = false;
  unsigned mAdded = 0;
  unsigned mClosing = 0;
};

}  // namespace Sessions
