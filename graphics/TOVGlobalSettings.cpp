/*
 * Keeps one set of process-wide settings that all TOVGlobalSettings instances share. A
 * function-local registry records each live instance, and the constructor decides whether the new
 * instance holds values itself or forwards to Global(). Only value-holding instances run
 * SetDefaults, which fills in shortcut keys, drawing options and screen metrics. Every accessor
 * goes through Values(), so reads and writes on a forwarding instance land in the global one.
 */
#include "graphics/TOVGlobalSettings.h"

#include "platform/controls/ScreenMetrics.h"
#include "platform/system/SystemInfo.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace ov {

using enum TOVKeyboardShortcut;

namespace {

// A function-local static, so the registry exists before any instance registers, even one created
// during static initialization.
std::vector<TOVGlobalSettings*>& Instances() {
    static std::vector<TOVGlobalSettings*> instances;
    return instances;
}

// Virtual-key codes of the default shortcuts the platform's key list leaves out.
constexpr TShortCut vkF4 = 0x73, vkF5 = 0x74, vkF10 = 0x79, vkOpenBracket = vkOem4, vkCloseBracket = vkOem6;

// Pass upper-case letters: their character codes equal the letter keys' virtual-key codes, so
// Ctrl('L') is scCtrl combined with 0x4C.
constexpr TShortCut Ctrl(char aKey) {
    return scCtrl | static_cast<TShortCut>(aKey);
}

} // namespace

TOVGlobalSettings::TOVGlobalSettings(TComponent* aOwner) : TComponent(aOwner) {
    // The first instance of the process, and any instance in a designer, holds the values.
    fAuthoritative = Instances().empty() || GetComponentState().Contains(TComponentStateItem::csDesigning);
    // Registration comes after the emptiness test, so an instance never counts itself when
    // deciding whether it is authoritative.
    Instances().push_back(this);
    if (fAuthoritative)
        SetDefaults();
}

// Used only by Global(). It skips the registry test, so the global instance holds values even when
// other instances already exist.
TOVGlobalSettings::TOVGlobalSettings(TGlobalTag) : TComponent(nullptr) {
    fAuthoritative = true;
    Instances().push_back(this);
    SetDefaults();
}

TOVGlobalSettings::~TOVGlobalSettings() {
    // The flag is fixed at construction, so a remaining instance does not become authoritative
    // when this one goes.
    std::erase(Instances(), this);
}

TOVGlobalSettings& TOVGlobalSettings::Global() {
    static const std::unique_ptr<TOVGlobalSettings> global(new TOVGlobalSettings(TGlobalTag{}));
    return *global;
}

int TOVGlobalSettings::InstanceCount() {
    return static_cast<int>(Instances().size());
}

