#pragma once
// A fixed table of text records, used like a std::array of strings, whose entries can move down one
// place without moving their texts: the table keeps its records in place and a small order array
// says which record is at which index, so a full list dropping its oldest entry moves that array
// and copies one record. A reference to an entry stays with its record when the entries move down.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

namespace loxe::core {

template <std::size_t N>
class RecordTable {
  static_assert(N <= 256, "the order array holds one byte per entry");

  template <typename Table, typename Record>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    using pointer = Record*;
    using reference = Record&;

    Iterator() = default;
    Iterator(Table* table, std::size_t index) : table_(table), index_(index) {}
    Record& operator*() const { return (*table_)[index_]; }
    Record* operator->() const { return &(*table_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      ++index_;
      return was;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

   private:
    Table* table_ = nullptr;
    std::size_t index_ = 0;
  };

 public:
  using value_type = std::string;
  using iterator = Iterator<RecordTable, std::string>;
  using const_iterator = Iterator<const RecordTable, const std::string>;

  RecordTable() {
    for (std::size_t i = 0; i < N; ++i) order_[i] = static_cast<std::uint8_t>(i);
  }

  static constexpr std::size_t size() { return N; }

  const std::string& operator[](std::size_t index) const { return records_[order_[index]]; }
  std::string& operator[](std::size_t index) { return records_[order_[index]]; }

  iterator begin() { return {this, 0}; }
  iterator end() { return {this, N}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, N}; }

  void fill(const std::string& record) { records_.fill(record); }

  friend bool operator==(const RecordTable& a, const RecordTable& b) {
    for (std::size_t i = 0; i < N; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }

  // Entries removed+1..last+1 move down to removed..last, and entry last+1 keeps what it held, as
  // copying them down one by one leaves them: the record that left takes a copy of that text, in the
  // room it already has.
  void shift_down(std::size_t removed, std::size_t last) {
    const std::uint8_t leaving = order_[removed];
    std::memmove(order_.data() + removed, order_.data() + removed + 1, last - removed + 1);
    order_[last + 1] = leaving;
    records_[leaving] = records_[order_[last]];
  }

 private:
  std::array<std::string, N> records_{};
  std::array<std::uint8_t, N> order_{};
};

}  // namespace loxe::core
