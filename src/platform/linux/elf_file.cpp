/*
 * Reads an ELF header and its table of segments with plain stream reads, and checks that every
 * loadable segment lies within the file's size, without mapping or loading the file.
 */
#include "platform/linux/elf_file.h"

#include <link.h>

#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace Platform::Linux {

bool CutShort(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) return false;
  std::ifstream in(file, std::ios::binary);
  ElfW(Ehdr) header{};
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
      header.e_phentsize != sizeof(ElfW(Phdr))) {
    return false;
  }
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  in.seekg(static_cast<std::streamoff>(header.e_phoff));
  if (!in.read(reinterpret_cast<char*>(segments.data()),
               static_cast<std::streamsize>(segments.size() * sizeof(ElfW(Phdr))))) {
    return true;  // the table of segments itself is missing
  }
  for (const auto& segment : segments) {
    if (segment.p_type == PT_LOAD &&
        (segment.p_offset > size || segment.p_filesz > size - segment.p_offset)) {
      return true;
    }
  }
  return false;
}

}  // namespace Platform::Linux
