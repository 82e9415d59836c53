#include "platform/richedit/RtfCodePages.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <string>

namespace ov {

namespace {

// 0x80..0x9F of windows-1252; the rest of its upper half is Latin-1.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

void AppendCp1252(std::string& aOut, std::string_view aBytes) {
    for (unsigned char b : aBytes) {
        if (b < 0x80)
            aOut += static_cast<char>(b);
        else if (b < 0xA0)
            AppendUtf8(aOut, kCp1252High[b - 0x80]);
        else
            AppendUtf8(aOut, b);
    }
}

// The code pages rich text uses: Windows ANSI and OEM, the East Asian double-byte ones and the Mac
// Roman one. All of them keep ASCII as it is; code pages that do not (EBCDIC, UTF-16) are refused.
constexpr int32_t kAsciiCodePages[] = {437,  737,  775,  850,  852,  855,  857,  860,  861,  862,
                                       863,  864,  865,  866,  869,  874,  932,  936,  949,  950,
                                       1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 10000};

bool IsAsciiCodePage(int32_t aCodePage) {
    return std::find(std::begin(kAsciiCodePages), std::end(kAsciiCodePages), aCodePage) !=
           std::end(kAsciiCodePages);
}

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Opening a converter costs more than most conversions: one per code page and thread, kept open.
iconv_t Converter(int32_t aCodePage) {
    struct TConverters {
        std::map<int32_t, iconv_t> Open;
        ~TConverters() {
            for (const auto& [codePage, cd] : Open)
                if (cd != kNoConverter)
                    iconv_close(cd);
        }
    };
    thread_local TConverters converters;
    const auto found = converters.Open.find(aCodePage);
    if (found != converters.Open.end())
        return found->second;
    const std::string name = aCodePage == 10000 ? "MACINTOSH" : "CP" + std::to_string(aCodePage);
    const iconv_t cd = iconv_open("UTF-8", name.c_str());
    converters.Open.emplace(aCodePage, cd);
    return cd;
}

// Converts through the C library; false when it does not know the code page.
bool AppendWithIconv(std::string& aOut, int32_t aCodePage, std::string_view aBytes) {
    iconv_t cd = Converter(aCodePage);
    if (cd == kNoConverter)
        return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr); // a fresh shift state
    std::string in(aBytes);
    char* inPtr = in.data();
    size_t inLeft = in.size();
    std::string out(in.size() * 4 + 8, '\0');
    char* outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG)
            break; // cannot happen: four bytes out for every byte in
        // An invalid or cut-off sequence: one replacement character, then go on after the byte.
        if (outLeft < 3)
            break;
        static constexpr char kReplacement[] = "\xEF\xBF\xBD";
        std::copy(kReplacement, kReplacement + 3, outPtr);
        outPtr += 3;
        outLeft -= 3;
        ++inPtr;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Stateful code pages (windows-1258 waits for combining marks) hold the last character back.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    aOut.append(out.data(), static_cast<size_t>(outPtr - out.data()));
    return true;
}

} // namespace

bool IsValidUtf8(std::string_view aText) {
    size_t i = 0;
    while (i < aText.size()) {
        const auto c = static_cast<unsigned char>(aText[i]);
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > aText.size())
            return false;
        char32_t code = length == 1 ? c : c & (0x3F >> (length - 1));
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(aText[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

int32_t CodePageOfCharset(int32_t aCharset, int32_t aDocumentCodePage) {
    switch (aCharset) {
    case 2:
        return kSymbolCodePage;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return aDocumentCodePage; // ANSI, default, symbol and the rest
    }
}

bool IsLeadByte(int32_t aCodePage, uint8_t aByte) {
    switch (aCodePage) {
    case 932:
        return (aByte >= 0x81 && aByte <= 0x9F) || (aByte >= 0xE0 && aByte <= 0xFC);
    case 936:
    case 949:
    case 950:
        return aByte >= 0x81 && aByte <= 0xFE;
    default:
        return false;
    }
}

void AppendCodePageText(std::string& aOut, int32_t aCodePage, std::string_view aBytes) {
    if (aCodePage == kSymbolCodePage) {
        for (const unsigned char b : aBytes)
            AppendUtf8(aOut, 0xF000 + b);
        return;
    }
    if (!IsAsciiCodePage(aCodePage) || aCodePage == 1252 || !AppendWithIconv(aOut, aCodePage, aBytes))
        AppendCp1252(aOut, aBytes);
}

} // namespace ov
