/*
 * Keeps a set of enumeration values as one 64-bit mask in which each value sets the bit at its
 * ordinal, so membership tests and set algebra are single bitwise operations. FromBits and Bits
 * convert to and from the raw mask, and the binary operators build their results through FromBits.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace ov {

// A set over an enumeration with at most 64 values, stored as a bit mask (bit n = ordinal n).
template <class E> class TSet {
    static_assert(std::is_enum_v<E>);

public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> aItems) {
        for (E e : aItems)
            fBits |= Bit(e);
    }

    static constexpr TSet FromBits(uint64_t aBits) {
        TSet s;
        s.fBits = aBits;
        return s;
    }
    constexpr uint64_t Bits() const { return fBits; }

    constexpr bool Contains(E e) const { return (fBits & Bit(e)) != 0; }
    constexpr bool Empty() const { return fBits == 0; }
    constexpr void Include(E e) { fBits |= Bit(e); }
    constexpr void Exclude(E e) { fBits &= ~Bit(e); }

    constexpr TSet operator|(TSet o) const { return FromBits(fBits | o.fBits); }
    constexpr TSet operator&(TSet o) const { return FromBits(fBits & o.fBits); }
    // Set difference: {A, B} - {B} clears B's bit and keeps only A's.
    constexpr TSet operator-(TSet o) const { return FromBits(fBits & ~o.fBits); }
    constexpr TSet& operator|=(TSet o) {
        fBits |= o.fBits;
        return *this;
    }
    constexpr TSet& operator-=(TSet o) {
        fBits &= ~o.fBits;
        return *this;
    }
    constexpr bool operator==(const TSet&) const = default;

private:
    // Ordinal 5 gives 1 << 5 = 32; ordinals must lie within 0 to 63 for the shift to fit the mask.
    static constexpr uint64_t Bit(E e) { return uint64_t{1} << static_cast<unsigned>(e); }
    uint64_t fBits = 0;
};

} // namespace ov
