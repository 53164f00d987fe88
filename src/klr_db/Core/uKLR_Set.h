// Sets of enumerations, kept as bit sets by ordinal (bit n stands for the value with ordinal n).
// Up to 64 values; the object-type and data-type sets need more than 32.
#pragma once

#include <cstdint>
#include <initializer_list>

template <class E>
class KSet {
public:
    constexpr KSet() = default;
    constexpr KSet(std::initializer_list<E> values) {
        for (E v : values) m_bits |= Bit(v);
    }
    // Every value from `first` to `last`, both included
    static constexpr KSet Range(E first, E last) {
        KSet s;
        for (int i = int(first); i <= int(last); ++i) s.m_bits |= uint64_t(1) << i;
        return s;
    }
    static constexpr KSet FromBits(uint64_t bits) {
        KSet s;
        s.m_bits = bits;
        return s;
    }

    constexpr bool Contains(E v) const { return (m_bits & Bit(v)) != 0; }
    constexpr bool IsEmpty() const { return m_bits == 0; }
    constexpr uint64_t Bits() const { return m_bits; }
    constexpr int Count() const {
        int n = 0;
        for (uint64_t b = m_bits; b; b &= b - 1) ++n;
        return n;
    }

    constexpr KSet& Include(E v) { m_bits |= Bit(v); return *this; }
    constexpr KSet& Exclude(E v) { m_bits &= ~Bit(v); return *this; }

    constexpr KSet operator+(KSet o) const { return FromBits(m_bits | o.m_bits); }  // union
    constexpr KSet operator*(KSet o) const { return FromBits(m_bits & o.m_bits); }  // intersection
    constexpr KSet operator-(KSet o) const { return FromBits(m_bits & ~o.m_bits); } // difference
    constexpr KSet operator+(E v) const { return FromBits(m_bits | Bit(v)); }
    constexpr KSet operator-(E v) const { return FromBits(m_bits & ~Bit(v)); }
    constexpr KSet& operator+=(KSet o) { m_bits |= o.m_bits; return *this; }
    constexpr KSet& operator-=(KSet o) { m_bits &= ~o.m_bits; return *this; }
    constexpr KSet& operator*=(KSet o) { m_bits &= o.m_bits; return *this; }
    constexpr KSet& operator+=(E v) { return Include(v); }
    constexpr KSet& operator-=(E v) { return Exclude(v); }
    constexpr bool operator==(const KSet& o) const = default;
    // Every value of this set is in `o`
    constexpr bool operator<=(KSet o) const { return (m_bits & ~o.m_bits) == 0; }

private:
    static constexpr uint64_t Bit(E v) {
        return (int(v) >= 0 && int(v) < 64) ? (uint64_t(1) << int(v)) : throw "set value out of range";
    }
    uint64_t m_bits = 0;
};
