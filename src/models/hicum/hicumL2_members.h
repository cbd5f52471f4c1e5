// What the classes of the HICUM level 2 versions from v2.22 on declare alike: the members of the
// 113-parameter record (hicumL2_record.h), the probes and charge branches that every version
// starts its lists with, the nodes and lists of v2.24 on, the noise list of v2.23 and v2.24, what
// v2.23 on keep of an evaluation, and their cards (hicumL2_card.h): the parameters with "Temp"
// and the temperature mapping read at set-up. A version's class takes these as bases (and its
// card type) and declares only what it adds.
#ifndef TEVO_MODELS_HICUM_HICUML2_MEMBERS_H
#define TEVO_MODELS_HICUM_HICUML2_MEMBERS_H

#include <array>
#include <cstddef>
#include <type_traits>

#include "models/frame/modelframe.h"
#include "models/hicum/hicumL2_functions.h"

namespace tevo::hicum {

// The parameters of the record, the reals in record order, then its four integers (which fill
// two words, so that the parameters have no padding).
struct level2Parameters {
  double c10 = 0, qp0 = 0, ich = 0, hfe = 0, hfc = 0, hjei = 0, hjci = 0, ibeis = 0, mbei = 0,
         ireis = 0, mrei = 0, ibeps = 0, mbep = 0, ireps = 0, mrep = 0, mcf = 0, tbhrec = 0,
         ibcis = 0, mbci = 0, ibcxs = 0, mbcx = 0, ibets = 0, abet = 0;
  double favl = 0, qavl = 0, alfav = 0, alqav = 0, rbi0 = 0, rbx = 0, fgeo = 0, fdqr0 = 0,
         fcrbi = 0, fqi = 0, re = 0, rcx = 0, itss = 0, msf = 0, iscs = 0, msc = 0, tsf = 0,
         rsu = 0, csu = 0, cjei0 = 0, vdei = 0, zei = 0, ajei = 0, cjep0 = 0, vdep = 0, zep = 0,
         ajep = 0, cjci0 = 0, vdci = 0, zci = 0, vptci = 0, cjcx0 = 0, vdcx = 0, zcx = 0,
         vptcx = 0, fbcpar = 0, fbepar = 0, cjs0 = 0, vds = 0, zs = 0, vpts = 0, t0 = 0,
         dt0h = 0, tbvl = 0, tef0 = 0, gtfe = 0, thcs = 0, ahc = 0, fthc = 0, rci0 = 0, vlim = 0,
         vces = 0, vpt = 0, tr = 0, cbepar = 0, cbcpar = 0, alqf = 0, alit = 0;
  double kf = 0, af = 0;
  double latb = 0, latl = 0, vgb = 0, alt0 = 0, kt0 = 0, zetaci = 0, alvs = 0, alces = 0,
         zetarbi = 0, zetarbx = 0, zetarcx = 0, zetare = 0, zetacx = 0, vge = 0, vgc = 0,
         vgs = 0, f1vg = 0, f2vg = 0, zetact = 0, zetabet = 0, alb = 0;
  double rth = 0, cth = 0, flcomp = 0, tnom = 0, dt = 0;
  int tunode = 0, flnqs = 0, cfbe = 0, flsh = 0;
};
static_assert(sizeof(level2Parameters) == 109 * sizeof(double) + 4 * sizeof(int),
              "the record's parameters have no padding");

template <class T, std::size_t N, std::size_t K>
constexpr std::array<T, N + K> joined(const std::array<T, N>& a, const std::array<T, K>& b) {
  std::array<T, N + K> out{};
  for (std::size_t i = 0; i < N; i++) out[i] = a[i];
  for (std::size_t i = 0; i < K; i++) out[N + i] = b[i];
  return out;
}

// The probe indices every version starts with, the core's four first; a version's own ones
// follow from next on.
struct level2Probes {
  enum { biei, bici, ciei, t, bpei, bpci, sici, bci, bpe, bbp, bpbi, cic, eie, sis, be, next };
};

// The nodes every version numbers alike (the five terminals, 4 the thermal node, and the five
// internal nodes; a version's own follow from 10 on) and the lists every version starts with:
// the probes in the order of level2Probes and the charge branches. A version appends its own.
namespace level2Layout {
enum { c, b, e, s, t, ci, ei, bp, bi, si };
constexpr int gnd = modelframe::gnd;
using probe = modelframe::probe;
using branch = modelframe::branch;
constexpr std::array probes = {probe{bi, ei}, probe{bi, ci}, probe{ci, ei}, probe{t, gnd},
                               probe{bp, ei}, probe{bp, ci}, probe{si, ci}, probe{b, ci},
                               probe{bp, e},  probe{b, bp},  probe{bp, bi}, probe{ci, c},
                               probe{ei, e},  probe{si, s},  probe{b, e}};
constexpr std::array charges = {branch{b, ci},  branch{bp, ci}, branch{b, e},   branch{bp, e},
                                branch{bp, bi}, branch{bp, ei}, branch{bi, ei}, branch{bi, ci},
                                branch{si, ci}, branch{si, s},  branch{t, gnd}};
} // namespace level2Layout

// The noise sources of v2.23 and v2.24 with the correlation network on n1 and n2, in the order
// the noise matrix adds them: both flicker branches first.
template <int n1, int n2> constexpr std::array<modelframe::noisesource, 14> correlatedNoise() {
  using namespace level2Layout;
  using noisesource = modelframe::noisesource;
  constexpr int gnd = modelframe::gnd;
  return {noisesource{modelframe::flicker, bp, ei}, noisesource{modelframe::flicker, bi, ei},
          noisesource{modelframe::white, n2, gnd},  noisesource{modelframe::white, n1, gnd},
          noisesource{modelframe::white, ci, bi},   noisesource{modelframe::white, si, s},
          noisesource{modelframe::white, ei, e},    noisesource{modelframe::white, ci, c},
          noisesource{modelframe::white, si, ci},   noisesource{modelframe::white, bp, ei},
          noisesource{modelframe::white, bp, bi},   noisesource{modelframe::white, b, bp},
          noisesource{modelframe::white, bp, ci},   noisesource{modelframe::white, bi, ci}};
}

// The nodes, probes and charge branches of v2.24 on. Internal nodes 10 xf1 and 11 xf2 carry the
// second-order delay of the transfer current, 12 xf the first-order delay of the forward minority
// charge, 13 n1 and 14 n2 the correlation network of the noise.
struct v2p24Layout {
  static constexpr int terminals = 5;
  static constexpr std::array internals = {"ci",  "ei",  "bp", "bi", "si",
                                           "xf1", "xf2", "xf", "n1", "n2"};
  enum node { c, b, e, s, t, ci, ei, bp, bi, si, xf1, xf2, xf, n1, n2 };
  // The probe indices: the shared ones, then the delay and noise nodes'.
  struct P : level2Probes {
    enum { vxf1 = next, vxf2, vxf, vn1, vn2 };
  };
  static constexpr std::array probes = joined(level2Layout::probes, std::array{
      modelframe::probe{xf1, modelframe::gnd}, modelframe::probe{xf2, modelframe::gnd},
      modelframe::probe{xf, modelframe::gnd}, modelframe::probe{n1, modelframe::gnd},
      modelframe::probe{n2, modelframe::gnd}});
  // the probes Newton steps may limit (hicumL2_limiting.h)
  static constexpr std::array<int, 6> limited = {P::biei, P::bici, P::t,
                                                 P::bpei, P::bpci, P::sici};
  static constexpr std::array charges = joined(level2Layout::charges, std::array{
      modelframe::branch{xf1, modelframe::gnd}, modelframe::branch{xf2, modelframe::gnd},
      modelframe::branch{xf, modelframe::gnd}, modelframe::branch{ci, ei}});
};

// What every version from v2.23 on keeps of an evaluation (level2<M>::record): the operating
// points (amperes, ohms, seconds, a ratio; published under their names), the transfer currents,
// the charges (coulombs), the tunnelling current and the power; whether the hole charge was
// solved by iteration, and in how many passes.
struct level2Results {
  double it = 0, ibei = 0, ibci = 0, ibep = 0, iavl = 0, ijbcx = 0, ijsc = 0, rbi = 0, Tf = 0,
         betadc = 0;
  double itf = 0, itr = 0, qdf = 0, qr = 0, qhcb = 0, qjei = 0, qjci = 0, ibet = 0, pdiss = 0;
  bool iterated = false;
  int passes = 0;
};

// What the set-up of the versions that read "Temp" there (v2.23 on) derives for the card:
// "Temp" and, without self-heating, the temperature mapping at it that every evaluation takes,
// on doubles and as duals with zero slopes (Mapping::type<R>, formed by Mapping::map<R>).
template <class Mapping> struct setUpTemperature {
  template <class R> using mapped = typename Mapping::template type<R>;
  double Temp = 0;  // "Temp" as set-up read it
  mapped<double> fixed;
  mapped<autodiff::dual<1>> fixedDual;
};

// The card of a version from v2.23 on: the record's parameters, the version's own (Own) and
// what its set-up derives from them and "Temp" (each part without padding).
template <class Own, class Mapping>
struct level2Card : level2Parameters, Own, setUpTemperature<Mapping> {};

// No parameters beyond the record's.
struct noOwnParameters {};

// The card of v2.23 and v2.24: the record's parameters and the record's mapping.
using recordCard = level2Card<noOwnParameters, recordMapping>;

// Whether a card of level2Card is its parts end to end, each of whole words: then it has no
// padding, for the mappings are doubles and duals of doubles throughout. (An empty Own takes
// no room.)
template <class Own, class Mapping> constexpr bool unpaddedCard() {
  using S = setUpTemperature<Mapping>;
  using D = typename S::template mapped<double>;
  using T = typename S::template mapped<autodiff::dual<1>>;
  constexpr std::size_t own = std::is_empty<Own>::value ? 0 : sizeof(Own);
  return own % sizeof(double) == 0 && sizeof(D) % sizeof(double) == 0 &&
         sizeof(T) % sizeof(double) == 0 && sizeof(S) == sizeof(double) + sizeof(D) + sizeof(T) &&
         sizeof(level2Card<Own, Mapping>) == sizeof(level2Parameters) + own + sizeof(S);
}
static_assert(unpaddedCard<noOwnParameters, recordMapping>(), "a card has no padding");

// The temperature mapping of the versions that read "Temp" at set-up (v2.23 on), on the card of
// M (values()): without self-heating every evaluation takes the mapping formed at set-up, which
// level2<M>::setUpFixedMapping (or the version) stores in the card.
template <class M, class Mapping> class setUpMapping {
public:
  template <class R> using mapped = typename Mapping::template type<R>;

  // Self-heating: flsh set and rth at least 1e-3 (not a number: none).
  bool selfHeating() const { return cardOf().flsh != 0 && cardOf().rth >= 1e-3; }
  // The mapping the evaluations use without self-heating, formed at set-up at "Temp".
  const mapped<double>& fixedTemperature() const { return cardOf().fixed; }
  // The mapping at ambient Temp (Celsius) and the thermal node's rise Vt with its slope by V(t)
  // (rise and slope only with self-heating); the tunnelling factors only where wanted.
  mapped<autodiff::dual<1>> temperature(double Temp, double Vt, bool tunnelling) const {
    return Mapping::template map<autodiff::dual<1>>(cardOf(), Temp, Vt, selfHeating(), tunnelling);
  }

private:
  const auto& cardOf() const { return static_cast<const M&>(*this).values(); }
};

} // namespace tevo::hicum

#endif
