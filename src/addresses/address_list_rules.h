#pragma once
// The address list's paging, its twelve views and the states of its buttons, as pure
// rules. A page holds 880 records; view k shows "Nr." and the columns after it (see
// ListLine). The list dialog keeps a TAddressListState and asks it what to show.
namespace vlx {

inline constexpr int kAddressPageSize = 880;
// Most selected lines the record buttons work on.
inline constexpr int kMaxDeleteSelection = 300;
inline constexpr int kMaxCopySelection = 100;
inline constexpr int kMaxPrintSelection = 300;

// The last page of a card of `count` records; 0 for an empty card.
int LastAddressPage(int count);

// The array indexes [first, end) listed on `page` of a card of `count` records.
struct AddressPageRange {
  int first;
  int end;
  int size() const { return end - first; }
};
AddressPageRange AddressPage(int page, int count);

struct AddressListButtons {
  // "<", ">", "<<", ">>": the view one left, one right, the first, the last.
  bool viewLeft, viewRight, firstView, lastView;
  // "^", "v", "^^", "vv": one page up, one down, the first, the last.
  bool pageUp, pageDown, firstPage, lastPage;
  // "Ändern", "Löschen", "Ablage", "Drucken" for the number of selected lines.
  bool change, remove, copy, print;
  friend bool operator==(const AddressListButtons&, const AddressListButtons&) = default;
};

AddressListButtons ListButtonStates(int view, int page, int lastPage, int selectedLines);

enum class ViewMove { Left, Right, First, Last };
enum class PageMove { Up, Down, First, Last };

// Which view and page the list shows, and the line selected again after each rebuild.
class TAddressListState {
 public:
  int View() const { return view_; }
  int Page() const { return page_; }
  int LastPage() const { return lastPage_; }
  // The line of the page selected after a rebuild; -1 for none.
  int RememberedLine() const { return rememberedLine_; }
  void SetRememberedLine(int line) { rememberedLine_ = line; }

  // The card now holds `count` records: the last page follows it and a page beyond it
  // becomes the last page. Returns the records to list.
  AddressPageRange Rebuild(int count);

  // A move the buttons allow; one they do not allow changes nothing. False then.
  bool MoveView(ViewMove move);
  bool MovePage(PageMove move);
  // Shows the page that holds array index `index` (of a card of `count` records).
  void ShowPageOf(int index, int count);

  AddressListButtons Buttons(int selectedLines) const {
    return ListButtonStates(view_, page_, lastPage_, selectedLines);
  }

 private:
  int view_ = 0;
  int page_ = 0;
  int lastPage_ = 0;
  int rememberedLine_ = -1;
};

}  // namespace vlx
