// The catalogue's names and preferred proportions, and the fits of a frame to them.

#include "graphics/OVGeometry.h"
#include "graphics/shapes/OVShapes.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string_view>

namespace ov {

using enum TOVShape;

namespace {

// Indexed by the TOVShape ordinal, so its order has to follow the enum. OVShapeName splits each
// entry into words, and OVShapeOutline's range tests (Pentagon to Octagon, Arrow before FatArrow,
// Tag, Chevron and SimpleArrow in Left, Right, Up, Down order) rely on the same order.
constexpr std::array<std::string_view, kOVShapeCount> kNames = {"Ellipse",
                                                                "HalfEllipse",
                                                                "QuarterEllipse",
                                                                "EllipseSegment",
                                                                "Rectangle",
                                                                "RoundRect",
                                                                "Triangle",
                                                                "Corner",
                                                                "Diamond",
                                                                "Pentagon",
                                                                "Hexagon",
                                                                "Heptagon",
                                                                "Octagon",
                                                                "CustomShape",
                                                                "Star5",
                                                                "Star6",
                                                                "CustomStar",
                                                                "ArrowLeft",
                                                                "ArrowRight",
                                                                "ArrowUp",
                                                                "ArrowDown",
                                                                "ArrowLeftRight",
                                                                "ArrowUpDown",
                                                                "ArrowNW",
                                                                "ArrowNE",
                                                                "ArrowSW",
                                                                "ArrowSE",
                                                                "FatArrowLeft",
                                                                "FatArrowRight",
                                                                "FatArrowUp",
                                                                "FatArrowDown",
                                                                "ShootingArrowNW",
                                                                "ShootingArrowNE",
                                                                "ShootingArrowSW",
                                                                "ShootingArrowSE",
                                                                "LightningLeft",
                                                                "LightningRight",
                                                                "Explosion",
                                                                "CustomExplosion",
                                                                "Cross",
                                                                "Heart",
                                                                "DoubleHeart",
                                                                "Cloud",
                                                                "Moon",
                                                                "SpeechBubbleLeftInShort",
                                                                "SpeechBubbleLeftOutShort",
                                                                "SpeechBubbleRightInShort",
                                                                "SpeechBubbleRightOutShort",
                                                                "SpeechBubbleLeftInLong",
                                                                "SpeechBubbleLeftOutLong",
                                                                "SpeechBubbleRightInLong",
                                                                "SpeechBubbleRightOutLong",
                                                                "ThoughtBubbleLeft",
                                                                "ThoughtBubbleRight",
                                                                "Shield",
                                                                "Badge",
                                                                "NamePlate",
                                                                "Frame",
                                                                "NarrowFrame",
                                                                "FatFrame",
                                                                "CircularFrame",
                                                                "PinLeft",
                                                                "PinRight",
                                                                "Marker",
                                                                "RainDrop",
                                                                "Banner",
                                                                "Female",
                                                                "Male",
                                                                "Music",
                                                                "Power",
                                                                "Smile",
                                                                "Rainbow",
                                                                "Candy",
                                                                "Sun",
                                                                "Brooch",
                                                                "Cog",
                                                                "Cog2",
                                                                "CustomCog",
                                                                "Asterisk",
                                                                "CustomAsterisk",
                                                                "Clover",
                                                                "Flower",
                                                                "Flower2",
                                                                "CustomFlower",
                                                                "Radiance",
                                                                "CustomRadiance",
                                                                "CustomRadiance2",
                                                                "Splat",
                                                                "Crown",
                                                                "Envelope",
                                                                "HandPointLeft",
                                                                "HandPointRight",
                                                                "TagLeft",
                                                                "TagRight",
                                                                "TagUp",
                                                                "TagDown",
                                                                "Tag2Left",
                                                                "Tag2Right",
                                                                "Tag2Up",
                                                                "Tag2Down",
                                                                "ChevronLeft",
                                                                "ChevronRight",
                                                                "ChevronUp",
                                                                "ChevronDown",
                                                                "SimpleArrowLeft",
                                                                "SimpleArrowRight",
                                                                "SimpleArrowUp",
                                                                "SimpleArrowDown",
                                                                "SimpleArrowNW",
                                                                "SimpleArrowNE",
                                                                "SimpleArrowSW",
                                                                "SimpleArrowSE",
                                                                "Flag",
                                                                "Dinosaur",
                                                                "PineTree",
                                                                "PalmTree",
                                                                "Balloon",
                                                                "Gladiator",
                                                                "Link",
                                                                "Earth",
                                                                "MagnifyingGlass",
                                                                "ZoomIn",
                                                                "ZoomOut",
                                                                "Pan"};

// Compass directions stay one word: "Arrow NW", not "Arrow N W".
bool IsCompassPair(std::string_view aName, size_t aAt) {
    // True only when the two characters at aAt are the last two of the name and read NW, NE, SW or
    // SE. For "ArrowNW" (size 7), aAt = 5 gives 5 + 2 == 7 with 'N' and 'W', so it is true; aAt =
    // 4 is false. A compass pair inside a name is never matched.
    return aAt + 2 == aName.size() && (aName[aAt] == 'N' || aName[aAt] == 'S') &&
           (aName[aAt + 1] == 'W' || aName[aAt + 1] == 'E');
}

} // namespace

// Builds the display name by copying the table entry one character at a time and putting a space
// before each new word. An ordinal past the table gives "Shape N" rather than reading outside
// kNames.
std::string OVShapeName(TOVShape aShape) {
    const auto ordinal = static_cast<size_t>(aShape);
    // The cast makes a negative underlying value a huge size_t, so it also lands in the fallback
    // branch.
    if (ordinal >= kNames.size())
        return "Shape " + std::to_string(ordinal);
    const std::string_view name = kNames[ordinal];
    std::string words;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // A word starts at any capital letter except the first character, and at the first digit
        // of a run of digits. "Star5" becomes "Star 5", and "Tag2Left" becomes "Tag 2 Left". A
        // digit after another digit gets no space.
        const bool startsWord = i > 0 && (std::isupper(static_cast<unsigned char>(c)) ||
                                          (std::isdigit(static_cast<unsigned char>(c)) &&
                                           !std::isdigit(static_cast<unsigned char>(name[i - 1]))));
        // This is true for the second letter of a trailing compass pair, which then gets no space.
        // For "ArrowNW": at i = 5, 'N' starts a word and IsCompassPair(name, 4) is false, so a
        // space goes in. At i = 6, 'W' would start a word, but IsCompassPair(name, 5) is true. The
        // result is "Arrow NW".
        const bool insidePair = i > 0 && IsCompassPair(name, i - 1);
        if (startsWord && !insidePair)
            words += ' ';
        words += c;
    }
    return words;
}

