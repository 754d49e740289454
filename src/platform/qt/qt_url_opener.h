#pragma once

#include "platform/url_opener.h"

namespace Platform::Qt {

class QtUrlOpener : public UrlOpener {
 public:
  void ShowURL(const std::string& url) override;
};

}  // namespace Platform::Qt
