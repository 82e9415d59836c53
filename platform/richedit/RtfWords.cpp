/*
 * Builds, on first use, the table from each control word name the reader knows to the TWord that
 * the reader's Apply acts on. Many names share one word. The groups whose content is never text
 * all map to skipped. \sect, \page and \column end a paragraph like \par, and \tb adds a tab stop
 * like \tx. \chcbpat sets the background like \cb, \pntext is read like \listtext, and \nestcell
 * and \nestrow are read like \cell and \row. Names the table lacks get no TWord from it.
 */
#include "platform/richedit/RtfWords_p.h"

#include <cassert>
#include <iterator>
#include <utility>

namespace ov {

// clang-format off
const std::unordered_map<std::string_view, TWord>& RtfWords() {
    using enum TWord;
    // A constexpr array keeps the pairs in one readable list. Its order has no effect, because
    // lookups go through the map.
    static constexpr std::pair<std::string_view, TWord> kList[] = {
        {"rtf", rtf}, {"ansi", ansi}, {"mac", mac}, {"pc", pc}, {"pca", pca}, {"ansicpg", ansicpg},
        {"deff", deff}, {"fonttbl", fonttbl}, {"colortbl", colortbl},
        // groups whose content is never text
        {"stylesheet", skipped}, {"info", skipped}, {"pict", skipped}, {"header", skipped},
        {"headerl", skipped}, {"headerr", skipped}, {"headerf", skipped}, {"footer", skipped},
        {"footerl", skipped}, {"footerr", skipped}, {"footerf", skipped}, {"footnote", footnote},
        {"annotation", skipped}, {"revtbl", skipped}, {"rsidtbl", skipped},
        {"generator", skipped}, {"xmlnstbl", skipped}, {"themedata", skipped},
        {"colorschememapping", skipped}, {"latentstyles", skipped}, {"datastore", skipped},
        {"filetbl", skipped}, {"pgdsctbl", skipped}, {"fldinst", fldinst}, {"template", skipped},
        {"nonshppict", skipped}, {"falt", skipped},
        {"panose", skipped}, {"xe", skipped}, {"tc", skipped}, {"tcn", skipped},
        {"objclass", skipped}, {"objdata", skipped}, {"sp", skipped}, {"sn", skipped},
        {"sv", skipped}, {"nesttableprops", skipped}, {"nonesttables", skipped},
        // shapes and objects: only the text box and the shown result are text
        {"shp", container}, {"shpgrp", container}, {"shpinst", container}, {"object", container},
        {"shptxt", shown}, {"shprslt", shpgroupresult}, {"result", shown},
        // fields: the instruction is read for the fields that show a character of their own
        {"field", field},
        // old drawing objects: only their text box is text, and not where a shape gives it already
        {"do", drawobject}, {"dptxbxtext", shown},
        // font table
        {"f", f}, {"fnil", fnil}, {"froman", froman}, {"fswiss", fswiss}, {"fmodern", fmodern},
        {"fscript", fscript}, {"fdecor", fdecor}, {"ftech", ftech}, {"fbidi", fbidi},
        {"fcharset", fcharset}, {"fprq", fprq},
        // colour table
        {"red", red}, {"green", green}, {"blue", blue},
        // characters
        {"plain", plain}, {"b", b}, {"i", i}, {"strike", strike}, {"striked", striked}, {"v", v},
        {"ul", ul}, {"ulnone", ulnone}, {"uldb", uldb}, {"uld", uld}, {"uldash", uldash},
        {"uldashd", uldashd}, {"uldashdd", uldashdd},
        {"ulwave", ulwave}, {"ulw", ulw}, {"ulth", ulth}, {"fs", fs}, {"cf", cf}, {"cb", cb},
        {"chcbpat", cb}, {"highlight", highlight}, {"super", super}, {"sub", sub},
        {"nosupersub", nosupersub},
        // paragraphs
        {"pard", pard}, {"ql", ql}, {"qc", qc}, {"qr", qr}, {"qj", qj}, {"li", li}, {"ri", ri},
        {"fi", fi}, {"sb", sb}, {"sa", sa}, {"sl", sl}, {"slmult", slmult}, {"tx", tx}, {"tb", tx},
        // special characters
        {"par", par}, {"sect", par}, {"page", par}, {"column", par}, {"line", line}, {"tab", tab},
        {"emdash", emdash}, {"endash", endash}, {"emspace", emspace}, {"enspace", enspace},
        {"qmspace", qmspace}, {"bullet", bullet}, {"lquote", lquote}, {"rquote", rquote},
        {"ldblquote", ldblquote}, {"rdblquote", rdblquote}, {"cell", cell}, {"row", row},
        {"nestcell", cell}, {"nestrow", row},
        {"uc", uc}, {"u", u}, {"bin", bin}, {"chftn", chftn},
        // lists
        {"listtable", lists}, {"listoverridetable", lists}, {"list", list}, {"listlevel", listlevel},
        {"listid", listid}, {"levelnfc", levelnfc}, {"levelnfcn", levelnfc}, {"levelstartat", levelstartat},
        {"levelfollow", levelfollow}, {"leveltext", leveltext}, {"levelnumbers", skipped},
        {"listname", skipped}, {"listoverride", listoverride}, {"ls", ls}, {"ilvl", ilvl},
        {"listtext", listtext}, {"pntext", listtext}, {"pn", pn}, {"pnlvlbody", pnlvlbody},
        {"pnlvlblt", pnlvlblt}, {"pnlvlcont", pnlvlcont}, {"pnlvl", pnlvl}, {"pndec", pndec},
        {"pnucrm", pnucrm}, {"pnlcrm", pnlcrm}, {"pnucltr", pnucltr}, {"pnlcltr", pnlcltr},
        {"pnstart", pnstart}, {"pntxtb", pntxtb}, {"pntxta", pntxta}};
    // Built only on the first call; a function-local static is initialized once, even when several
    // threads call at the same time.
    static const std::unordered_map<std::string_view, TWord> words(std::begin(kList), std::end(kList));
    // The map's range constructor keeps only one of two equal names, leaving the map smaller than
    // the list. This check runs only in builds without NDEBUG.
    assert(words.size() == std::size(kList) && "a control word is listed twice");
    // The reference stays valid for the rest of the program, since the map is static.
    return words;
}
// clang-format on

} // namespace ov
