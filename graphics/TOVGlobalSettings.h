#pragma once

#include "graphics/OVTypes.h"
#include "graphics/shapes/OVShapeTypes.h"
#include "platform/classes/TComponent.h"
#include "platform/classes/TStrings.h"
#include "platform/controls/Keys.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/TSet.h"

#include <array>
#include <cstdint>
#include <string>

namespace ov {

enum class TOVUnits : uint8_t {
    ovuPixels,
    ovuInches,
    ovuKm,
    ovuMeters,
    ovuCentimeters,
    ovuMillimeters,
    ovuMicrons,
    ovuNanometers,
    ovuFeet,
    ovuYards,
    ovuMiles
};

enum class TOVLayerFastDrawingEffect : uint8_t {
    ovleNoAntiAlias,
    ovleNoImageFilters,
    ovleNoFeathering,
    ovleNoRotationFilter,
    ovleNoSoftShadows,
    ovleNoUpdateWhileSizing,
    ovleNoMasks,
    ovleNoTextSmoothing
};
using TOVLayerFastDrawingEffects = TSet<TOVLayerFastDrawingEffect>;

enum class TOVLayerCacheMethod : uint8_t {
    ovcmImageLayerRendering,
    ovcmImageLayerContent,
    ovcmOtherLayerRendering,
    ovcmOtherLayerContent
};
using TOVLayerCacheMethods = TSet<TOVLayerCacheMethod>;

enum class TOVDpiScaling : uint8_t { ovdsDisabled, ovdsEnabled };

enum class TOVKeyboardShortcut : uint8_t {
    ovsLeftAlign,
    ovsCenterAlign,
    ovsRightAlign,
    ovsJustified,
    ovsCopy,
    ovsCut,
    ovsPaste,
    ovsFontSelect,
    ovsBold,
    ovsItalic,
    ovsUnderline,
    ovsBackColorSelect,
    ovsIncreaseFontSize,
    ovsDecreaseFontSize,
    ovsClearFormatting,
    ovsRefresh,
    ovsSystemMenu,
    ovsSelectAll,
    ovsProperties,
    ovsDelete,
    ovsSendBackward,
    ovsBringForward,
    ovsEditText,
    ovsIncreaseBorder,
    ovsDecreaseBorder,
    ovsIncreaseCurve,
    ovsDecreaseCurve,
    ovsInvertAngle,
    ovsFind,
    ovsFindNext,
    ovsReplace,
    ovsRename,
    ovsOpenParent
};
inline constexpr int kOVKeyboardShortcutCount = 33;

// The process-wide defaults and limits the bitmap, canvas, resampling, view, layer and text code read.
// The first instance of the process (and any instance in a designer) is authoritative and holds the
// values; every other instance forwards its getters and setters to the global one, which
// OVGlobalSettings returns. No lock: set values on the user-interface thread.
class TOVGlobalSettings : public TComponent {
public:
    explicit TOVGlobalSettings(TComponent* aOwner);
    ~TOVGlobalSettings() override;

