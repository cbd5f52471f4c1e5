// The netlist checker's listing and status (check_netlist.h): every line of the netlist and of
// the subcircuit bodies written at status level, and the instance count of every registered type.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "netlist/check_netlist.h"
#include "netlist/check_state.h"
#include "data/logging.h"
#include "circuit/module.h"
#include "util/cnumber.h"

namespace netlist_checks {

// ---- listing and status ----------------------------------------------------------------------

// The listing is gathered into one text and written in blocks of this size: one write per line
// would cost a stream flush per line of a large netlist.
const size_t list_block = 1 << 16;

// The "%g" text of a number. A large netlist repeats its values on line after line, so the
// texts of recent numbers are kept by their bit patterns; formatting is the listing's main cost.
// A compact-model line alone writes some hundred different values: room for several lines'.
struct number_texts {
  struct entry {
    uint64_t bits = 0;
    bool used = false;
    unsigned char length = 0;
    char text[32];
  };
  static constexpr size_t count = 2048;
  std::vector<entry> slots = std::vector<entry>(count);

  void append(std::string& out, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    entry& e = slots[(bits ^ (bits >> 29) ^ (bits >> 52)) % count];
    if (!e.used || e.bits != bits) {
      int n = std::snprintf(e.text, sizeof(e.text), "%g", value);
      e.length = (unsigned char)(n > 0 ? std::min((size_t)n, sizeof(e.text) - 1) : 0);
      e.bits = bits;
      e.used = true;
    }
    out.append(e.text, e.length);
  }
};

static void list_value(std::string& out, number_texts& numbers, pair_t* pair) {
  value_t* v = pair->value;
  if (v == nullptr) {
    out += "[]";
  } else if (v->ident) {
    out += v->ident;
  } else if (v->next) {
    out += '[';
    for (value_t* n = v; n; n = n->next) {
      numbers.append(out, n->value);
      if (n->next) out += ';';
    }
    out += ']';
  } else {
    numbers.append(out, v->value);
    out += str(v->scale);
    out += str(v->unit);
  }
}

static void list_flush(std::string& out, size_t above) {
  if (out.size() <= above) return;
  logprint(1, "%s", out.c_str());
  out.clear();
}

// The pairs from first up to last (none: to the end of the list).
static void list_pairs(std::string& out, number_texts& numbers, pair_t* first, pair_t* last) {
  for (pair_t* p = first; p != last; p = p->next) {
    out += ' ';
    out += str(p->key);
    out += "=\"";
    list_value(out, numbers, p);
    out += '"';
  }
}

// The texts of the shared tails of pair lists (netlist_keep_pairs), which many lines list alike:
// a tail is written out once and copied for every other line that holds it. Bounded, so that
// lines that share little hold no more memory than a few listing blocks.
struct tail_texts {
  static constexpr size_t budget = size_t(1) << 22;  // bytes of text kept at most
  std::unordered_map<const pair_t*, std::string> texts;
  size_t kept = 0;

  void append(std::string& out, number_texts& numbers, pair_t* pairs) {
    pair_t* tail = pairs;
    while (tail && !netlist_shared_pair(tail)) tail = tail->next;
    list_pairs(out, numbers, pairs, tail);
    if (tail == nullptr) return;
    auto it = texts.find(tail);
    if (it != texts.end()) {
      out += it->second;
      return;
    }
    size_t start = out.size();
    list_pairs(out, numbers, tail, nullptr);
    size_t length = out.size() - start;
    if (kept + length > budget) return;
    kept += length;
    texts.emplace(tail, out.substr(start));
  }
};

static void list_lines(std::string& out, number_texts& numbers, tail_texts& tails,
                       definition_t* list) {
  for (definition_t* d = list; d; d = d->next) {
    out += "  ";
    out += str(d->type);
    out += ':';
    out += str(d->instance);
    for (node_t* n = d->nodes; n; n = n->next) {
      out += ' ';
      out += str(n->node);
    }
    tails.append(out, numbers, d->pairs);
    out += '\n';
    list_flush(out, list_block);
  }
}

} // namespace netlist_checks

using namespace netlist_checks;

void netlist_list(void) {
  // Nothing reads a listing without a status stream.
  if (file_status == nullptr) return;
  tevo::util::c_locale_scope scope;
  std::string out;
  out.reserve(list_block + 4096);
  out += "subcircuit root\n";
  number_texts numbers;
  tail_texts tails;
  list_lines(out, numbers, tails, definition_root);
  for (definition_t* s = subcircuit_root; s; s = s->next) {
    out += "subcircuit ";
    out += str(s->instance);
    out += '\n';
    list_lines(out, numbers, tails, s->sub);
  }
  list_flush(out, 0);
}

void netlist_status(void) {
  logprint(1, "netlist content\n");
  // One pass over the lines, then the registry's walk order for the listing.
  std::unordered_map<std::string_view, int> counts;
  for (definition_t* d = definition_root; d; d = d->next)
    if (d->type) counts[d->type]++;
  for (tevo::hashiterator it(tevo::module::modules); *it; ++it) {
    auto found = counts.find(*it);
    if (found != counts.end()) logprint(1, "  %5d %s instances\n", found->second, *it);
  }
}
