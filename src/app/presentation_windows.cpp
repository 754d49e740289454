#include "app/presentation_windows.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

namespace {

// What tells a program's presentation window from its other windows in full screen.
enum class Tell {
  // Nothing: the program goes full screen only to present, or its presentation is its one
  // window in full screen, as it is for the plain full-screen view.
  Nothing,
  // The program's document windows have a class of their own ("libreoffice-impress" for the
  // editor, in its full-screen view too); the slide show's window keeps the program's own class.
  NoDocumentClass,
  // The program's main window has a role that starts with the mark; its presentation is another
  // window, with no role of that kind.
  NotMainRole,
  // The program runs in an interpreter whose class says nothing of it: its title starts with the
  // mark, alone or followed by " - " and the document's title.
  Title,
};

struct Program {
  // Matched against the instance and the class, in any case: whole names, or the start of a
  // name where the program's class carries its version or a suffix. Unused places are empty.
  std::array<std::string_view, 3> names;
  bool prefix;
  Tell tell;
  std::string_view mark;
};

// The presentation programs whose full-screen window switches presentation mode on.
constexpr std::array kPrograms{
    // LibreOffice Impress: the slide show (and its presenter console) is a window of the
    // product's class ("LibreOffice 7.4", or the toolkit's own where LibreOffice sets none).
    Program{{"libreoffice", "soffice"}, true, Tell::NoDocumentClass, {}},
    // pdfpc: its presentation window and its presenter console; it has no other.
    Program{{"pdfpc"}, false, Tell::Nothing, {}},
    // pympress: its content window and its presenter window, as pdfpc's.
    Program{{"pympress"}, false, Tell::Nothing, {}},
    // Okular: the presentation is a window of its own; the main window, which has a full-screen
    // view too, is a KDE main window with the role "okular::Shell#1" and the like.
    Program{{"okular"}, false, Tell::NotMainRole, "okular::shell"},
    // Evince and its forks Atril (MATE) and Xreader (Cinnamon): presentation mode is the document
    // window in full screen, with the same class, title and role as the plain full-screen view,
    // so either counts.
    Program{{"evince"}, false, Tell::Nothing, {}},
    Program{{"atril"}, false, Tell::Nothing, {}},
    Program{{"xreader"}, false, Tell::Nothing, {}},
    // Impressive: an SDL window whose class is the Python interpreter's, or SDL's default.
    Program{{"impressive", "python", "sdl_app"}, true, Tell::Title, "impressive"},
};

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

// The program's name that the window's class or instance has, or none.
std::string_view NameOf(const Program& program, const std::string& instance,
                        const std::string& className) {
  for (const std::string_view name : program.names) {
    if (name.empty()) continue;
    for (const std::string& given : {instance, className}) {
      if (program.prefix ? given.starts_with(name) : given == name) return name;
    }
  }
  return {};
}

bool Told(const Program& program, std::string_view name, const std::string& className,
          const Platform::WindowFacts& window) {
  switch (program.tell) {
    case Tell::Nothing:
      return true;
    case Tell::NoDocumentClass:
      return !className.starts_with(std::string(name) + "-");
    case Tell::NotMainRole:
      return !Lowered(window.role).starts_with(program.mark);
    case Tell::Title: {
      const std::string title = Lowered(window.title);
      return title == program.mark || title.starts_with(std::string(program.mark) + " - ");
    }
  }
  return false;
}

}  // namespace

bool IsPresentationWindow(const Platform::WindowFacts& window) {
  const std::string instance = Lowered(window.instance);
  const std::string className = Lowered(window.className);
  return std::any_of(kPrograms.begin(), kPrograms.end(), [&](const Program& program) {
    const std::string_view name = NameOf(program, instance, className);
    return !name.empty() && Told(program, name, className, window);
  });
}
