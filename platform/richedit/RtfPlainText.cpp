// Plain text as a rich-text document and back: lines become paragraphs.

#include "platform/richedit/RtfCodePages.h"
#include "platform/richedit/RtfDocument.h"

namespace ov {

// Each CR, LF or CR LF pair ends a line, which becomes an ended paragraph; the text after the last
// break, possibly empty, becomes a last paragraph that is not ended. Lines that are not valid
// UTF-8 are read as code page 1252.
TRtfDocument ReadPlainText(std::string_view aText) {
    TRtfDocument document;
    const TRtfCharFormat format;
    std::string converted;
    const auto append = [&](std::string_view aLine, bool aEnded) {
        if (IsValidUtf8(aLine)) {
            document.AppendText(aLine, format);
        } else {
            converted.clear();
            AppendCodePageText(converted, 1252, aLine);
            document.AppendText(converted, format);
        }
        if (aEnded) {
            document.SetEnded(true);
            document.AddParagraph();
        }
    };
    size_t start = 0;
    for (size_t pos = 0; pos < aText.size(); ++pos) {
        if (aText[pos] != '\r' && aText[pos] != '\n')
            continue;
        append(aText.substr(start, pos - start), true);
        // A CR followed by LF is one break, not two.
        if (aText[pos] == '\r' && pos + 1 < aText.size() && aText[pos + 1] == '\n')
            ++pos;
        start = pos + 1;
    }
    append(aText.substr(start), false);
    document.Compact();
    return document;
}

std::string RtfPlainText(const TRtfDocument& aDocument) {
    std::string text;
    // Reserves room for all the text plus a CR LF per paragraph.
    text.reserve(aDocument.TextBytes() + 2 * aDocument.GetParagraphs().size());
    for (const TRtfParagraph& paragraph : aDocument.GetParagraphs()) {
        for (const TRtfRun& run : aDocument.RunsOf(paragraph))
            text += aDocument.TextOf(run);
        // Only ended paragraphs get CR LF, so the unended last paragraph from ReadPlainText comes
        // back without one.
        if (paragraph.Ended)
            text += "\r\n";
    }
    return text;
}

} // namespace ov
