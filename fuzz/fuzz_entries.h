#pragma once

#include <cstddef>
#include <cstdint>

// What the fuzz targets feed, and the corpus replay test too: any bytes at all must neither crash
// nor hang these, and every promise they check holds (a broken one aborts with a message).
namespace kelu::fuzz {

// fullStart false: the store and the start of the program only for some inputs (fuzzing speed).

// A stored value read at start: the first byte picks the key (and, with its high bit, whether the
// rest is stored as one text or as list elements, one per line); the program then starts on it,
// uses what it read and hands the lists back.
void storedValue(const std::uint8_t* data, std::size_t size, bool fullStart = true);

// A file chosen for restore or import: read as a backup, written into the store, and read back at
// the restart that follows.
void backupFile(const std::uint8_t* data, std::size_t size, bool fullStart = true);

// A rate as typed in the rate editor and as stored under kelu_bcv.
void rateText(const std::uint8_t* data, std::size_t size, bool fullStart = true);

} // namespace kelu::fuzz
