#include "platform/gui/main_window.h"

#include <gtest/gtest.h>

namespace qv::gui {
namespace {

TEST(MenuBuilderTest, NestingFollowsBeginEndPairs) {
  int ran = 0;
  MenuBuilder b;
  b.Begin();
  b.Add("&Install", "", nullptr);
  b.Begin();
  b.Add("&Demo", "Install with demo data", [&] { ++ran; });
  b.Separator();
  b.Add("E&xit", "Leave", [&] { ran += 10; });
  b.End();
  b.Add("&About", "About", [&] { ran += 100; });
  b.End();
  auto menu = b.Finish();
  ASSERT_TRUE(menu.ok());
  ASSERT_EQ(menu.value().size(), 2u);
  ASSERT_EQ(menu.value()[0].items.size(), 3u);
  EXPECT_TRUE(menu.value()[0].items[1].separator);

  const MenuItem* demo = FindMenuItem(menu.value(), SplitMenuPath(" install > DEMO "));
  ASSERT_NE(demo, nullptr);
  EXPECT_EQ(demo->message, "Install with demo data");
  demo->action();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(FindMenuItem(menu.value(), {"Install"}), nullptr);  // a popup is not an item
  EXPECT_EQ(FindMenuItem(menu.value(), {"Install", "Nothing"}), nullptr);
  EXPECT_NE(FindMenuItem(menu.value(), {"About"}), nullptr);
}

TEST(MenuBuilderTest, UnpairedCallsAreRefused) {
  MenuBuilder unclosed;
  unclosed.Begin();
  unclosed.Add("a", "", nullptr);
  EXPECT_TRUE(unclosed.Finish().status().IsInvalidArgument());
  MenuBuilder early;
  early.Add("a", "", nullptr);
  EXPECT_TRUE(early.Finish().status().IsInvalidArgument());
  MenuBuilder extra;
  extra.Begin();
  extra.End();
  extra.End();
  EXPECT_TRUE(extra.Finish().status().IsInvalidArgument());
}

TEST(MenuBuilderTest, PlainCaptionDropsMarkersKeepsDoubledAmpersand) {
  EXPECT_EQ(PlainCaption(" E&xit "), "Exit");
  EXPECT_EQ(PlainCaption("Copy && Paste"), "Copy & Paste");
}

MenuItem Item(std::string caption, std::vector<MenuItem> items = {}) {
  MenuItem item;
  item.caption = std::move(caption);
  item.items = std::move(items);
  return item;
}

std::vector<std::string> Captions(const std::vector<MenuItem>& menu) {
  std::vector<std::string> out;
  for (const MenuItem& item : menu) out.push_back(item.separator ? "-" : item.caption);
  return out;
}

// Marks in the data are kept; the rest take the first free word initial,
// else the first free letter; letters never repeat within one menu, while
// each popup has letters of its own; a caption with no free letter stays
// unmarked rather than sharing one.
TEST(AcceleratorsTest, EveryItemGetsALetterOfItsOwnWithinItsMenu) {
  MenuItem separator;
  separator.separator = true;
  std::vector<MenuItem> menu = {
      Item("Conversion", {Item("  Convert data"), separator, Item("Convert the data only"),
                          Item("Co&py"), Item("C"), Item("Print && save")}),
      Item("Company", {Item("Choose"), Item("Copy")}), Item("E&xit"), Item("Extras")};
  AddAccelerators(menu);
  EXPECT_EQ(Captions(menu),
            (std::vector<std::string>{"&Conversion", "C&ompany", "E&xit", "&Extras"}));
  EXPECT_EQ(Captions(menu[0].items),
            (std::vector<std::string>{"  &Convert data", "-", "Convert &the data only", "Co&py",
                                      "C", "Print && &save"}));
  EXPECT_EQ(Captions(menu[1].items), (std::vector<std::string>{"&Choose", "C&opy"}));
  EXPECT_EQ(AcceleratorOf("Print && &save"), 'S');
  EXPECT_EQ(AcceleratorOf("Copy && Paste"), 0);
  EXPECT_EQ(PlainCaption("Convert &the data only"), "Convert the data only");
}

// Centred on the work area below the menu bar; a dialog taller than the
// area starts at its top instead of covering the menu.
TEST(PlacementTest, DialogsSitCentredOnTheWorkAreaNeverAboveIt) {
  const Rect work{200, 120, 416, 370};
  EXPECT_EQ(PlaceOnWorkArea(216, 100, work), (Rect{300, 255, 216, 100}));
  EXPECT_EQ(PlaceOnWorkArea(500, 500, work), (Rect{158, 120, 500, 500}));
}

}  // namespace
}  // namespace qv::gui
