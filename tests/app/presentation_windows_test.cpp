#include "app/presentation_windows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct WindowCase {
  std::string name;
  Platform::WindowFacts window;
  bool presentation;
};

void PrintTo(const WindowCase& test, std::ostream* out) {
  *out << test.name;
}

class PresentationWindowsTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(PresentationWindowsTest, TellsPresentationsFromOtherFullScreenWindows) {
  EXPECT_EQ(IsPresentationWindow(GetParam().window), GetParam().presentation);
}

// The facts as the programs' windows have them (LibreOffice 7.4 as seen on X11; the others as
// their toolkits make them), and windows that come close.
INSTANTIATE_TEST_SUITE_P(
    Programs, PresentationWindowsTest,
    ::testing::Values(
        WindowCase{"ImpressSlideShow",
                   {"libreoffice", "LibreOffice 7.4", "Presenting: Untitled 1", ""},
                   true},
        WindowCase{"ImpressSlideShowOfAnotherVersion",
                   {"libreoffice", "LibreOfficeDev 24.8", "Presenting: talk", ""},
                   true},
        WindowCase{
            "ImpressSlideShowOfTheToolkitsClass", {"soffice.bin", "soffice.bin", "", ""}, true},
        WindowCase{"ImpressEditorInFullScreenView",
                   {"libreoffice", "libreoffice-impress", "Untitled 1 - LibreOffice Impress", ""},
                   false},
        WindowCase{"WriterInFullScreenView",
                   {"libreoffice", "libreoffice-writer", "letter - LibreOffice Writer", ""},
                   false},
        WindowCase{
            "OldSofficeImpressEditor", {"soffice", "soffice-impress", "talk.odp", ""}, false},
        WindowCase{
            "PdfpcPresentation", {"pdfpc", "Pdfpc", "pdfpc - presentation (talk)", ""}, true},
        WindowCase{
            "PdfpcPresenterConsole", {"pdfpc", "Pdfpc", "pdfpc - presenter (talk)", ""}, true},
        WindowCase{"ClassInCapitals", {"PDFPC", "PDFPC", "", ""}, true},
        WindowCase{"ClassThatStartsLikePdfpc", {"pdfpcx", "Pdfpcx", "", ""}, false},
        WindowCase{"PympressContent", {"pympress", "Pympress", "Pympress Content", ""}, true},
        WindowCase{"OkularPresentation",
                   {"okular", "okular", "talk.pdf \xe2\x80\x93 Presentation", ""},
                   true},
        WindowCase{"OkularMainWindowInFullScreen",
                   {"okular", "okular", "talk.pdf \xe2\x80\x93 Okular", "okular::Shell#1"},
                   false},
        WindowCase{"OkularSecondMainWindow",
                   {"okular", "okular", "b.pdf \xe2\x80\x93 Okular", "okular::Shell#2"},
                   false},
        WindowCase{"EvincePresentationOrFullScreen", {"evince", "Evince", "talk.pdf", ""}, true},
        WindowCase{
            "EvincePrintPreview", {"evince-previewer", "Evince-previewer", "talk.pdf", ""}, false},
        WindowCase{"AtrilPresentation", {"atril", "Atril", "talk.pdf", ""}, true},
        WindowCase{"XreaderPresentation", {"xreader", "Xreader", "talk.pdf", ""}, true},
        WindowCase{"ImpressiveUnderPython",
                   {"python3.11", "python3.11", "Impressive - talk.pdf", ""},
                   true},
        WindowCase{
            "ImpressiveWithoutDocumentTitle", {"SDL_App", "SDL_App", "Impressive", ""}, true},
        WindowCase{"AnotherPythonProgram",
                   {"python3.11", "python3.11", "Impressively fast game", ""},
                   false},
        WindowCase{"BrowserPageOfThatTitle",
                   {"Navigator", "firefox-esr", "Impressive - talk.pdf", ""},
                   false},
        WindowCase{"VideoPlayer", {"mpv", "mpv", "talk.mp4 - mpv", ""}, false},
        WindowCase{"ProgramOfASimilarName", {"impress", "Impress", "Presenting: talk", ""}, false},
        WindowCase{"NothingKnown", {"", "", "", ""}, false}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

}  // namespace
