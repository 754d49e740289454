/*
 * Toggles KWin's show-desktop over the session bus; Restore sends the off call only after an Apply
 * that found KWin owning its bus name.
 */
#include "platform/linux/presentation/kwin_show_desktop.h"

namespace Platform::Linux {

void KWinShowDesktop::ShowDesktop(bool show) const {
  mBus.Call("org.kde.KWin", "/KWin", "org.kde.KWin", "showDesktop",
            g_variant_new("(b)", show ? TRUE : FALSE), nullptr);
}

void KWinShowDesktop::Apply() {
  if (!mBus.HasOwner("org.kde.KWin")) return;
  ShowDesktop(true);
  mApplied = true;
}

void KWinShowDesktop::Restore() {
  if (!mApplied) return;
  mApplied = false;
  ShowDesktop(false);
}

}  // namespace Platform::Linux
