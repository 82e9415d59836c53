/*
 * Builds list numbers and bullets for paragraphs from the RTF list table, the override table and
 * old-style \pn groups. The reader passes each list word to Apply, along with the kind of group
 * the word sits in. Apply fills the list being read (fList, stored by EndList when its group
 * closes), maps override numbers to list ids, or collects a \pn group in fPn; the action it
 * returns tells the reader how to treat the group. Next then turns a paragraph's numbering into
 * text, advancing per-list counters or the old-style run.
 */
#include "platform/richedit/RtfNumbering_p.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

namespace ov {

namespace {

// A document names a few hundred lists at most; beyond these bounds the rest is ignored.
constexpr size_t kMaxLists = 4096;
constexpr size_t kMaxLevelText = 64;
constexpr int32_t kMaxCount = 1'000'000;
// An old-style number's text before or after it.
constexpr size_t kMaxNumberText = 32;

// Symbol and Wingdings bullets, read as the private-use characters of their fonts, in a font a
// paragraph has.
char32_t PlainBullet(char32_t aCode) {
    // Codes outside this table come back unchanged.
    switch (aCode) {
    case 0xF0B7:
        return U'\u2022';
    case 0xF0A7:
        return U'\u25AA';
    case 0xF0D8:
        return U'\u27A2';
    case 0xF0FC:
        return U'\u2713';
    case 0xF076:
        return U'\u2756';
    case 0x00B7:
        return U'\u2022';
    default:
        return aCode;
    }
}

// Maps a \levelnfc value to a format; any value not listed counts in decimal.
TRtfNumberFormat FormatOfNfc(int32_t aNfc) {
    switch (aNfc) {
    case 1:
        return TRtfNumberFormat::UpperRoman;
    case 2:
        return TRtfNumberFormat::LowerRoman;
    case 3:
        return TRtfNumberFormat::UpperLetter;
    case 4:
        return TRtfNumberFormat::LowerLetter;
    case 23:
        return TRtfNumberFormat::Bullet;
    case 255:
        return TRtfNumberFormat::None;
    default:
        return TRtfNumberFormat::Decimal;
    }
}

// Uses greedy subtraction over the digit table; e.g. 14 takes x then iv, giving xiv, and 1994
// gives mcmxciv. Values outside 1 to 3999 fall back to decimal.
std::string Roman(int32_t aValue, bool aUpper) {
    static const struct {
        int32_t Value;
        const char* Digits;
    } kDigits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                   {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    if (aValue <= 0 || aValue >= 4000)
        return std::to_string(aValue);
    std::string text;
    for (const auto& digit : kDigits)
        for (; aValue >= digit.Value; aValue -= digit.Value)
            text += digit.Digits;
    // The table is lower case, so upper case shifts each letter.
    if (aUpper)
        std::transform(text.begin(), text.end(), text.begin(), [](char c) { return char(c - 'a' + 'A'); });
    return text;
}

// Two old-style numberings continue one run when format, start and both texts match; Old, Override
// and Level are not compared.
bool SameOldNumbering(const TRtfParaNumbering& a, const TRtfParaNumbering& b) {
    return a.OldFormat == b.OldFormat && a.OldStart == b.OldStart && a.OldBefore == b.OldBefore &&
           a.OldAfter == b.OldAfter;
}

} // namespace

// Words outside their kind of group are ignored, except \ilvl and the words describing a \pn group
// (\pnlvl and its kin, \pndec and its kin, \pnstart), which write their value wherever they come.
TRtfListAction TRtfNumbering::Apply(TWord aWord, int32_t aParameter, const TRtfListGroup& aGroup,
                                    TRtfParaNumbering& aNumbering) {
    using enum TWord;
    using TOld = TRtfParaNumbering::TOld;
    const bool inLists = aGroup.InLists;
    switch (aWord) {
    case lists:
        return TRtfListAction::EnterLists;
    case list:
        // A \list outside the list tables is ignored; inside, the returned action makes the reader
        // call EndList when its group closes.
        if (!inLists)
            return TRtfListAction::None;
        BeginList();
        return TRtfListAction::EndsList;
    case listlevel:
        if (inLists)
            BeginLevel();
        break;
    case listid:
        // Inside an override, \listid names the list the override points to rather than a list
        // being defined.
        if (inLists && aGroup.InOverride)
            SetOverrideListId(aParameter);
        else if (inLists)
            SetListId(aParameter);
        break;
    case levelnfc:
        if (inLists)
            SetLevelFormat(aParameter);
        break;
    case levelstartat:
        if (inLists)
            SetLevelStart(aParameter);
        break;
    case levelfollow:
        if (inLists)
            SetLevelFollow(aParameter);
        break;
    case leveltext:
        return inLists ? TRtfListAction::EnterLevelText : TRtfListAction::None;
    case listoverride:
        if (!inLists)
            return TRtfListAction::None;
        BeginOverride();
        return TRtfListAction::BeginsOverride;
    case ls:
        // Inside an override \ls gives the override's number; in text it chooses the paragraph's
        // override, clamped to 0 to kMaxCount.
        if (inLists && aGroup.InOverride)
            SetOverrideNumber(aParameter);
        else if (aGroup.InText)
            aNumbering.Override = std::clamp(aParameter, 0, kMaxCount);
        break;
    case ilvl:
        // Nine levels, 0 to 8, as the counters hold.
        aNumbering.Level = std::clamp(aParameter, 0, 8);
        break;
    case listtext:
        return aGroup.InText ? TRtfListAction::ListText : TRtfListAction::None;
    case pn:
        if (!aGroup.InText)
            return TRtfListAction::None;
        // A new \pn group starts from defaults and counts as numbered until a \pnlvl word says
        // otherwise.
        fPn = {};
        fPn.Old = TOld::Numbered;
        return TRtfListAction::EndsPn;
    case pnlvlbody:
    case pnlvl:
        fPn.Old = TOld::Numbered;
        break;
    case pnlvlblt:
        fPn.Old = TOld::Bullet;
        break;
    case pnlvlcont:
        fPn.Old = TOld::Continued;
        break;
    case pndec:
    case pnucrm:
    case pnlcrm:
    case pnucltr:
    case pnlcltr:
        // The format is the offset from \pndec, so these five words must stay consecutive in
        // TWord, in the same order as Decimal to LowerLetter in TRtfNumberFormat.
        fPn.OldFormat = static_cast<TRtfNumberFormat>(static_cast<int>(aWord) - static_cast<int>(pndec));
        break;
    case pnstart:
        fPn.OldStart = aParameter;
        break;
    case pntxtb:
    case pntxta:
        return aGroup.InPn ? TRtfListAction::EnterPnText : TRtfListAction::None;
    default:
        break;
    }
    return TRtfListAction::None;
}

void TRtfNumbering::PnTextCharacter(char32_t aCode, bool aAfter) {
    std::u32string& text = aAfter ? fPn.OldAfter : fPn.OldBefore;
    // Each text keeps at most kMaxNumberText characters; control characters below a space are
    // dropped.
    if (text.size() < kMaxNumberText && aCode >= 0x20)
        text += aCode;
}

void TRtfNumbering::AdoptPn(TRtfParaNumbering& aNumbering) const {
    aNumbering.Old = fPn.Old;
    aNumbering.OldFormat = fPn.OldFormat;
    aNumbering.OldStart = fPn.OldStart;
    aNumbering.OldBefore = fPn.OldBefore;
    aNumbering.OldAfter = fPn.OldAfter;
}

void TRtfNumbering::SetListId(int32_t aId) {
    fList.Id = aId;
}

void TRtfNumbering::BeginLevel() {
    // A list keeps at most nine levels; a tenth or later level sets fLevel to -1, so its words
    // change nothing.
    if (fList.LevelCount < 9)
        fLevel = fList.LevelCount++;
    else
        fLevel = -1;
}

void TRtfNumbering::SetLevelFormat(int32_t aNfc) {
    if (fLevel >= 0)
        fList.Levels[fLevel].Format = FormatOfNfc(aNfc);
}

void TRtfNumbering::SetLevelStart(int32_t aStart) {
    if (fLevel >= 0)
        fList.Levels[fLevel].Start = std::clamp(aStart, 0, kMaxCount);
}

void TRtfNumbering::SetLevelFollow(int32_t aFollow) {
    if (fLevel >= 0)
        fList.Levels[fLevel].Follow = std::clamp(aFollow, 0, 2);
}

void TRtfNumbering::LevelTextCharacter(char32_t aCode) {
    // Text past kMaxLevelText characters, or text of a dropped level, is lost.
    if (fLevel >= 0 && fList.Levels[fLevel].Text.size() < kMaxLevelText)
        fList.Levels[fLevel].Text += aCode;
}

void TRtfNumbering::EndList() {
    // A list without a \listid is not stored, nor is any list once kMaxLists are stored; either
    // way the state is reset for the next \list.
    if (fList.Id != 0 && fLists.size() < kMaxLists)
        fLists[fList.Id] = fList;
    fList = {};
    fLevel = -1;
}

void TRtfNumbering::SetOverrideNumber(int32_t aNumber) {
    // An override maps its \ls number to the \listid read before it in the same override, so
    // \listid has to come first; numbers of 0 or less are ignored.
    if (aNumber > 0 && fOverrides.size() < kMaxLists)
        fOverrides[aNumber] = fOverrideList;
}

std::string TRtfNumbering::Format(TRtfNumberFormat aFormat, int32_t aValue) const {
    switch (aFormat) {
    case TRtfNumberFormat::UpperRoman:
    case TRtfNumberFormat::LowerRoman:
        return Roman(aValue, aFormat == TRtfNumberFormat::UpperRoman);
    case TRtfNumberFormat::UpperLetter:
    case TRtfNumberFormat::LowerLetter: {
        // a to z, then aa, bb, … as word processors count on.
        if (aValue <= 0)
            return std::to_string(aValue);
        // Letters repeat rather than combine: 1 gives a, 26 gives z, 27 gives aa, 28 gives bb; the
        // repeat count stops at eight.
        const char letter =
            static_cast<char>((aFormat == TRtfNumberFormat::UpperLetter ? 'A' : 'a') + (aValue - 1) % 26);
        return std::string(static_cast<size_t>(std::min((aValue - 1) / 26 + 1, 8)), letter);
    }
    case TRtfNumberFormat::Bullet:
    case TRtfNumberFormat::None:
        return {};
    case TRtfNumberFormat::Decimal:
        break;
    }
    return std::to_string(aValue);
}

std::string TRtfNumbering::Next(const TRtfParaNumbering& aNumbering) {
    std::string text;
    // A paragraph with an override ends any old-style run, so old-style numbering after it starts
    // again.
    if (aNumbering.Override > 0) {
        fOldStarted = false;
        const auto override = fOverrides.find(aNumbering.Override);
        const auto list = override == fOverrides.end() ? fLists.end() : fLists.find(override->second);
        // An unknown override or list gives no number.
        if (list == fLists.end())
            return {};
        const int32_t level = std::clamp(aNumbering.Level, 0, 8);
        // A level the list does not define gives no number.
        if (level >= list->second.LevelCount)
            return {};
        TCounters& counters = fCounters[list->first];
        const TLevel& own = list->second.Levels[level];
        // The first paragraph at a level takes the level's start, and later ones count up, capped
        // at kMaxCount; e.g. start 1 gives 1, 2, 3.
        counters.Value[level] =
            counters.Started[level] ? std::min(counters.Value[level] + 1, kMaxCount) : own.Start;
        counters.Started[level] = true;
        // A level counted again restarts the levels below it.
        for (int32_t deeper = level + 1; deeper < 9; ++deeper)
            counters.Started[deeper] = false;
        // The first character is the length of the text after it.
        const size_t end = own.Text.empty() ? 0 : std::min<size_t>(own.Text.size(), 1 + own.Text[0]);
        // A length larger than the text is cut to the text. E.g. the text 2, 0, '.' for level 0 at
        // value 3 gives "3.": the length 2 covers the placeholder and the dot.
        for (size_t i = 1; i < end; ++i) {
            const char32_t code = own.Text[i];
            // Codes below 9 name a level whose number goes here; a level not started yet shows its
            // start, and a level beyond LevelCount adds nothing.
            if (code < 9) {
                const int32_t referenced = static_cast<int32_t>(code);
                if (referenced < list->second.LevelCount)
                    text += Format(list->second.Levels[referenced].Format,
                                   counters.Started[referenced] ? counters.Value[referenced]
                                                                : list->second.Levels[referenced].Start);
            } else {
                // Other characters are copied, with the private-use bullet codes replaced.
                AppendUtf8(text, PlainBullet(code));
            }
        }
        // A level without any text gives no number and no follow character.
        if (text.empty())
            return {};
        text += own.Follow == 0 ? "\t" : own.Follow == 1 ? " " : "";
        return text;
    }
    using TOld = TRtfParaNumbering::TOld;
    switch (aNumbering.Old) {
    case TOld::None:
        // A paragraph without numbering ends the old-style run.
        fOldStarted = false;
        return {};
    case TOld::Continued:
        // A continued paragraph shows no number but keeps the run, so the next numbered one counts
        // on.
        return {};
    case TOld::Bullet:
        // The bullet is the \pntxtb text with private-use codes replaced, or U+2022 when that text
        // is empty. Bullets neither start nor end the run.
        for (const char32_t code : aNumbering.OldBefore)
            AppendUtf8(text, PlainBullet(code));
        if (text.empty())
            text = "\u2022";
        break;
    case TOld::Numbered:
        // Paragraphs numbered alike count on; another format or text starts again.
        if (fOldStarted && SameOldNumbering(aNumbering, fOldLast)) {
            // The comparison is with the run's first numbering; e.g. two paragraphs of Decimal,
            // start 1 and after-text "." give "1.\t" and "2.\t".
            fOldCount = std::min(fOldCount + 1, kMaxCount);
        } else {
            // A negative \pnstart counts from 0.
            fOldCount = std::clamp(aNumbering.OldStart, 0, kMaxCount);
            fOldLast = aNumbering;
        }
        fOldStarted = true;
        for (const char32_t code : aNumbering.OldBefore)
            AppendUtf8(text, code);
        text += Format(aNumbering.OldFormat, fOldCount);
        for (const char32_t code : aNumbering.OldAfter)
            AppendUtf8(text, code);
        break;
    }
    // Each old-style number or bullet is followed by a tab.
    return text + "\t";
}

} // namespace ov
