#include "platform/linux/file_holds.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

namespace Platform::Linux {

bool FileHolds(const std::filesystem::path& file, std::string_view text) {
  if (text.empty()) return true;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  constexpr std::size_t kPiece = 1 << 20;
  const std::boyer_moore_horspool_searcher searcher(text.begin(), text.end());
  // Each piece begins with the end of the one before, so that a text across two is found.
  std::string window;
  std::string piece(kPiece, '\0');
  while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
    window.append(piece.data(), static_cast<std::size_t>(in.gcount()));
    if (std::search(window.begin(), window.end(), searcher) != window.end()) return true;
    window.erase(0, window.size() - std::min(window.size(), text.size() - 1));
  }
  return false;
}

}  // namespace Platform::Linux
