// The base of one generated device model class M: construction on the frame with M's shape,
// creation for the registry, parameter loading from M's table, and M's probes as dual numbers.
//
// What M declares (public, static constexpr), beside its parameter members:
//   terminals   the netlist node count
//   internals   std::array of the internal node names, in node order (default: none)
//   probes      std::array of probe {x, y} (V(x, y), y = gnd for V(x)); the dual numbers of the
//               model carry one partial derivative per probe, in this order
//   charges     std::array of branch {a, b} that its charge contributions use (default: none)
//   noise       std::array of noisesource {kind, a, b}, in the order calcMatrixCy reads them
//               (default: none)
//   limited     std::array of the probe indices that its Newton steps may limit, ascending
//               (default: none)
//   parameters  the table of parameter<M> records (parameters.h), in definition-record order
//   options     the table of its optional properties (default: none), for optionalProperties;
//               a row with a member is loaded like a parameter, one without is read at its use
//   real        dual<probes.size()>, the number type of calcVerilog
// and, defined in its source file, the static definition record cirdef built from the table.
// M overrides calcVerilog, and initializeModel, initialStep, initializeInstance or
// saveOperatingPoints where its equations have any (a restartDC of its own calls the frame's).
// The frame's steps around every evaluation (its preparation, calcDC's hand-over, the transient
// stamps of the charges) run on M's declarations as constants, through declaredModel below.
//
// In calcVerilog, beside current(a, b, I) and charge(a, b, Q) on real:
//   static constexpr probeset<3> core{0, 4, 7};     probes 0, 4 and 7, ascending
//   dual<3> v = probeVoltage(core, 1);               probe 4 over the set
//   current(a, b, I, core); charge(a, b, Q, core);   I, Q of type dual<3> over the set
//   real w = widen(I, core);                         the same over all probes
//   current(a, b, I, {{k, g}, {l, -g}});             the value I, dI/dprobe k = g, l = -g
//   noValue("Rb");                                   Rb has no value: the evaluation fails
//   limitJunction(v, 4, Vt, Vcrit);                  probe 4 (listed in limited) as a junction
#ifndef TEVO_MODELS_MODEL_H
#define TEVO_MODELS_MODEL_H

#include <array>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

#include "circuit/module.h"
#include "models/frame/modelframe.h"
#include "models/frame/parameters.h"

