/*
 * Tests LinkLabel on a fake label, a fake text measurer and a fake URL opener. The tests cover its
 * colours at rest, under the mouse and while pressed, and the sizing on Event_Open to the measured
 * text with the place kept. They also cover the UnderlineLink switch, an address opened only by a
 * release strictly inside the label, each event reaching the user's handler after the link's own
 * handling, and the label letting go of a link that is destroyed.
 */
#include "settings/link_label.h"

#include <gtest/gtest.h>

#include "fakes/fake_controls.h"
#include "fakes/fake_text_measurer.h"
#include "fakes/fake_url_opener.h"

namespace Settings {
namespace {

// The colour of the link at rest.
constexpr Platform::Color kBlue{0, 0, 255};
// The colour of the link under the mouse or while pressed.
constexpr Platform::Color kRed{255, 0, 0};

class LinkLabelTest : public ::testing::Test {
 protected:
  // The place 20,363 is what Event_Open must keep, while width and height are replaced by measured
  // values.
  static Platform::ControlProperties Properties() {
    Platform::ControlProperties properties;
    properties.name = "lblLink";
    properties.text = "Visit Website";
    properties.left = 20;
    properties.top = 363;
    properties.width = 145;
    properties.height = 20;
    properties.underline = true;
    return properties;
  }

