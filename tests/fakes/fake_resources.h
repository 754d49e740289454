#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/resources.h"

namespace Fakes {

// A picture that knows the resource name it was loaded under.
class FakePicture : public Platform::Picture {
 public:
  explicit FakePicture(std::string pictureName) : name(std::move(pictureName)) {}
  std::string name;
};

// Counts the loads of each picture; the names in `missing` load nothing.
class FakeResources : public Platform::Resources {
 public:
  std::shared_ptr<Platform::Picture> OpenPicture(const std::string& name) override {
    ++loads[name];
    if (missing.count(name) != 0) return nullptr;
    return std::make_shared<FakePicture>(name);
  }

  std::map<std::string, int> loads;
  std::set<std::string> missing;
};

}  // namespace Fakes