namespace tevo {

// The charge entries and the capacitance list of a class D's shape (modelframe.h), built at
// compile time from D's declarations by the shape's own rules and in its orders, with copies of
// D's probes and limited probes. Hidden from the dynamic linker, so that no other module's copy
// can stand in for them: the compiler takes what the frame's inlined steps read of them as
// constants.
template <class D> struct __attribute__((visibility("hidden"))) declarationTable {
  using shape = modelframe::shape;
  static constexpr int nodes = D::terminals + (int)D::internals.size();
  static constexpr int nprobes = (int)std::tuple_size<decltype(D::probes)>::value;
  static constexpr int ncharges = (int)std::tuple_size<decltype(D::charges)>::value;
  static constexpr int nlimited = (int)std::tuple_size<decltype(D::limited)>::value;
  // insertion sort: the keys are distinct, so the order is std::sort's
  template <class T, std::size_t N>
  static constexpr std::array<T, N> sorted(std::array<T, N> r, bool (*before)(const T&, const T&)) {
    for (std::size_t a = 1; a < N; a++)
      for (std::size_t b = a; b > 0 && before(r[b], r[b - 1]); b--) {
        const T t = r[b];
        r[b] = r[b - 1];
        r[b - 1] = t;
      }
    return r;
  }
  static constexpr std::array<shape::chargeEntry, (std::size_t)ncharges> chargeList() {
    std::array<shape::chargeEntry, (std::size_t)ncharges> r{};
    for (int s = 0; s < ncharges; s++) r[(std::size_t)s] = shape::chargeOf(s, D::charges[s]);
    return sorted(r, shape::chargeBefore);
  }
  static constexpr std::array<shape::entry, (std::size_t)ncharges * nprobes> capacitanceList() {
    std::array<shape::entry, (std::size_t)ncharges * nprobes> r{};
    std::size_t m = 0;
    for (int s = 0; s < ncharges; s++)
      for (int k = 0; k < nprobes; k++)
        r[m++] = shape::capacitanceOf(nodes, nprobes, s, D::charges[s], k, D::probes[k]);
    return sorted(r, shape::capacitanceBefore);
  }
  static constexpr std::array<shape::chargeEntry, (std::size_t)ncharges> chargeEntries =
      chargeList();
  static constexpr std::array<shape::entry, (std::size_t)ncharges * nprobes> capacitances =
      capacitanceList();
  static constexpr auto probes = D::probes;
  static constexpr auto limited = D::limited;
};

// The contributions (modelframe.h) on the declarations of a class D (its static constexpr probes,
// terminals, internals and limited), whose probe nodes are constants where they are inlined: the
// base of every model<M>, and of a model family whose classes share one set of declarations.
template <class D> class declaredModel : public modelframe {
public:
  // The device temperature "Temp" in Celsius (0 where absent), read at every set-up by the slot
  // of its name that the class's instances on the thread keep for their set of names.
  double tempCelsius() const {
    static const object::key name("Temp");
    static thread_local object::kept at;
    return getPropertyDouble(name, at);
  }
  // +1 where the option `positive` is given, else -1 where `negative` is, else +1: a device's
  // polarity from its two flags. A class names the same two options at every call (their slots
  // are kept as tempCelsius keeps its own).
  int polarityOf(const char* positive, const char* negative) const {
    static const object::key plus(positive), minus(negative);
    static thread_local object::kept plusAt, minusAt;
    return isPropertyGiven(plus, plusAt) ? 1 : isPropertyGiven(minus, minusAt) ? -1 : 1;
  }

protected:
  using modelframe::modelframe;

  TEVO_CONTRIBUTION void current(int a, int b, double I) { modelframe::current(a, b, I); }
  template <int P> TEVO_CONTRIBUTION void current(int a, int b, const dual<P>& I) {
    stampCurrent(own(), a, b, I);
  }
  template <int L>
  TEVO_CONTRIBUTION void current(int a, int b, const dual<L>& I, const probeset<L>& over) {
    stampCurrent(own(), a, b, I, over);
  }
  template <std::size_t L>
  TEVO_CONTRIBUTION void current(int a, int b, double I, const probeslope (&slopes)[L]) {
    stampCurrent(own(), a, b, I, slopes);
  }
  template <int P> TEVO_CONTRIBUTION void charge(int a, int b, const dual<P>& Q) {
    stampCharge(own(), a, b, Q);
  }
  template <int L>
  TEVO_CONTRIBUTION void charge(int a, int b, const dual<L>& Q, const probeset<L>& over) {
    stampCharge(own(), a, b, Q, over);
  }
  template <std::size_t L>
  TEVO_CONTRIBUTION void charge(int a, int b, double Q, const probeslope (&slopes)[L]) {
    stampCharge(own(), a, b, Q, slopes);
  }

  // The transient stamps on D's table, each capacitance with its places as constants: the
  // numbers and the order of the frame's own (checked against the shape's list once).
  void stampCharges() override {
    using T = declarationTable<D>;
    constexpr std::size_t count = T::capacitances.size();
    if constexpr (count == 0 || count > max_unrolled) {
      modelframe::stampCharges();
    } else {
      static const bool same = this->capacitancesAre(T::capacitances.data(), count);
      TEVO_PRECONDITION(same);
      double* Y = this->realPartsY();
      double* I = this->realPartsI();
      this->integrateChargesOn(ownSizes(), I);
      double unit;
      this->conductor(1.0, unit);
      // the shape's list is the table (checked above), with the places that Y keeps
      stampCapacitances(Y, I, unit, this->nodeVoltages(), this->writtenCapacitances(),
                        this->placedCapacitances(), std::make_index_sequence<count>());
    }
  }

public:
  // The steps of every evaluation on D's sizes and lists, constants here.
  void initVerilog() override {
    using T = declarationTable<D>;
    static const bool same = this->chargeEntriesAre(T::chargeEntries.data(), T::ncharges);
    TEVO_PRECONDITION(same);
    this->initVerilogOn(ownSizes());
  }

protected:
  void finishDC() override { this->finishDCOn(ownSizes()); }
  static constexpr sizes ownSizes() {
    using T = declarationTable<D>;
    return {T::nodes, T::nprobes, T::nlimited, T::ncharges, T::ncharges * T::nprobes,
            T::probes.data(), T::chargeEntries.data()};
  }

  static constexpr int probeCount() { return declarationTable<D>::nprobes; }
  // Probe k of this evaluation in the model's number type.
  auto probeVoltage(int k) const { return this->template probeDual<probeCount()>(k); }
  using modelframe::probeVoltage;
  // A dual over a probe set as the model's number type.
  template <int L>
  auto widen(const modelframe::dual<L>& x, const modelframe::probeset<L>& over) const {
    return this->template widenDual<probeCount()>(x, over);
  }
  // The model's number type with the given value and (probe, slope) pairs.
  auto linear(double value, std::initializer_list<modelframe::probeslope> slopes) const {
    return this->template linearDual<probeCount()>(value, slopes);
  }

  // The shape of D, a model class with the declarations of model<D> (its netlist type, nodes,
  // probes, charges, noise sources and limited probes): built on the first instance and kept for
  // the life of the library, as it depends on the class alone.
  static const modelframe::shape& layoutOf() {
    static const modelframe::shape s(D::cirdef.type, D::terminals, D::internals.data(),
                                     (int)D::internals.size(), D::probes.data(),
                                     (int)D::probes.size(), D::charges.data(),
                                     (int)D::charges.size(), D::noise.data(),
                                     (int)D::noise.size(), D::limited.data(),
                                     (int)D::limited.size());
    return s;
  }
  // Every property of the table into its member of into, of the table's row type; an absent one
  // reads 0. The slots come from the plan of the class's instances (object::slotsOf).
  // A table of real members side by side in its order (as most are declared) is read in one
  // pass (object::doublesAt); whether it is is worked out once, for the first table of its type
  // that comes here (another is looked at each time). Into a block that the set-ups only read,
  // the reading of the last instance read into it is built on where last is given
  // (object::doublesAgain); another table is read so into an array of its own.
  template <class Table, class Target>
  void loadInto(const Table& table, object::slotPlan& plan, Target& into,
                object::blockReading* last = nullptr) {
    const object::slotPlan::entry& e = this->planOf(table, plan);
    static const void* const first = &table;
    static const bool firstTogether = membersTogether(table, into);
    if (&table == first ? firstTogether : membersTogether(table, into)) {
      double* out = &(into.*std::begin(table)->real);
      return last ? this->doublesAgain(e, out, *last) : this->doublesAt(e, out);
    }
    if (last) {
      last->out = nullptr;
      last->runMatches = false;
    }
    // Members apart (integers among them, or in another order): the numbers of the table in one
    // pass into an array of the thread's, built on the last instance read into it, then each to
    // its member.
    struct apart {
      std::vector<double> numbers;
      object::blockReading last;
    };
    static thread_local apart read;
    read.numbers.resize(std::size(table));
    // the array by a pointer of its own: the thread's storage is not looked up at every row
    double* numbers = read.numbers.data();
    this->doublesAgain(e, numbers, read.last);
    std::size_t i = 0;
    for (const parameter<Target>& p : table) {
      if (p.real)
        into.*p.real = numbers[i];
      else if (p.integer)
        into.*p.integer = this->integerAt(e.slots[i]);
      i++;
    }
  }
  template <class Table, class Target>
  static bool membersTogether(const Table& table, Target& into) {
    const double* first = nullptr;
    std::size_t i = 0;
    for (const parameter<Target>& p : table) {
      if (!p.real) return false;
      const double* at = &(into.*p.real);
      if (i == 0) first = at;
      if (at != first + i++) return false;
    }
    return i > 0;
  }
  // Beyond this many entries a class stamps its capacitances through the frame's own loop.
  static constexpr std::size_t max_unrolled = 4096;
  template <std::size_t... K>
  TEVO_CONTRIBUTION void stampCapacitances(double* Y, double* I, double unit, const double* V,
                                           std::uint64_t written,
                                           const modelframe::shape::entry* placed,
                                           std::index_sequence<K...>) {
    (stampCapacitance<K>(Y, I, unit, V, written, placed), ...);
  }
  // An entry that compares equal to 0 is skipped. One that no evaluation has written is 0: below
  // 64 its bit of written says so without a read of it. Its loop and index are constants, its
  // places in Y those of placed.
  template <std::size_t K>
  TEVO_CONTRIBUTION void stampCapacitance(double* Y, double* I, double unit, const double* V,
                                          std::uint64_t written,
                                          const modelframe::shape::entry* placed) {
    static constexpr modelframe::shape::entry e = declarationTable<D>::capacitances[K];
    if constexpr (e.index < 64)
      if (!(written & (std::uint64_t(1) << e.index))) return;
    const double c = this->branchCapacitance[e.index];
    if (c == 0.0) return;
    this->template stampCapacitanceOf<e.loop>(placed[K], c * unit, Y, I, V);
  }

  // D's lists as the frame's contributions read them: the layout's, at compile time.
  static constexpr declarations own() {
    using T = declarationTable<D>;
    return {T::probes.data(), T::nprobes, T::nodes, T::limited.data(), T::nlimited};
  }
};

template <class M> class model : public declaredModel<M> {
public:
  static circuit* create() { return new M(); }
  static define_t* definition() { return &M::cirdef; }

  // Every property of the table into its member, then the optional ones that have a member; an
  // absent one reads 0. The slots come from the plan of the class's instances (object::slotsOf).
  void loadVariables() override {
    static thread_local object::slotPlan plan, optionPlan;
    load(M::parameters, plan);
    load(M::options, optionPlan);
  }

  template <class Table> void load(const Table& table, object::slotPlan& plan) {
    this->loadInto(table, plan, static_cast<M&>(*this));
  }

  // What a model without them declares.
  static constexpr std::array<const char*, 0> internals{};
  static constexpr std::array<modelframe::branch, 0> charges{};
  static constexpr std::array<modelframe::noisesource, 0> noise{};
  static constexpr std::array<int, 0> limited{};
  static constexpr std::array<parameter<M>, 0> options{};

protected:
  model() : declaredModel<M>(declaredModel<M>::layoutOf()) {}
};

} // namespace tevo

#endif
