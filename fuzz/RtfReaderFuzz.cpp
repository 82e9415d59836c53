// The RTF reader: any input loads without throwing into valid UTF-8 text, and what it loads saves and
// loads again to the same document.

#include "platform/richedit/RtfCodePages.h"
#include "platform/richedit/RtfDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace ov;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    const std::string input(reinterpret_cast<const char*>(aData), aSize);
    const TRtfDocument document = ReadRtf(input);
    if (!IsValidUtf8(RtfPlainText(document)))
        std::abort();
    const TRtfDocument again = ReadRtf(WriteRtf(document));
    if (!(again == document))
        std::abort();
    return 0;
}
