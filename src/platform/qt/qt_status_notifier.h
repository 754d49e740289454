#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <functional>
#include <vector>

#include "platform/linux/status_notifier/status_notifier_item.h"

namespace Platform::Qt {

// The status item's Qt menu exported as a StatusNotifierItem: the panel draws the menu itself,
// at the icon, and a choice there triggers the menu's action.
class QtStatusNotifier : public Linux::StatusNotifierSource {
 public:
  explicit QtStatusNotifier(std::function<void(bool registered)> registeredChanged);
  ~QtStatusNotifier() override;

  bool Registered() const { return mItem.Registered(); }
  void SetMenu(QMenu* menu);
  void SetIcon(const QIcon& icon);
  void SetToolTip(const QString& text);

  std::vector<Linux::ExportedEntry> Entries() const override;
  void Choose(std::size_t index) override;
  void PopUpMenu(int x, int y) override;
  void Activate(int x, int y) override;

 private:
  // Tells the panel once per turn of the event loop that the menu's actions have changed.
  class MenuWatcher : public QObject {
   public:
    explicit MenuWatcher(QtStatusNotifier& owner) : mOwner(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

   private:
    QtStatusNotifier& mOwner;
    bool mPending = false;
  };

  QList<QAction*> Actions() const;

  QMenu* mMenu = nullptr;
  MenuWatcher mWatcher{*this};
  Linux::StatusNotifierItem mItem;
};

}  // namespace Platform::Qt
