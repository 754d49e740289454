/*
 * Tests the status-bar menu object PStatus against fake status bar, appearance, resources and
 * debug log objects. The fixture builds the PStatus only on the first Status() call, so a test can
 * change the fakes first (placeStatusItems, missing resources, dark mode) and the constructor sees
 * those changes. Helpers read back the fake bar's first status item, the fake native item behind a
 * menu entry, and the name of the picture inside the item's image. The tests cover the nine
 * entries, placing the item, choosing a picture by mode and appearance, caching and retrying
 * pictures, and choosing an entry.
 */
#include "statusmenu/p_status.h"

#include <gtest/gtest.h>

#include "fakes/fake_appearance.h"
#include "fakes/fake_debug_log.h"
#include "fakes/fake_resources.h"
#include "fakes/fake_status_bar.h"

namespace PModule {
namespace {

using Fakes::FakeNativeMenuItem;

class PStatusTest : public ::testing::Test {
 protected:
  // Constructs on the first call and returns the same object afterwards, so any setup done before
  // the first call is what the constructor works with.
  PStatus& Status() {
    if (!status) status = std::make_unique<PStatus>(statusBar, appearance, pictures, log);
    return *status;
  }
  // at(0) throws if the status bar holds no item yet, so a test calls Status() before this.
  Fakes::FakeStatusItem& Item() { return *statusBar.statusItems.at(0); }
  FakeNativeMenuItem& Entry(std::int64_t index) {
    // The static_cast assumes the native item is a FakeNativeMenuItem and does not check it.
    return static_cast<FakeNativeMenuItem&>(Status().Menu->Item(index)->Native());
  }
  // Falls back to "(none)" when the item has no image, the image is not a FakeImage, or its
  // picture is not a FakePicture, as after a picture fails to load.
  std::string ShownPicture() {
    auto image = std::dynamic_pointer_cast<Fakes::FakeImage>(Item().image);
    auto picture = image ? std::dynamic_pointer_cast<Fakes::FakePicture>(image->picture) : nullptr;
    return picture ? picture->name : "(none)";
  }