    bool GetAuthoritative() const { return fAuthoritative; }

#define OV_SETTING(Type, Name)                                                                               \
    Type Get##Name() const {                                                                                 \
        return Values().f##Name;                                                                             \
    }                                                                                                        \
    void Set##Name(Type aValue) {                                                                            \
        Values().f##Name = aValue;                                                                           \
    }
    // Bitmap storage threshold in bytes; -1: 1/1.1 of the physical memory.
    OV_SETTING(int64_t, DefMinFileSize)
    // Fall back to a temporary file when memory fails.
    OV_SETTING(bool, AutoLocateOnDisk)
    // Split an image into fragments when one block cannot be had.
    OV_SETTING(bool, AutoFragmentBitmap)
    // Prefix of temporary file names, used verbatim (end it with a separator); empty: the system's.
    OV_SETTING(const std::string&, TempPath)
    OV_SETTING(bool, UseGDIPlus)
    OV_SETTING(TResampleFilter, DefaultResampleFilter)
    OV_SETTING(TResampleFilter, DefaultPreviewsZoomFilter)
    OV_SETTING(TOVAntialiasMode, DefaultRotateAntiAlias)
    // Weights in percent of red, green and blue in a gray level.
    OV_SETTING(int32_t, RedToGrayCoef)
    OV_SETTING(int32_t, GreenToGrayCoef)
    OV_SETTING(int32_t, BlueToGrayCoef)
    // Edge of the thumbnail a layer file carries; below 1: none.
    OV_SETTING(int32_t, ThumbnailSize)
    OV_SETTING(bool, UseCMYKProfile)
    OV_SETTING(bool, EnableCMS)
    OV_SETTING(bool, ApplyColorProfileOnRendering)
    OV_SETTING(int32_t, ImageProcMaxThreads)
    OV_SETTING(int64_t, ImageProcThreadsMinSize)
    OV_SETTING(int32_t, ColorReductionAlgorithm)
    OV_SETTING(int32_t, ColorReductionQuality)
    OV_SETTING(int32_t, MinZoomDisplayGrid)
    OV_SETTING(TColor, SelectionGridColor)
    OV_SETTING(int32_t, GridMajorStep)
    OV_SETTING(int32_t, GuidelineCount)
    OV_SETTING(int32_t, PolygonAutoCloseDistance)
    OV_SETTING(int32_t, MeasureDecimalPlaces)
    OV_SETTING(TOVUnits, DefaultMeasureUnit)
    OV_SETTING(int32_t, DefaultDpiX)
    OV_SETTING(int32_t, DefaultDpiY)
    OV_SETTING(TOVShape, DefaultLayerShape)
    OV_SETTING(const std::string&, DefaultLayerText)
    OV_SETTING(bool, DefaultLayerEnableFormatting)
    OV_SETTING(int32_t, LayerCurveQuality)
    OV_SETTING(TOVLayerFastDrawingEffects, LayerFastDrawingEffects)
    OV_SETTING(TOVLayerCacheMethods, LayerCacheMethods)
    OV_SETTING(int32_t, LayerShadowAlphaThreshold)
    OV_SETTING(int32_t, LayerRotationGripMaxDist)
    OV_SETTING(bool, EnableTheming)
    OV_SETTING(TOVDpiScaling, AutoScale)
#undef OV_SETTING

    void GetColorToGrayCoefficients(int32_t& aCoefR, int32_t& aCoefG, int32_t& aCoefB) const;
    TShortCut GetKeyboardShortcuts(TOVKeyboardShortcut aShortcut) const;
    // The colour dialog's user colours, "ColorA=BBGGRR" … "ColorP=BBGGRR"; every colour dialog of the
    // process opens with them and writes them back.
    TStringList& GetColorDialogCustomColors() {
        return Values().fColorDialogCustomColors;
    }
    void SetColorDialogCustomColors(const TStringList& aValue) {
        Values().fColorDialogCustomColors = aValue;
    }
    void SetKeyboardShortcuts(TOVKeyboardShortcut aShortcut, TShortCut aValue);

    // The processor cores, determined on first use (1 while it is being determined).
    int32_t GetDefaultCoresCount() const {
        return Values().fDefaultCoresCount;
    }
    void SetDefaultCoresCount(int32_t aValue) {
        Values().fDefaultCoresCount = aValue;
    }
    int32_t GetCoreCount();

    // Measured once when the authoritative instance is created.
    int32_t GetSystemColors() const {
        return Values().fSystemColors;
    }
    int32_t GetSystemDpiX() const {
        return Values().fSystemDpiX;
    }
    int32_t GetSystemDpiY() const {
        return Values().fSystemDpiY;
    }
    int32_t GetEdgeX() const {
        return Values().fEdgeX;
    }
    int32_t GetEdgeY() const {
        return Values().fEdgeY;
    }
    int32_t GetBorderX() const {
        return Values().fBorderX;
    }
    int32_t GetBorderY() const {
        return Values().fBorderY;
    }
    int32_t GetVScrollWidth() const {
        return Values().fVScrollWidth;
    }
    int32_t GetHScrollHeight() const {
        return Values().fHScrollHeight;
    }
    bool GetIsRemoteSession() const {
        return Values().fIsRemoteSession;
    }

    // The instance OVGlobalSettings returns.
    static TOVGlobalSettings& Global();
    static int InstanceCount();

