#pragma once

// The property tables of the layer kinds. Each kind lists its fields once, in one X-macro list, with
// the field's type, its default, what a change of it does and its OVLP_ property key; the defaults,
// copying, swapping and comparing of layers are expanded from those lists, so a new field is one line.
//
// A row reads X(Member, Type, Default, Effect, Key): Default is the value SetDefaults gives the member,
// kOVKindDefault where the kind sets it after the common defaults, kOVKept where it keeps its value,
// kOVOwnReset for a value object that resets itself, or kOVKeyOnly for a row that only gives a key its
// place (the field is the layer's identity or selection, or another table's row copies it); Key is the
// property key, the prefix of the keys of a field made of parts (shadow, glow, font, text styling), or
// nullptr where the field has none (it is derived). The rows are in the order the keys are written;
// the Type column decides the value's text form (OVLayerProperties.h).

#include "graphics/canvas/TOVCanvasTextStyling.h"
#include "layers/OVLayerProperties.h"
#include "platform/graphics/TFont.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace ov {

// What a change of a field does: drawn content changed (the layer's caches go, and the host hears of
// it), the host hears of it (the caches stay: only where or how the layer is blended, or nothing
// drawn), or nothing at all (fields the user writes directly, and derived values).
enum class TOVFieldEffect : uint8_t { ovfeRedraw, ovfeNotify, ovfeSilent };

// A table row as code outside the layer reads it.
struct TOVFieldInfo {
    const char* Name;
    TOVFieldEffect Effect;
    const char* Key;
    bool KeyOnly;
};

// No default from the table: the kind sets the field after the common defaults (kOVKindDefault), or
// SetDefaults keeps its value (kOVKept).
struct TOVNoReset {};
inline constexpr TOVNoReset kOVKindDefault{};
inline constexpr TOVNoReset kOVKept{};
// The default of a value object that resets itself.
struct TOVOwnReset {};
inline constexpr TOVOwnReset kOVOwnReset{};
// A row that only places a key: never reset, copied, exchanged or compared through it.
struct TOVKeyOnly {};
inline constexpr TOVKeyOnly kOVKeyOnly{};

// The operations a table expands to, one overload set per kind of field value.
namespace fields {

template <class T, class D> void Reset(T& aField, const D& aDefault) {
    aField = aDefault;
}
template <class T> void Reset(T&, TOVNoReset) {}
template <class T> void Reset(T&, TOVKeyOnly) {}
template <class D> inline constexpr bool kKeyOnly = std::is_same_v<std::remove_cvref_t<D>, TOVKeyOnly>;
template <class T> void Reset(T& aField, TOVOwnReset) {
    aField.Reset();
}

template <class T> void Copy(T& aTo, const T& aFrom) {
    aTo = aFrom;
}
inline void Copy(TOVCanvasTextStyling& aTo, const TOVCanvasTextStyling& aFrom) {
    aTo.Assign(aFrom);
}
// Fonts are objects of their own: the values move, the objects stay.
inline void Copy(std::unique_ptr<TFont>& aTo, const std::unique_ptr<TFont>& aFrom) {
    if (aTo && aFrom)
        aTo->Assign(*aFrom);
}

template <class T> void Exchange(T& a, T& b) {
    using std::swap;
    swap(a, b);
}
inline void Exchange(TOVCanvasTextStyling& a, TOVCanvasTextStyling& b) {
    TOVCanvasTextStyling kept;
    kept.Assign(a);
    a.Assign(b);
    b.Assign(kept);
}
inline void Exchange(std::unique_ptr<TFont>& a, std::unique_ptr<TFont>& b) {
    if (!a || !b)
        return;
    const TFont kept(*a);
    a->Assign(*b);
    b->Assign(kept);
}

template <class T> bool Same(const T& a, const T& b) {
    return a == b;
}
inline bool Same(const std::unique_ptr<TFont>& a, const std::unique_ptr<TFont>& b) {
    if (!a || !b)
        return !a == !b;
    return a->GetName() == b->GetName() && a->GetHeight() == b->GetHeight() &&
           a->GetStyle() == b->GetStyle() && a->GetColor() == b->GetColor() &&
           a->GetCharset() == b->GetCharset() && a->GetPitch() == b->GetPitch();
}

} // namespace fields

