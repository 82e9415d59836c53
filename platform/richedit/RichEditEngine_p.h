#pragma once

// Platform-internal: the Qt side of the rich edit engine, for the widget that shows it.

#include "platform/graphics/TextRuns_p.h"
#include "platform/richedit/TRichEditEngine.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ov {

// Layout happens at 96 pixels per inch whatever the screen says.
QPaintDevice* RichTextLayoutDevice();

inline constexpr double kNoWrapWidth = 1e7; // wider than any text: every paragraph on one line

class TRichEditEngine::TImpl {
public:
    TImpl() { Reset(); }

    // A new document: filling it before its layout exists costs no layout work. While a widget shows
    // the old one, it lives on until the new one is attached; otherwise it goes first, so that a reload
    // never holds two documents.
    void Reset() {
        if (DocumentReplaced) {
            Previous = std::move(Document);
        } else {
            Cursor = QTextCursor();
            Document.reset();
        }
        Document = std::make_unique<QTextDocument>();
        Document->setDocumentMargin(0);
        Document->setUndoRedoEnabled(false);
        Cursor = QTextCursor(Document.get());
        LoadedAt = -1;
        Filling = true;
        QObject::connect(Document.get(), &QTextDocument::contentsChanged, [this] {
            ++Changes;
            if (!Filling && Changed)
                Changed();
        });
    }

    // Ready for editing once filled. The layout is made on first use, at the width asked for then.
    void Attach() {
        BreakOverlongRuns();
        Document->setUndoRedoEnabled(UndoLimit > 0);
        Cursor = QTextCursor(Document.get());
        Filling = false;
        if (DocumentReplaced)
            DocumentReplaced(Document.get());
        Previous.reset();
        if (Changed)
            Changed();
    }

    // A document holding an over-long unbreakable run breaks its lines anywhere, as the rich edit
    // control breaks a word longer than the line; other documents keep breaking at word boundaries.
    void BreakOverlongRuns() {
        if (!HasOverlongRun(Document->toRawText()))
            return;
        QTextOption option = Document->defaultTextOption();
        option.setWrapMode(QTextOption::WrapAnywhere);
        Document->setDefaultTextOption(option);
    }

    void SelectionMoved() const {
        if (SelectionSet)
            SelectionSet();
    }

    QAbstractTextDocumentLayout* Layout() const {
        QAbstractTextDocumentLayout* layout = Document->documentLayout();
        if (layout->paintDevice() != RichTextLayoutDevice())
            layout->setPaintDevice(RichTextLayoutDevice());
        return layout;
    }

    void SetWidth(double aPixels) const {
        if (Document->textWidth() != aPixels)
            Document->setTextWidth(aPixels);
        Layout();
    }
    // The width positions are measured at: a shown widget's own, else the control's width, which
    // holds its width divided by the zoom of unzoomed text.
    void UseLayoutWidth() const {
        if (Viewed)
            Layout();
        else
            SetWidth(LayoutWidth > 0 ? LayoutWidth / DisplayZoom() : kNoWrapWidth);
    }

    // Visits every line with its block; stops when aVisit returns false. The document's layout runs
    // ahead of the visit only as far as it goes, so that a long text is laid out no further than a
    // measure or a paint reaches. The blocks visited keep their shaped glyphs, so that painting them
    // (twice with alpha, and again on every render of a layer) does not shape them anew; an edited block
    // is shaped again all the same.
    template <typename F> void ForEachLine(F aVisit) const {
        QAbstractTextDocumentLayout* documentLayout = Layout();
        for (QTextBlock block = Document->begin(); block.isValid(); block = block.next()) {
            QTextLayout* layout = block.layout();
            if (layout->lineCount() == 0)
                documentLayout->blockBoundingRect(block);
            if (!layout->cacheEnabled())
                layout->setCacheEnabled(true);
            for (int i = 0; i < layout->lineCount(); ++i)
                if (!aVisit(block, layout->lineAt(i)))
                    return;
        }
    }

    // The zoom of the control's display: 1 unless a ratio is set.
    double DisplayZoom() const {
        return ZoomNumerator > 0 && ZoomDenominator > 0 ? static_cast<double>(ZoomNumerator) / ZoomDenominator
                                                        : 1.0;
    }

    int32_t Length() const { return std::max(0, Document->characterCount() - 1); }
    int32_t Clamp(int32_t aPosition) const { return std::clamp(aPosition, 0, Length()); }

    std::unique_ptr<QTextDocument> Document, Previous;
    QTextCursor Cursor;
    bool Filling = false;
    // Set by the widget that shows the document: it follows a new document and the selection, and
    // owns the layout width; Changed reports every change of the content, ZoomSet a new zoom.
    std::function<void(QTextDocument*)> DocumentReplaced;
    std::function<void()> SelectionSet, Changed, ZoomSet;
    bool Viewed = false;
    TRichCharFormat Default;
    int32_t LayoutWidth = 0;
    int32_t ZoomNumerator = 0, ZoomDenominator = 0;
    int32_t UndoLimit = 100;
    // What LoadRtf read, valid while Changes is still LoadedAt: its length and hash, not a copy of a
    // text the caller keeps anyway.
    struct TFingerprint {
        size_t Size = 0, Hash = 0;
        static TFingerprint Of(const std::string& aText) {
            return {aText.size(), std::hash<std::string_view>{}(aText)};
        }
        bool operator==(const TFingerprint&) const = default;
    };
    TFingerprint Loaded;
    int64_t Changes = 0, LoadedAt = -1;
};

} // namespace ov
