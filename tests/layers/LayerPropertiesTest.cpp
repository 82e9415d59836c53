// The property tables of the layer kinds against the layers themselves: every field of every table is
// changed through its setter (or, for the silent ones, directly), and the change does to the caches
// and the host what the table says; it counts in the comparison, Assign copies it and Swap exchanges it.

#include "layers/TOVAngleLayer.h"
#include "layers/TOVImageLayer.h"
#include "layers/TOVLineLayer.h"
#include "layers/TOVPolylineLayer.h"
#include "layers/TOVShapeLayer.h"
#include "tests/layers/LayerTestSupport.h"
#include "text/TOVTextLayer.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

using namespace ov;
using namespace ov::test;

namespace {

// A layer whose caches a test can mark valid and read.
class TCacheProbe {
public:
    // Lets the test reach the cache flags through a TOVLayer pointer by dynamic_cast, since each
    // probe type derives from both a layer kind and this interface.
    virtual ~TCacheProbe() = default;
    virtual void MarkCachesValid() = 0;
    virtual bool CachesValid() const = 0;
};

// Mixes the probe into any layer kind L, forwarding the host and kind-specific arguments to L's
// constructor; the cache flags are members of L, reached through this->.
template <class L> class TProbe : public L, public TCacheProbe {
public:
    template <class... A>
    explicit TProbe(TOVLayerHost* aHost, A&&... aArgs) : L(aHost, std::forward<A>(aArgs)...) {}
    void MarkCachesValid() override { this->fCachedLayerBitmapValid = this->fCachedDrawBitmapValid = true; }
    // Counts as valid only while both the content cache flag and the draw cache flag are set, so
    // clearing either one shows as invalidation.
    bool CachesValid() const override {
        return this->fCachedLayerBitmapValid && this->fCachedDrawBitmapValid;
    }
};

using TChange = std::function<void(TOVLayer&)>;

// An unchecked downcast: a kind-specific change must only run on a layer of that kind, which the
// prefix and table lookup in the test ensure.
template <class L> L& As(TOVLayer& aLayer) {
    return static_cast<L&>(aLayer);
}

// How each field of the tables is changed to a value other than its default.
const std::map<std::string, TChange>& Changes() {
    using enum TOVScaleLock;
    // Built once, on first use. Keys are field names as the tables give them, prefixed with
    // "line/", "polyline/" or "angle/" where kinds share a name, and each entry sets a value
    // different from the field's default.
    static const std::map<std::string, TChange> changes = {
        {"fIsMask",
         [](TOVLayer& l) {
             l.SetIsMask(true);
         }},
        {"fMaskInverted",
         [](TOVLayer& l) {
             l.SetMaskInverted(true);
         }},
        {"fRotate",
         [](TOVLayer& l) {
             l.SetRotate(30);
         }},
        {"fRotateCenterX",
         [](TOVLayer& l) {
             l.SetRotateCenterX(0.2);
         }},
        {"fRotateCenterY",
         [](TOVLayer& l) {
             l.SetRotateCenterY(0.7);
         }},
        {"fFlip",
         [](TOVLayer& l) {
             l.SetFlip(TOVFlipDir::fdVertical);
         }},
        {"fAntiAlias",
         [](TOVLayer& l) {
             l.SetAntiAlias(false);
         }},
        {"fPosX",
         [](TOVLayer& l) {
             l.SetPosXD(12);
         }},
        {"fPosY",
         [](TOVLayer& l) {
             l.SetPosYD(9);
         }},
        {"fResizedWidth",
         [](TOVLayer& l) {
             l.SetWidthD(57);
         }},
        {"fResizedHeight",
         [](TOVLayer& l) {
             l.SetHeightD(43);
         }},
        {"fAspectRatioLocked",
         [](TOVLayer& l) {
             l.SetAspectRatioLocked(true);
         }},
        {"fBorderColor",
         [](TOVLayer& l) {
             l.SetBorderColor(clBlue);
         }},
        {"fBorderWidth",
         [](TOVLayer& l) {
             l.SetBorderWidth(4);
         }},
        {"fFillColor",
         [](TOVLayer& l) {
             l.SetFillColor(clLime);
         }},
        {"fFillColor2",
         [](TOVLayer& l) {
             l.SetFillColor2(clLime);
         }},
        {"fFillGradient",
         [](TOVLayer& l) {
             l.SetFillGradient(TOVGDIPlusGradient::gpgHorizontal);
         }},
        {"fFillOpacity",
         [](TOVLayer& l) {
             l.SetFillOpacity(0.5);
         }},
        {"fScaleLocking",
         [](TOVLayer& l) {
             l.SetScaleLocking({ovslFont});
         }},
        {"fName",
         [](TOVLayer& l) {
             l.SetName("Sky");
         }},
        {"fDrawOuter",
         [](TOVLayer& l) {
             l.SetDrawOuter(true);
         }},
        {"fTag",
         [](TOVLayer& l) {
             l.SetTag(7);
         }},
        {"fHint",
         [](TOVLayer& l) {
             l.SetHint("a hint");
         }},
        {"fURL",
         [](TOVLayer& l) {
             l.SetURL("https://example.org");
         }},
        {"fVisible",
         [](TOVLayer& l) {
             l.SetVisible(false);
         }},
        {"fVisibleBox",
         [](TOVLayer& l) {
             l.SetVisibleBox(false);
         }},
        {"fTransparency",
         [](TOVLayer& l) {
             l.SetTransparency(100);
         }},
        {"fOpacity",
         [](TOVLayer& l) {
             l.SetOpacity(0.5);
         }},
        {"fAlphaEdgeFeathering",
         [](TOVLayer& l) {
             l.SetAlphaEdgeFeathering(3);
         }},
        {"fCropped",
         [](TOVLayer& l) {
             l.SetCropped(true);
         }},
        {"fLocked",
         [](TOVLayer& l) {
             l.SetLocked(true);
         }},
        {"fSelectable",
         [](TOVLayer& l) {
             l.SetSelectable(false);
         }},
        {"fOperation",
         [](TOVLayer& l) {
             l.SetOperation(TOVRenderOperation::ovlMul);
         }},
        {"fRulerMode",
         [](TOVLayer& l) {
             l.SetRulerMode(TOVRulerMode::ovrmLabel);
         }},
        {"fRulerUnits",
         [](TOVLayer& l) {
             l.SetRulerUnits(TOVUnits::ovuInches);
         }},
        {"fOriginalAspectRatio",
         [](TOVLayer& l) {
             l.SetOriginalAspectRatio(2.5);
         }},
        {"fTextStyling",
         [](TOVLayer& l) {
             // Only the border width differs from a default styling, so the change is a single
             // styling field.
             TOVCanvasTextStyling styling;
             styling.SetBorderWidth(3);
             As<TOVTextLayer>(l).SetTextStyling(styling);
         }},
        {"fGroupIndex",
         [](TOVLayer& l) {
             l.SetGroupIndex(3);
         }},
        {"SoftShadow",
         [](TOVLayer& l) {
             l.SoftShadow.Enabled = true;
         }},
        {"InnerGlow",
         [](TOVLayer& l) {
             l.InnerGlow.Radius = 5;
         }},
        // Image layers.
        {"fResampleFilter",
         [](TOVLayer& l) {
             As<TOVImageLayer>(l).SetResampleFilter(TResampleFilter::rfLanczos3);
         }},
        {"fUseResampleFilter",
         [](TOVLayer& l) {
             As<TOVImageLayer>(l).SetUseResampleFilter(true);
         }},
        {"fApplySmoothing",
         [](TOVLayer& l) {
             As<TOVImageLayer>(l).SetApplySmoothing(clRed);
         }},
        {"Magnify",
         [](TOVLayer& l) {
             As<TOVImageLayer>(l).Magnify.Enabled = true;
         }},
        // Text layers.
        {"fText",
         [](TOVLayer& l) {
             As<TOVTextLayer>(l).SetText("Another text");
         }},
        {"fRichText",
         [](TOVLayer& l) {
             As<TOVTextLayer>(l).SetRichText("{\\rtf1 Rich}");
         }},
        {"fEnableFormatting",
         [](TOVLayer& l) {
             // Toggling the current value makes this a change whatever the default is.
             auto& text = As<TOVTextLayer>(l);
             text.SetEnableFormatting(!text.GetEnableFormatting());
         }},
        {"fAutoSize",
         [](TOVLayer& l) {
             As<TOVTextLayer>(l).SetAutoSize(true);
         }},
        {"fBorderShape",
         [](TOVLayer& l) {
             As<TOVTextLayer>(l).SetBorderShape(TOVShape::ovsEllipse);
         }},
        {"fAlignment",
         [](TOVLayer& l) {
             As<TOVTextLayer>(l).SetAlignment(TOVAlignment::ovjCenter);
         }},
        {"fLayout",
         [](TOVLayer& l) {
             As<TOVTextLayer>(l).SetLayout(TOVLayout::ovlCenter);
         }},
        {"fReadOnly",
         [](TOVLayer& l) {
             As<TOVTextLayer>(l).SetReadOnly(true);
         }},
        {"fTextOverflow",
         [](TOVLayer& l) {
             As<TOVTextLayer>(l).SetTextOverflow(TOVTextOverflow::ovoShrink);
         }},
        {"fWordWrap",
         [](TOVLayer& l) {
             As<TOVTextLayer>(l).SetWordWrap(false);
         }},
        {"fHorzMargin",
         [](TOVLayer& l) {
             As<TOVTextLayer>(l).SetHorzMargin(0.1);
         }},
        {"fVertMargin",
         [](TOVLayer& l) {
             As<TOVTextLayer>(l).SetVertMargin(0.2);
         }},
        {"fBorderRotate",
         [](TOVLayer& l) {
             As<TOVTextLayer>(l).SetBorderRotate(20);
         }},
        {"fMaxWidth",
         [](TOVLayer& l) {
             As<TOVTextLayer>(l).SetMaxWidth(200);
         }},
        {"fTextOffsetX",
         [](TOVLayer& l) {
             As<TOVTextLayer>(l).SetTextOffsetX(0.1);
         }},
        {"fTextOffsetY",
         [](TOVLayer& l) {
             As<TOVTextLayer>(l).SetTextOffsetY(0.2);
         }},
        // Line layers; names other kinds share are prefixed with the kind.
        {"fPoints",
         [](TOVLayer& l) {
             As<TOVLineLayer>(l).SetPoints(5, 5, 50, 20, TOVPointBase::ovpbBitmap);
         }},
        {"fLabelText",
         [](TOVLayer& l) {
             As<TOVLineLayer>(l).SetLabelText("label");
         }},
        {"fStartShape",
         [](TOVLayer& l) {
             As<TOVLineLayer>(l).SetStartShape(TOVLineEndShape::ovesDot);
         }},
        {"fEndShape",
         [](TOVLayer& l) {
             As<TOVLineLayer>(l).SetEndShape(TOVLineEndShape::ovesArrow);
         }},
        {"fShapeSize",
         [](TOVLayer& l) {
             As<TOVLineLayer>(l).SetShapeSize(30);
         }},
        {"fCurve",
         [](TOVLayer& l) {
             As<TOVLineLayer>(l).SetCurve(0.5);
         }},
        {"fLabelPosition",
         [](TOVLayer& l) {
             As<TOVLineLayer>(l).SetLabelPosition(TOVLineLabelPos::ovlpAbove);
         }},
        {"fLabelShape",
         [](TOVLayer& l) {
             As<TOVLineLayer>(l).SetLabelShape(TOVShape::ovsEllipse);
         }},
        {"fLabelAlignment",
         [](TOVLayer& l) {
             As<TOVLineLayer>(l).SetLabelAlignment(TOVAlignment::ovjLeft);
         }},
        {"line/fReadOnly",
         [](TOVLayer& l) {
             As<TOVLineLayer>(l).SetReadOnly(true);
         }},
        {"line/fTextOverflow",
         [](TOVLayer& l) {
             As<TOVLineLayer>(l).SetTextOverflow(TOVTextOverflow::ovoShrink);
         }},
        {"fLineColor",
         [](TOVLayer& l) {
             As<TOVLineLayer>(l).SetLineColor(clRed);
         }},
        {"fLineWidth",
         [](TOVLayer& l) {
             As<TOVLineLayer>(l).SetLineWidth(4);
         }},
        {"fLineStyle",
         [](TOVLayer& l) {
             As<TOVLineLayer>(l).SetLineStyle(TOVGPPenStyle::ovgpDot);
         }},
        {"fLineFillColor",
         [](TOVLayer& l) {
             As<TOVLineLayer>(l).SetShapeFillColor(clGreen);
         }},
        {"fLabelHorzMargin",
         [](TOVLayer& l) {
             As<TOVLineLayer>(l).SetLabelHorzMargin(0.1);
         }},
        {"fLabelVertMargin",
         [](TOVLayer& l) {
             As<TOVLineLayer>(l).SetLabelVertMargin(0.2);
         }},
        {"line/fFont",
         [](TOVLayer& l) {
             // The font is copied from the current label font and only its size is changed, so the
             // row tests just this one field.
             TFont font;
             font.Assign(As<TOVLineLayer>(l).GetLabelFont());
             font.SetSize(30);
             As<TOVLineLayer>(l).SetLabelFont(font);
         }},
        {"polyline/fPoints",
         [](TOVLayer& l) {
             As<TOVPolylineLayer>(l).SetPointsD({{1, 2}, {30, 40}}, TOVPointBase::ovpbBitmap);
         }},
        {"fPolylineClosed",
         [](TOVLayer& l) {
             As<TOVPolylineLayer>(l).SetPolylineClosed(true);
         }},
        {"polyline/fLineStyle",
         [](TOVLayer& l) {
             As<TOVPolylineLayer>(l).SetLineStyle(TOVGPPenStyle::ovgpDashDot);
         }},
        {"polyline/fAutoSize",
         [](TOVLayer& l) {
             As<TOVPolylineLayer>(l).SetAutoSize(false);
         }},
        {"polyline/fAutoCurving",
         [](TOVLayer& l) {
             As<TOVPolylineLayer>(l).SetAutoCurving(30);
         }},
        {"angle/fPoints",
         [](TOVLayer& l) {
             // Three points in range coordinates replace the default points of the angle.
             As<TOVAngleLayer>(l).SetPoints({TPoint{0, 0}, TPoint{500, 1000}, TPoint{1000, 0}},
                                            TOVPointBase::ovpbRange);
         }},
        {"angle/fLabelText",
         [](TOVLayer& l) {
             As<TOVAngleLayer>(l).SetLabelText("%s deg");
         }},
        {"fLabelDecimalPlaces",
         [](TOVLayer& l) {
             As<TOVAngleLayer>(l).SetLabelDecimalPlaces(3);
         }},
        {"fAngleMode",
         [](TOVLayer& l) {
             As<TOVAngleLayer>(l).SetAngleMode(TOVAngleMode::ovaSmallOnly);
         }},
        {"angle/fFont",
         [](TOVLayer& l) {
             TFont font;
             font.Assign(As<TOVAngleLayer>(l).GetLabelFont());
             font.SetSize(31);
             As<TOVAngleLayer>(l).SetLabelFont(font);
         }},
        {"fShape",
         [](TOVLayer& l) {
             As<TOVShapeLayer>(l).SetShape(TOVShape::ovsHeart);
         }},
        {"fShapeModifier",
         [](TOVLayer& l) {
             As<TOVShapeLayer>(l).SetShapeModifier(7);
         }},
        {"fAutoCurving",
         [](TOVLayer& l) {
             As<TOVShapeLayer>(l).SetAutoCurving(40);
         }},
        {"fFont",
         [](TOVLayer& l) {
             TFont font;
             font.Assign(As<TOVTextLayer>(l).GetFont());
             font.SetSize(20);
             As<TOVTextLayer>(l).SetFont(font);
         }},
    };
    return changes;
}

// One layer kind under test. Make adds a new layer of the kind to the given host; BaseFields says
// whether the shared base table is tested on this kind too, which is true only for the text and
// image kinds.
struct TKindCase {
    const char* Name;
    // Prefixes the names of this kind's rows where other kinds have rows of the same name.
    const char* Prefix;
    std::function<TOVLayer*(TTestLayerHost&)> Make;
    bool BaseFields;
    // Base fields this kind does not take from a setter (an image is inverted only as a mask).
    std::set<std::string> Skipped;
};

} // namespace

