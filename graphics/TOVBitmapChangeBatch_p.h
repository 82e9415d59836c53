#pragma once

// Private to the files that make up TOVBitmap.

#include "graphics/TOVBitmap.h"

#include <exception>

namespace ov {

// Suppresses notifications while an operation runs its steps, then notifies once if anything changed.
class TOVBitmap::TChangeBatch {
public:
    explicit TChangeBatch(TOVBitmap& aBitmap) : fBitmap(aBitmap), fWasModified(aBitmap.fModified) {
        ++aBitmap.fChangeBatch;
        aBitmap.fModified = false;
    }
    ~TChangeBatch() noexcept(false) {
        const bool changed = fBitmap.fModified;
        fBitmap.fModified = fWasModified || changed;
        if (--fBitmap.fChangeBatch == 0 && changed && std::uncaught_exceptions() == fExceptions)
            Fire(fBitmap.fOnChanged, &fBitmap);
    }
    TChangeBatch(const TChangeBatch&) = delete;
    TChangeBatch& operator=(const TChangeBatch&) = delete;

private:
    TOVBitmap& fBitmap;
    bool fWasModified;
    int fExceptions = std::uncaught_exceptions();
};

} // namespace ov
