#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Platform {

// The toolkit's own menu entry behind a MenuItem.
class NativeMenuItem {
 public:
  virtual ~NativeMenuItem() = default;

  // Makes it an ordinary entry with that title and keyboard shortcut ("" for none).
  virtual void CreateMenuItem(const std::string& title, const std::string& keyEquivalent) = 0;
  // Makes it a separator line.
  virtual void CreateSeparator() = 0;

  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // 1 shows a check mark, 0 none.
  virtual void SetState(std::int64_t state) = 0;
  // A new entry's tag is 0 until set.
  virtual void SetTag(std::int64_t tag) = 0;
  virtual std::int64_t Tag() const = 0;

  // Called on the main thread each time the user chooses the entry.
  virtual void SetActionHandler(std::function<void()> handler) = 0;
};

}  // namespace Platform
