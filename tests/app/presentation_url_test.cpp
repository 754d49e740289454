#include "app/presentation_url.h"

#include <gtest/gtest.h>

namespace {

using Platform::ModeRequest;

struct UrlCase {
  std::string url;
  std::optional<ModeRequest> request;
};

class PresentationUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(PresentationUrlTest, GivesTheRequestOrNone) {
  EXPECT_EQ(PresentationUrlRequest(GetParam().url), GetParam().request) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PresentationUrlTest,
    ::testing::Values(
        UrlCase{"plovix://activate", ModeRequest::Activate},
        UrlCase{"plovix://deactivate", ModeRequest::Deactivate},
        UrlCase{"plovix://toggle", ModeRequest::Toggle},
        UrlCase{"plovix://toggle/", ModeRequest::Toggle},
        UrlCase{"PLOVIX://activate", ModeRequest::Activate},
        UrlCase{"plovix://Activate", std::nullopt}, UrlCase{"plovix://toggle//", std::nullopt},
        UrlCase{"plovix://toggle?now", std::nullopt}, UrlCase{"plovix://toggle#x", std::nullopt},
        UrlCase{"plovix://toggle/extra", std::nullopt},
        UrlCase{"plovix://user@toggle", std::nullopt}, UrlCase{"plovix:toggle", std::nullopt},
        UrlCase{"plovix://", std::nullopt}, UrlCase{"plovix:/", std::nullopt},
        UrlCase{"", std::nullopt}, UrlCase{"https://toggle", std::nullopt},
        UrlCase{"xplovix://toggle", std::nullopt}, UrlCase{"plovix://settings", std::nullopt},
        UrlCase{std::string("plovix://toggle\0", 16), std::nullopt}));

TEST(LoggableUrlTest, EscapesControlCharactersAndCutsLongAddresses) {
  EXPECT_EQ(LoggableUrl("plovix://toggle"), "plovix://toggle");
  EXPECT_EQ(LoggableUrl("plovix://x\nPresentation mode: on\\"),
            "plovix://x\\x0aPresentation mode: on\\x5c");
  const std::string logged = LoggableUrl("plovix://" + std::string(1000, 'a'));
  EXPECT_EQ(logged, "plovix://" + std::string(191, 'a') + "...");
}

}  // namespace
