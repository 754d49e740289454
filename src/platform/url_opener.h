#pragma once

#include <string>

namespace Platform {

// Opens an address in the user's default web browser.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void ShowURL(const std::string& url) = 0;
};

}  // namespace Platform