  // The label is shared, so the test can still inspect it and drive its receiver while the link
  // holds it.
  std::shared_ptr<Fakes::FakeLabel> label = std::make_shared<Fakes::FakeLabel>(Properties());
  Fakes::FakeTextMeasurer measurer;
  Fakes::FakeUrlOpener urlOpener;
  // Members are initialised in declaration order, so the link has to come after the label,
  // measurer and opener it is given.
  LinkLabel link{label, measurer, urlOpener};
};

TEST_F(LinkLabelTest, TheDefaultsShowBlueUnderlinedTextThatTurnsRedUnderTheMouse) {
  link.Event_Open();
  EXPECT_EQ(label->textColor, kBlue);
  EXPECT_TRUE(label->underline);
  label->Receiver().Event_MouseEnter();
  EXPECT_EQ(label->textColor, kRed);
  label->Receiver().Event_MouseExit();
  EXPECT_EQ(label->textColor, kBlue);
  EXPECT_EQ(link.URL, "");
}

TEST_F(LinkLabelTest, OpenSizesTheLabelToItsMeasuredTextAndKeepsItsPlace) {
  label->properties.textFont = "Helvetica";
  label->properties.textSize = 13;
  // The width 80.9 is truncated to 80, and the height gets 10 added before truncation: 16.7 + 10 =
  // 26.7, which becomes 26.
  measurer.width = 80.9;
  measurer.height = 16.7;
  link.Event_Open();
  EXPECT_EQ(label->width, 80);
  EXPECT_EQ(label->height, 26);  // 16.7 + 10, truncated
  EXPECT_EQ(label->Left(), 20);
  EXPECT_EQ(label->Top(), 363);
  // The measurer is asked with the label's own font and size, and the height is measured with the
  // text wrapped at 2000.
  EXPECT_EQ(measurer.requests, (std::vector<std::string>{
                                   "width of 'Visit Website' in Helvetica 13",
                                   "height of 'Visit Website' in Helvetica 13 wrapped at 2000"}));
}

TEST_F(LinkLabelTest, WithoutUnderlineLinkTheTextIsNotUnderlinedWhateverTheLabelSaid) {
  // The label's properties have underline set to true, so this shows that UnderlineLink overrides
  // them.
  link.UnderlineLink = false;
  link.Event_Open();
  EXPECT_FALSE(label->underline);
}

TEST_F(LinkLabelTest, APressIsAlwaysClaimedAndHighlights) {
  link.Event_Open();
  // A user handler that declines the press doesn't change the answer, because the link still
  // claims it.
  link.MouseDown = [](std::int64_t, std::int64_t) { return false; };
  EXPECT_TRUE(label->Receiver().Event_MouseDown(5, 5));
  EXPECT_EQ(label->textColor, kRed);
}

// One release point in the label's coordinates, named for the test output, with whether that
// release should open the address.
struct ReleaseCase {
  const char* name;
  std::int64_t x;
  std::int64_t y;
  bool opens;
};

// Lets gtest name a failing case by its name instead of its bytes.
void PrintTo(const ReleaseCase& test, std::ostream* out) {
  *out << test.name;
}

class LinkLabelReleaseTest : public LinkLabelTest,
                             public ::testing::WithParamInterface<ReleaseCase> {};

// After Event_Open the label is 80 x 26, so a release opens the address only when 0 < x < 80 and 0
// < y < 26. This makes (79, 25) the last point inside, and every point on an edge fails.
TEST_P(LinkLabelReleaseTest, OpensTheAddressOnlyForAReleaseStrictlyInside) {
  link.URL = "https://example.org/";
  measurer.width = 80;
  // 16 + 10 gives a height of 26.
  measurer.height = 16;  // the label becomes 80 x 26
  link.Event_Open();
  label->Receiver().Event_MouseEnter();
  // A press comes first, so the release below follows a press, as a real click does.
  EXPECT_TRUE(label->Receiver().Event_MouseDown(5, 5));
  label->Receiver().Event_MouseUp(GetParam().x, GetParam().y);
  EXPECT_EQ(urlOpener.opened, GetParam().opens ? std::vector<std::string>{"https://example.org/"}
                                               : std::vector<std::string>{});
  // A release always returns to the link colour, even with the pointer still over the label.
  EXPECT_EQ(label->textColor, kBlue);
}

// The cases sit on each side of every edge, and one is far away.
INSTANTIATE_TEST_SUITE_P(Cases, LinkLabelReleaseTest,
                         ::testing::Values(ReleaseCase{"Inside", 5, 5, true},
                                           ReleaseCase{"JustInsideTheFarCorner", 79, 25, true},
                                           ReleaseCase{"LeftEdge", 0, 5, false},
                                           ReleaseCase{"TopEdge", 5, 0, false},
                                           ReleaseCase{"LeftOfIt", -3, 5, false},
                                           ReleaseCase{"AboveIt", 5, -1, false},
                                           ReleaseCase{"RightEdge", 80, 5, false},
                                           ReleaseCase{"BottomEdge", 5, 26, false},
                                           ReleaseCase{"FarOutside", 500, 400, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkLabelTest, EachEventReachesTheUserAfterTheLabelsOwnHandling) {
  std::vector<std::string> seen;
  auto colour = [&] { return label->textColor == kRed ? "red" : "blue"; };
  // The width it records shows that Open has already sized the label when the user's handler runs.
  link.Open = [&] { seen.push_back(std::string("open, width ") + std::to_string(label->width)); };
  link.MouseEnter = [&] { seen.push_back(std::string("enter ") + colour()); };
  link.MouseDown = [&](std::int64_t x, std::int64_t y) {
    seen.push_back("down " + std::to_string(x) + "," + std::to_string(y) + " " + colour());
    return true;
  };
  link.MouseUp = [&](std::int64_t x, std::int64_t y) {
    seen.push_back("up " + std::to_string(x) + "," + std::to_string(y) + " " + colour());
  };
  link.MouseExit = [&] { seen.push_back(std::string("exit ") + colour()); };

  link.Event_Open();
  label->Receiver().Event_MouseEnter();
  label->Receiver().Event_MouseDown(3, 4);
  label->Receiver().Event_MouseUp(3, 4);
  label->Receiver().Event_MouseEnter();
  label->Receiver().Event_MouseExit();
  // Each colour recorded shows that the link changed colour before calling the user: red on enter
  // and press, and blue on release even with the pointer still inside.
  EXPECT_EQ(seen, (std::vector<std::string>{"open, width 80", "enter red", "down 3,4 red",
                                            "up 3,4 blue", "enter red", "exit blue"}));
}

// Once the link is destroyed, the label's receiver is cleared, so later events have nowhere to go.
TEST_F(LinkLabelTest, TheLabelStopsSendingEventsToALinkThatIsGone) {
  // A separate label keeps the fixture's link out of this test.
  auto other = std::make_shared<Fakes::FakeLabel>(Properties());
  { LinkLabel shortLived(other, measurer, urlOpener); }
  EXPECT_EQ(other->receiver, nullptr);
}

}  // namespace
}  // namespace Settings
