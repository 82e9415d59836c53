#pragma once

// Private to the RTF reader: the numbers and bullets of list paragraphs, for the files that leave
// their text out (no \listtext or \pntext before the paragraph's text).

#include "platform/richedit/RtfWords_p.h"

#include <cstdint>
#include <map>
#include <string>

namespace ov {

// How a level counts (\levelnfc, or the old \pndec and its kin).
enum class TRtfNumberFormat : uint8_t {
    Decimal,
    UpperRoman,
    LowerRoman,
    UpperLetter,
    LowerLetter,
    Bullet,
    None
};

// The numbering a paragraph asks for, carried by the group state and reset by \pard.
struct TRtfParaNumbering {
    // \lsN and \ilvlN: a list override of the list table (0: none).
    int32_t Override = 0;
    int32_t Level = 0;
    // An old-style \pn group: a body paragraph numbered or bulleted, or one continuing without a number.
    enum class TOld : uint8_t { None, Numbered, Bullet, Continued } Old = TOld::None;
    TRtfNumberFormat OldFormat = TRtfNumberFormat::Decimal;
    int32_t OldStart = 1;
    std::u32string OldBefore, OldAfter; // \pntxtb and \pntxta
};

// Where a list word came: the list tables, an override of them, a paragraph's text, a group just
// inside an old-style \pn group.
struct TRtfListGroup {
    bool InLists = false, InOverride = false, InText = false, InPn = false;
};

// What a list word asks of the reader's group.
enum class TRtfListAction : uint8_t {
    None,
    EnterLists,     // the group is a list or override table
    EnterLevelText, // its text is the list level's
    EnterPnText,    // its text is the old-style number's (\pntxtb, \pntxta)
    EndsList,       // closing it ends a list
    BeginsOverride, // it is an override
    EndsPn,         // it is an old-style \pn group, whose numbering becomes the paragraph's at its end
    ListText        // it is the paragraph's own number or bullet
};

// The list table and override table as read, and the counters of the paragraphs numbered so far.
// Every count and size is bounded, so that any input stays within a small table and linear time.
class TRtfNumbering {
public:
    // A list word in aGroup, whose paragraph numbering is aNumbering.
    TRtfListAction Apply(TWord aWord, int32_t aParameter, const TRtfListGroup& aGroup,
                         TRtfParaNumbering& aNumbering);
    // A character of an old-style number's text before it, or after it.
    void PnTextCharacter(char32_t aCode, bool aAfter);
    // The old-style \pn group just read becomes aNumbering's.
    void AdoptPn(TRtfParaNumbering& aNumbering) const;

    // ---- The list table, in the order the words come
    void BeginList() {
        fList = {};
        fLevel = -1;
    }
    void SetListId(int32_t aId);
    void BeginLevel();
    void SetLevelFormat(int32_t aNfc);
    void SetLevelStart(int32_t aStart);
    void SetLevelFollow(int32_t aFollow);
    // A character of the current level's \leveltext (the first is its length, then text and level
    // placeholders 0 to 8).
    void LevelTextCharacter(char32_t aCode);
    void EndList();
    // ---- The override table
    void BeginOverride() { fOverrideList = 0; }
    void SetOverrideListId(int32_t aId) { fOverrideList = aId; }
    void SetOverrideNumber(int32_t aNumber);

    // The number or bullet, with what follows it, of a paragraph with aNumbering: counts it. Empty when
    // the paragraph is not numbered or its list is not in the tables.
    std::string Next(const TRtfParaNumbering& aNumbering);

private:
    struct TLevel {
        TRtfNumberFormat Format = TRtfNumberFormat::Decimal;
        int32_t Start = 1;
        int32_t Follow = 0; // 0 tab, 1 space, 2 nothing
        std::u32string Text;
    };
    struct TList {
        int32_t Id = 0;
        TLevel Levels[9];
        int32_t LevelCount = 0;
    };
    struct TCounters {
        int32_t Value[9] = {};
        bool Started[9] = {};
    };

    std::string Format(TRtfNumberFormat aFormat, int32_t aValue) const;

    std::map<int32_t, TList> fLists;        // by \listid
    std::map<int32_t, int32_t> fOverrides;  // \ls number to \listid
    std::map<int32_t, TCounters> fCounters; // by \listid
    TList fList;
    int32_t fLevel = -1;
    int32_t fOverrideList = 0;
    // The old-style run of numbers so far; a paragraph without numbering ends it.
    int32_t fOldCount = 0;
    bool fOldStarted = false;
    TRtfParaNumbering fOldLast; // the numbering the run started with
    TRtfParaNumbering fPn;      // the old-style \pn group being read
};

} // namespace ov
