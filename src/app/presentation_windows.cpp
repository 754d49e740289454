#include "app/presentation_windows.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

namespace {

using Platform::WindowVerdict;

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
  // Matched against the instance and the class (on Wayland, the application id the desktop gives
  // and the class where there is one), in any case: whole names, or the start of a name where the
  // program's class carries its version or a suffix. Unused places are empty.
  std::array<std::string_view, 3> names;
  bool prefix;
  Tell tell;
  std::string_view mark;
  // What the program's window, once told apart, is in full screen, and what it is otherwise.
  WindowVerdict inFullScreen;
  WindowVerdict otherwise;
};

constexpr WindowVerdict kPresentation = WindowVerdict::Presentation;
constexpr WindowVerdict kKept = WindowVerdict::KeptOnScreen;
constexpr WindowVerdict kOther = WindowVerdict::Other;

// The presentation programs whose full-screen window switches presentation mode on, and the
// windows that "Hide Active Apps" leaves on the screen besides.
constexpr std::array kPrograms{
    // LibreOffice Impress: the slide show (and its presenter console) is a window of the
    // product's class ("LibreOffice 7.4", or the toolkit's own where LibreOffice sets none).
    Program{{"libreoffice", "soffice"}, true, Tell::NoDocumentClass, {}, kPresentation, kOther},
    // Impress's editor ("soffice-impress" in older versions), which the slide show is started
    // from: never a presentation, but left on the screen, in its full-screen view or not.
    Program{{"libreoffice-impress", "soffice-impress"}, false, Tell::Nothing, {}, kKept, kKept},
    // pdfpc: its presentation window and its presenter console; it has no other, so they are
    // left on the screen also where pdfpc shows them in windows.
    Program{{"pdfpc"}, false, Tell::Nothing, {}, kPresentation, kKept},
    // pympress: its content window and its presenter window, as pdfpc's in full screen.
    Program{{"pympress", "io.github.pympress"}, false, Tell::Nothing, {}, kPresentation, kOther},
    // Okular: the presentation is a window of its own; the main window, which has a full-screen
    // view too, is a KDE main window with the role "okular::Shell#1" and the like.
    // On Wayland no window has a role: there its main window's full-screen view counts too.
    Program{{"okular", "org.kde.okular"},
            false,
            Tell::NotMainRole,
            "okular::shell",
            kPresentation,
            kOther},
    // Evince and its forks Atril (MATE) and Xreader (Cinnamon): presentation mode is the document
    // window in full screen, with the same class, title and role as the plain full-screen view,
    // so either counts.
    Program{{"evince", "org.gnome.evince"}, false, Tell::Nothing, {}, kPresentation, kOther},
    Program{{"atril"}, false, Tell::Nothing, {}, kPresentation, kOther},
    Program{{"xreader"}, false, Tell::Nothing, {}, kPresentation, kOther},
    // Impressive: an SDL window whose class is the Python interpreter's, or SDL's default.
    Program{{"impressive", "python", "sdl_app"},
            true,
            Tell::Title,
            "impressive",
            kPresentation,
            kOther},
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

WindowVerdict JudgeWindow(const Platform::WindowFacts& window) {
  const std::string instance = Lowered(window.instance);
  const std::string className = Lowered(window.className);
  // The most any row makes of the window: a presentation is left on the screen too.
  WindowVerdict verdict = WindowVerdict::Other;
  for (const Program& program : kPrograms) {
    const std::string_view name = NameOf(program, instance, className);
    if (name.empty() || !Told(program, name, className, window)) continue;
    verdict = std::max(verdict, window.fullScreen ? program.inFullScreen : program.otherwise);
  }
  return verdict;
}
