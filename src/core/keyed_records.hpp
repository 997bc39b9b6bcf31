#pragma once
// A fixed table of records whose first characters are a key (the callsign of the P-list and of
// LATEST), with a compact copy of every record's key beside it, so that finding a callsign scans
// one small array instead of reading every record.
//
// The table hands out its records like a std::array. Taking a record for writing (any non-const
// access) marks its key stale, and the next search reads that record's key again; so the rule for
// callers is only that a reference taken for writing is not written through after a search of the
// same table. Builds with assertions check every key against its record on each search.

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/record_table.hpp"

namespace loxe::core {

template <std::size_t N, std::size_t KeyWidth>
class KeyedRecords {
  static_assert(KeyWidth >= 8, "the key's first eight characters are read as one word");

 public:
  using value_type = std::string;

  static constexpr std::size_t size() { return N; }

  const std::string& operator[](std::size_t index) const { return records_[index]; }
  std::string& operator[](std::size_t index) {
    stale_[index / 64] |= std::uint64_t{1} << (index % 64);
    return records_[index];
  }

  auto begin() const { return records_.begin(); }
  auto end() const { return records_.end(); }
  auto begin() {
    mark_all_stale();
    return records_.begin();
  }
  auto end() {
    mark_all_stale();
    return records_.end();
  }

  void fill(const std::string& record) {
    records_.fill(record);
    mark_all_stale();
  }

  friend bool operator==(const KeyedRecords& a, const KeyedRecords& b) { return a.records_ == b.records_; }

  // The first index 0..last whose record holds the whole key `wanted` (exactly KeyWidth
  // characters) at its start; -1 when none does.
  int find(int last, std::string_view wanted) {
    assert(wanted.size() == KeyWidth);
    refresh();
    const std::uint32_t key = key_of(wanted);
    const std::size_t end = static_cast<std::size_t>(last) + 1;
    // Eight keys per step; a step with a match is looked at key by key. The keys past `last` (those
    // of the records beyond the count, and the zeros padding the array) may match too.
    for (std::size_t block = 0; block < end; block += kStep) {
      Lanes low;
      Lanes high;
      std::memcpy(&low, keys_.data() + block, sizeof low);
      std::memcpy(&high, keys_.data() + block + kLanes, sizeof high);
      const Lanes equal = (low == key) | (high == key);
      std::uint64_t halves[2];
      std::memcpy(halves, &equal, sizeof halves);
      if ((halves[0] | halves[1]) == 0) continue;
      for (std::size_t i = block; i < block + kStep; ++i) {
        if (keys_[i] != key) continue;
        if (i >= end) return -1;  // past `last`, and so is every key after it
        const std::string& record = records_[i];
        if (record.size() >= KeyWidth && std::memcmp(record.data(), wanted.data(), KeyWidth) == 0) {
          return static_cast<int>(i);
        }
      }
    }
    return -1;
  }

  // Entries removed+1..last+1 move down to removed..last, and entry last+1 keeps what it held (see
  // RecordTable); the keys move with them.
  void shift_down(std::size_t removed, std::size_t last) {
    refresh();
    records_.shift_down(removed, last);
    std::memmove(keys_.data() + removed, keys_.data() + removed + 1, (last - removed + 1) * sizeof keys_[0]);
  }

 private:
  static constexpr std::size_t kLanes = 4;
  using Lanes = std::uint32_t __attribute__((vector_size(kLanes * sizeof(std::uint32_t))));
  static constexpr std::size_t kStep = 2 * kLanes;
  static constexpr std::size_t kPadded = (N + kStep - 1) / kStep * kStep;

  // The key's characters folded into 32 bits. A record too short to hold the key gets 0, and should
  // a wanted key fold to 0 as well, the full comparison turns such a record down.
  static std::uint32_t key_of(std::string_view text) {
    if (text.size() < KeyWidth) return 0;
    std::uint64_t head;
    std::memcpy(&head, text.data(), sizeof head);
    head ^= static_cast<std::uint64_t>(static_cast<unsigned char>(text[KeyWidth - 1])) << 56;
    return static_cast<std::uint32_t>((head * 0x9E3779B97F4A7C15ULL) >> 32);
  }

  void mark_all_stale() { stale_ = all_stale(); }

  // Reads again the keys of the records handed out for writing since the last search.
  void refresh() {
    for (std::size_t word = 0; word < stale_.size(); ++word) {
      for (std::uint64_t bits = stale_[word]; bits != 0; bits &= bits - 1) {
        const std::size_t i = word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
        keys_[i] = key_of(records_[i]);
      }
      stale_[word] = 0;
    }
#ifndef NDEBUG
    for (std::size_t i = 0; i < N; ++i) assert(keys_[i] == key_of(records_[i]));
#endif
  }

  RecordTable<N> records_;
  alignas(16) std::array<std::uint32_t, kPadded> keys_{};
  std::array<std::uint64_t, (N + 63) / 64> stale_ = all_stale();

  static constexpr std::array<std::uint64_t, (N + 63) / 64> all_stale() {
    std::array<std::uint64_t, (N + 63) / 64> words{};
    for (std::size_t i = 0; i < N; ++i) words[i / 64] |= std::uint64_t{1} << (i % 64);
    return words;
  }
};

}  // namespace loxe::core
