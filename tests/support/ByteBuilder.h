#pragma once

// Layer-stream bytes built field by field, without the code under test.

#include "platform/rtl/Guid.h"
#include "platform/rtl/Types.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ov::test {

// Little-endian bytes, built field by field without the code under test.
class TBytes {
public:
    TBytes& I32(int32_t v) { return Put(&v, 4); }
    TBytes& F64(double v) { return Put(&v, 8); }
    TBytes& U8(uint8_t v) { return Put(&v, 1); }
    TBytes& Zeros(int n) {
        for (int i = 0; i < n; ++i)
            U8(0);
        return *this;
    }
    // ASCII only: each character one UTF-16 unit.
    TBytes& Str(const std::string& s) {
        I32(static_cast<int32_t>(s.size()));
        for (const char c : s) {
            U8(static_cast<uint8_t>(c));
            U8(0);
        }
        return *this;
    }
    TBytes& Guid(const TGUID& g) {
        Put(&g.D1, 4).Put(&g.D2, 2).Put(&g.D3, 2);
        return Put(g.D4.data(), 8);
    }
    TBytes& Rect(const TRect& r) { return I32(r.Left).I32(r.Top).I32(r.Right).I32(r.Bottom); }
    TBytes& Bytes(const std::vector<uint8_t>& b) {
        Data.insert(Data.end(), b.begin(), b.end());
        return *this;
    }
    // The record's size into its first field.
    std::vector<uint8_t> Record() const {
        std::vector<uint8_t> r = Data;
        const auto size = static_cast<int32_t>(r.size());
        std::memcpy(r.data(), &size, 4);
        return r;
    }
    std::vector<uint8_t> Data;

private:
    TBytes& Put(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        Data.insert(Data.end(), b, b + n);
        return *this;
    }
};

// The common part of a layer record for a layer with fixed values (position 10, 20, size 100 x 50, opacity
// 0.5, name "name" and so on; see CommonShape in the layer stream tests), at any version.
struct TCommon {
    int32_t Version = 13600;
    int32_t Kind = 1;
    TGUID Guid;
    int32_t Width = 100, Height = 50;
    int32_t PosX = 10, PosY = 20;
    TRect Box;
    uint8_t FillGradientByte = 2;
    double ModifiedDate = 0;
};

// The common part's values for a record of aKind at aVersion (the fill gradient in the numbering of
// that version).
inline TCommon CommonAt(int32_t aVersion, int32_t aKind) {
    TCommon c;
    c.Version = aVersion;
    c.Kind = aKind;
    c.FillGradientByte = aVersion >= 10000 ? 2 : 1;
    return c;
}

inline TBytes Common(const TCommon& c) {
    TBytes b;
    b.I32(0).I32(c.Version).I32(c.Kind).Guid(c.Guid).I32(c.Width).I32(c.Height);
    b.U8(1).U8(1).U8(1).I32(200).F64(0.5);
    if (c.Version >= 8003)
        b.F64(0.75);
    b.I32(c.PosX).I32(c.PosY).Rect(c.Box).U8(0).U8(1).U8(4);
    b.I32(0).Str("name");
    if (c.Version >= 10100)
        b.Str("hint");
    if (c.Version >= 10000)
        b.Str("url");
    b.U8(0);
    if (c.Version >= 8003)
        b.U8(0);
    b.U8(0).F64(0).F64(0.5).F64(0.5);
    if (c.Version >= 9000)
        b.U8(0);
    b.I32(0).U8(0).I32(3).U8(0).U8(1).F64(2.0);
    if (c.Version >= 7001)
        b.I32(-7);
    b.I32(0x00112233).I32(2).I32(0x0000FF).I32(0x1FFFFFFF).U8(c.FillGradientByte);
    // Shadow: enabled, radius, offsets, intensity, colour.
    b.U8(1).F64(3.0);
    if (c.Version >= 10101)
        b.F64(4).F64(-5);
    else
        b.I32(4).I32(-5);
    b.I32(100).U8(0).U8(0).U8(0);
    if (c.Version >= 9010) {
        b.U8(0).F64(3.0);
        if (c.Version >= 10101)
            b.F64(0).F64(0);
        else
            b.I32(0).I32(0);
        b.I32(0).U8(255).U8(255).U8(255);
    }
    if (c.Version >= 10000)
        b.I32(0).I32(0).U8(0).I32(255).I32(255).I32(0x0000FF).U8(0);
    if (c.Version >= 10101)
        b.U8(0).U8(0);
    if (c.Version >= 11310)
        b.U8(0);
    else if (c.Version >= 10310)
        b.U8(0);
    if (c.Version >= 11450)
        b.F64(c.ModifiedDate);
    return b;
}

} // namespace ov::test
