#pragma once

#include <QFont>
#include <string>

namespace Platform::Qt {

// "System" at size 0 is the application's default font at its default size.
QFont FontFor(const std::string& family, double size);

}  // namespace Platform::Qt
