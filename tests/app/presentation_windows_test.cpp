/*
 * Tests JudgeWindow, which sorts a window by its facts into a presentation, a window kept on the
 * screen, or any other window. The Programs suite is run in full screen, where presentation
 * programs are recognised by instance or class, compared without regard to case, and for some
 * programs by title as well. The NotFullScreen suite shows that, out of full screen, no window
 * counts as a presentation, and only the slide program's editor and the presenter program's
 * windows are kept. Names must match whole, so a name that only starts like a known one is Other.
 */
#include "app/presentation_windows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Platform::WindowVerdict;
constexpr WindowVerdict kPresentation = WindowVerdict::Presentation;
constexpr WindowVerdict kKept = WindowVerdict::KeptOnScreen;
// Other is also the verdict when every fact is empty, as in NothingKnown.
constexpr WindowVerdict kOther = WindowVerdict::Other;

struct WindowCase {
  std::string name;
  // As the cases fill them, the facts are instance, class, title, role and full screen. Windows
  // reported from Wayland carry the application id as the instance and may leave class and role
  // empty.
  Platform::WindowFacts window;
  WindowVerdict verdict;
};

// Prints a failing case by its name only.
void PrintTo(const WindowCase& test, std::ostream* out) {
  *out << test.name;
}

class PresentationWindowsTest : public ::testing::TestWithParam<WindowCase> {};

// Both suites run this one check. They differ only in the full-screen flag and in the windows
// chosen.
TEST_P(PresentationWindowsTest, TellsPresentationsAndTheWindowsLeftOnTheScreen) {
  // In full screen, the title decides for some programs. Under a python or SDL_App class, a title
  // beginning "Impressive" is a presentation, yet the same title under a browser class is not. The
  // main viewer window is Other when its role is set and a presentation when no role is given. A
  // class that merely resembles the slide program, or an application id with a suffix added, is
  // Other.
  EXPECT_EQ(JudgeWindow(GetParam().window), GetParam().verdict);
}

