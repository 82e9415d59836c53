#pragma once

// Private to the RTF reader: the control words it knows, by name.

#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace ov {

// clang-format off
enum class TWord : uint8_t {
    // document
    rtf, ansi, mac, pc, pca, ansicpg, deff,
    // destinations
    fonttbl, colortbl, skipped, container, shown, footnote, field, fldinst, drawobject, shpgroupresult,
    // font table
    f, fnil, froman, fswiss, fmodern, fscript, fdecor, ftech, fbidi, fcharset, fprq,
    // colour table
    red, green, blue,
    // character formatting
    plain, b, i, strike, striked, v, ul, ulnone, uldb, uld, uldash, uldashd, uldashdd, ulwave, ulw, ulth, fs, cf, cb,
    highlight, super, sub, nosupersub,
    // paragraph formatting
    pard, ql, qc, qr, qj, li, ri, fi, sb, sa, sl, slmult, tx,
    // special characters
    par, line, tab, emdash, endash, emspace, enspace, qmspace, bullet, lquote, rquote, ldblquote,
    rdblquote, cell, row,
    // Unicode and binary data
    uc, u, bin,
    // automatic numbers
    chftn,
    // lists, last: the tables, a paragraph's list and level, its own list text, and old-style numbering
    lists, list, listlevel, listid, levelnfc, levelstartat, levelfollow, leveltext, listoverride, ls, ilvl,
    listtext, pn, pnlvlbody, pnlvlblt, pnlvlcont, pnlvl, pndec, pnucrm, pnlcrm, pnucltr, pnlcltr, pnstart,
    pntxtb, pntxta
};

// clang-format on

const std::unordered_map<std::string_view, TWord>& RtfWords();

} // namespace ov
