/*
 * Converts character and paragraph formats between the parsed RTF document, the engine's
 * TRichCharFormat and TRichParaFormat, and Qt's text formats, and uses them to move whole
 * documents both ways. FillDocument writes an RTF document's paragraphs and runs into a
 * QTextDocument. ExtractDocument reads the blocks and fragments back, with TTableBuilder
 * rebuilding the font and colour tables. Values Qt cannot hold exactly, such as twips, face names
 * and hidden colours, ride along in user properties so that the way back returns them. Format
 * building is cached at three levels: installed faces, a process-wide ring of Qt formats and small
 * per-fill rings.
 */
#include "platform/graphics/QtConvert_p.h"
#include "platform/richedit/RichTextFormats_p.h"
#include "platform/rtl/Math.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextOption>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

namespace ov {

namespace {

using enum TRichUnderline;

// The last N values made from keys, found by comparing keys; the oldest gives way. A reference
// returned stays valid until the next Get.
template <typename K, typename V, size_t N> class TRecentlyUsed {
public:
    // The search is linear, since N is small. Until the ring is full, entries are appended; after
    // that they are overwritten in turn by insertion order, not by use. With N of 3 and keys A, B
    // and C held, D replaces A and E replaces B, even if A was just found. K needs operator==.
    // Appending can move the vector, which is why a returned reference lasts only until the next
    // Get.
    template <typename Make> const V& Get(const K& aKey, Make aMake) {
        for (const auto& [key, value] : fEntries)
            if (key == aKey)
                return value;
        if (fEntries.size() < N)
            return fEntries.emplace_back(aKey, aMake()).second;
        // std::exchange returns the slot to overwrite and advances fNext around the ring.
        auto& entry = fEntries[std::exchange(fNext, (fNext + 1) % N)];
        entry = {aKey, aMake()};
        return entry.second;
    }

private:
    std::vector<std::pair<K, V>> fEntries;
    size_t fNext = 0;
};

// What Qt's formats cannot say is kept in properties of our own.
enum TProperty : int {
    // These are numbered from just past QTextFormat::UserProperty, inside Qt's range for user
    // properties.
    kFaceName = QTextFormat::UserProperty + 1,
    kCharset,
    kPitch,
    kFamily,
    kUnderline,
    kHidden,
    kSizeTwips,
    kLineSpacing,
    kLineSpacingMultiple,
    kTabsTwips,
    kHiddenColor, // the colour of hidden text, −1 automatic
};

// Hidden text stays in the text but takes no room and shows nothing.
constexpr double kHiddenPointSize = 0.01;

// 1440 twips per inch at 96 pixels per inch.
constexpr double kTwipsPerPixel = 15.0;

// The installed face for a document face: the substitution table, then the face itself when it is
// installed, then a face of the font's family class.
QString InstalledFamily(const std::string& aName, TRichFontFamily aFamily) {
    constexpr size_t kFamiliesKept = 256;
    // The static cache is shared by every caller and guarded by the mutex. Its key holds the
    // family class too, so one name can resolve differently for each class.
    static std::mutex mutex;
    static std::map<std::pair<std::string, TRichFontFamily>, QString> cache;
    const std::lock_guard lock(mutex);
    const auto key = std::make_pair(aName, aFamily);
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    QString family = SubstituteFontFamily(aName);
    // When substitution yields nothing installed, a face chosen by family class is used; classes
    // not listed fall to the default branch.
    if (family.isEmpty() || !QFontDatabase::hasFamily(family)) {
        switch (aFamily) {
        case TRichFontFamily::ffRoman:
            family = QStringLiteral("Liberation Serif");
            break;
        case TRichFontFamily::ffModern:
            family = QStringLiteral("Liberation Mono");
            break;
        case TRichFontFamily::ffScript:
            family = QStringLiteral("Kaushan Script");
            break;
        case TRichFontFamily::ffDecorative:
            family = QStringLiteral("DejaVu Sans");
            break;
        default:
            family = QStringLiteral("Liberation Sans");
            break;
        }
    }
    // A full cache is emptied at once rather than trimmed, so it holds at most 256 faces.
    if (cache.size() >= kFamiliesKept) // documents can name any number of faces
        cache.clear();
    cache.emplace(key, family);
    return family;
}

// Left and right carry AlignAbsolute so that they keep their side in right-to-left text.
Qt::Alignment ToQtAlignment(TRichAlignment aAlignment) {
    switch (aAlignment) {
    case TRichAlignment::paRightJustify:
        return Qt::AlignRight | Qt::AlignAbsolute;
    case TRichAlignment::paCenter:
        return Qt::AlignHCenter;
    case TRichAlignment::paJustify:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft | Qt::AlignAbsolute;
    }
}

// Right is tested first; a Qt alignment with no horizontal bit set reads as left.
TRichAlignment FromQtAlignment(Qt::Alignment aAlignment) {
    if (aAlignment & Qt::AlignRight)
        return TRichAlignment::paRightJustify;
    if (aAlignment & Qt::AlignHCenter)
        return TRichAlignment::paCenter;
    if (aAlignment & Qt::AlignJustify)
        return TRichAlignment::paJustify;
    return TRichAlignment::paLeftJustify;
}

QTextCharFormat::UnderlineStyle ToQtUnderline(TRichUnderline aUnderline) {
    switch (aUnderline) {
    case utNone:
        return QTextCharFormat::NoUnderline;
    case utDotted:
        return QTextCharFormat::DotLine;
    case utDash:
        return QTextCharFormat::DashUnderline;
    case utDashDot:
        return QTextCharFormat::DashDotLine;
    case utDashDotDot:
        return QTextCharFormat::DashDotDotLine;
    case utWave:
        return QTextCharFormat::WaveUnderline;
    default:
        return QTextCharFormat::SingleUnderline; // word, double and thick drawn as single
    }
}

// TColor keeps red in the low byte, then green, then blue: red 255, green 128 and blue 0 give
// 0x0080FF. Alpha is dropped.
TColor ToTColor(const QColor& aColor) {
    return static_cast<TColor>(aColor.red() | (aColor.green() << 8) | (aColor.blue() << 16));
}

// This is the inverse; bits above the blue byte are ignored.
QColor ToQtColor(TColor aColor) {
    return QColor(aColor & 0xFF, (aColor >> 8) & 0xFF, (aColor >> 16) & 0xFF);
}

TRichFontFamily FromRtfFamily(TRtfFontFamily aFamily) {
    switch (aFamily) {
    case TRtfFontFamily::froman:
        return TRichFontFamily::ffRoman;
    case TRtfFontFamily::fswiss:
        return TRichFontFamily::ffSwiss;
    case TRtfFontFamily::fmodern:
        return TRichFontFamily::ffModern;
    case TRtfFontFamily::fscript:
        return TRichFontFamily::ffScript;
    case TRtfFontFamily::fdecor:
        return TRichFontFamily::ffDecorative;
    default:
        return TRichFontFamily::ffDontCare;
    }
}

TRtfFontFamily ToRtfFamily(TRichFontFamily aFamily) {
    switch (aFamily) {
    case TRichFontFamily::ffRoman:
        return TRtfFontFamily::froman;
    case TRichFontFamily::ffSwiss:
        return TRtfFontFamily::fswiss;
    case TRichFontFamily::ffModern:
        return TRtfFontFamily::fmodern;
    case TRichFontFamily::ffScript:
        return TRtfFontFamily::fscript;
    case TRichFontFamily::ffDecorative:
        return TRtfFontFamily::fdecor;
    default:
        return TRtfFontFamily::fnil;
    }
}

// A run's format with the document's tables resolved; unknown font and colour numbers fall back to
// the default font and the automatic colour.
TRichCharFormat FromRtfCharFormat(const TRtfDocument& aDocument, const TRtfCharFormat& aFormat) {
    TRichCharFormat f;
    auto font = aDocument.Fonts.find(aFormat.Font);
    // An unknown font number falls back to the default font. When that is missing too, the font
    // fields keep TRichCharFormat's defaults.
    if (font == aDocument.Fonts.end())
        font = aDocument.Fonts.find(aDocument.DefaultFont);
    if (font != aDocument.Fonts.end()) {
        f.Name = font->second.Name;
        f.Charset = font->second.Charset;
        // Pitch values outside 0 to 2 are clamped into range.
        f.Pitch = static_cast<TRichPitch>(std::clamp(font->second.Pitch, 0, 2));
        f.Family = FromRtfFamily(font->second.Family);
    }
    // Half-points times 10 are twips: 24 half-points, which is 12 points, give 240.
    f.SizeTwips = aFormat.HalfPoints * 10;
    f.Bold = aFormat.Bold;
    f.Italic = aFormat.Italic;
    f.StrikeOut = aFormat.Strike;
    f.Hidden = aFormat.Hidden;
    f.Underline = aFormat.Underline;
    const auto color = [&](int32_t aIndex, bool& aAuto, TColor& aColor) {
        // Index 0, an index outside the table or an automatic entry leaves the automatic flag and
        // colour as TRichCharFormat sets them.
        if (aIndex <= 0 || static_cast<size_t>(aIndex) >= aDocument.Colors.size() ||
            aDocument.Colors[static_cast<size_t>(aIndex)].Automatic)
            return;
        const TRtfColor& c = aDocument.Colors[static_cast<size_t>(aIndex)];
        aAuto = false;
        aColor = static_cast<TColor>(c.Red | (c.Green << 8) | (c.Blue << 16));
    };
    color(aFormat.Color, f.AutoColor, f.Color);
    // A nonzero highlight wins over the background; either one becomes the back colour.
    color(aFormat.Highlight != 0 ? aFormat.Highlight : aFormat.Background, f.AutoBackColor, f.BackColor);
    f.Script = aFormat.Script;
    return f;
}

TRichParaFormat FromRtfParaFormat(const TRtfParaFormat& aFormat) {
    TRichParaFormat p;
    static constexpr TRichAlignment kAlignments[] = {TRichAlignment::paLeftJustify, TRichAlignment::paCenter,
                                                     TRichAlignment::paRightJustify,
                                                     TRichAlignment::paJustify};
    // The table is indexed by the RTF alignment's value, so it must follow the order TRtfAlignment
    // declares.
    p.Alignment = kAlignments[static_cast<int>(aFormat.Alignment)];
    p.FirstIndent = aFormat.FirstIndent;
    p.LeftIndent = aFormat.LeftIndent;
    p.RightIndent = aFormat.RightIndent;
    p.SpaceBefore = aFormat.SpaceBefore;
    p.SpaceAfter = aFormat.SpaceAfter;
    p.LineSpacing = aFormat.LineSpacing;
    p.LineSpacingMultiple = aFormat.LineSpacingMultiple;
    p.Tabs = aFormat.Tabs;
    return p;
}

TRtfParaFormat ToRtfParaFormat(const TRichParaFormat& aFormat) {
    TRtfParaFormat p;
    static constexpr TRtfAlignment kAlignments[] = {TRtfAlignment::Left, TRtfAlignment::Right,
                                                    TRtfAlignment::Center, TRtfAlignment::Justify};
    // This table is indexed by TRichAlignment's value and follows the order that enum declares.
    p.Alignment = kAlignments[static_cast<int>(aFormat.Alignment)];
    p.FirstIndent = aFormat.FirstIndent;
    p.LeftIndent = aFormat.LeftIndent;
    p.RightIndent = aFormat.RightIndent;
    p.SpaceBefore = aFormat.SpaceBefore;
    p.SpaceAfter = aFormat.SpaceAfter;
    p.LineSpacing = aFormat.LineSpacing;
    p.LineSpacingMultiple = aFormat.LineSpacingMultiple;
    p.Tabs = aFormat.Tabs;
    return p;
}

// Collects the fonts and colours a saved document needs, numbering them in order of first use.
class TTableBuilder {
public:
    explicit TTableBuilder(TRtfDocument& aDocument) : fDocument(aDocument) {
        // Entry 0 is the automatic colour, so explicit colours are numbered from 1.
        fDocument.Colors.push_back(TRtfColor()); // the automatic colour
    }