// Width divided by height: OVFitToAspectRatio reads the value as Round(ratio × 1000) wide by 1000
// high. 0 means the shape has no preferred proportion. OVFitToShapeAspectRatio then either leaves
// the box alone or treats the shape as square.
double ShapePreferredAspectRatio(TOVShape aShape) {
    switch (aShape) {
    case ovsQuarterEllipse:
    case ovsEllipseSegment:
    case ovsPentagon:
    case ovsHexagon:
    case ovsHeptagon:
    case ovsOctagon:
    case ovsCustomShape:
    case ovsStar5:
    case ovsStar6:
    case ovsCustomStar:
    case ovsArrowNW:
    case ovsArrowNE:
    case ovsArrowSW:
    case ovsArrowSE:
    case ovsShootingArrowNW:
    case ovsShootingArrowNE:
    case ovsShootingArrowSW:
    case ovsShootingArrowSE:
    case ovsLightningLeft:
    case ovsLightningRight:
    case ovsCross:
    case ovsHeart:
    case ovsBadge:
    case ovsPinLeft:
    case ovsPinRight:
    case ovsMusic:
    case ovsPower:
    case ovsSun:
    case ovsCog:
    case ovsCog2:
    case ovsCustomCog:
    case ovsAsterisk:
    case ovsCustomAsterisk:
    case ovsClover:
    case ovsFlower:
    case ovsFlower2:
    case ovsCustomFlower:
    case ovsRadiance:
    case ovsCustomRadiance:
    case ovsCustomRadiance2:
    case ovsSimpleArrowLeft:
    case ovsSimpleArrowRight:
    case ovsSimpleArrowUp:
    case ovsSimpleArrowDown:
    case ovsSimpleArrowNW:
    case ovsSimpleArrowNE:
    case ovsSimpleArrowSW:
    case ovsSimpleArrowSE:
    case ovsDinosaur:
    case ovsPalmTree:
    case ovsLink:
    case ovsEarth:
        // These shapes look right in a square box.
        return 1.0;
    case ovsMale:
        // A box 375 wide for every 1000 high.
        return 0.375;
    case ovsFemale:
    case ovsBalloon:
        return 0.45;
    case ovsHalfEllipse:
    case ovsMoon:
    case ovsTag2Up:
    case ovsTag2Down:
    case ovsChevronLeft:
    case ovsChevronRight:
        return 0.5;
    case ovsMarker:
    case ovsRainDrop:
        return 2.0 / 3;
    case ovsFlag:
        return 0.8;
    case ovsMagnifyingGlass:
    case ovsZoomIn:
    case ovsZoomOut:
    case ovsPan:
        return 0.85;
    case ovsPineTree:
        return 0.9;
    case ovsGladiator:
        // OVFitToAspectRatio keeps only thousandths, so this acts as 952 / 1000.
        return 20.0 / 21;
    case ovsDoubleHeart:
    case ovsBrooch:
        return 1.25;
    case ovsCrown:
    case ovsEnvelope:
        return 5.0 / 3;
    case ovsSmile:
    case ovsRainbow:
    case ovsCandy:
    case ovsHandPointLeft:
    case ovsHandPointRight:
    case ovsTag2Left:
    case ovsTag2Right:
    case ovsChevronUp:
    case ovsChevronDown:
        return 2.0;
    default:
        // Ellipse, Rectangle and every shape not listed above land here, including any value
        // outside the enum.
        return 0;
    }
}

