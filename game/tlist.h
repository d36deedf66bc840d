// TList: an ordered list of records that owns them.
// Appending adds at the end; a visit goes in list order, reaches records appended during it, and
// may remove the record it is visiting (the visit goes on with the next); removing drops the
// first occurrence; sorting orders by identity.
//
// Records never move while they are in the list. Those appended into reserved room lie in one
// block, in increasing addresses in the order they were appended, so sorting them by identity
// gives the same order on every system and with every allocator: the game's random draws, made
// in visiting order, stay reproducible.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

template <typename T>
class TList {
 public:
  // Makes room for `count` records appended from now on in one block. Only an empty list
  // reserves; a block large enough already is kept.
  void Reserve(size_t count) {
    if (!records_.empty() || count <= blockCapacity_) return;
    block_ = std::make_unique<T[]>(count);
    blockCapacity_ = count;
  }

  // Appends a new record with every field zero and returns it.
  T& AppendNew() {
    T* record;
    if (blockUsed_ < blockCapacity_) {
      record = &block_[blockUsed_++];
      *record = T{};
    } else {
      loose_.push_back(std::make_unique<T>());
      record = loose_.back().get();
    }
    records_.push_back(record);
    return *record;
  }

  // Appends a record made elsewhere, which the list now owns.
  T& Append(std::unique_ptr<T> record) {
    loose_.push_back(std::move(record));
    records_.push_back(loose_.back().get());
    return *records_.back();
  }

  // Calls visit(record) for each record in order; visit may append to or remove from this list.
  // One visit of a list at a time.
  template <typename Visitor>
  void Visit(Visitor&& visit) {
    for (cursor_ = 0; cursor_ < std::ssize(records_); ++cursor_) visit(*records_[cursor_]);
    cursor_ = kNoVisit;
  }

  void Remove(const T& record) {
    auto found = std::find(records_.begin(), records_.end(), &record);
    if (found == records_.end()) return;
    std::ptrdiff_t index = found - records_.begin();
    records_.erase(found);
    // A record of its own allocation goes now; a slot of the block waits for Clear.
    auto loose = std::find_if(loose_.begin(), loose_.end(), [&](const std::unique_ptr<T>& held) {
      return held.get() == &record;
    });
    if (loose != loose_.end()) loose_.erase(loose);
    // A visit in progress goes on with the record that followed the removed one.
    if (cursor_ != kNoVisit && index <= cursor_) --cursor_;
  }

  // Ascending record identity (address). Cheap on an already ordered list.
  void SortByIdentity() {
    std::less<const T*> byAddress;
    if (!std::is_sorted(records_.begin(), records_.end(), byAddress)) {
      std::sort(records_.begin(), records_.end(), byAddress);
    }
  }

  // Empties the list; the reserved block stays for the next records.
  void Clear() {
    records_.clear();
    loose_.clear();
    blockUsed_ = 0;
  }

  size_t Count() const { return records_.size(); }
  T& operator[](size_t index) { return *records_[index]; }
  const T& operator[](size_t index) const { return *records_[index]; }

 private:
  static constexpr std::ptrdiff_t kNoVisit = -2;  // -1 is a visit whose first record was removed
  std::vector<T*> records_;                       // in list order
  std::unique_ptr<T[]> block_;
  size_t blockCapacity_ = 0;
  size_t blockUsed_ = 0;
  std::vector<std::unique_ptr<T>> loose_;  // records appended beyond the reserved room
  std::ptrdiff_t cursor_ = kNoVisit;
};