    int32_t Font(const TRichCharFormat& aFormat) {
        const auto key = std::make_tuple(aFormat.Name, aFormat.Family, aFormat.Charset, aFormat.Pitch);
        // A font's number is the count of distinct fonts before it: the first is 0 and the next 1.
        // The same name, family, charset and pitch again reuse their number.
        const auto [it, added] = fFonts.emplace(key, static_cast<int32_t>(fFonts.size()));
        if (added)
            fDocument.Fonts[it->second] = TRtfFont{aFormat.Name, ToRtfFamily(aFormat.Family), aFormat.Charset,
                                                   static_cast<int32_t>(aFormat.Pitch)};
        return it->second;
    }

    int32_t Color(bool aAutomatic, TColor aColor) {
        if (aAutomatic)
            return 0;
        // Colours are numbered by the colour table's size at insertion: red, blue, then red again
        // give 1, 2 and 1.
        const auto [it, added] = fColors.emplace(aColor, static_cast<int32_t>(fDocument.Colors.size()));
        if (added)
            fDocument.Colors.push_back(TRtfColor{false, static_cast<uint8_t>(aColor & 0xFF),
                                                 static_cast<uint8_t>((aColor >> 8) & 0xFF),
                                                 static_cast<uint8_t>((aColor >> 16) & 0xFF)});
        return it->second;
    }

