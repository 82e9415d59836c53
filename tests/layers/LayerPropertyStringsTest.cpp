// Property strings: the keys each kind writes and in which order, their value forms, a list written by
// one layer applied to a fresh one, and bad values, which end their key without raising.

#include "layers/TOVAngleLayer.h"
#include "layers/TOVImageLayer.h"
#include "layers/TOVLineLayer.h"
#include "layers/TOVPolylineLayer.h"
#include "layers/TOVShapeLayer.h"
#include "platform/classes/TStrings.h"
#include "platform/rtl/Random.h"
#include "tests/layers/LayerTestSupport.h"
#include "text/TOVTextLayer.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ov;
using namespace ov::test;

namespace {

// Collects the key names of a layer's property list in the order the layer wrote them, so tests
// can check both which keys are written and where each sits.
std::vector<std::string> Keys(TOVLayer& aLayer) {
    TStringList list;
    aLayer.GetProperties(list);
    std::vector<std::string> keys;
    for (int i = 0; i < list.GetCount(); ++i)
        keys.push_back(list.GetName(i));
    return keys;
}

// Returns one key's value from a freshly written list; the EXPECT_GE records a failure naming the
// key when the layer did not write it, and the value is still read so the test can go on.
std::string Value(TOVLayer& aLayer, const std::string& aKey) {
    TStringList list;
    aLayer.GetProperties(list);
    EXPECT_GE(list.IndexOfName(aKey), 0) << aKey;
    return list.GetValue(aKey);
}

// Keys every kind writes first, in this exact order; the per-kind expectations below are built by
// joining these groups with each kind's own tail.
const std::vector<std::string> kCommonHead = {"OVLP_Width",
                                              "OVLP_Height",
                                              "OVLP_PosX",
                                              "OVLP_PosY",
                                              "OVLP_Visible",
                                              "OVLP_VisibleBox",
                                              "OVLP_Selectable",
                                              "OVLP_Transparency",
                                              "OVLP_Opacity",
                                              "OVLP_FillOpacity",
                                              "OVLP_Cropped",
                                              "OVLP_Locked",
                                              "OVLP_Operation",
                                              "OVLP_Name",
                                              "OVLP_Tag",
                                              "OVLP_Guid",
                                              "OVLP_Hint",
                                              "OVLP_URL",
                                              "OVLP_IsMask",
                                              "OVLP_MaskInverted",
                                              "OVLP_DrawOuter",
                                              "OVLP_AlphaEdgeFeathering",
                                              "OVLP_GroupIndex",
                                              "OVLP_Selected",
                                              "OVLP_AspectRatioLocked",
                                              "OVLP_RulerMode",
                                              "OVLP_RulerUnits"};
// Border keys, which the line kind leaves out of its expected list.
const std::vector<std::string> kBorder = {"OVLP_BorderColor", "OVLP_BorderWidth"};
// Fill and rotation keys; every kind in the first test includes this group.
const std::vector<std::string> kAppearance = {"OVLP_FillColor", "OVLP_FillColor2", "OVLP_FillGradient",
                                              "OVLP_AntiAlias", "OVLP_Rotate"};
// Rotation centre keys, which only the image kind is expected to write.
const std::vector<std::string> kRotateCentre = {"OVLP_RotateCenterX", "OVLP_RotateCenterY"};
// Flip, soft shadow and inner glow keys, written as one block after the appearance keys.
const std::vector<std::string> kEffects = {"OVLP_Flip",
                                           "OVLP_SoftShadowEnabled",
                                           "OVLP_SoftShadowRadius",
                                           "OVLP_SoftShadowOffsetX",
                                           "OVLP_SoftShadowOffsetY",
                                           "OVLP_SoftShadowIntensity",
                                           "OVLP_SoftShadowColor",
                                           "OVLP_InnerGlowEnabled",
                                           "OVLP_InnerGlowRadius",
                                           "OVLP_InnerGlowOffsetX",
                                           "OVLP_InnerGlowOffsetY",
                                           "OVLP_InnerGlowColor"};
// Font keys, expected only for the line, text and angle kinds.
const std::vector<std::string> kFont = {"OVLP_FontName", "OVLP_FontSize", "OVLP_FontColor"};
// Text styling keys, which every kind is expected to write, even those without text.
const std::vector<std::string> kTextStyling = {"OVLP_TextBorderWidth",       "OVLP_TextBorderColor",
                                               "OVLP_TextBorderLineJoin",    "OVLP_TextFillTransparency1",
                                               "OVLP_TextFillTransparency2", "OVLP_TextFillColor2",
                                               "OVLP_TextFillGradient"};

// Concatenates the groups in the order given, keeping duplicates, so the result mirrors the
// writing order group by group.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> aParts) {
    std::vector<std::string> all;
    for (const auto& part : aParts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace

// Compares each kind's written keys with its expected list position by position, so a missing,
// extra or swapped key fails at its index.
TEST(LayerPropertiesStrings, EachKindWritesItsKeysInTheirOrder) {
    TTestLayerHost host;
    // The image layer is added first, so it is the one reached through host.Layers[0] in the first
    // case.
    const auto* image = host.Add<TOVImageLayer>(10, 10);
    const std::vector<std::pair<TOVLayer*, std::vector<std::string>>> cases = {
        {host.Layers[0].get(), Join({kCommonHead,
                                     kBorder,
                                     kAppearance,
                                     kRotateCentre,
                                     kEffects,
                                     kTextStyling,
                                     {"OVLP_ImageResampleFilter", "OVLP_ImageUseResampleFilter"}})},
        {host.Add<TOVShapeLayer>(), Join({kCommonHead,
                                          kBorder,
                                          kAppearance,
                                          kEffects,
                                          kTextStyling,
                                          {"OVLP_Shape", "OVLP_ShapeModifier", "OVLP_AutoCurving"}})},
        {host.Add<TOVLineLayer>(),
         Join({kCommonHead,
               kAppearance,
               kEffects,
               kFont,
               kTextStyling,
               {"OVLP_LineColor", "OVLP_LineWidth", "OVLP_LineStyle", "OVLP_LineFillColor", "OVLP_LabelText",
                "OVLP_LabelAlignment", "OVLP_LabelPosition", "OVLP_LabelColor", "OVLP_LabelWidth",
                "OVLP_BorderShape", "OVLP_ReadOnly", "OVLP_TextOverflow", "OVLP_HorzMargin",
                "OVLP_VertMargin", "OVLP_LineEndShape", "OVLP_LineShapeSize", "OVLP_LineStartShape",
                "OVLP_LineCurve", "OVLP_LinePoints"}})},
        {host.Add<TOVPolylineLayer>(), Join({kCommonHead,
                                             kBorder,
                                             kAppearance,
                                             kEffects,
                                             kTextStyling,
                                             {"OVLP_PolylinePoints", "OVLP_PolylineClosed", "OVLP_AutoSize",
                                              "OVLP_LineStyle", "OVLP_AutoCurving"}})},
        {host.Add<TOVTextLayer>(),
         Join({kCommonHead,
               kBorder,
               kAppearance,
               kEffects,
               kFont,
               kTextStyling,
               {"OVLP_BorderShape", "OVLP_Text", "OVLP_RichText", "OVLP_EnableFormatting", "OVLP_AutoSize",
                "OVLP_ReadOnly", "OVLP_TextOverflow", "OVLP_TextAlignment", "OVLP_TextLayout",
                "OVLP_WordWrap", "OVLP_HorzMargin", "OVLP_VertMargin", "OVLP_BorderRotate",
                "OVLP_TextOffsetX", "OVLP_TextOffsetY", "OVLP_MaxWidth"}})},
        {host.Add<TOVAngleLayer>(), Join({kCommonHead,
                                          kBorder,
                                          kAppearance,
                                          kEffects,
                                          kFont,
                                          kTextStyling,
                                          {"OVLP_AnglePoints", "OVLP_LabelText", "OVLP_AngleMode"}})},
    };
    (void)image;
    // The trace names the layer's kind, so a failing position can be tied to the kind that wrote
    // it.
    for (const auto& [layer, keys] : cases) {
        SCOPED_TRACE(layer->KindStr());
        const auto written = Keys(*layer);
        // Runs to the longer of the two lists and uses an empty string past either end, so a list
        // that is too short or too long fails at the first index it lacks or adds.
        for (size_t i = 0; i < std::max(written.size(), keys.size()); ++i)
            ASSERT_EQ(i < written.size() ? written[i] : "", i < keys.size() ? keys[i] : "") << "key " << i;
    }
}

// Checks how values turn into text: whole numbers for position and size, plain decimals,
// True/False, colour names or hex, enum indices, and a marker in place of line breaks.
TEST(LayerPropertiesStrings, ValuesInTheirTextForms) {
    TTestLayerHost host;
    auto& text = *host.Add<TOVTextLayer>();
    // 10.7 is expected back as "10" and 40.5 as "40", so position and width keep only the whole
    // part rather than rounding.
    text.SetPosXD(10.7);
    text.SetWidthD(40.5);
    text.SetOpacity(0.25);
    text.SetVisible(false);
    text.SetFillColor(clRed);
    // RGB(1, 2, 3) is expected as "$00030201": the colour's bytes are written as hex, with the
    // third channel first.
    text.SetBorderColor(RGB(1, 2, 3));
    // The operation is written as its index; this one is expected as the highest index,
    // kOVRenderOperationCount - 1.
    text.SetOperation(TOVRenderOperation::ovlStereoRedGreen);
    text.SetText("one\r\ntwo\nthree");
    text.SoftShadow.ShadowColor = TRGB{0x30, 0x20, 0x10};
    text.SoftShadow.SetOffsetX(-4);
    EXPECT_EQ(Value(text, "OVLP_PosX"), "10");
    EXPECT_EQ(Value(text, "OVLP_Width"), "40");
    EXPECT_EQ(Value(text, "OVLP_Opacity"), "0.25");
    EXPECT_EQ(Value(text, "OVLP_Visible"), "False");
    EXPECT_EQ(Value(text, "OVLP_FillColor"), "clRed");
    EXPECT_EQ(Value(text, "OVLP_BorderColor"), "$00030201");
    EXPECT_EQ(Value(text, "OVLP_Operation"), std::to_string(kOVRenderOperationCount - 1));
    EXPECT_EQ(Value(text, "OVLP_Text"), "one/**/two/**/three");
    EXPECT_EQ(Value(text, "OVLP_SoftShadowColor"), "$00302010");
    EXPECT_EQ(Value(text, "OVLP_SoftShadowOffsetX"), "-4");
    EXPECT_EQ(Value(text, "OVLP_Guid"), GUIDToString(text.GetGuid()));

    // A list line never holds a line break, so the list's text reads back as the same lines.
    TStringList list;
    // Writing the list out as text and splitting it again must give the same count, which holds
    // only if no value carries a line break.
    text.GetProperties(list);
    TStringList reread;
    reread.SetText(list.GetText());
    EXPECT_EQ(reread.GetCount(), list.GetCount());

    auto& line = *host.Add<TOVLineLayer>();
    // The points are expected back rounded to the nearest whole value: 10.4 to 10, 20.6 to 21 and
    // -5.5 to -6.
    line.SetPoints(10.4, 20.6, -5.5, 7, TOVPointBase::ovpbBitmap);
    EXPECT_EQ(Value(line, "OVLP_LinePoints"), "10,21,-6,7");

    auto& polyline = *host.Add<TOVPolylineLayer>();
    // The space-separated input, including its MoveTo and Closed words, is expected back with
    // commas in place of the spaces.
    polyline.SetPoints("0 0 1000 0 MoveTo 0 1000 500 500 Closed", false, false);
    EXPECT_EQ(Value(polyline, "OVLP_PolylinePoints"), "0,0,1000,0,MoveTo,0,1000,500,500,Closed");
}

// Each kind with properties away from their defaults: its list applied to a fresh layer of the kind
// gives that layer the same list.
TEST(LayerPropertiesStrings, AListAppliedToAFreshLayerGivesTheSameList) {
    // Each kind is built twice through its lambda, once as the source and once as the fresh layer,
    // and both stay in this host.
    TTestLayerHost host(400, 300);
    // Settings applied to every kind, each chosen away from what the next test's checks would find
    // on a new layer.
    const auto common = [](TOVLayer& l) {
        l.SetBounds(12, 34, 120, 80);
        l.SetVisibleBox(false);
        l.SetTransparency(200);
        l.SetOpacity(0.5);
        l.SetFillOpacity(0.75);
        l.SetCropped(true);
        l.SetLocked(true);
        l.SetOperation(TOVRenderOperation::ovlMul);
        // The name holds '=' and ';', so the round trip shows that a value containing the
        // separator is read back whole.
        l.SetName("a=b ; c");
        l.SetTag(-7);
        l.SetHint("hint");
        // The URL holds '?' and '=', which must also survive being written as a value.
        l.SetURL("https://example.org/x?y=1");
        l.SetDrawOuter(true);
        l.SetAlphaEdgeFeathering(3);
        l.SetGroupIndex(2);
        l.SetAspectRatioLocked(true);
        l.SetRulerMode(TOVRulerMode::ovrmHintOnly);
        l.SetRulerUnits(TOVUnits::ovuMiles);
        l.SetBorderColor(RGB(10, 20, 30));
        l.SetBorderWidth(4);
        l.SetFillColor(clNone);
        l.SetFillColor2(clAqua);
        l.SetFillGradient(TOVGDIPlusGradient::gpgDiagCenter);
        l.SetAntiAlias(false);
        l.SetFlip(TOVFlipDir::fdVertical);
        l.SoftShadow.Enabled = true;
        l.SoftShadow.Radius = 2.5;
        l.SoftShadow.SetOffsetY(6);
        l.SoftShadow.Intensity = 40;
        l.InnerGlow.Enabled = true;
        l.InnerGlow.ShadowColor = TRGB{1, 2, 3};
    };
    // Each factory adds one new layer of its kind and sets that kind's own properties; calling it
    // again gives a second, identically set layer.
    const std::vector<std::pair<std::string, std::function<TOVLayer*()>>> kinds = {
        {"image",
         [&] {
             auto* l = host.Add<TOVImageLayer>(30, 20);
             l->SetRotate(30);
             l->SetRotateCenterX(0.25);
             l->SetResampleFilter(TResampleFilter::rfLanczos3);
             l->SetUseResampleFilter(true);
             return l;
         }},
        {"shape",
         [&] {
             auto* l = host.Add<TOVShapeLayer>();
             l->SetShape(TOVShape::ovsStar5);
             l->SetShapeModifier(20);
             l->SetAutoCurving(30);
             return l;
         }},
        {"line",
         [&] {
             auto* l = host.Add<TOVLineLayer>();
             l->SetLineStyle(TOVGPPenStyle::ovgpDash);
             l->SetShapeFillColor(clYellow);
             l->SetLabelText("label");
             l->SetLabelPosition(TOVLineLabelPos::ovlpAbove);
             l->SetStartShape(TOVLineEndShape::ovesDot);
             l->SetShapeSize(12);
             l->SetCurve(0.5);
             l->SetPoints(20, 30, 150, 90, TOVPointBase::ovpbBitmap);
             return l;
         }},
        {"polyline",
         [&] {
             auto* l = host.Add<TOVPolylineLayer>();
             l->SetAutoSize(false);
             l->SetPoints("0 0 1000 0 1000 1000 MoveTo 0 1000 500 500", false, false);
             l->SetPolylineClosed(true);
             l->SetLineStyle(TOVGPPenStyle::ovgpDot);
             return l;
         }},
        {"text",
         [&] {
             auto* l = host.Add<TOVTextLayer>();
             l->SetText("first\r\nsecond");
             l->SetAlignment(TOVAlignment::ovjRight);
             l->SetWordWrap(false);
             l->SetHorzMargin(1.5);
             l->SetMaxWidth(90);
             l->SetBorderShape(TOVShape::ovsEllipse);
             // Font name and size go through the text layer's font object rather than through
             // setters on the layer.
             l->GetFont().SetName("DejaVu Sans");
             l->GetFont().SetSize(17);
             return l;
         }},
        {"angle",
         [&] {
             auto* l = host.Add<TOVAngleLayer>();
             l->SetLabelText("%s deg");
             l->SetAngleMode(TOVAngleMode::ovaLargeOnly);
             // These points are given in range units rather than bitmap pixels.
             l->SetPoints({{0, 0}, {500, 1000}, {1000, 200}}, TOVPointBase::ovpbRange);
             return l;
         }},
    };
    for (const auto& [name, make] : kinds) {
        SCOPED_TRACE(name);
        TOVLayer& source = *make();
        common(source);
        // Update runs before the list is written, so values derived from the settings are current
        // when they are read.
        source.Update();
        TStringList written;
        source.GetProperties(written);

        TOVLayer& fresh = *make();
        // Defaults are restored before the list is applied, so the comparison shows that the list
        // alone carries every setting.
        fresh.SetDefaults();
        fresh.SetProperties(written);
        // Update again, so the fresh layer derives the same values before its list is written out
        // and compared.
        fresh.Update();
        TStringList read;
        fresh.GetProperties(read);
        // The whole text is compared, so order, spelling and every value must match.
        EXPECT_EQ(read.GetText(), written.GetText());
    }
}

// A line layer's border keys set both the line and the label frame, while the label colour key
// changes only the frame.
TEST(LayerPropertiesStrings, LineBorderKeysSetBothTheLineAndTheLabelFrame) {
    TTestLayerHost host;
    auto& line = *host.Add<TOVLineLayer>();
    line.SetProperties("OVLP_BorderColor", "clRed");
    // Key and value with spaces around them, and the key in lower case, are expected to work the
    // same as the exact key.
    line.SetProperties(" ovlp_borderwidth ", " 5 ");
    EXPECT_EQ(line.GetLineColor(), clRed);
    EXPECT_EQ(line.GetBorderColor(), clRed);
    EXPECT_EQ(line.GetLineWidth(), 5);
    EXPECT_EQ(line.GetBorderWidth(), 5);
    line.SetProperties("OVLP_LabelColor", "clBlue");
    EXPECT_EQ(line.GetLineColor(), clRed);
    EXPECT_EQ(line.GetBorderColor(), clBlue);
    // Spaces after the commas are accepted; after Update the points read back in bitmap units as
    // given.
    line.SetProperties("OVLP_LinePoints", "5, 6, 50, 60");
    line.Update();
    EXPECT_EQ(line.GetPoints(0, TOVPointBase::ovpbBitmap), (TDPoint{5, 6}));
    EXPECT_EQ(line.GetPoints(1, TOVPointBase::ovpbBitmap), (TDPoint{50, 60}));
}

// Each bad value must neither throw nor take effect, and every call, good or bad, must still end
// with a change notification to the host.
TEST(LayerPropertiesStrings, BadValuesEndTheirKeyAndTheLayerIsStillNotified) {
    TTestLayerHost host;
    auto& shape = *host.Add<TOVShapeLayer>();
    struct TCase {
        const char* Key;
        const char* Value;
        std::function<bool(TOVShapeLayer&)> Holds;
    };
    const TCase cases[] = {
        {"OVLP_Opacity", "0,5",
         [](TOVShapeLayer& l) {
             // A comma as the decimal mark is accepted: "0,5" gives 0.5.
             return l.GetOpacity() == 0.5;
         }},
        {"OVLP_Opacity", "x",
         [](TOVShapeLayer& l) {
             // An unreadable value leaves the earlier 0.5 unchanged.
             return l.GetOpacity() == 0.5;
         }},
        {"OVLP_Opacity", "0.25",
         [](TOVShapeLayer& l) {
             return l.GetOpacity() == 0.25;
         }},
        {"OVLP_Tag", "12x",
         [](TOVShapeLayer& l) {
             // Trailing letters fail the whole number, so the tag stays 0.
             return l.GetTag() == 0;
         }},
        {"OVLP_Tag", "99999999999",
         [](TOVShapeLayer& l) {
             // A number too large for the tag is rejected, and the tag stays 0.
             return l.GetTag() == 0;
         }},
        {"OVLP_Visible", "t",
         [](TOVShapeLayer& l) {
             // "t" is read as true, but "yes" in the next case is read as false.
             return l.GetVisible();
         }},
        {"OVLP_Visible", "yes",
         [](TOVShapeLayer& l) {
             return !l.GetVisible();
         }},
        {"OVLP_Locked", "TRUE",
         [](TOVShapeLayer& l) {
             // Boolean words are matched regardless of case.
             return l.GetLocked();
         }},
        {"OVLP_Shape", "9999",
         [](TOVShapeLayer& l) {
             // An out-of-range shape index must not wrap into a byte: 9999 % 256 is 15, and the
             // shape must not become that shape.
             return l.GetShape() != static_cast<TOVShape>(9999 % 256);
         }},
        {"OVLP_Operation", "45",
         [](TOVShapeLayer& l) {
             // An operation index past the last one falls back to ovlNormal.
             return l.GetOperation() == TOVRenderOperation::ovlNormal;
         }},
        {"OVLP_FillColor", "clNotAColour",
         [](TOVShapeLayer& l) {
             // An unknown colour name must not turn the fill into clNone.
             return l.GetFillColor() != clNone;
         }},
        {"OVLP_Guid", "{nonsense}",
         [](TOVShapeLayer&) {
             // Only the no-throw and notification checks apply to the remaining cases: a bad GUID,
             // a font key on a kind without a font, an unknown key, and another kind's key.
             return true;
         }},
        {"OVLP_FontName", "Arial",
         [](TOVShapeLayer&) {
             return true;
         }}, // a shape has no font
        {"OVLP_NoSuchKey", "1",
         [](TOVShapeLayer&) {
             return true;
         }},
        {"OVLP_LinePoints", "1,2,3,4",
         [](TOVShapeLayer&) {
             return true;
         }}, // another kind's key
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Key) + "=" + c.Value);
        // Changes are cleared before each call, so the check after it sees only that call's
        // notifications.
        host.Changes.clear();
        EXPECT_NO_THROW(shape.SetProperties(c.Key, c.Value));
        EXPECT_TRUE(c.Holds(shape));
        EXPECT_FALSE(host.Changes.empty()) << "the closing notification";
    }
    // An empty key does nothing at all.
    host.Changes.clear();
    // A key made only of spaces trims to nothing, and then not even a notification is sent.
    shape.SetProperties("  ", "1");
    EXPECT_TRUE(host.Changes.empty());

