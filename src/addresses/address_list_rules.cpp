/*
 * Pure arithmetic for the address list: which records a page shows, which navigation and record
 * buttons are enabled, and how TAddressListState moves between views and pages. The moves ask
 * Buttons whether they are allowed, so the enable rules and the moves cannot disagree. Rebuild or
 * ShowPageOf must run whenever the record count changes, because they keep lastPage_ current.
 */
#include "addresses/address_list_rules.h"

#include "addresses/address_record.h"

namespace vlx {

// For example, 880 records give last page 0 and 881 give page 1.
int LastAddressPage(int count) { return count > 0 ? (count - 1) / kAddressPageSize : 0; }

AddressPageRange AddressPage(int page, int count) {
  const int first = page * kAddressPageSize;
  // A page past the end gives an empty range at count rather than an error.
  if (first >= count) return {count, count};
  // For example, page 1 of 1000 records is [880, 1000) and page 0 is [0, 880).
  const int end = count - first < kAddressPageSize ? count : first + kAddressPageSize;
  return {first, end};
}

AddressListButtons ListButtonStates(int view, int page, int lastPage, int selectedLines) {
  AddressListButtons b{};
  b.viewLeft = b.firstView = view > kFirstListView;
  b.viewRight = b.lastView = view < kLastListView;
  b.pageUp = b.firstPage = page > 0;
  b.pageDown = b.lastPage = page < lastPage;
  b.change = selectedLines == 1;
  b.remove = selectedLines >= 1 && selectedLines <= kMaxDeleteSelection;
  b.copy = selectedLines >= 1 && selectedLines <= kMaxCopySelection;
  b.print = selectedLines >= 1 && selectedLines <= kMaxPrintSelection;
  return b;
}

AddressPageRange TAddressListState::Rebuild(int count) {
  lastPage_ = LastAddressPage(count);
  if (page_ > lastPage_) page_ = lastPage_;
  return AddressPage(page_, count);
}

bool TAddressListState::MoveView(ViewMove move) {
  // The selection does not matter for view or page moves, so 0 is passed.
  const AddressListButtons b = Buttons(0);
  switch (move) {
    case ViewMove::Left:
      if (!b.viewLeft) return false;
      --view_;
      break;
    case ViewMove::Right:
      if (!b.viewRight) return false;
      ++view_;
      break;
    case ViewMove::First:
      if (!b.firstView) return false;
      view_ = kFirstListView;
      break;
    case ViewMove::Last:
      if (!b.lastView) return false;
      view_ = kLastListView;
      break;
  }
  return true;
}

bool TAddressListState::MovePage(PageMove move) {
  const AddressListButtons b = Buttons(0);
  switch (move) {
    case PageMove::Up:
      if (!b.pageUp) return false;
      --page_;
      break;
    case PageMove::Down:
      if (!b.pageDown) return false;
      ++page_;
      break;
    case PageMove::First:
      if (!b.firstPage) return false;
      page_ = 0;
      break;
    case PageMove::Last:
      if (!b.lastPage) return false;
      page_ = lastPage_;
      break;
  }
  return true;
}

void TAddressListState::ShowPageOf(int index, int count) {
  lastPage_ = LastAddressPage(count);
  // A negative index, such as -1 for no match, shows the first page; an index beyond the card
  // shows the last page.
  const int page = index < 0 ? 0 : index / kAddressPageSize;
  page_ = page > lastPage_ ? lastPage_ : page;
}

}  // namespace vlx