    TRtfCharFormat CharFormat(const TRichCharFormat& aFormat) {
        TRtfCharFormat f;
        f.Font = Font(aFormat);
        // Twips go back to half-points, clamped to 2 through 3276: 240 twips give 24, and 0 gives
        // 2.
        f.HalfPoints = std::clamp(aFormat.SizeTwips / 10, 2, 3276);
        f.Bold = aFormat.Bold;
        f.Italic = aFormat.Italic;
        f.Strike = aFormat.StrikeOut;
        f.Hidden = aFormat.Hidden;
        f.Underline = aFormat.Underline;
        f.Color = Color(aFormat.AutoColor, aFormat.Color);
        // The back colour is always saved as highlight, which FromRtfCharFormat reads first.
        f.Highlight = Color(aFormat.AutoBackColor, aFormat.BackColor);
        f.Script = aFormat.Script;
        return f;
    }

private:
    TRtfDocument& fDocument;
    std::map<std::tuple<std::string, TRichFontFamily, int32_t, TRichPitch>, int32_t> fFonts;
    std::map<TColor, int32_t> fColors;
};

QString ToQtText(std::string_view aText) {
    QString text = ToQString(aText);
    // A vertical tab becomes Qt's line separator, a break inside the paragraph.
    text.replace(QChar(0x000B), QChar::LineSeparator);
    return text;
}

std::string FromQtText(QString aText) {
    aText.replace(QChar::LineSeparator, QChar(0x000B));
    // Qt's paragraph separators are written as CR LF.
    aText.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return FromQString(aText);
}

QTextCharFormat MakeQtCharFormat(const TRichCharFormat& aFormat) {
    QTextCharFormat q;
    QFont font(InstalledFamily(aFormat.Name, aFormat.Family));
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    // Twips divided by 20 are points, with at least one twip: 240 twips give 12 points. Hidden
    // text gets 0.01 points so that it takes almost no room.
    font.setPointSizeF(aFormat.Hidden ? kHiddenPointSize : std::max(1, aFormat.SizeTwips) / 20.0);
    font.setBold(aFormat.Bold);
    font.setItalic(aFormat.Italic);
    font.setStrikeOut(aFormat.StrikeOut);
    // Only a fixed pitch is set; other pitches leave the font's default.
    if (aFormat.Pitch == TRichPitch::fpFixed)
        font.setFixedPitch(true);
    // FontPropertiesAll marks every font property as set, so none falls through to the document's
    // default font.
    q.setFont(font, QTextCharFormat::FontPropertiesAll);
    q.setUnderlineStyle(ToQtUnderline(aFormat.Underline));
    if (aFormat.Hidden) {
        // Hidden text draws transparent. Its real colour, or -1 when automatic, is kept in
        // kHiddenColor for FromQtCharFormat to restore.
        q.setForeground(QColor(Qt::transparent));
        q.setProperty(kHiddenColor, aFormat.AutoColor ? -1 : static_cast<int>(aFormat.Color));
    } else if (!aFormat.AutoColor) {
        q.setForeground(ToQtColor(aFormat.Color));
    }
    if (!aFormat.AutoBackColor)
        q.setBackground(ToQtColor(aFormat.BackColor));
    if (aFormat.Script != 0)
        q.setVerticalAlignment(aFormat.Script > 0 ? QTextCharFormat::AlignSuperScript
                                                  : QTextCharFormat::AlignSubScript);
    // The face is stored as the document names it, not as the installed substitute, so extraction
    // returns the document's name.
    q.setProperty(kFaceName, ToQString(aFormat.Name));
    q.setProperty(kCharset, aFormat.Charset);
    q.setProperty(kPitch, static_cast<int>(aFormat.Pitch));
    q.setProperty(kFamily, static_cast<int>(aFormat.Family));
    q.setProperty(kUnderline, static_cast<int>(aFormat.Underline));
    q.setProperty(kHidden, aFormat.Hidden);
    q.setProperty(kSizeTwips, aFormat.SizeTwips);
    return q;
}

} // namespace

// Building a format with its font costs microseconds, and documents, their reloads and their black
// copies use the same few formats again and again: the last ones built are kept for the process.
QTextCharFormat ToQtCharFormat(const TRichCharFormat& aFormat) {
    // The cached format is copied into the return value before the lock is released, so the
    // reference Get returns is used only while it is valid.
    static std::mutex mutex;
    static TRecentlyUsed<TRichCharFormat, QTextCharFormat, 64> kept;
    const std::lock_guard lock(mutex);
    return kept.Get(aFormat, [&] { return MakeQtCharFormat(aFormat); });
}

TRichCharFormat FromQtCharFormat(const QTextCharFormat& aFormat) {
    TRichCharFormat f;
    // Each field prefers the property MakeQtCharFormat stored and falls back to Qt's own value for
    // formats without it.
    f.Name = aFormat.hasProperty(kFaceName) ? FromQString(aFormat.stringProperty(kFaceName))
                                            : FromQString(aFormat.fontFamilies().toStringList().value(0));
    // In the fallback, 12 points times 20 give 240 twips.
    f.SizeTwips = aFormat.hasProperty(kSizeTwips) ? aFormat.intProperty(kSizeTwips)
                                                  : static_cast<int32_t>(Round(aFormat.fontPointSize() * 20));
    f.Charset = aFormat.intProperty(kCharset);
    f.Pitch = static_cast<TRichPitch>(std::clamp(aFormat.intProperty(kPitch), 0, 2));
    f.Family = static_cast<TRichFontFamily>(std::clamp(aFormat.intProperty(kFamily), 0, 5));
    // DemiBold and heavier weights count as bold.
    f.Bold = aFormat.fontWeight() >= QFont::DemiBold;
    f.Italic = aFormat.fontItalic();
    f.StrikeOut = aFormat.fontStrikeOut();
    f.Hidden = aFormat.boolProperty(kHidden);
    // A Qt underline without the kUnderline property reads as solid.
    if (aFormat.hasProperty(kUnderline))
        f.Underline = static_cast<TRichUnderline>(std::clamp(aFormat.intProperty(kUnderline), 0, 9));
    else if (aFormat.underlineStyle() != QTextCharFormat::NoUnderline)
        f.Underline = utSolid;
    if (f.Hidden) {
        // A value of -1 in kHiddenColor means automatic, giving colour 0.
        const int color = aFormat.intProperty(kHiddenColor);
        f.AutoColor = color < 0;
        f.Color = color < 0 ? 0 : static_cast<TColor>(color);
    } else if (aFormat.hasProperty(QTextFormat::ForegroundBrush)) {
        f.AutoColor = false;
        f.Color = ToTColor(aFormat.foreground().color());
    }
    if (aFormat.hasProperty(QTextFormat::BackgroundBrush)) {
        f.AutoBackColor = false;
        f.BackColor = ToTColor(aFormat.background().color());
    }
    if (aFormat.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        f.Script = 1;
    else if (aFormat.verticalAlignment() == QTextCharFormat::AlignSubScript)
        f.Script = -1;
    return f;
}

QTextBlockFormat ToQtBlockFormat(const TRichParaFormat& aFormat) {
    QTextBlockFormat q;
    q.setAlignment(ToQtAlignment(aFormat.Alignment));
    // Twips convert to pixels by dividing by 15: 720 twips, half an inch, give 48 pixels.
    q.setLeftMargin(aFormat.LeftIndent / kTwipsPerPixel);
    q.setRightMargin(aFormat.RightIndent / kTwipsPerPixel);
    q.setTextIndent(aFormat.FirstIndent / kTwipsPerPixel);
    q.setTopMargin(aFormat.SpaceBefore / kTwipsPerPixel);
    q.setBottomMargin(aFormat.SpaceAfter / kTwipsPerPixel);
    if (aFormat.LineSpacing != 0) {
        // Multiple spacing is in 240ths of a line and becomes a percentage: 240 gives 100 and 360
        // gives 150. A positive exact spacing is a minimum in pixels, 300 twips giving at least
        // 20; a negative one is a fixed height.
        if (aFormat.LineSpacingMultiple && aFormat.LineSpacing > 0)
            q.setLineHeight(aFormat.LineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (aFormat.LineSpacing > 0)
            q.setLineHeight(aFormat.LineSpacing / kTwipsPerPixel, QTextBlockFormat::MinimumHeight);
        else
            q.setLineHeight(-aFormat.LineSpacing / kTwipsPerPixel, QTextBlockFormat::FixedHeight);
    }
    QList<QTextOption::Tab> tabs;
    QList<QVariant> twips;
    for (int32_t tab : aFormat.Tabs) {
        tabs.append(QTextOption::Tab(tab / kTwipsPerPixel, QTextOption::LeftTab));
        // Tab stops become left tabs in pixels, and the twips are kept as well so that they come
        // back without rounding.
        twips.append(tab);
    }
    q.setTabPositions(tabs);
    q.setProperty(kTabsTwips, twips);
    // The raw spacing is kept because FromQtBlockFormat reads line spacing only from this
    // property.
    q.setProperty(kLineSpacing, aFormat.LineSpacing);
    q.setProperty(kLineSpacingMultiple, aFormat.LineSpacingMultiple);
    return q;
}

TRichParaFormat FromQtBlockFormat(const QTextBlockFormat& aFormat) {
    const auto twips = [](double aPixels) {
        // Pixels go back to twips with rounding: 48 pixels give 720.
        return static_cast<int32_t>(Round(aPixels * kTwipsPerPixel));
    };
    TRichParaFormat p;
    p.Alignment = FromQtAlignment(aFormat.alignment());
    p.LeftIndent = twips(aFormat.leftMargin());
    p.RightIndent = twips(aFormat.rightMargin());
    p.FirstIndent = twips(aFormat.textIndent());
    p.SpaceBefore = twips(aFormat.topMargin());
    p.SpaceAfter = twips(aFormat.bottomMargin());
    // A format without the property reads as spacing 0.
    p.LineSpacing = aFormat.intProperty(kLineSpacing);
    p.LineSpacingMultiple = aFormat.boolProperty(kLineSpacingMultiple);
    if (aFormat.hasProperty(kTabsTwips)) {
        for (const QVariant& tab : aFormat.property(kTabsTwips).toList())
            p.Tabs.push_back(tab.toInt());
    } else {
        // Without stored twips, Qt's tab positions are converted back with rounding.
        for (const QTextOption::Tab& tab : aFormat.tabPositions())
            p.Tabs.push_back(twips(tab.position));
    }
    return p;
}

TRichCharFormat DefaultFormatOf(const TRtfDocument& aDocument) {
    // Every field except the font keeps TRtfCharFormat's default.
    TRtfCharFormat format;
    format.Font = aDocument.DefaultFont;
    return FromRtfCharFormat(aDocument, format);
}

void FillDocument(QTextDocument& aDocument, const TRtfDocument& aRtf) {
    aDocument.setUndoRedoEnabled(false);
    // The document's default font is built from the RTF default font at the default size and
    // style.
    aDocument.setDefaultFont(ToQtCharFormat(DefaultFormatOf(aRtf)).font());
    // Documents use few distinct formats over many runs and paragraphs.
    TRecentlyUsed<TRtfCharFormat, QTextCharFormat, 32> charFormats;
    const auto format = [&](const TRtfCharFormat& aFormat) -> const QTextCharFormat& {
        // Each reference from a ring is used before that ring is asked again, as Get requires. A
        // miss goes on to the process-wide ToQtCharFormat cache.
        return charFormats.Get(aFormat, [&] { return ToQtCharFormat(FromRtfCharFormat(aRtf, aFormat)); });
    };
    TRecentlyUsed<TRtfParaFormat, QTextBlockFormat, 32> blockFormats;
    const auto blockFormat = [&](const TRtfParaFormat& aFormat) -> const QTextBlockFormat& {
        return blockFormats.Get(aFormat, [&] { return ToQtBlockFormat(FromRtfParaFormat(aFormat)); });
    };
    QTextCursor cursor(&aDocument);
    cursor.beginEditBlock(); // one layout pass at the end instead of one per insertion
    bool first = true;
    for (const TRtfParagraph& paragraph : aRtf.GetParagraphs()) {
        const QTextBlockFormat& block = blockFormat(aRtf.ParaFormat(paragraph.Format));
        const QTextCharFormat mark = format(aRtf.CharFormat(paragraph.MarkFormat));
        // The first paragraph takes over the block a new QTextDocument already holds, so that no
        // empty block is left ahead of it.
        if (first) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(mark);
            first = false;
        } else {
            cursor.insertBlock(block, mark);
        }
        for (const TRtfRun& run : aRtf.RunsOf(paragraph))
            cursor.insertText(ToQtText(aRtf.TextOf(run)), format(aRtf.CharFormat(run.Format)));
    }
    cursor.endEditBlock();
}

TRtfDocument ExtractDocument(const QTextDocument& aDocument, const TRichCharFormat& aDefault) {
    TRtfDocument rtf;
    TTableBuilder tables(rtf);
    // The default font is registered first, so it is number 0.
    rtf.DefaultFont = tables.Font(aDefault);
    for (QTextBlock block = aDocument.begin(); block.isValid(); block = block.next()) {
        // The RTF document starts with one paragraph, and each later block adds one.
        if (block != aDocument.begin())
            rtf.AddParagraph();
        rtf.SetParagraphFormat(ToRtfParaFormat(FromQtBlockFormat(block.blockFormat())));
        rtf.SetMarkFormat(tables.CharFormat(FromQtCharFormat(block.charFormat())));
        // Every paragraph except the last is marked ended, so the last paragraph stays open.
        rtf.SetEnded(block.next().isValid());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Each fragment becomes one run in a single format.
            rtf.AppendText(FromQtText(fragment.text()),
                           tables.CharFormat(FromQtCharFormat(fragment.charFormat())));
        }
    }
    rtf.Compact();
    return rtf;
}

} // namespace ov
