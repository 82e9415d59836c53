// The readers of text that arrives from outside: numbers, colours, format strings and string lists.
// Every input must either convert or raise the conversion error, never crash or loop.

#include "platform/classes/TStrings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace ov;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    try {
        (void)StrToInt64(text);
    } catch (const EConvertError&) {
    }
    try {
        const double value = StrToFloat(text);
        (void)StrToFloat(FloatToStr(value)); // what we write we read back
    } catch (const EConvertError&) {
    }
    try {
        (void)ColorToString(StringToColor(text));
    } catch (const EConvertError&) {
    }
    try {
        (void)Format(text, {int64_t{-42}, std::string("s")});
    } catch (const EConvertError&) {
    }
    TStringList list;
    list.SetText(text);
    (void)list.GetText();
    if (list.GetCount() > 0)
        (void)list.GetValue(list.GetName(0));
    return 0;
}