  Fakes::FakeStatusBar statusBar;
  Fakes::FakeAppearance appearance;
  Fakes::FakeResources resources;
  // Declared after resources because members are built in declaration order and this one takes
  // resources.
  StatusPictures pictures{resources};
  Fakes::FakeDebugLog log;
  std::unique_ptr<PStatus> status;
};

// One expected menu entry; nullopt in enabled or state means the entry must leave that field
// unset.
struct Row {
  bool separator;
  std::string title;
  std::optional<bool> enabled;
  std::int64_t tag;
  std::optional<std::int64_t> state;
};

TEST_F(PStatusTest, BuildsTheNineEntriesInOrder) {
  // Non-separator entries carry tags 0 to 6 in order and separators carry 0; state 0 marks the
  // activate entry, and 1 marks each of the three toggles.
  const std::vector<Row> expected{
      {false, "Presentation Mode: Off", false, 0, std::nullopt},
      {false, "Activate Presentation Mode", true, 1, 0},
      {true, "", std::nullopt, 0, std::nullopt},
      {false, "Hide Desktop Icons", false, 2, 1},
      {false, "Disable Notifications", false, 3, 1},
      {false, "Hide Active Apps", false, 4, 1},
      {true, "", std::nullopt, 0, std::nullopt},
      {false, "Settings ...", true, 5, std::nullopt},
      {false, "Exit", true, 6, std::nullopt},
  };
  ASSERT_EQ(Status().Menu->NumberOfItems(), 9);
  ASSERT_EQ(Status().MenuItems().size(), 9U);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    const auto index = static_cast<std::int64_t>(i);
    const FakeNativeMenuItem& entry = Entry(index);
    EXPECT_EQ(entry.separator, expected[i].separator);
    EXPECT_EQ(entry.title, expected[i].title);
    EXPECT_EQ(entry.keyEquivalent, "");
    EXPECT_EQ(entry.enabled, expected[i].enabled);
    EXPECT_EQ(entry.tag, expected[i].tag);
    EXPECT_EQ(entry.state, expected[i].state);
    // MenuItems() must return the same pointers as the menu, in the same order.
    EXPECT_EQ(Status().MenuItems()[i], Status().Menu->Item(index));
    EXPECT_NE(std::dynamic_pointer_cast<PMenuItemMBS>(Status().Menu->Item(index)), nullptr);
  }
}

TEST_F(PStatusTest, PutsTheItemIntoTheStatusBarWithTheMenu) {
  Status();
  ASSERT_EQ(statusBar.statusItems.size(), 1U);
  EXPECT_EQ(Item().createMenuLength, -1.0F);
  EXPECT_EQ(Item().toolTip, "Dravel");
  EXPECT_EQ(Item().highlightMode, true);
  EXPECT_EQ(Item().menu, Status().Menu);
  ASSERT_EQ(statusBar.menus.size(), 1U);
  EXPECT_EQ(statusBar.menus[0]->title, "");
  EXPECT_EQ(ShownPicture(), "staticon_light");
}

// Even when the fake bar declines to place items, the item exists at index 0 and still gets the
// full menu.
TEST_F(PStatusTest, BuildsTheMenuEvenWhenTheStatusBarDoesNotTakeTheItem) {
  statusBar.placeStatusItems = false;
  EXPECT_EQ(Status().Menu->NumberOfItems(), 9);
  EXPECT_EQ(Item().menu, Status().Menu);
}

struct ImageCase {
  const char* name;
  bool active;
  bool dark;
  const char* picture;
};

void PrintTo(const ImageCase& test, std::ostream* out) {
  *out << test.name;
}

class StatusImageTest : public PStatusTest, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(StatusImageTest, PicksThePictureForModeAndAppearance) {
  // Built before dark mode is set, so only the explicit SetStatusImage call sees this case's
  // appearance.
  Status();
  appearance.dark = GetParam().dark;
  Status().SetStatusImage(GetParam().active);
  EXPECT_EQ(ShownPicture(), GetParam().picture);
  // The alternate image must be the same object as the image, not just an equal one.
  EXPECT_EQ(Item().alternateImage, Item().image);
}

INSTANTIATE_TEST_SUITE_P(Cases, StatusImageTest,
                         ::testing::Values(ImageCase{"OffLight", false, false, "staticon_light"},
                                           ImageCase{"OffDark", false, true, "staticon_dark"},
                                           ImageCase{"OnLight", true, false,
                                                     "staticon_light_active"},
                                           ImageCase{"OnDark", true, true, "staticon_dark_active"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Construction loads staticon_light once; the two later calls reuse it, so the count stays at 1
// while each call wraps the same picture in a new image.
TEST_F(PStatusTest, LoadsEachPictureOnceAndWrapsItInANewImageEachTime) {
  Status();
  const auto first = Item().image;
  Status().SetStatusImage(false);
  Status().SetStatusImage(false);
  EXPECT_EQ(resources.loads["staticon_light"], 1);
  EXPECT_NE(Item().image, first);
  EXPECT_EQ(std::dynamic_pointer_cast<Fakes::FakeImage>(Item().image)->picture,
            std::dynamic_pointer_cast<Fakes::FakeImage>(first)->picture);
}

// A load that fails is not remembered: once the name is no longer missing, the next call loads and
// shows the picture, and the third call adds no load, so the count ends at 2.
TEST_F(PStatusTest, APictureThatDidNotLoadIsTriedAgain) {
  resources.missing.insert("staticon_dark_active");
  appearance.dark = true;
  Status().SetStatusImage(true);
  EXPECT_EQ(ShownPicture(), "(none)");
  resources.missing.clear();
  Status().SetStatusImage(true);
  EXPECT_EQ(ShownPicture(), "staticon_dark_active");
  Status().SetStatusImage(true);
  EXPECT_EQ(resources.loads["staticon_dark_active"], 2);
}

TEST_F(PStatusTest, ChoosingAnEntryLogsItsTagAndRaisesItemClicked) {
  // Index 8 is the Exit entry, whose tag is 6.
  auto exitEntry = std::dynamic_pointer_cast<PMenuItemMBS>(Status().Menu->Item(8));
  std::vector<Platform::MenuItem*> clicked;
  exitEntry->AddItemClickedHandler([&](Platform::MenuItem& item) { clicked.push_back(&item); });

  // Choosing logs the entry's tag and passes the wrapper itself to the handler, not its native
  // item.
  ASSERT_TRUE(Entry(8).Choose());
  EXPECT_EQ(log.lines, std::vector<std::string>{"You chose menu item number 6"});
  EXPECT_EQ(clicked, std::vector<Platform::MenuItem*>{exitEntry.get()});

  // An entry without a handler only writes its line.
  ASSERT_TRUE(Entry(7).Choose());
  EXPECT_EQ(log.lines.back(), "You chose menu item number 5");
  EXPECT_EQ(clicked.size(), 1U);
}

}  // namespace
}  // namespace PModule