    // A list goes on after a bad line; a line without separator is skipped.
    TStringList list;
    // The bad tag line and the line with no '=' do not stop the list; the name set on the last
    // line is still applied.
    list.SetText("OVLP_Tag=bad\r\nno separator\r\nOVLP_Name=after");
    shape.SetProperties(list);
    EXPECT_EQ(shape.GetName(), "after");
}

// A fill value of -2 gives a random colour with every channel from 105 to 254; -1 gives a random
// colour whose top byte is zero and whose blue byte is at most 254.
TEST(LayerPropertiesStrings, RandomColoursAndTheOwnSeparator) {
    TTestLayerHost host;
    auto& shape = *host.Add<TOVShapeLayer>();
    // Seeding the generator makes the 50 random colours the same on every run.
    RandSeed = 1;
    for (int i = 0; i < 50; ++i) {
        shape.SetProperties("OVLP_FillColor", "-2");
        const TColor c = shape.GetFillColor();
        ASSERT_GE(GetRValue(c), 105);
        ASSERT_GE(GetGValue(c), 105);
        ASSERT_GE(GetBValue(c), 105);
        ASSERT_LE(GetRValue(c), 254);
        shape.SetProperties("OVLP_FillColor", "-1");
        ASSERT_LE(GetBValue(shape.GetFillColor()), 254);
        ASSERT_EQ(shape.GetFillColor() >> 24, 0u);
    }
    TStringList list;
    // The list's own separator is used both for reading and for writing: with ':' the key ends at
    // the first colon, so the name becomes "x=y".
    list.SetNameValueSeparator(':');
    list.Add("OVLP_Name:x=y");
    shape.SetProperties(list);
    EXPECT_EQ(shape.GetName(), "x=y");
    shape.GetProperties(list);
    // The first line written is the width, joined to its value by the list's ':' separator.
    EXPECT_EQ(list.GetString(0), "OVLP_Width:" + std::to_string(shape.GetWidth()));
}

