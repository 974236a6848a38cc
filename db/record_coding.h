#pragma once
// Little-endian words of the database records, and how a stored number becomes a record number.
//
// Every word is 16-bit little-endian (first byte + 256 x second byte) and taken as signed. A
// number n addresses record n + 1; how the addition is made depends on the kind of number:
//   RIN given by a caller   32-bit, + 1 in 32 bits
//   RIN stored in a record  16-bit, widened with its sign, then + 1 in 32 bits
//   MarriageRecNo, NameRef  16-bit, + 1 in 16-bit signed arithmetic, then widened
//   NoteRef                 16-bit, widened with its sign, then + 1 in 32 bits
// A record number of 0 or less is refused by the read with error 63.

#include <cstddef>
#include <cstdint>
#include <span>

namespace kinfolio {

inline int16_t decodeWord(std::span<const uint8_t> bytes, size_t offset) {
    const unsigned value = bytes[offset] | (unsigned{bytes[offset + 1]} << 8);
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

inline void encodeWord(std::span<uint8_t> bytes, size_t offset, int16_t value) {
    const auto bits = static_cast<uint16_t>(value);
    bytes[offset] = static_cast<uint8_t>(bits & 0xFF);
    bytes[offset + 1] = static_cast<uint8_t>(bits >> 8);
}

// A RIN given by a caller (a stored RIN is widened to 32 bits first): + 1 in 32 bits, wrapping.
inline int32_t rinRecordNumber(int32_t rin) {
    return static_cast<int32_t>(static_cast<uint32_t>(rin) + 1U);
}

// A MarriageRecNo or NameRef: + 1 in 16-bit signed arithmetic, so 32767 gives -32768.
inline int32_t wordRecordNumber(int16_t number) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(number) + 1U));
}

// A NoteRef: widened first, so 32767 gives record 32768.
inline int32_t noteRecordNumber(int16_t ref) {
    return int32_t{ref} + 1;
}

}  // namespace kinfolio
