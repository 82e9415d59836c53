/*
 * Supplies one formatted sample in two encodings, so the benchmarks can give the same content to
 * the rich edit control and to Qt's text document.
 */
#pragma once

// The program's rich-text sample as RTF, and the same content as HTML for Qt's text document.

#include <QString>
#include <string>

namespace ov::bench {

// RichTextBench passes Rtf to TOVRichEdit::SetRTFText and Html to QTextDocument::setHtml; the
// long-run and short-paragraph rows leave Html empty.
struct TDocument {
    std::string Rtf;
    // Kept in step with Rtf by hand: RTF sizes are in half-points, so \fs32 becomes 16pt, and
    // colour-table entry 1 (218,112,214) becomes #DA70D6.
    QString Html;
};

// Builds a new value at each call; each benchmark calls it once, outside its timed loop.
TDocument Sample() {
    return {
        "{\\rtf1\\ansi\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fswiss\\fcharset0 Arial;}"
        "{\\f2\\fnil Arial;}{\\f3\\fscript Mistral;}{\\f4\\fscript\\fcharset0 Mistral;}}\r\n"
        "{\\colortbl ;\\red218\\green112\\blue214;\\red30\\green144\\blue255;\\red255\\green0\\blue0;"
        "\\red0\\green0\\blue0;}\r\n"
        "\\viewkind4\\uc1\\pard\\qc\\cf1\\b\\f0\\fs32 Rich Edit\\lang5129\\f1 ing\\lang1033\\f0  \\cf2\\f2 "
        "Control\\cf3\\f0\\par\r\n"
        "\\cf4\\fs16 (\\lang5129\\f1 Used by TOVTextLayer\\lang1033\\f0 )\\par\r\n"
        "\\pard\\b0\\fs20\\par\r\n"
        "\\f3\\fs30 A rich edit control\\lang5129\\f4  allows formatting \\f1\\fs20 and multiple lines of "
        "\\lang1033\\f0 text.\\par\r\n}",
        "<p align=center style='margin:0'><b><span "
        "style='font-family:Arial;font-size:16pt;color:#DA70D6'>Rich "
        "Editing </span><span style='font-family:Arial;font-size:16pt;color:#1E90FF'>Control</span></b></p>"
        "<p align=center style='margin:0'><b><span "
        "style='font-family:Arial;font-size:8pt;color:#000000'>(Used "
        "by TOVTextLayer)</span></b></p><p style='margin:0;font-size:10pt'>&nbsp;</p>"
        "<p style='margin:0'><span style='font-family:Mistral;font-size:15pt'>A rich edit control allows "
        "formatting </span><span style='font-family:Arial;font-size:10pt'>and multiple lines of text.</span>"
        "</p>"};
}

} // namespace ov::bench
