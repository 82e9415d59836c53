// The raw bitmap record reader: every input either loads, is refused (false), or raises the stream's
// read error or the corruption error, within bounded memory; a record that loads saves and loads again
// to the same bytes.

#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"
#include "platform/classes/Streams.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace ov;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    TOVBitmap bitmap;
    bool loaded = false;
    try {
        loaded = bitmap.LoadRawFromBufferOrStream(aData, aSize, nullptr);
    } catch (const EOVException&) {
    } catch (const EReadError&) {
    }
    // The stream path reads the same.
    TMemoryStream stream;
    stream.WriteBuffer(aData, static_cast<int64_t>(aSize));
    stream.SetPosition(0);
    TOVBitmap fromStream;
    try {
        const bool again = fromStream.LoadRawFromBufferOrStream(nullptr, 0, &stream);
        if (again != loaded)
            std::abort();
    } catch (const EOVException&) {
        if (loaded)
            std::abort();
    } catch (const EReadError&) {
        if (loaded)
            std::abort();
    }
    if (loaded) {
        std::vector<uint8_t> saved(static_cast<size_t>(bitmap.CalcRawSize()));
        bitmap.SaveRawToBufferOrStream(saved.data(), nullptr, false);
        TOVBitmap copy;
        if (!copy.LoadRawFromBufferOrStream(saved.data(), saved.size(), nullptr))
            std::abort();
        std::vector<uint8_t> savedAgain(static_cast<size_t>(copy.CalcRawSize()));
        copy.SaveRawToBufferOrStream(savedAgain.data(), nullptr, false);
        if (saved != savedAgain)
            std::abort();
    }
    return 0;
}
