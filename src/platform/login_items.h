#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// One entry of the login items list, as the platform identifies it.
struct LoginItem {
  std::string id;

  bool operator==(const LoginItem&) const = default;
};

// The list of applications the system starts when the user logs in.
class LoginItems {
 public:
  virtual ~LoginItems() = default;

  // Adds an entry for the application after the last one.
  virtual void InsertLast(const std::string& displayName,
                          const std::filesystem::path& application) = 0;
  // The entries in list order, or nothing when the list cannot be read.
  virtual std::optional<std::vector<LoginItem>> Snapshot() = 0;
  // The file the entry starts, or nothing when that cannot be found out.
  virtual std::optional<std::filesystem::path> Resolve(const LoginItem& item) = 0;
  virtual void Remove(const LoginItem& item) = 0;
};

}  // namespace Platform
