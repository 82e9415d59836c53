/*
 * Exposes the paragraph format of a rich edit's selection as separate properties. Each getter
 * reads the whole format from the control's engine. Each setter reads it, changes one field and
 * writes it back, naming only that field, so the other settings stay as the engine reported them.
 * Indents, spacing and tab stops are converted between points and the engine's twips at 20 per
 * point, and reading back truncates.
 */
#include "text/TOVParaAttributes.h"

#include "platform/richedit/TRichEditEngine.h"
#include "text/TOVRichEdit.h"

#include <algorithm>

namespace ov {

namespace {

// Integer division: 250 twips reads back as 12 points.
constexpr int32_t kTwipsPerPoint = 20;
// Upper bound on the number of tab stops kept by SetTabCount.
constexpr int32_t kMaxTabs = 32;

} // namespace

TRichParaFormat TOVParaAttributes::Read() const {
    return fRichEdit->GetEngine().GetParaFormat();
}

void TOVParaAttributes::Write(const TRichParaFormat& aFormat, TRichParaFields aFields) {
    fRichEdit->GetEngine().SetParaFormat(aFormat, aFields);
}

TOVParaAlignment TOVParaAttributes::GetAlignment() const {
    // A direct cast, so TOVParaAlignment must list its values in the same order as the engine's
    // TRichAlignment.
    return static_cast<TOVParaAlignment>(Read().Alignment);
}

void TOVParaAttributes::SetAlignment(TOVParaAlignment aValue) {
    TRichParaFormat p = Read();
    p.Alignment = static_cast<TRichAlignment>(aValue);
    Write(p, {TRichParaField::Alignment});
}

// A getter over a pointer to member, shared by the indent and spacing getters.
int32_t TOVParaAttributes::Points(int32_t TRichParaFormat::*aField) const {
    return Read().*aField / kTwipsPerPoint;
}

// aName tells the engine which field to take, so it must match aField.
void TOVParaAttributes::SetPoints(int32_t TRichParaFormat::*aField, TRichParaField aName, int32_t aPoints) {
    TRichParaFormat p = Read();
    p.*aField = aPoints * kTwipsPerPoint;
    Write(p, {aName});
}

int32_t TOVParaAttributes::GetFirstIndent() const {
    return Points(&TRichParaFormat::FirstIndent);
}
void TOVParaAttributes::SetFirstIndent(int32_t aPoints) {
    SetPoints(&TRichParaFormat::FirstIndent, TRichParaField::FirstIndent, aPoints);
}
int32_t TOVParaAttributes::GetLeftIndent() const {
    return Points(&TRichParaFormat::LeftIndent);
}
void TOVParaAttributes::SetLeftIndent(int32_t aPoints) {
    SetPoints(&TRichParaFormat::LeftIndent, TRichParaField::LeftIndent, aPoints);
}
int32_t TOVParaAttributes::GetRightIndent() const {
    return Points(&TRichParaFormat::RightIndent);
}
void TOVParaAttributes::SetRightIndent(int32_t aPoints) {
    SetPoints(&TRichParaFormat::RightIndent, TRichParaField::RightIndent, aPoints);
}
int32_t TOVParaAttributes::GetSpaceBefore() const {
    return Points(&TRichParaFormat::SpaceBefore);
}
void TOVParaAttributes::SetSpaceBefore(int32_t aPoints) {
    SetPoints(&TRichParaFormat::SpaceBefore, TRichParaField::SpaceBefore, aPoints);
}
int32_t TOVParaAttributes::GetSpaceAfter() const {
    return Points(&TRichParaFormat::SpaceAfter);
}
void TOVParaAttributes::SetSpaceAfter(int32_t aPoints) {
    SetPoints(&TRichParaFormat::SpaceAfter, TRichParaField::SpaceAfter, aPoints);
}

int32_t TOVParaAttributes::GetLineSpacing() const {
    // Returned in twips without conversion, unlike the indents.
    return Read().LineSpacing;
}

void TOVParaAttributes::SetLineSpacing(int32_t aTwips) {
    TRichParaFormat p = Read();
    p.LineSpacing = aTwips;
    Write(p, {TRichParaField::LineSpacing});
}

int32_t TOVParaAttributes::GetLineSpacingRule() const {
    return Read().LineSpacingMultiple ? 1 : 0;
}

void TOVParaAttributes::SetLineSpacingRule(int32_t aRule) {
    TRichParaFormat p = Read();
    // Any rule other than 1 means 0. It is written under the LineSpacing flag, which covers the
    // spacing value too.
    p.LineSpacingMultiple = aRule == 1;
    Write(p, {TRichParaField::LineSpacing});
}

int32_t TOVParaAttributes::GetTabCount() const {
    return static_cast<int32_t>(Read().Tabs.size());
}

void TOVParaAttributes::SetTabCount(int32_t aCount) {
    TRichParaFormat p = Read();
    // The count is clamped to 0..32.
    const auto count = static_cast<size_t>(std::clamp(aCount, 0, kMaxTabs));
    while (p.Tabs.size() < count)
        p.Tabs.push_back((p.Tabs.empty() ? 0 : p.Tabs.back()) + 720);
    // Shrinking drops the stops from the end.
    p.Tabs.resize(count);
    Write(p, {TRichParaField::Tabs});
}

int32_t TOVParaAttributes::GetTab(int32_t aIndex) const {
    const TRichParaFormat p = Read();
    // An index out of range reads 0, the same as a stop at 0.
    if (aIndex < 0 || aIndex >= static_cast<int32_t>(p.Tabs.size()))
        return 0;
    return p.Tabs[static_cast<size_t>(aIndex)] / kTwipsPerPoint;
}

void TOVParaAttributes::SetTab(int32_t aIndex, int32_t aPoints) {
    TRichParaFormat p = Read();
    // An index out of range is ignored; stops are added only through SetTabCount.
    if (aIndex < 0 || aIndex >= static_cast<int32_t>(p.Tabs.size()))
        return;
    p.Tabs[static_cast<size_t>(aIndex)] = aPoints * kTwipsPerPoint;
    Write(p, {TRichParaField::Tabs});
}

} // namespace ov
