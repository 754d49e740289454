#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform::Linux {

// One entry of the exported menu, as the panel shows it.
struct ExportedEntry {
  std::string label;  // plain text; an underscore is shown as it is
  bool separator = false;
  bool enabled = true;
  bool checkable = false;
  bool checked = false;
};

// One size of the icon: ARGB32 pixels, each in network byte order, as StatusNotifierItem hosts
// read them.
struct IconPixmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> argb;
};

// What the status item shows: the menu's entries, and what to do when the panel chooses one.
class StatusNotifierSource {
 public:
  virtual ~StatusNotifierSource() = default;
  virtual std::vector<ExportedEntry> Entries() const = 0;
  virtual void Choose(std::size_t index) = 0;
  // For a host that asks the item to show its menu itself, at a position on the screen.
  virtual void PopUpMenu(int x, int y) = 0;
  // A left click that the panel passed on instead of opening the exported menu itself.
  virtual void Activate(int x, int y) = 0;
};

}  // namespace Platform::Linux
