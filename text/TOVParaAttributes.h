#pragma once

#include "platform/richedit/TRichEditEngine.h"

#include <cstdint>

namespace ov {

class TOVRichEdit;

enum class TOVParaAlignment : uint8_t { paLeftJustify, paRightJustify, paCenter, paJustify };

// The paragraph format of a rich edit control's selection. Indents, spacing and tab stops are in
// points; LineSpacing is the RTF value in twips (0 single, above 0 at least, below 0 exactly) and
// LineSpacingRule 0 for that value, 1 for multiples of single spacing in 240ths.
class TOVParaAttributes {
public:
    explicit TOVParaAttributes(TOVRichEdit* aRichEdit) : fRichEdit(aRichEdit) {}

    TOVParaAlignment GetAlignment() const;
    void SetAlignment(TOVParaAlignment aValue);
    int32_t GetFirstIndent() const;
    void SetFirstIndent(int32_t aPoints);
    int32_t GetLeftIndent() const;
    void SetLeftIndent(int32_t aPoints);
    int32_t GetRightIndent() const;
    void SetRightIndent(int32_t aPoints);
    int32_t GetSpaceBefore() const;
    void SetSpaceBefore(int32_t aPoints);
    int32_t GetSpaceAfter() const;
    void SetSpaceAfter(int32_t aPoints);
    int32_t GetLineSpacing() const;
    void SetLineSpacing(int32_t aTwips);
    int32_t GetLineSpacingRule() const;
    void SetLineSpacingRule(int32_t aRule);
    int32_t GetTabCount() const;
    void SetTabCount(int32_t aCount); // new stops are placed half an inch apart
    int32_t GetTab(int32_t aIndex) const;
    void SetTab(int32_t aIndex, int32_t aPoints);

private:
    TRichParaFormat Read() const;
    int32_t Points(int32_t TRichParaFormat::*aField) const;
    void SetPoints(int32_t TRichParaFormat::*aField, TRichParaField aName, int32_t aPoints);
    void Write(const TRichParaFormat& aFormat, TRichParaFields aFields);

    TOVRichEdit* fRichEdit;
};

} // namespace ov