// For every kind and row: apply the row's change to a layer with valid caches, check the
// notification and cache effect the row declares, then check that the field affects comparison,
// Assign and Swap. Finally, no entry in Changes may go unused.
TEST(LayerProperties, EveryFieldOfEveryTableDoesWhatItsRowSaysAndIsCopiedSwappedAndCompared) {
    TLayerSettingsGuard settings;
    const TKindCase kinds[] = {
        {"text (every base field)",
         "",
         [](TTestLayerHost& h) { return h.Add<TProbe<TOVTextLayer>>(); },
         true,
         {}},
        {"image",
         "",
         [](TTestLayerHost& h) { return h.Add<TProbe<TOVImageLayer>>(30, 20); },
         true,
         {"fMaskInverted", "fTextStyling"}},
        {"shape", "", [](TTestLayerHost& h) { return h.Add<TProbe<TOVShapeLayer>>(); }, false, {}},
        {"line", "line/", [](TTestLayerHost& h) { return h.Add<TProbe<TOVLineLayer>>(); }, false, {}},
        {"polyline",
         "polyline/",
         [](TTestLayerHost& h) { return h.Add<TProbe<TOVPolylineLayer>>(); },
         false,
         {}},
        {"angle", "angle/", [](TTestLayerHost& h) { return h.Add<TProbe<TOVAngleLayer>>(); }, false, {}},
    };
    std::set<std::string> tested;
    for (const TKindCase& kind : kinds) {
        TTestLayerHost host;
        // The sample only supplies the kind's tables; each row then gets its own host and layers.
        const TOVLayer& sample = *kind.Make(host);
        std::vector<TOVFieldInfo> rows(sample.KindFieldTable().begin(), sample.KindFieldTable().end());
        if (kind.BaseFields)
            rows.insert(rows.end(), TOVLayer::BaseFieldTable().begin(), TOVLayer::BaseFieldTable().end());
        for (const TOVFieldInfo& row : rows) {
            // A key-only row places a key; its field is the layer's identity or selection, or another row's.
            if (row.KeyOnly || kind.Skipped.contains(row.Name))
                continue;
            SCOPED_TRACE(std::string(kind.Name) + ": " + row.Name);
            // The prefixed name is tried first, so a line layer's fReadOnly uses "line/fReadOnly".
            // With an empty prefix, both lookups hit the same key.
            auto change = Changes().find(std::string(kind.Prefix) + row.Name);
            if (change == Changes().end())
                change = Changes().find(row.Name);
            ASSERT_NE(change, Changes().end()) << "every row has a way to change it here";
            tested.insert(change->first);

            TTestLayerHost fieldHost;
            auto* layer = kind.Make(fieldHost);
            auto* fresh = kind.Make(fieldHost);
            // Two new layers of one kind must compare equal before the change, or the later
            // inequality would prove nothing.
            ASSERT_TRUE(layer->SameProperties(*fresh));
            auto markValid = [](TOVLayer* aLayer) {
                dynamic_cast<TCacheProbe&>(*aLayer).MarkCachesValid();
            };
            auto cachesValid = [](TOVLayer* aLayer) {
                return dynamic_cast<TCacheProbe&>(*aLayer).CachesValid();
            };
            // Caches are marked valid, the modified flag is cleared and the host's change log is
            // emptied, so only the effect of this single change is observed.
            markValid(layer);
            layer->SetModified(false);
            fieldHost.Changes.clear();

            change->second(*layer);
            const bool notified = !fieldHost.Changes.empty();
            // Redraw must notify and drop the caches, Notify must notify and keep them, and Silent
            // must do neither.
            switch (row.Effect) {
            case TOVFieldEffect::ovfeRedraw:
                EXPECT_TRUE(notified);
                EXPECT_FALSE(cachesValid(layer)) << "the caches go";
                break;
            case TOVFieldEffect::ovfeNotify:
                EXPECT_TRUE(notified);
                EXPECT_TRUE(cachesValid(layer)) << "the caches stay";
                break;
            case TOVFieldEffect::ovfeSilent:
                EXPECT_FALSE(notified);
                EXPECT_TRUE(cachesValid(layer));
                break;
            }
            EXPECT_EQ(layer->GetModified(), notified) << "a notified change marks the layer modified";
            // The changed layer must now differ from the untouched one of the same kind.
            EXPECT_FALSE(layer->SameProperties(*fresh)) << "the field counts in the comparison";

            auto* copy = kind.Make(fieldHost);
            copy->Assign(*layer);
            EXPECT_TRUE(copy->SameProperties(*layer)) << "Assign copies it";
            // After the swap, fresh holds the changed values and copy holds fresh's defaults,
            // which is why copy must now differ from layer.
            fresh->Swap(*copy);
            EXPECT_TRUE(fresh->SameProperties(*layer)) << "Swap exchanges it";
            EXPECT_FALSE(copy->SameProperties(*layer));
        }
    }
    // Any entry here that no row asked for is a stale change with no field to test.
    for (const auto& [name, change] : Changes())
        EXPECT_TRUE(tested.contains(name)) << name << " is in no table";
}

