/*
 * Checks the paging and button rules of the address list. Records are shown 880 to a page, views
 * run from 0 to 11, and the enabled buttons follow from view, page, last page and the number of
 * selected lines. TAddressListState keeps the view and the page. Rebuild takes the current record
 * count, keeps the page within the new last page and returns the range to show. Buttons derives
 * the button states from that state.
 */
#include "addresses/address_list_rules.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vlx {

// Lets gtest print a button set field by field on failure, so a wrong case shows which of the
// twelve flags differs.
void PrintTo(const AddressListButtons& b, std::ostream* os) {
  *os << "view <" << b.viewLeft << " >" << b.viewRight << " <<" << b.firstView << " >>" << b.lastView << " page ^"
      << b.pageUp << " v" << b.pageDown << " ^^" << b.firstPage << " vv" << b.lastPage << " records change " << b.change
      << " delete " << b.remove << " copy " << b.copy << " print " << b.print;
}

namespace {

TEST(AddressPaging, PagesOf880Records) {
  // The last page is (count - 1) / 880, or 0 for an empty card. A page covers first = page × 880
  // up to end = min((page + 1) × 880, count). For 100000 records, 99999 / 880 gives page 113,
  // which starts at 113 × 880 = 99440.
  const struct {
    int count;
    int lastPage;
    int page;
    AddressPageRange range;
  } cases[] = {
      {0, 0, 0, {0, 0}},          {1, 0, 0, {0, 1}},
      {880, 0, 0, {0, 880}},      {881, 1, 0, {0, 880}},
      {881, 1, 1, {880, 881}},    {1760, 1, 1, {880, 1760}},
      {1761, 2, 2, {1760, 1761}}, {100000, 113, 113, {99440, 100000}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LastAddressPage(c.count), c.lastPage) << c.count;
    const AddressPageRange range = AddressPage(c.page, c.count);
    EXPECT_EQ(range.first, c.range.first) << c.count << " page " << c.page;
    EXPECT_EQ(range.end, c.range.end) << c.count << " page " << c.page;
  }
}

TEST(AddressListButtonRules, ViewsPagesAndSelections) {
  constexpr bool T = true, F = false;
  // Left and first are off at view 0, right and last at view 11. Change needs exactly one selected
  // line, copy at most 100, and delete and print at most 300.
  const struct {
    const char* name;
    int view, page, lastPage, selected;
    AddressListButtons expected;
  } cases[] = {
      // view < > << >>, page ^ v ^^ vv, change delete copy print
      {"880 records open", 0, 0, 0, 0, {F, T, F, T, F, F, F, F, F, F, F, F}},
      {"881 records open", 0, 0, 1, 0, {F, T, F, T, F, T, F, T, F, F, F, F}},
      {"881 records, last page", 0, 1, 1, 0, {F, T, F, T, T, F, T, F, F, F, F, F}},
      {"middle page", 0, 1, 2, 0, {F, T, F, T, T, T, T, T, F, F, F, F}},
      {"view 11", 11, 0, 0, 0, {T, F, T, F, F, F, F, F, F, F, F, F}},
      {"view 5", 5, 0, 0, 0, {T, T, T, T, F, F, F, F, F, F, F, F}},
      {"one line", 0, 0, 0, 1, {F, T, F, T, F, F, F, F, T, T, T, T}},
      {"two lines", 0, 0, 0, 2, {F, T, F, T, F, F, F, F, F, T, T, T}},
      {"100 lines", 0, 0, 0, 100, {F, T, F, T, F, F, F, F, F, T, T, T}},
      {"101 lines", 0, 0, 0, 101, {F, T, F, T, F, F, F, F, F, T, F, T}},
      {"300 lines", 0, 0, 0, 300, {F, T, F, T, F, F, F, F, F, T, F, T}},
      {"301 lines", 0, 0, 0, 301, {F, T, F, T, F, F, F, F, F, F, F, F}},
  };
  for (const auto& c : cases) EXPECT_EQ(ListButtonStates(c.view, c.page, c.lastPage, c.selected), c.expected) << c.name;
}

TEST(AddressListState, ViewMovesStopAtTheEnds) {
  // A move that would leave views 0 to 11 returns false and leaves the view unchanged.
  TAddressListState state;
  EXPECT_FALSE(state.MoveView(ViewMove::Left));
  EXPECT_FALSE(state.MoveView(ViewMove::First));
  EXPECT_EQ(state.View(), 0);
  EXPECT_TRUE(state.MoveView(ViewMove::Right));
  EXPECT_EQ(state.View(), 1);
  EXPECT_TRUE(state.MoveView(ViewMove::Last));
  EXPECT_EQ(state.View(), 11);
  EXPECT_FALSE(state.MoveView(ViewMove::Right));
  EXPECT_EQ(state.View(), 11);
  EXPECT_TRUE(state.MoveView(ViewMove::Left));
  EXPECT_EQ(state.View(), 10);
  EXPECT_TRUE(state.MoveView(ViewMove::First));
  EXPECT_EQ(state.View(), 0);
}

TEST(AddressListState, PageMovesStayWithinTheCard) {
  TAddressListState state;
  // 1761 records give pages 0 to 2, so Up at page 0 and Down or Last at page 2 report no move.
  state.Rebuild(1761);  // pages 0 to 2
  EXPECT_FALSE(state.MovePage(PageMove::Up));
  EXPECT_TRUE(state.MovePage(PageMove::Down));
  EXPECT_TRUE(state.MovePage(PageMove::Down));
  EXPECT_EQ(state.Page(), 2);
  EXPECT_FALSE(state.MovePage(PageMove::Down));
  EXPECT_FALSE(state.MovePage(PageMove::Last));
  EXPECT_TRUE(state.MovePage(PageMove::Up));
  EXPECT_EQ(state.Page(), 1);
  EXPECT_TRUE(state.MovePage(PageMove::First));
  EXPECT_EQ(state.Page(), 0);
  EXPECT_TRUE(state.MovePage(PageMove::Last));
  EXPECT_EQ(state.Page(), 2);
  // Rebuilding with the same count keeps page 2, whose range holds only record 1760.
  const AddressPageRange range = state.Rebuild(1761);
  EXPECT_EQ(range.first, 1760);
  EXPECT_EQ(range.size(), 1);
}

TEST(AddressListState, DeletingTheLastPageShowsTheNewLastPage) {
  TAddressListState state;
  state.Rebuild(881);
  ASSERT_TRUE(state.MovePage(PageMove::Last));
  ASSERT_EQ(state.Page(), 1);
  const AddressPageRange range = state.Rebuild(880);  // the one record of page 1 deleted
  // Rebuild pulls page 1 back to the new last page 0, so the range shows records 0 to 880.
  EXPECT_EQ(state.Page(), 0);
  EXPECT_EQ(state.LastPage(), 0);
  EXPECT_EQ(range.first, 0);
  EXPECT_EQ(range.end, 880);
  EXPECT_FALSE(state.Buttons(0).pageUp);
  EXPECT_FALSE(state.Buttons(0).pageDown);
  // Deleting every record leaves an empty page 0 with all four page buttons off.
  const AddressPageRange empty = state.Rebuild(0);
  EXPECT_EQ(empty.size(), 0);
  const AddressListButtons b = state.Buttons(0);
  EXPECT_FALSE(b.pageUp || b.pageDown || b.firstPage || b.lastPage);
}

TEST(AddressListState, ShowPageOfAMatch) {
  const struct {
    int index, count, page;
  } cases[] = {{0, 1000, 0}, {879, 1000, 0}, {880, 1000, 1}, {999, 1000, 1}, {99999, 100000, 113}};
  // ShowPageOf sets the page to index / 880, so index 880 lands on page 1 and 99999 on page 113;
  // it also sets the last page from the count.
  for (const auto& c : cases) {
    TAddressListState state;
    state.ShowPageOf(c.index, c.count);
    EXPECT_EQ(state.Page(), c.page) << c.index;
    EXPECT_EQ(state.LastPage(), LastAddressPage(c.count));
  }
}

}  // namespace
}  // namespace vlx
