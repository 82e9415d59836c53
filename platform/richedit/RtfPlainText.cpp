// Plain text as a rich-text document and back: lines become paragraphs.

#include "platform/richedit/RtfCodePages.h"
#include "platform/richedit/RtfDocument.h"

namespace ov {

TRtfDocument ReadPlainText(std::string_view aText) {
    TRtfDocument document;
    document.Paragraphs.emplace_back();
    const auto append = [&](std::string_view aLine, bool aEnded) {
        TRtfParagraph& paragraph = document.Paragraphs.back();
        if (!aLine.empty()) {
            std::string text;
            if (IsValidUtf8(aLine))
                text = aLine;
            else
                AppendCodePageText(text, 1252, aLine);
            paragraph.Runs.push_back({std::move(text), TRtfCharFormat()});
        }
        if (aEnded) {
            paragraph.Ended = true;
            document.Paragraphs.emplace_back();
        }
    };
    size_t start = 0;
    for (size_t pos = 0; pos < aText.size(); ++pos) {
        if (aText[pos] != '\r' && aText[pos] != '\n')
            continue;
        append(aText.substr(start, pos - start), true);
        if (aText[pos] == '\r' && pos + 1 < aText.size() && aText[pos + 1] == '\n')
            ++pos;
        start = pos + 1;
    }
    append(aText.substr(start), false);
    return document;
}

std::string RtfPlainText(const TRtfDocument& aDocument) {
    std::string text;
    for (const TRtfParagraph& paragraph : aDocument.Paragraphs) {
        for (const TRtfRun& run : paragraph.Runs)
            text += run.Text;
        if (paragraph.Ended)
            text += "\r\n";
    }
    return text;
}

} // namespace ov
