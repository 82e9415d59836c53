/*
 * Builds the RTF sample as one string. It holds a font table of Arial and Mistral entries, a
 * colour table of four colours and four paragraphs. The title is in colour 1 and the word Control
 * is in colour 2.
 */
#pragma once

// The program's rich-text sample: seven lines joined by CR LF, 567 characters.

#include <string>

namespace ov::test {

inline std::string SampleDocument() {
    // The lines are kept apart so that the join below can put CR LF between them.
    const char* lines[] = {
        "{\\rtf1\\ansi\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fswiss\\fcharset0 "
        "Arial;}{\\f2\\fnil Arial;}{\\f3\\fscript Mistral;}{\\f4\\fscript\\fcharset0 Mistral;}}",
        "{\\colortbl ;\\red218\\green112\\blue214;\\red30\\green144\\blue255;\\red255\\green0\\blue0;"
        "\\red0\\green0\\blue0;}",
        "\\viewkind4\\uc1\\pard\\qc\\cf1\\b\\f0\\fs32 Rich Edit\\lang5129\\f1 ing\\lang1033\\f0  "
        "\\cf2\\f2 Control\\cf3\\f0\\par",
        "\\cf4\\fs16 (\\lang5129\\f1 Used by TOVTextLayer\\lang1033\\f0 )\\par",
        "\\pard\\b0\\fs20\\par",
        "\\f3\\fs30 A rich edit control\\lang5129\\f4  allows formatting \\f1\\fs20 and multiple lines "
        "of \\lang1033\\f0 text.\\par",
        "}"};
    std::string rtf;
    for (const char* line : lines)
        rtf += rtf.empty() ? line : std::string("\r\n") + line;
    return rtf;
}

} // namespace ov::test