// The expansions: each takes the list macro of a kind.
// The expansions, each given to a kind's list: in SetDefaults, Assign (aSource), swapping (aOther),
// comparing (aOther, after "true"), the table for readers, and one constant per field with its effect.
#define OV_FIELDS_RESET(Member, Type, Default, Effect, Key) ::ov::fields::Reset(Member, Default);
#define OV_FIELDS_COPY(Member, Type, Default, Effect, Key)                                                   \
    if constexpr (!::ov::fields::kKeyOnly<decltype(Default)>)                                                \
        ::ov::fields::Copy(Member, aSource.Member);
#define OV_FIELDS_EXCHANGE(Member, Type, Default, Effect, Key)                                               \
    if constexpr (!::ov::fields::kKeyOnly<decltype(Default)>)                                                \
        ::ov::fields::Exchange(Member, aOther.Member);
#define OV_FIELDS_SAME(Member, Type, Default, Effect, Key)                                                   \
    &&(::ov::fields::kKeyOnly<decltype(Default)> || ::ov::fields::Same(Member, aOther.Member))
#define OV_FIELDS_INFO(Member, Type, Default, Effect, Key)                                                   \
    ::ov::TOVFieldInfo{#Member, ::ov::TOVFieldEffect::Effect, Key, ::ov::fields::kKeyOnly<decltype(Default)>},
// Writing a row's keys into a property list (aProps), and applying a key (aKey, aValue) when it is the
// row's: the layer's PutField and TakeField.
#define OV_FIELDS_PUT(Member, Type, Default, Effect, Key) PutField(aProps, Key, Member);
#define OV_FIELDS_TAKE(Member, Type, Default, Effect, Key)                                                   \
    if (TakeField(aKey, aValue, Key, Member))                                                                \
        return true;
#define OV_FIELDS_EFFECT(Member, Type, Default, Effect, Key)                                                 \
    static constexpr ::ov::TOVFieldEffect kEffect_##Member = ::ov::TOVFieldEffect::Effect;

// What a kind's table gives the kind besides its table: the comparison of its fields with a layer of the
// same kind, and copying and exchanging them (AssignKindState and SwapKindState call these and add what
// the kind keeps beyond its properties). A class registered for a kind may be another: comparing with it
// finds nothing different.
#define OV_KIND_FIELD_DECLARATIONS(Class)                                                                    \
    bool SameKindState(const TOVLayer& aOther) const override;                                               \
    void PutKindProperties(TStringList& aProps) override;                                                    \
    bool TakeKindProperty(const std::string& aKey, const std::string& aValue) override;                      \
    void CopyKindFields(const Class& aSource);                                                               \
    void ExchangeKindFields(Class& aOther);
#define OV_KIND_FIELD_DEFINITIONS(Class, List)                                                               \
    std::span<const ::ov::TOVFieldInfo> Class::KindFieldTable() const {                                      \
        static constexpr ::ov::TOVFieldInfo table[] = {List(OV_FIELDS_INFO)};                                \
        return table;                                                                                        \
    }                                                                                                        \
    bool Class::SameKindState(const TOVLayer& aLayer) const {                                                \
        const auto* other = dynamic_cast<const Class*>(&aLayer);                                             \
        if (!other)                                                                                          \
            return true;                                                                                     \
        const Class& aOther = *other;                                                                        \
        return true List(OV_FIELDS_SAME);                                                                    \
    }                                                                                                        \
    void Class::CopyKindFields(const Class& aSource) {                                                       \
        List(OV_FIELDS_COPY)                                                                                 \
    }                                                                                                        \
    void Class::ExchangeKindFields(Class& aOther) {                                                          \
        List(OV_FIELDS_EXCHANGE)                                                                             \
    }                                                                                                        \
    void Class::PutKindProperties(TStringList& aProps) {                                                     \
        List(OV_FIELDS_PUT)                                                                                  \
    }                                                                                                        \
    bool Class::TakeKindProperty(const std::string& aKey, const std::string& aValue) {                       \
        List(OV_FIELDS_TAKE) return false;                                                                   \
    }

} // namespace ov
