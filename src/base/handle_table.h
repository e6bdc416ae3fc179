// Handle tables: the records of one kind behind the handles a host gives out, allocated once.
// A record is handed out by Add and is in use until Remove; a pointer that is null, outside
// the table or at a record not in use is no handle (Holds is false), whichever thread asks,
// so that a null or stale handle is refused rather than followed. T has an atomic `inUse`.
// Header only; needs nothing else of the system.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// The pointer is one of the records (compared as addresses, so any pointer may be asked).
template <typename T, size_t N>
bool PointsIntoRecords(const std::array<T, N>& records, const T* record) {
  const auto at = reinterpret_cast<uintptr_t>(record);
  const auto first = reinterpret_cast<uintptr_t>(records.data());
  return at >= first && at < first + sizeof(T) * N && (at - first) % sizeof(T) == 0;
}

template <typename T, size_t N>
struct HandleTable {
  std::array<T, N> records;

  bool Holds(const T* record) const {
    return PointsIntoRecords(records, record) && record->inUse.load(std::memory_order_acquire);
  }
  // A free record in its start state; null when every record is in use.
  T* Add() {
    for (T& record : records) {
      if (record.inUse.load(std::memory_order_relaxed)) continue;
      std::destroy_at(&record);
      std::construct_at(&record);
      record.inUse.store(true, std::memory_order_release);
      return &record;
    }
    return nullptr;
  }
  void Remove(T* record) { record->inUse.store(false, std::memory_order_release); }
  size_t Index(const T* record) const { return static_cast<size_t>(record - records.data()); }
  void Clear() {
    for (T& record : records)
      Remove(&record);
  }
  int Live() const {
    int live = 0;
    for (const T& record : records)
      live += record.inUse.load(std::memory_order_relaxed) ? 1 : 0;
    return live;
  }
};
