#pragma once
// The world's tick index: one byte of flags per entry of the world's component list (live, the
// ticks its class overrides, not yet started), and per flag bit a summary of which blocks of 64
// entries may hold it, so a pass over the components goes straight from one block that may hold
// what it looks for to the next (whole levels that are not live are skipped). A block whose flags
// were cleared keeps its summary bits until a pass finds nothing in it and works them out again.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {

class TickIndex {
 public:
  std::size_t size() const { return m_Flags.size(); }
  std::uint8_t flags(std::size_t i) const { return m_Flags[i]; }

  // A new last entry, with no flags.
  void Add();
  // Sets entry i's flags (and the summary of its block).
  void Set(std::size_t i, std::uint8_t flags);
  // Clears bits of entry i; the summary keeps them until a pass recounts the block.
  void Clear(std::size_t i, std::uint8_t bits) { m_Flags[i] &= static_cast<std::uint8_t>(~bits); }
  // The first index in [i, end) whose flags have a bit of `mask`; `end` when none has.
  std::size_t NextFlagged(std::size_t i, std::size_t end, std::uint8_t mask);

  // Compaction (the world removing components): entry `from` moves to `to` (to <= from), then the
  // index is cut to `count` entries and its summaries worked out again.
  void Move(std::size_t from, std::size_t to) { m_Flags[to] = m_Flags[from]; }
  void Truncate(std::size_t count);

 private:
  static constexpr std::size_t kBlockShift = 6;
  static constexpr std::size_t kBlock = std::size_t{1} << kBlockShift;

  void MarkBlock(std::size_t block, std::uint8_t flags);
  void RecountBlock(std::size_t block);
  // Blocks of word `w` that may hold a flag of `mask`.
  std::uint64_t BlockWord(std::size_t w, std::uint8_t mask) const;

  std::vector<std::uint8_t> m_Flags;
  // Per flag bit, one bit per block (m_BlockBits[bit][block / 64], bit block % 64).
  std::vector<std::uint64_t> m_BlockBits[8];
};

// Inline: the frame loop asks for the next flagged entry once per ticked component.

inline void TickIndex::Add() {
  m_Flags.push_back(0);
  const std::size_t blocks = (m_Flags.size() + kBlock - 1) / kBlock;
  if (m_BlockBits[0].size() < (blocks + 63) / 64) {
    for (auto& bits : m_BlockBits) bits.push_back(0);
  }
}

inline void TickIndex::Set(std::size_t i, std::uint8_t flags) {
  m_Flags[i] = flags;
  MarkBlock(i >> kBlockShift, flags);
}

inline void TickIndex::Truncate(std::size_t count) {
  m_Flags.resize(count);
  const std::size_t blocks = (count + kBlock - 1) / kBlock;
  for (auto& bits : m_BlockBits) bits.assign((blocks + 63) / 64, 0);
  for (std::size_t b = 0; b < blocks; ++b) RecountBlock(b);
}

inline void TickIndex::MarkBlock(std::size_t block, std::uint8_t flags) {
  const std::uint64_t bit = std::uint64_t{1} << (block & 63);
  for (int b = 0; flags; ++b, flags >>= 1) {
    if (flags & 1u) m_BlockBits[b][block >> 6] |= bit;
  }
}

inline void TickIndex::RecountBlock(std::size_t block) {
  const std::size_t start = block << kBlockShift;
  const std::size_t end = std::min(start + kBlock, m_Flags.size());
  std::uint8_t all = 0;
  for (std::size_t k = start; k < end; ++k) all |= m_Flags[k];
  const std::uint64_t bit = std::uint64_t{1} << (block & 63);
  for (auto& bits : m_BlockBits) bits[block >> 6] &= ~bit;
  MarkBlock(block, all);
}

inline std::uint64_t TickIndex::BlockWord(std::size_t w, std::uint8_t mask) const {
  std::uint64_t word = 0;
  for (int b = 0; mask; ++b, mask >>= 1) {
    if (mask & 1u) word |= m_BlockBits[b][w];
  }
  return word;
}

inline std::size_t TickIndex::NextFlagged(std::size_t i, std::size_t end, std::uint8_t mask) {
  const std::uint64_t wanted = 0x0101010101010101ull * mask;
  const std::size_t words = m_BlockBits[0].size();
  while (i < end) {
    // The next block at or after i's that may hold a flag of `mask`.
    std::size_t block = i >> kBlockShift;
    std::size_t w = block >> 6;
    std::uint64_t word = BlockWord(w, mask) & (~std::uint64_t{0} << (block & 63));
    while (!word) {
      if (++w >= words) return end;
      word = BlockWord(w, mask);
    }
    block = (w << 6) + static_cast<std::size_t>(std::countr_zero(word));
    const std::size_t blockStart = block << kBlockShift;
    if (blockStart >= end) return end;
    const std::size_t from = std::max(i, blockStart);
    const std::size_t blockEnd = std::min(blockStart + kBlock, m_Flags.size());
    const std::size_t stop = std::min(blockEnd, end);
    // Eight flags at a time through the runs that have none (renderers without ticks).
    std::size_t j = from;
    while (j + 8 <= stop) {
      std::uint64_t eight;
      std::memcpy(&eight, m_Flags.data() + j, sizeof eight);
      if (eight & wanted) break;
      j += 8;
    }
    while (j < stop && !(m_Flags[j] & mask)) ++j;
    if (j < stop) return j;
    // The whole block holds nothing of `mask`: forget what it no longer holds.
    if (from == blockStart && stop == blockEnd) RecountBlock(block);
    i = stop;
  }
  return end;
}

}  // namespace engine