TEST(LayerProperties, TheBitmapGoesWithTheImagesPropertiesAndTheIdentityStays) {
    // These layers have no host (nullptr), so they are tested apart from any view.
    TOVImageLayer a(nullptr, 4, 2), b(nullptr, 8, 8);
    a.SetName("a");
    // Assign copies the bitmap (4 x 2 replaces 8 x 8) and the properties, but each layer keeps its
    // own GUID.
    b.Assign(a);
    EXPECT_TRUE(b.GetBitmap()->IsSize(4, 2));
    EXPECT_NE(b.GetGuid(), a.GetGuid());
    EXPECT_TRUE(b.SameProperties(a));

    TOVImageLayer c(nullptr, 3, 3);
    c.SetName("c");
    // Swap exchanges the names and the bitmaps: c ends up with a's 4 x 2 bitmap, and a gets c's 3
    // x 3 one.
    c.Swap(a);
    EXPECT_EQ(a.GetName(), "c");
    EXPECT_EQ(c.GetName(), "a");
    EXPECT_TRUE(c.GetBitmap()->IsSize(4, 2));
    EXPECT_TRUE(a.GetBitmap()->IsSize(3, 3));

    // Across kinds only the common properties travel, the size as the source shows it.
    TTestVectorLayer shape(nullptr);
    // A vector layer takes only the common properties from an image: the name from c, and a width
    // of 4 from the image's bitmap.
    shape.Assign(c);
    EXPECT_EQ(shape.GetName(), "a");
    EXPECT_EQ(shape.GetWidthD(), 4) << "an image's 0 is its bitmap's width";
}
