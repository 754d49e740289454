#pragma once

#include <string>
#include <vector>

#include "platform/url_opener.h"

namespace Fakes {

class FakeUrlOpener : public Platform::UrlOpener {
 public:
  void ShowURL(const std::string& url) override { opened.push_back(url); }
  std::vector<std::string> opened;
};

}  // namespace Fakes