private:
    struct TGlobalTag {};
    explicit TOVGlobalSettings(TGlobalTag);
    void SetDefaults();
    TOVGlobalSettings& Values() {
        return fAuthoritative ? *this : Global();
    }
    const TOVGlobalSettings& Values() const {
        return fAuthoritative ? *this : Global();
    }

    bool fAuthoritative = false;
    int64_t fDefMinFileSize = -1;
    bool fAutoLocateOnDisk = true;
    bool fAutoFragmentBitmap = true;
    std::string fTempPath;
    bool fUseGDIPlus = true;
    TResampleFilter fDefaultResampleFilter = TResampleFilter::rfFastLinear;
    TResampleFilter fDefaultPreviewsZoomFilter = TResampleFilter::rfFastLinear;
    TOVAntialiasMode fDefaultRotateAntiAlias = TOVAntialiasMode::ovrFast;
    int32_t fRedToGrayCoef = 21, fGreenToGrayCoef = 71, fBlueToGrayCoef = 8;
    int32_t fThumbnailSize = 250;
    bool fUseCMYKProfile = true;
    bool fEnableCMS = false;
    bool fApplyColorProfileOnRendering = true;
    int32_t fImageProcMaxThreads = 4;
    int64_t fImageProcThreadsMinSize = 65536;
    int32_t fDefaultCoresCount = -1;
    int32_t fColorReductionAlgorithm = -1, fColorReductionQuality = -1;
    int32_t fMinZoomDisplayGrid = 400;
    TColor fSelectionGridColor = 0xA0A0A0;
    int32_t fGridMajorStep = 0;
    int32_t fGuidelineCount = 5;
    int32_t fPolygonAutoCloseDistance = 10;
    int32_t fMeasureDecimalPlaces = 2;
    TOVUnits fDefaultMeasureUnit = TOVUnits::ovuPixels;
    int32_t fDefaultDpiX = 300, fDefaultDpiY = 300;
    TOVShape fDefaultLayerShape = TOVShape::ovsEllipse;
    std::string fDefaultLayerText;
    bool fDefaultLayerEnableFormatting = false;
    int32_t fLayerCurveQuality = 4;
    TOVLayerFastDrawingEffects fLayerFastDrawingEffects;
    TOVLayerCacheMethods fLayerCacheMethods;
    int32_t fLayerShadowAlphaThreshold = 50;
    int32_t fLayerRotationGripMaxDist = 70;
    bool fEnableTheming = true;
    TOVDpiScaling fAutoScale = TOVDpiScaling::ovdsEnabled;
    std::array<TShortCut, kOVKeyboardShortcutCount> fKeyboardShortcuts{};
    TStringList fColorDialogCustomColors;
    int32_t fSystemColors = 24, fSystemDpiX = 96, fSystemDpiY = 96;
    int32_t fEdgeX = 2, fEdgeY = 2, fBorderX = 1, fBorderY = 1;
    int32_t fVScrollWidth = 17, fHScrollHeight = 17;
    bool fIsRemoteSession = false;
};

// The one authoritative settings instance, created on first use; start-up asks for it before any
// view or bitmap exists.
inline TOVGlobalSettings& OVGlobalSettings() {
    return TOVGlobalSettings::Global();
}

} // namespace ov
