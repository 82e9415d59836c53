// Property strings: the layer's state written as "OVLP_Key=value" lines from its property tables, and
// such lines applied back.

#include "layers/TOVLayer.h"
#include "platform/classes/TStrings.h"
#include "platform/rtl/Exceptions.h"

namespace ov {

using props::SameKey;

namespace {

// Keeps a list in one change batch, also when writing it fails.
class TUpdateBatch {
public:
    // Begins the list's change batch here and ends it in the destructor, so a field that throws
    // while GetProperties writes still leaves the batch closed. Copying is deleted so each batch
    // is ended once.
    explicit TUpdateBatch(TStringList& aList) : fList(aList) { fList.BeginUpdate(); }
    ~TUpdateBatch() { fList.EndUpdate(); }
    TUpdateBatch(const TUpdateBatch&) = delete;
    TUpdateBatch& operator=(const TUpdateBatch&) = delete;

private:
    TStringList& fList;
};

} // namespace

// The list is cleared inside the batch, so on return it holds only this layer's lines: those from
// OV_LAYER_FIELDS first, then those of the layer's kind.
void TOVLayer::GetProperties(TStringList& aProps) {
    TUpdateBatch batch(aProps);
    aProps.Clear();
    OV_LAYER_FIELDS(OV_FIELDS_PUT)
    PutKindProperties(aProps);
}

void TOVLayer::SetProperties(const TStringList& aProps) {
    const char separator = aProps.GetNameValueSeparator();
    // Each line is split at its first separator only, so with '=' the line "OVLP_Name=a=b" gives
    // the key OVLP_Name and the value "a=b". A line without a separator is skipped.
    for (int i = 0; i < aProps.GetCount(); ++i) {
        const std::string& line = aProps.GetString(i);
        const size_t at = line.find(separator);
        if (at != std::string::npos)
            SetProperties(line.substr(0, at), line.substr(at + 1));
    }
}

// Keys are tried in a fixed order: action keys first, then the shared fields, then the kind's own.
// A key that is empty after trimming returns before PropertyApplied; any other key reaches it,
// whether a table took it or not.
void TOVLayer::SetProperties(const std::string& aName, const std::string& aValue) {
    const std::string key = props::Trimmed(aName);
    if (key.empty())
        return;
    const std::string value = props::Trimmed(aValue);
    // A bad value ends its key; what the key changed before stays.
    try {
        if (!ApplyActionProperty(key, value) && !TakeBaseProperty(key, value))
            TakeKindProperty(key, value);
    } catch (const std::exception&) {
    }
    // Runs also after a value that threw, so the layer still reacts to whatever the key changed
    // before failing.
    PropertyApplied();
}

// Reaching the end means no shared field took the key, which sends the caller on to the kind's own
// fields.
bool TOVLayer::TakeBaseProperty(const std::string& aKey, const std::string& aValue) {
    OV_LAYER_FIELDS(OV_FIELDS_TAKE)
    return false;
}

void TOVLayer::SetIsRuler(bool aValue) {
    if (aValue != GetIsRuler())
        SetRulerMode(aValue ? TOVRulerMode::ovrmLabel : TOVRulerMode::ovrmNone);
}

// Returning true means the row is dealt with here, written or not. The rotation-centre rows are
// dropped for every kind but images; for images, false leaves them to the caller.
bool TOVLayer::PutOwnProperty(TStringList& aProps, std::string_view aRowKey) {
    const auto put = [&](int32_t aValue) {
        props::Add(aProps, aRowKey, std::to_string(aValue));
    };
    if (aRowKey == "OVLP_Width")
        put(GetWidth());
    else if (aRowKey == "OVLP_Height")
        put(GetHeight());
    else if (aRowKey == "OVLP_PosX")
        put(GetPosX());
    else if (aRowKey == "OVLP_PosY")
        put(GetPosY());
    else if (aRowKey == "OVLP_Selected")
        props::Add(aProps, aRowKey, props::BoolText(GetSelected()));
    else if (aRowKey == "OVLP_RotateCenterX" || aRowKey == "OVLP_RotateCenterY")
        return fKind != TOVLayerKind::ovlkImage; // only images turn about a centre of their own
    else
        return false;
    return true;
}

bool TOVLayer::TakeOwnProperty(std::string_view aRowKey, const std::string& aValue) {
    // Through the setters, so that alignment markers, turning and locking work as they do in code.
    if (aRowKey == "OVLP_Width")
        SetWidth(props::ReadInt(aValue));
    else if (aRowKey == "OVLP_Height")
        SetHeight(props::ReadInt(aValue));
    else if (aRowKey == "OVLP_PosX")
        SetPosX(props::ReadInt(aValue));
    else if (aRowKey == "OVLP_PosY")
        SetPosY(props::ReadInt(aValue));
    else if (aRowKey == "OVLP_Rotate")
        SetRotate(props::ReadDouble(aValue));
    else if (aRowKey == "OVLP_AspectRatioLocked")
        SetAspectRatioLocked(props::ReadBool(aValue));
    else if (aRowKey == "OVLP_Selected")
        SetSelected(props::ReadBool(aValue));
    else
        return false;
    return true;
}

// Keys that trigger an action rather than store a value; OVLP_LAYER_CACHE_CLEAR ignores its value.
// OVLP_IsRuler is taken here so it goes through SetIsRuler and its mapping to a ruler mode.
bool TOVLayer::ApplyActionProperty(const std::string& aKey, const std::string& aValue) {
    if (SameKey(aKey, "OVLP_LAYER_CACHE_CLEAR")) {
        fCachedLayerBitmap.reset();
        fCachedLayerBitmapValid = false;
        fCachedDrawBitmap.reset();
        fCachedDrawBitmapValid = false;
    } else if (SameKey(aKey, "OVLP_RestorePreferredAspectRatio")) {
        RestoreAspectRatio(true);
    } else if (SameKey(aKey, "OVLP_RestoreAspectRatio")) {
        RestoreAspectRatio(false);
    } else if (SameKey(aKey, "OVLP_IsRuler")) {
        SetIsRuler(props::ReadBool(aValue));
    } else {
        return false;
    }
    return true;
}

} // namespace ov
