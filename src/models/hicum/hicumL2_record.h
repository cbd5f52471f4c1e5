// The 113-parameter record of the HICUM level 2 versions from v2.22 on, in record order: one
// table, each version passing the range of its temperature exponents (zeta...) and changing
// what else differs in its own parameters file (edited).
#ifndef TEVO_MODELS_HICUML2_RECORD_H
#define TEVO_MODELS_HICUML2_RECORD_H

#include <array>
#include <cstddef>

#include "models/frame/parameters.h"

namespace tevo::hicum {

// Builds the parameter table as constant data: each row ties a name to a member of the model class
// M, with a default and an allowed range. A version calls level2Record with its range for the zeta
// exponents and can pass the result through edited, which replaces rows by member and adds rows by
// name. No state is shared; each step returns a new array whose length is part of its type. M
// needs a member for every row, double or int as the row demands.
template <class M>
constexpr std::array<parameter<M>, 113> level2Record(bounds zeta) {
  // The pointer type double M::* makes a row fail to compile when the member is an int, so a
  // version cannot silently change a parameter's kind.
  auto p = [](const char* name, double M::*member, double value, bounds range) {
    return realParameter<M>(name, member, value, range, "");
  };
  // Used for the switches tunode, flnqs, cfbe and flsh, which the equations compare with whole
  // numbers.
  auto i = [](const char* name, int M::*member, int value, bounds range) {
    return integerParameter<M>(name, member, value, range, "");
  };
  // A range such as {']', 0, 10, ']'} reads as the interval ]0, 10]: 0 is excluded, which matters
  // for values like msf that stand in a divisor, and 10 is allowed. The default 100 of vptci,
  // vptcx and vpts also turns off the set-up's punch-through check, which looks only at values
  // below 100. The range passed as zeta has to hold 0, 1, 3 and 3.5 for those rows' defaults to
  // lie within it.
  return {{
      p("c10", &M::c10, 2e-30, closed(0, 1)),
      p("qp0", &M::qp0, 2e-14, {']', 0, 1, ']'}),
      p("ich", &M::ich, 0, atLeast(0)),
      p("hfe", &M::hfe, 1, atLeast(0)),
      p("hfc", &M::hfc, 1, atLeast(0)),
      p("hjei", &M::hjei, 1, closed(0, 100)),
      p("hjci", &M::hjci, 1, closed(0, 100)),
      p("ibeis", &M::ibeis, 1e-18, closed(0, 1)),
      p("mbei", &M::mbei, 1, {']', 0, 10, ']'}),
      p("ireis", &M::ireis, 0, closed(0, 1)),
      p("mrei", &M::mrei, 2, {']', 0, 10, ']'}),
      p("ibeps", &M::ibeps, 0, closed(0, 1)),
      p("mbep", &M::mbep, 1, {']', 0, 10, ']'}),
      p("ireps", &M::ireps, 0, closed(0, 1)),
      p("mrep", &M::mrep, 2, {']', 0, 10, ']'}),
      p("mcf", &M::mcf, 1, {']', 0, 10, ']'}),
      p("tbhrec", &M::tbhrec, 0, atLeast(0)),
      p("ibcis", &M::ibcis, 1e-16, closed(0, 1)),
      p("mbci", &M::mbci, 1, {']', 0, 10, ']'}),
      p("ibcxs", &M::ibcxs, 0, closed(0, 1)),
      p("mbcx", &M::mbcx, 1, {']', 0, 10, ']'}),
      p("ibets", &M::ibets, 0, closed(0, 1)),
      p("abet", &M::abet, 40, atLeast(0)),
      i("tunode", &M::tunode, 1, closed(0, 1)),
      p("favl", &M::favl, 0, atLeast(0)),
      p("qavl", &M::qavl, 0, atLeast(0)),
      p("alfav", &M::alfav, 0, unbounded),
      p("alqav", &M::alqav, 0, unbounded),
      p("rbi0", &M::rbi0, 0, atLeast(0)),
      p("rbx", &M::rbx, 0, atLeast(0)),
      p("fgeo", &M::fgeo, 0.6557, atLeast(0)),
      p("fdqr0", &M::fdqr0, 0, closed(-0.5, 100)),
      p("fcrbi", &M::fcrbi, 0, closed(0, 1)),
      p("fqi", &M::fqi, 1, closed(0, 1)),
      p("re", &M::re, 0, atLeast(0)),
      p("rcx", &M::rcx, 0, atLeast(0)),
      p("itss", &M::itss, 0, closed(0, 1)),
      p("msf", &M::msf, 1, {']', 0, 10, ']'}),
      p("iscs", &M::iscs, 0, closed(0, 1)),
      p("msc", &M::msc, 1, {']', 0, 10, ']'}),
      p("tsf", &M::tsf, 0, atLeast(0)),
      p("rsu", &M::rsu, 0, atLeast(0)),
      p("csu", &M::csu, 0, atLeast(0)),
      p("cjei0", &M::cjei0, 1e-20, atLeast(0)),
      p("vdei", &M::vdei, 0.9, {']', 0, 10, ']'}),
      p("zei", &M::zei, 0.5, {']', 0, 1, ']'}),
      p("ajei", &M::ajei, 2.5, atLeast(1)),
      p("cjep0", &M::cjep0, 1e-20, atLeast(0)),
      p("vdep", &M::vdep, 0.9, {']', 0, 10, ']'}),
      p("zep", &M::zep, 0.5, {']', 0, 1, ']'}),
      p("ajep", &M::ajep, 2.5, atLeast(1)),
      p("cjci0", &M::cjci0, 1e-20, atLeast(0)),
      p("vdci", &M::vdci, 0.7, {']', 0, 10, ']'}),
      p("zci", &M::zci, 0.4, {']', 0, 1, ']'}),
      p("vptci", &M::vptci, 100, {']', 0, 100, ']'}),
      p("cjcx0", &M::cjcx0, 1e-20, atLeast(0)),
      p("vdcx", &M::vdcx, 0.7, {']', 0, 10, ']'}),
      p("zcx", &M::zcx, 0.4, {']', 0, 1, ']'}),
      p("vptcx", &M::vptcx, 100, {']', 0, 100, ']'}),
      p("fbcpar", &M::fbcpar, 0, closed(0, 1)),
      p("fbepar", &M::fbepar, 1, closed(0, 1)),
      p("cjs0", &M::cjs0, 0, atLeast(0)),
      p("vds", &M::vds, 0.6, {']', 0, 10, ']'}),
      p("zs", &M::zs, 0.5, {']', 0, 1, ']'}),
      p("vpts", &M::vpts, 100, {']', 0, 100, ']'}),
      p("t0", &M::t0, 0, atLeast(0)),
      p("dt0h", &M::dt0h, 0, unbounded),
      p("tbvl", &M::tbvl, 0, atLeast(0)),
      p("tef0", &M::tef0, 0, atLeast(0)),
      p("gtfe", &M::gtfe, 1, {']', 0, 10, ']'}),
      p("thcs", &M::thcs, 0, atLeast(0)),
      p("ahc", &M::ahc, 0.1, {']', 0, 10, ']'}),
      p("fthc", &M::fthc, 0, closed(0, 1)),
      p("rci0", &M::rci0, 150, above(0)),
      p("vlim", &M::vlim, 0.5, {']', 0, 10, ']'}),
      p("vces", &M::vces, 0.1, closed(0, 1)),
      p("vpt", &M::vpt, 0, atLeast(0)),
      p("tr", &M::tr, 0, atLeast(0)),
      p("cbepar", &M::cbepar, 0, atLeast(0)),
      p("cbcpar", &M::cbcpar, 0, atLeast(0)),
      p("alqf", &M::alqf, 0, closed(0, 1)),
      p("alit", &M::alit, 0, closed(0, 1)),
      i("flnqs", &M::flnqs, 0, closed(0, 1)),
      p("kf", &M::kf, 0, atLeast(0)),
      p("af", &M::af, 2, {']', 0, 10, ']'}),
      i("cfbe", &M::cfbe, -1, closed(-2, -1)),
      p("latb", &M::latb, 0, atLeast(0)),
      p("latl", &M::latl, 0, atLeast(0)),
      p("vgb", &M::vgb, 1.17, {']', 0, 10, ']'}),
      p("alt0", &M::alt0, 0, unbounded),
      p("kt0", &M::kt0, 0, unbounded),
      p("zetaci", &M::zetaci, 0, zeta),
      p("alvs", &M::alvs, 0, unbounded),
      p("alces", &M::alces, 0, unbounded),
      p("zetarbi", &M::zetarbi, 0, zeta),
      p("zetarbx", &M::zetarbx, 0, zeta),
      p("zetarcx", &M::zetarcx, 0, zeta),
      p("zetare", &M::zetare, 0, zeta),
      p("zetacx", &M::zetacx, 1, zeta),
      p("vge", &M::vge, 1.17, {']', 0, 10, ']'}),
      p("vgc", &M::vgc, 1.17, {']', 0, 10, ']'}),
      p("vgs", &M::vgs, 1.17, {']', 0, 10, ']'}),
      p("f1vg", &M::f1vg, -0.000102377, unbounded),
      p("f2vg", &M::f2vg, 0.00043215, unbounded),
      p("zetact", &M::zetact, 3, zeta),
      p("zetabet", &M::zetabet, 3.5, zeta),
      p("alb", &M::alb, 0, unbounded),
      i("flsh", &M::flsh, 0, closed(0, 2)),
      p("rth", &M::rth, 0, atLeast(0)),
      p("cth", &M::cth, 0, atLeast(0)),
      p("flcomp", &M::flcomp, 0, atLeast(0)),
      p("tnom", &M::tnom, 27, unbounded),
      p("dt", &M::dt, 0, unbounded),
  }};
}

// A row to insert after the row named after.
template <class M> struct insertion {
  // Has to equal the name of exactly one row of the original record; the name of another inserted
  // row is not found.
  const char* after;
  // Goes in as it stands: the changed rows are not applied to it.
  parameter<M> row;
};

// Compares the characters, since comparing the pointers would compare addresses. Both strings must
// be non-null and end in a zero character.
constexpr bool sameName(const char* a, const char* b) {
  while (*a && *a == *b) a++, b++;
  // The loop stops at the first difference or at the end of a, so the names are equal only if both
  // have ended. For "vpt" and "vptci" it stops at the zero against 'c' and gives false.
  return *a == *b;
}

// The record with each row of a member in changed replaced by that row (another default or
// range), and after each row the rows inserted after its name, in the order of inserted.
template <class M, std::size_t N, std::size_t C, std::size_t K>
constexpr std::array<parameter<M>, N + K> edited(const std::array<parameter<M>, N>& record,
                                                 const std::array<parameter<M>, C>& changed,
                                                 const std::array<insertion<M>, K>& inserted) {
  // Replacements keep the length, so only the K insertions add to N.
  std::array<parameter<M>, N + K> out{};
  // The next free slot of out, running ahead of the position in record by the rows inserted so
  // far.
  std::size_t at = 0;
  for (const parameter<M>& r : record) {
    // The original row goes in first and stays unless a changed row overwrites the same slot.
    out[at] = r;
    // Rows match by member pointer, not by name, so a replacement may carry another name. If two
    // name the same member the later one wins, and one whose member is not in the record has no
    // effect.
    for (const parameter<M>& c : changed)
      if (c.real ? c.real == r.real : c.integer == r.integer) out[at] = c;
    // Advances only after all replacements have been tried, because they write to the slot of r
    // itself.
    at++;
    // Matches against the name in the original record, even where the row was replaced. With one
    // insertion after "hjei", hjei keeps slot 5, the new row takes 6 and hjci moves from 6 to 7.
    for (const insertion<M>& x : inserted)
      if (sameName(x.after, r.name)) out[at++] = x.row;
  }
  // Full only if every insertion found its one row: an unmatched name leaves an empty row at the
  // end, and a name matched twice would run past the array.
  return out;
}

} // namespace tevo::hicum

#endif
