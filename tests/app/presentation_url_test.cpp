#include "app/presentation_url.h"

#include <gtest/gtest.h>

namespace {

using Platform::ModeRequest;

struct UrlCase {
  const char* name;
  std::string url;
  std::optional<ModeRequest> request;
};

void PrintTo(const UrlCase& test, std::ostream* out) {
  *out << test.name;
}

class PresentationUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(PresentationUrlTest, GivesTheRequestOrNone) {
  // The address is streamed on failure, since the case name alone does not show which spelling was
  // rejected.
  EXPECT_EQ(PresentationUrlRequest(GetParam().url), GetParam().request) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PresentationUrlTest,
    ::testing::Values(UrlCase{"Activate", "plovix://activate", ModeRequest::Activate},
                      UrlCase{"Deactivate", "plovix://deactivate", ModeRequest::Deactivate},
                      UrlCase{"Toggle", "plovix://toggle", ModeRequest::Toggle},
                      UrlCase{"TrailingSlash", "plovix://toggle/", ModeRequest::Toggle},
                      UrlCase{"SchemeInCapitals", "PLOVIX://activate", ModeRequest::Activate},
                      UrlCase{"ActionInCapitals", "plovix://Activate", std::nullopt},
                      UrlCase{"TwoTrailingSlashes", "plovix://toggle//", std::nullopt},
                      UrlCase{"Query", "plovix://toggle?now", std::nullopt},
                      UrlCase{"Fragment", "plovix://toggle#x", std::nullopt},
                      UrlCase{"LongerPath", "plovix://toggle/extra", std::nullopt},
                      UrlCase{"User", "plovix://user@toggle", std::nullopt},
                      UrlCase{"NoSlashes", "plovix:toggle", std::nullopt},
                      UrlCase{"NoAction", "plovix://", std::nullopt},
                      UrlCase{"OneSlash", "plovix:/", std::nullopt},
                      UrlCase{"Empty", "", std::nullopt},
                      UrlCase{"OtherScheme", "https://toggle", std::nullopt},
                      UrlCase{"SchemeWithAPrefix", "xplovix://toggle", std::nullopt},
                      UrlCase{"OtherAction", "plovix://settings", std::nullopt},
                      UrlCase{"NulCharacterAtTheEnd", std::string("plovix://toggle\0", 16),
                              std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoggableUrlTest, EscapesControlCharactersAndCutsLongAddresses) {
  EXPECT_EQ(LoggableUrl("plovix://toggle"), "plovix://toggle");
  EXPECT_EQ(LoggableUrl("plovix://x\nPresentation mode: on\\"),
            "plovix://x\\x0aPresentation mode: on\\x5c");
  const std::string logged = LoggableUrl("plovix://" + std::string(1000, 'a'));
  EXPECT_EQ(logged, "plovix://" + std::string(191, 'a') + "...");
}

}  // namespace
