#pragma once

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/io_error.h"
#include "platform/login_items.h"

namespace Fakes {

// A login items list in memory. An entry without a target cannot be resolved.
class FakeLoginItems : public Platform::LoginItems {
 public:
  struct Entry {
    std::string id;
    std::string displayName;
    std::optional<std::filesystem::path> target;
  };

  void InsertLast(const std::string& displayName, const std::filesystem::path& target) override {
    if (failing) throw Platform::IOError("Could not write the login entry.");
    entries.push_back({"entry-" + std::to_string(++inserted), displayName, target});
  }
  std::optional<std::vector<Platform::LoginItem>> Snapshot() override {
    if (!readable) return std::nullopt;
    std::vector<Platform::LoginItem> items;
    for (const auto& entry : entries) items.push_back({entry.id});
    return items;
  }
  std::optional<std::filesystem::path> Resolve(const Platform::LoginItem& item) override {
    const auto entry = Find(item);
    return entry == entries.end() ? std::nullopt : entry->target;
  }
  void Remove(const Platform::LoginItem& item) override {
    if (failing) throw Platform::IOError("Could not remove the login entry.");
    const auto entry = Find(item);
    if (entry != entries.end()) entries.erase(entry);
  }

  std::vector<Entry> entries;
  bool readable = true;
  // Adding and removing fail, as a list that cannot be written does.
  bool failing = false;
  int inserted = 0;

 private:
  std::vector<Entry>::iterator Find(const Platform::LoginItem& item) {
    return std::find_if(entries.begin(), entries.end(),
                        [&](const Entry& entry) { return entry.id == item.id; });
  }
};

}  // namespace Fakes
