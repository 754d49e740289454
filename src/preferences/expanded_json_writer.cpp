/*
 * Renders a JSON value in the preferences file's layout without recursion. A vector of frames
 * stands in for the call stack, and each frame holds an object or array being written together
 * with the iterator of its next child. A nonempty child pushes a new frame. A frame whose iterator
 * reaches the end writes its closing bracket one level less indented and pops.
 */
#include "preferences/expanded_json_writer.h"

#include <vector>

namespace PreferencesModule {
namespace {

constexpr int kIndent = 2;

void Indent(std::string& out, std::size_t depth) {
  out.append(depth * kIndent, ' ');
}

void WriteLeaf(std::string& out, const PreferenceValue& value) {
  if (value.is_object()) {
    out += "{}";
  } else if (value.is_array()) {
    out += "[]";
  } else {
    out += value.dump();
  }
}

struct Frame {
  const PreferenceValue* container;
  PreferenceValue::const_iterator next;
};

}  // namespace

std::string RenderExpanded(const PreferenceValue& document) {
  std::string out;
  if (!document.is_structured() || document.empty()) {
    if (document.is_object()) {
      out += "{\n}";
    } else if (document.is_array()) {
      out += "[\n]";
    } else {
      WriteLeaf(out, document);
    }
    out += '\n';
    return out;
  }

  std::vector<Frame> stack;
  out += document.is_object() ? "{\n" : "[\n";
  stack.push_back({&document, document.cbegin()});
  while (!stack.empty()) {
    const std::size_t depth = stack.size();
    Frame& frame = stack.back();
    const PreferenceValue& container = *frame.container;
    if (frame.next == container.cend()) {
      out += '\n';
      Indent(out, depth - 1);
      out += container.is_object() ? '}' : ']';
      stack.pop_back();
      continue;
    }
    // Every member except the first is preceded by a comma and line break, so the last one needs
    // no lookahead; {"a":1,"b":{}} gives the member lines "a":1, and "b":{}.
    if (frame.next != container.cbegin()) out += ",\n";
    Indent(out, depth);
    if (container.is_object()) {
      out += PreferenceValue(frame.next.key()).dump();
      out += ':';
    }
    const PreferenceValue& value = *frame.next;
    // Advanced before push_back, which can reallocate the vector and leave frame dangling.
    ++frame.next;
    if (value.is_structured() && !value.empty()) {
      out += value.is_object() ? "{\n" : "[\n";
      stack.push_back({&value, value.cbegin()});
    } else {
      WriteLeaf(out, value);
    }
  }
  out += '\n';
  return out;
}

}  // namespace PreferencesModule
