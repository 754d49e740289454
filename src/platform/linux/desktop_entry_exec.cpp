/*
 * Turns a program path into the value of a desktop entry's Exec key and reads the program back out
 * of such a value. Writing applies two layers: the Exec key's command-line quoting first, then a
 * string value's backslash escapes. Reading peels them off in reverse order and keeps only the
 * first argument.
 */
#include "platform/linux/desktop_entry_exec.h"

#include <string_view>

namespace Platform::Linux {
namespace {

constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

// The escapes of a string value: backslash-s, -n, -t, -r and two backslashes.
std::string EscapeString(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  // A leading blank would be dropped by readers.
  if (!out.empty() && out.front() == ' ') out.replace(0, 1, "\\s");
  return out;
}

std::optional<std::string> UnescapeString(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A backslash at the very end escapes nothing, so the whole value is rejected.
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      default:  // Not a string escape: kept for the quoting rules to read.
        out += '\\';
        out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string ExecValueFor(const std::filesystem::path& program) {
  const std::string path = program.string();
  std::string argument;
  bool needsQuotes = false;
  for (char c : path) {
    // Every character escaped in quotes is also reserved, so any escaped path ends up quoted.
    // Example: /a$b is escaped to /a\$b and quoted, and the string layer then doubles the
    // backslash, giving "/a\\$b".
    if (kReserved.find(c) != std::string_view::npos) needsQuotes = true;
    // A lone percent would start a field code in an Exec value, so a literal one is doubled.
    if (c == '%') {
      argument += "%%";
      continue;
    }
    if (kEscapedInQuotes.find(c) != std::string_view::npos) argument += '\\';
    argument += c;
  }
  if (needsQuotes) argument = '"' + argument + '"';
  return EscapeString(argument);
}

std::optional<std::filesystem::path> ProgramOfExecValue(const std::string& value) {
  const auto text = UnescapeString(value);
  if (!text) return std::nullopt;
  std::size_t i = text->find_first_not_of(" \t");
  if (i == std::string::npos) return std::nullopt;

  std::string program;
  if ((*text)[i] == '"') {
    for (++i;; ++i) {
      if (i == text->size()) return std::nullopt;  // no closing quote
      const char c = (*text)[i];
      if (c == '"') break;
      // Inside quotes, only a backslash before one of kEscapedInQuotes is an escape; any other
      // backslash is kept as it stands.
      if (c == '\\' && i + 1 < text->size() &&
          kEscapedInQuotes.find((*text)[i + 1]) != std::string_view::npos) {
        program += (*text)[++i];
      } else {
        program += c;
      }
    }
  } else {
    // Unquoted, the program ends at the first blank; everything after it is arguments, which are
    // ignored.
    for (; i < text->size() && (*text)[i] != ' ' && (*text)[i] != '\t'; ++i) program += (*text)[i];
  }

  std::string unpercent;
  for (std::size_t k = 0; k < program.size(); ++k) {
    unpercent += program[k];
    // Skipping the second percent turns %% back into %, while a lone % stays as it is.
    if (program[k] == '%' && k + 1 < program.size() && program[k + 1] == '%') ++k;
  }
  // An empty quoted program, such as "", gives nothing.
  if (unpercent.empty()) return std::nullopt;
  return std::filesystem::path(unpercent);
}

}  // namespace Platform::Linux