// Shrinks the box to the largest rectangle with the given width-to-height ratio that fits, and
// centres it in the old box. For example, ratio 0.5 and box (0, 0, 200, 100): rw = 500 and rh =
// 1000. Scale = min(0.4, 0.1) = 0.1, so fw = 50 and fh = 100. Then aX += Trunc(100 − 25) = 75, aY
// stays 0, and the size becomes 50 × 100.
void OVFitToAspectRatio(double aRatio, int32_t& aX, int32_t& aY, int32_t& aW, int32_t& aH) {
    // The ratio is rounded to thousandths before use. A ratio below 0.0005 becomes 0 and is caught
    // by the next test.
    const double rw = static_cast<double>(Round(aRatio * 1000)), rh = 1000;
    // Written as !(rw > 0) so that a zero, negative or NaN ratio returns without change. A box
    // with zero or negative width or height also returns unchanged.
    if (!(rw > 0) || aW <= 0 || aH <= 0)
        return;
    const double scale = std::min(aW / rw, aH / rh);
    const double fw = rw * scale, fh = rh * scale;
    // The offsets come from the unrounded size and are truncated toward zero. So an odd leftover
    // puts the box half a pixel nearer the top-left, and the rounded size may differ by one from
    // the gap left.
    aX += static_cast<int32_t>(Trunc(aW / 2.0 - fw / 2));
    aY += static_cast<int32_t>(Trunc(aH / 2.0 - fh / 2));
    aW = static_cast<int32_t>(Round(fw));
    aH = static_cast<int32_t>(Round(fh));
}

// Fits the box to the shape's preferred ratio as it would look after turning by aAngle. With
// aOnlyWithRatio, a shape without a preferred ratio leaves the box untouched. Otherwise such a
// shape is fitted as a square.
void OVFitToShapeAspectRatio(TOVShape aShape, double aAngle, bool aOnlyWithRatio, int32_t& aX, int32_t& aY,
                             int32_t& aW, int32_t& aH) {
    double ratio = ShapePreferredAspectRatio(aShape);
    if (aOnlyWithRatio && ratio == 0)
        return;
    if (ratio == 0)
        ratio = 1;
    // fmod keeps the sign, so the angle lies in (−360, 360) before rounding to whole degrees. A
    // NaN or infinite angle counts as 0. For example, −450 gives −90.
    const int64_t angle = std::isfinite(aAngle) ? Round(std::fmod(aAngle, 360.0)) : 0;
    // 0, ±180 and ±360 (from rounding, e.g. 359.6) keep the ratio.
    if (angle % 180 == 0) {
        // as it is
    } else if (angle == 90 || angle == 270 || angle == -90 || angle == -270) {
        // A quarter turn swaps width and height, so ratio 0.5 becomes 2.
        ratio = 1 / ratio;
    } else {
        // The bounding box of a Round(R × 1000) × 1000 rectangle turned by the angle.
        const double w = static_cast<double>(Round(ratio * 1000)), h = 1000;
        // Other angles are passed unrounded, while the quarter-turn test above used the rounded
        // angle. So 89.6° is treated as an exact quarter turn.
        const TOVTurnedExtent turned = OVTurnedExtent(w, h, aAngle);
        ratio = turned.Width / turned.Height;
    }
    // A zero ratio here, e.g. from a zero turned width, falls back to square instead of reaching
    // OVFitToAspectRatio.
    if (ratio == 0)
        ratio = 1;
    OVFitToAspectRatio(ratio, aX, aY, aW, aH);
}

// Bounding box of the ordinary points in aPoints[0, aCount). If aCount ≤ 0 or every point is
// special, the default-constructed range is returned unchanged.
TOVPointsRange OVPointsRange(const TDPoint* aPoints, int32_t aCount) {
    TOVPointsRange range;
    for (int32_t i = 0; i < aCount; ++i) {
        const TDPoint& p = aPoints[i];
        // Special points are run markers, not positions. Counting them would stretch the box.
        if (IsSpecialPoint(p))
            continue;
        if (range.Empty) {
            // The first ordinary point sets both minimum and maximum, so no sentinel bounds are
            // needed. The false clears Empty.
            range = {p.X, p.Y, p.X, p.Y, false};
            continue;
        }
        range.MinX = std::min(range.MinX, p.X);
        range.MaxX = std::max(range.MaxX, p.X);
        range.MinY = std::min(range.MinY, p.Y);
        range.MaxY = std::max(range.MaxY, p.Y);
    }
    return range;
}

} // namespace ov