// The facts as the programs' windows have them in full screen (LibreOffice 7.4 as seen on X11;
// the others as their toolkits make them), and windows that come close.
INSTANTIATE_TEST_SUITE_P(
    Programs, PresentationWindowsTest,
    ::testing::Values(
        WindowCase{"ImpressSlideShow",
                   {"libreoffice", "LibreOffice 7.4", "Presenting: Untitled 1", "", true},
                   kPresentation},
        WindowCase{"ImpressSlideShowOfAnotherVersion",
                   {"libreoffice", "LibreOfficeDev 24.8", "Presenting: talk", "", true},
                   kPresentation},
        WindowCase{"ImpressSlideShowOfTheToolkitsClass",
                   {"soffice.bin", "soffice.bin", "", "", true},
                   kPresentation},
        WindowCase{
            "ImpressEditorInFullScreenView",
            {"libreoffice", "libreoffice-impress", "Untitled 1 - LibreOffice Impress", "", true},
            kKept},
        WindowCase{"WriterInFullScreenView",
                   {"libreoffice", "libreoffice-writer", "letter - LibreOffice Writer", "", true},
                   kOther},
        WindowCase{
            "OldSofficeImpressEditor", {"soffice", "soffice-impress", "talk.odp", "", true}, kKept},
        WindowCase{"PdfpcPresentation",
                   {"pdfpc", "Pdfpc", "pdfpc - presentation (talk)", "", true},
                   kPresentation},
        WindowCase{"PdfpcPresenterConsole",
                   {"pdfpc", "Pdfpc", "pdfpc - presenter (talk)", "", true},
                   kPresentation},
        WindowCase{"ClassInCapitals", {"PDFPC", "PDFPC", "", "", true}, kPresentation},
        WindowCase{"ClassThatStartsLikePdfpc", {"pdfpcx", "Pdfpcx", "", "", true}, kOther},
        WindowCase{"PympressContent",
                   {"pympress", "Pympress", "Pympress Content", "", true},
                   kPresentation},
        WindowCase{"OkularPresentation",
                   {"okular", "okular", "talk.pdf \xe2\x80\x93 Presentation", "", true},
                   kPresentation},
        WindowCase{"OkularMainWindowInFullScreen",
                   {"okular", "okular", "talk.pdf \xe2\x80\x93 Okular", "okular::Shell#1", true},
                   kOther},
        WindowCase{"OkularSecondMainWindow",
                   {"okular", "okular", "b.pdf \xe2\x80\x93 Okular", "okular::Shell#2", true},
                   kOther},
        WindowCase{"EvincePresentationOrFullScreen",
                   {"evince", "Evince", "talk.pdf", "", true},
                   kPresentation},
        WindowCase{"EvincePrintPreview",
                   {"evince-previewer", "Evince-previewer", "talk.pdf", "", true},
                   kOther},
        WindowCase{"AtrilPresentation", {"atril", "Atril", "talk.pdf", "", true}, kPresentation},
        WindowCase{
            "XreaderPresentation", {"xreader", "Xreader", "talk.pdf", "", true}, kPresentation},
        WindowCase{"ImpressiveUnderPython",
                   {"python3.11", "python3.11", "Impressive - talk.pdf", "", true},
                   kPresentation},
        WindowCase{"ImpressiveWithoutDocumentTitle",
                   {"SDL_App", "SDL_App", "Impressive", "", true},
                   kPresentation},
        WindowCase{"AnotherPythonProgram",
                   {"python3.11", "python3.11", "Impressively fast game", "", true},
                   kOther},
        WindowCase{"BrowserPageOfThatTitle",
                   {"Navigator", "firefox-esr", "Impressive - talk.pdf", "", true},
                   kOther},
        WindowCase{"VideoPlayer", {"mpv", "mpv", "talk.mp4 - mpv", "", true}, kOther},
        WindowCase{
            "ProgramOfASimilarName", {"impress", "Impress", "Presenting: talk", "", true}, kOther},
        // As the window channels report native Wayland windows: the application id as the
        // instance and, where the desktop gives one, as the class; no role.
        WindowCase{"OkularOnWayland",
                   {"org.kde.okular", "org.kde.okular", "talk.pdf \xe2\x80\x93 Okular", "", true},
                   kPresentation},
        WindowCase{"EvinceOnWayland",
                   {"org.gnome.Evince", "org.gnome.Evince", "talk.pdf", "", true},
                   kPresentation},
        WindowCase{"EvinceOnWaylandWithoutClass",
                   {"org.gnome.Evince", "", "talk.pdf", "", true},
                   kPresentation},
        WindowCase{"PympressOnWayland",
                   {"io.github.pympress", "", "Pympress Content", "", true},
                   kPresentation},
        WindowCase{"PdfpcOnWayland", {"pdfpc", "pdfpc", "", "", true}, kPresentation},
        WindowCase{"AppIdThatStartsLikeEvince",
                   {"org.gnome.Evince.Devel", "", "talk.pdf", "", true},
                   kOther},
        WindowCase{"NothingKnown", {"", "", "", "", true}, kOther}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

// Not in full screen, a presentation program's window is no presentation; "Hide Active Apps"
// still leaves Impress's editor and pdfpc's windows on the screen, by their class or instance.
INSTANTIATE_TEST_SUITE_P(
    NotFullScreen, PresentationWindowsTest,
    ::testing::Values(
        WindowCase{"ImpressSlideShow",
                   {"libreoffice", "LibreOffice 7.4", "Presenting: talk", "", false},
                   kOther},
        WindowCase{"ImpressEditor",
                   {"libreoffice", "libreoffice-impress", "talk - LibreOffice Impress", "", false},
                   kKept},
        WindowCase{"ImpressEditorOfItsOwnInstance",
                   {"libreoffice-impress", "libreoffice-impress", "", "", false},
                   kKept},
        WindowCase{"OldSofficeImpressEditor",
                   {"soffice", "soffice-impress", "talk.odp", "", false},
                   kKept},
        WindowCase{"ImpressEditorInCapitals",
                   {"LibreOffice-Impress", "LibreOffice-Impress", "", "", false},
                   kKept},
        WindowCase{"ClassThatStartsLikeImpressEditor",
                   {"libreoffice-impress2", "libreoffice-impress2", "", "", false},
                   kOther},
        WindowCase{"WriterEditor",
                   {"libreoffice", "libreoffice-writer", "letter - LibreOffice Writer", "", false},
                   kOther},
        WindowCase{"PdfpcPresenterConsole",
                   {"pdfpc", "Pdfpc", "pdfpc - presenter (talk)", "", false},
                   kKept},
        WindowCase{"PdfpcByItsInstance", {"pdfpc", "Presenter", "", "", false}, kKept},
        WindowCase{"PdfpcByItsClass", {"slides", "PDFPC", "", "", false}, kKept},
        WindowCase{"ClassThatStartsLikePdfpc", {"pdfpcx", "Pdfpcx", "", "", false}, kOther},
        WindowCase{
            "PympressContent", {"pympress", "Pympress", "Pympress Content", "", false}, kOther},
        WindowCase{"OkularPresentation",
                   {"okular", "okular", "talk.pdf \xe2\x80\x93 Presentation", "", false},
                   kOther},
        WindowCase{"EvinceDocument", {"evince", "Evince", "talk.pdf", "", false}, kOther},
        WindowCase{"ImpressiveUnderPython",
                   {"python3.11", "python3.11", "Impressive - talk.pdf", "", false},
                   kOther},
        WindowCase{"VideoPlayer", {"mpv", "mpv", "talk.mp4 - mpv", "", false}, kOther}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

}  // namespace
