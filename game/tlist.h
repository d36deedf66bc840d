// An ordered list of records that owns them. Appending adds at the end; a visit goes in list
// order, reaches records appended during it, and may remove the record it is visiting (the visit
// goes on with the next); removing drops the first occurrence; sorting orders by identity.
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
  T& Append(std::unique_ptr<T> record) {
    records_.push_back(std::move(record));
    return *records_.back();
  }

  // Calls visit(record) for each record in order; visit may Append to or Remove from this list.
  // One visit of a list at a time.
  template <typename Visitor>
  void Visit(Visitor&& visit) {
    for (cursor_ = 0; cursor_ < std::ssize(records_); ++cursor_) visit(*records_[cursor_]);
    cursor_ = kNoVisit;
  }

  void Remove(const T& record) {
    auto found = std::find_if(records_.begin(), records_.end(),
                              [&](const std::unique_ptr<T>& held) { return held.get() == &record; });
    if (found == records_.end()) return;
    std::ptrdiff_t index = found - records_.begin();
    records_.erase(found);
    // A visit in progress goes on with the record that followed the removed one.
    if (cursor_ != kNoVisit && index <= cursor_) --cursor_;
  }

  // Ascending record identity (address). Cheap on an already ordered list.
  void SortByIdentity() {
    auto byAddress = [](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
      return std::less<const T*>()(a.get(), b.get());
    };
    if (!std::is_sorted(records_.begin(), records_.end(), byAddress)) {
      std::sort(records_.begin(), records_.end(), byAddress);
    }
  }

  void Clear() { records_.clear(); }
  size_t Count() const { return records_.size(); }
  T& operator[](size_t index) { return *records_[index]; }
  const T& operator[](size_t index) const { return *records_[index]; }

 private:
  static constexpr std::ptrdiff_t kNoVisit = -2;  // -1 is a visit whose first record was removed
  std::vector<std::unique_ptr<T>> records_;
  std::ptrdiff_t cursor_ = kNoVisit;
};
