#pragma once

// Platform-internal: rich-text formats as Qt text formats, and the RTF document as a Qt document.

#include "platform/richedit/RtfDocument.h"
#include "platform/richedit/TRichEditEngine.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>

namespace ov {

QTextCharFormat ToQtCharFormat(const TRichCharFormat& aFormat);
TRichCharFormat FromQtCharFormat(const QTextCharFormat& aFormat);
QTextBlockFormat ToQtBlockFormat(const TRichParaFormat& aFormat);
TRichParaFormat FromQtBlockFormat(const QTextBlockFormat& aFormat);

// The default format of a loaded document: its default font at 12 points in the automatic colour.
TRichCharFormat DefaultFormatOf(const TRtfDocument& aDocument);

// Fills a new, empty document; its undo history is switched off.
void FillDocument(QTextDocument& aDocument, const TRtfDocument& aRtf);
TRtfDocument ExtractDocument(const QTextDocument& aDocument, const TRichCharFormat& aDefault);

} // namespace ov