void TOVGlobalSettings::SetDefaults() {
    using enum TOVLayerFastDrawingEffect;
    using enum TOVLayerCacheMethod;
    // Six of the eight effects are set; ovleNoMasks and ovleNoTextSmoothing start off. All four
    // cache methods are on.
    fLayerFastDrawingEffects = {ovleNoAntiAlias,      ovleNoImageFilters, ovleNoFeathering,
                                ovleNoRotationFilter, ovleNoSoftShadows,  ovleNoUpdateWhileSizing};
    fLayerCacheMethods = {ovcmImageLayerRendering, ovcmImageLayerContent, ovcmOtherLayerRendering,
                          ovcmOtherLayerContent};

    // The enumerator's ordinal indexes the 33-entry array. Values may repeat: ovsIncreaseFontSize
    // and ovsIncreaseBorder both get Ctrl+period, and ovsEditText and ovsRename both get F2;
    // nothing checks for clashes.
    auto key = [this](TOVKeyboardShortcut aShortcut, TShortCut aValue) {
        fKeyboardShortcuts[static_cast<size_t>(aShortcut)] = aValue;
    };
    key(ovsLeftAlign, Ctrl('L'));
    key(ovsCenterAlign, Ctrl('E'));
    key(ovsRightAlign, Ctrl('R'));
    key(ovsJustified, Ctrl('J'));
    key(ovsCopy, Ctrl('C'));
    key(ovsCut, Ctrl('X'));
    key(ovsPaste, Ctrl('V'));
    key(ovsFontSelect, Ctrl('D'));
    key(ovsBold, Ctrl('B'));
    key(ovsItalic, Ctrl('I'));
    key(ovsUnderline, Ctrl('U'));
    key(ovsBackColorSelect, Ctrl('G'));
    key(ovsIncreaseFontSize, scCtrl | vkPeriod);
    key(ovsDecreaseFontSize, scCtrl | vkComma);
    key(ovsClearFormatting, scCtrl | vkSpace);
    key(ovsRefresh, vkF5);
    key(ovsSystemMenu, scShift | vkF10);
    key(ovsSelectAll, Ctrl('A'));
    key(ovsProperties, scAlt | vkReturn);
    key(ovsDelete, vkDelete);
    key(ovsSendBackward, scCtrl | vkOpenBracket);
    key(ovsBringForward, scCtrl | vkCloseBracket);
    key(ovsEditText, vkF2);
    key(ovsIncreaseBorder, scCtrl | vkPeriod);
    key(ovsDecreaseBorder, scCtrl | vkComma);
    key(ovsIncreaseCurve, scAlt | vkUp);
    key(ovsDecreaseCurve, scAlt | vkDown);
    key(ovsInvertAngle, scAlt | 'I');
    key(ovsFind, Ctrl('F'));
    key(ovsFindNext, scShift | vkF4);
    key(ovsReplace, Ctrl('H'));
    key(ovsRename, vkF2);
    key(ovsOpenParent, scAlt | vkLeft);

    // Measured values replace the member initializers (24 bits, 96 DPI, 17-pixel scroll bars).
    // Forwarding instances never measure, and their own fields go unread.
    const TScreenMetrics m = GetScreenMetrics();
    fSystemColors = m.BitsPerPixel;
    fSystemDpiX = m.DpiX;
    fSystemDpiY = m.DpiY;
    fEdgeX = m.EdgeX;
    fEdgeY = m.EdgeY;
    fBorderX = m.BorderX;
    fBorderY = m.BorderY;
    fVScrollWidth = m.VScrollWidth;
    fHScrollHeight = m.HScrollHeight;
    fIsRemoteSession = m.RemoteSession;
}

// The defaults 21, 71 and 8 add up to 100.
void TOVGlobalSettings::GetColorToGrayCoefficients(int32_t& aCoefR, int32_t& aCoefG, int32_t& aCoefB) const {
    const TOVGlobalSettings& v = Values();
    aCoefR = v.fRedToGrayCoef;
    aCoefG = v.fGreenToGrayCoef;
    aCoefB = v.fBlueToGrayCoef;
}

TShortCut TOVGlobalSettings::GetKeyboardShortcuts(TOVKeyboardShortcut aShortcut) const {
    // at() throws std::out_of_range for a value cast beyond the 33 enumerators.
    return Values().fKeyboardShortcuts.at(static_cast<size_t>(aShortcut));
}

void TOVGlobalSettings::SetKeyboardShortcuts(TOVKeyboardShortcut aShortcut, TShortCut aValue) {
    Values().fKeyboardShortcuts.at(static_cast<size_t>(aShortcut)) = aValue;
}

int32_t TOVGlobalSettings::GetCoreCount() {
    TOVGlobalSettings& v = Values();
    // Any negative value triggers a fresh query, including one written through
    // SetDefaultCoresCount. The result is cached in the authoritative instance.
    if (v.fDefaultCoresCount < 0) {
        v.fDefaultCoresCount = 1;
        v.fDefaultCoresCount = GetProcessorCoreCount();
    }
    return v.fDefaultCoresCount;
}

} // namespace ov
