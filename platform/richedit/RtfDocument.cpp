// The compact store of a rich-text document: one text, one list of runs, each format once.

#include "platform/richedit/RtfDocument.h"

#include <limits>

namespace ov {

namespace {

// Folds aValue into aSeed so that both the values and their order shape the result; both format
// hashes are built from it.
size_t Mix(size_t aSeed, size_t aValue) {
    return aSeed ^ (aValue + 0x9e3779b97f4a7c15ULL + (aSeed << 6) + (aSeed >> 2));
}

} // namespace

// Mixes every field that operator== compares, so equal formats always hash equally. The four
// flags, the underline and the script share one word.
size_t TRtfDocument::THash::operator()(const TRtfCharFormat& aFormat) const {
    size_t h = Mix(0, static_cast<size_t>(aFormat.Font));
    h = Mix(h, static_cast<size_t>(aFormat.HalfPoints));
    // Bit 0 is bold, 1 italic, 2 strike, 3 hidden, the underline starts at bit 4 and the script at
    // bit 8. Script goes through uint8_t, so −1 becomes 255: bold, utSolid and subscript give 0x1
    // | 0x10 | 0xFF00.
    h = Mix(h, (aFormat.Bold ? 1u : 0u) | (aFormat.Italic ? 2u : 0u) | (aFormat.Strike ? 4u : 0u) |
                   (aFormat.Hidden ? 8u : 0u) | static_cast<size_t>(aFormat.Underline) << 4 |
                   static_cast<size_t>(static_cast<uint8_t>(aFormat.Script)) << 8);
    h = Mix(h, static_cast<size_t>(aFormat.Color));
    h = Mix(h, static_cast<size_t>(aFormat.Background));
    return Mix(h, static_cast<size_t>(aFormat.Highlight));
}

size_t TRtfDocument::THash::operator()(const TRtfParaFormat& aFormat) const {
    size_t h = Mix(0, static_cast<size_t>(aFormat.Alignment));
    for (const int32_t value : {aFormat.LeftIndent, aFormat.RightIndent, aFormat.FirstIndent,
                                aFormat.SpaceBefore, aFormat.SpaceAfter, aFormat.LineSpacing})
        h = Mix(h, static_cast<size_t>(value));
    h = Mix(h, aFormat.LineSpacingMultiple ? 1 : 0);
    // Tabs are mixed in their order, so the same stops in another order hash differently, just as
    // they compare unequal.
    for (const int32_t tab : aFormat.Tabs)
        h = Mix(h, static_cast<size_t>(tab));
    return h;
}

// Interning the defaults first puts them at index 0 of each table, which is what a new
// TRtfParagraph's Format and MarkFormat point to. The empty paragraph means the builders' back()
// always has a paragraph.
TRtfDocument::TRtfDocument() {
    Intern(TRtfCharFormat());
    Intern(TRtfParaFormat());
    fParagraphs.emplace_back();
}

uint32_t TRtfDocument::Intern(const TRtfCharFormat& aFormat) {
    // The proposed index is the next free slot; a format already present keeps its old index and
    // adds nothing.
    const auto [at, added] = fCharIndex.try_emplace(aFormat, static_cast<uint32_t>(fCharFormats.size()));
    if (added)
        fCharFormats.push_back(aFormat);
    return at->second;
}

uint32_t TRtfDocument::Intern(const TRtfParaFormat& aFormat) {
    const auto [at, added] = fParaIndex.try_emplace(aFormat, static_cast<uint32_t>(fParaFormats.size()));
    if (added)
        fParaFormats.push_back(aFormat);
    return at->second;
}

void TRtfDocument::AddParagraph() {
    TRtfParagraph& paragraph = fParagraphs.emplace_back();
    paragraph.FirstRun = static_cast<uint32_t>(fRuns.size());
}

void TRtfDocument::AppendText(std::string_view aText, const TRtfCharFormat& aFormat) {
    constexpr size_t kMost = std::numeric_limits<uint32_t>::max();
    // Empty text makes no run. Text that would take the total past what a uint32_t Start or Length
    // can hold is dropped whole.
    if (aText.empty() || fText.size() + aText.size() > kMost)
        return;
    TRtfParagraph& paragraph = fParagraphs.back();
    // Runs are only ever added to the last paragraph, so while it has any, fRuns.back() is its
    // last run. Joining equal formats keeps adjacent runs distinct.
    if (paragraph.RunCount > 0 && fCharFormats[fRuns.back().Format] == aFormat) {
        fRuns.back().Length += static_cast<uint32_t>(aText.size());
    } else {
        fRuns.push_back(
            {static_cast<uint32_t>(fText.size()), static_cast<uint32_t>(aText.size()), Intern(aFormat)});
        ++paragraph.RunCount;
    }
    fText += aText;
}

void TRtfDocument::SetParagraphFormat(const TRtfParaFormat& aFormat) {
    TRtfParagraph& paragraph = fParagraphs.back();
    // Comparing first skips the hash lookup when the format has not changed.
    if (!(fParaFormats[paragraph.Format] == aFormat))
        paragraph.Format = Intern(aFormat);
}

void TRtfDocument::SetMarkFormat(const TRtfCharFormat& aFormat) {
    TRtfParagraph& paragraph = fParagraphs.back();
    if (!(fCharFormats[paragraph.MarkFormat] == aFormat))
        paragraph.MarkFormat = Intern(aFormat);
}

void TRtfDocument::SetEnded(bool aEnded) {
    fParagraphs.back().Ended = aEnded;
}

void TRtfDocument::TakeParagraphs(TRtfDocument&& aOther) {
    fText = std::move(aOther.fText);
    fRuns = std::move(aOther.fRuns);
    fParagraphs = std::move(aOther.fParagraphs);
    fCharFormats = std::move(aOther.fCharFormats);
    fParaFormats = std::move(aOther.fParaFormats);
    fCharIndex = std::move(aOther.fCharIndex);
    fParaIndex = std::move(aOther.fParaIndex);
    // Leaves aOther as a new document, with default formats at index 0 and one paragraph, so it
    // can still be built on.
    aOther = TRtfDocument();
}

void TRtfDocument::Compact() {
    // The format tables and their indexes keep their size.
    fText.shrink_to_fit();
    fRuns.shrink_to_fit();
    fParagraphs.shrink_to_fit();
}

bool TRtfDocument::operator==(const TRtfDocument& aOther) const {
    if (DefaultFont != aOther.DefaultFont || CodePage != aOther.CodePage || Fonts != aOther.Fonts ||
        Colors != aOther.Colors || fParagraphs.size() != aOther.fParagraphs.size() ||
        fRuns.size() != aOther.fRuns.size() || fText != aOther.fText)
        return false;
    for (size_t i = 0; i < fParagraphs.size(); ++i) {
        const TRtfParagraph &a = fParagraphs[i], &b = aOther.fParagraphs[i];
        // Formats are compared by value, not by index, because two documents may intern the same
        // formats in different orders.
        if (a.RunCount != b.RunCount || a.Ended != b.Ended ||
            !(ParaFormat(a.Format) == aOther.ParaFormat(b.Format)) ||
            !(CharFormat(a.MarkFormat) == aOther.CharFormat(b.MarkFormat)))
            return false;
        const auto runs = RunsOf(a), otherRuns = aOther.RunsOf(b);
        // Equal RunCount was checked above, so otherRuns has as many entries as runs.
        for (size_t r = 0; r < runs.size(); ++r)
            if (runs[r].Length != otherRuns[r].Length ||
                !(CharFormat(runs[r].Format) == aOther.CharFormat(otherRuns[r].Format)))
                return false;
    }
    return true;
}

} // namespace ov