// Some keys are not stored settings but run an operation on the layer with the given value.
TEST(LayerPropertiesStrings, ActionKeysCallTheirOperations) {
    TTestLayerHost host;
    auto& angle = *host.Add<TOVAngleLayer>();
    angle.Update();
    const double sweep = angle.GetSweepAngle();
    // IncreaseAngle by 10 and then DecreaseAngle by 20 should leave the sweep 10 below where it
    // started.
    angle.SetProperties("OVLP_IncreaseAngle", "10");
    angle.Update();
    // The arms' ends are whole range units: the sweep lands within a degree.
    EXPECT_NEAR(angle.GetSweepAngle(), sweep + 10, 1);
    angle.SetProperties("OVLP_DecreaseAngle", "20");
    angle.Update();
    EXPECT_NEAR(angle.GetSweepAngle(), sweep - 10, 1);

    auto& line = *host.Add<TOVLineLayer>();
    // LineLength sets the length, which reads back exactly after Update.
    line.SetProperties("OVLP_LineLength", "40");
    line.Update();
    EXPECT_EQ(line.GetLineLength(), 40);

    auto& shape = *host.Add<TOVShapeLayer>();
    // IsRuler maps True to the label ruler mode and False to no ruler.
    shape.SetProperties("OVLP_IsRuler", "True");
    EXPECT_EQ(shape.GetRulerMode(), TOVRulerMode::ovrmLabel);
    shape.SetProperties("OVLP_IsRuler", "False");
    EXPECT_EQ(shape.GetRulerMode(), TOVRulerMode::ovrmNone);

    auto& image = *host.Add<TOVImageLayer>(30, 20);
    image.SetWidth(90);
    // RestoreSize takes no value and returns the width to the 30 the image layer was created with.
    image.SetProperties("OVLP_RestoreSize", "");
    EXPECT_EQ(image.GetWidth(), 30);

    auto& text = *host.Add<TOVTextLayer>();
    text.SetProperties("OVLP_Text", "a/**/b");
    EXPECT_EQ(text.GetText(), "a\r\nb");
}
