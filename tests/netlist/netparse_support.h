// Running the netlist reader on a text in tests, and the parse records and expression trees it
// makes written out as short texts that a table can hold.
//
// Record: "type:instance @line" then, when present, " action", " nodes(a b)", " pairs(k=v, ...)",
// " eqns(...)" and " sub{record; record}". Value: an identifier as written; a number as %g, then
// "/scale" and "/unit" when present; a list joined by ";". Expression: a real as %g, an imaginary
// constant as "j%g", 'c' for a character, "text" for a string, a reference by its name, an
// application as name(args) (with "#n" after the name when the declared count n differs from
// the arguments), an assignment as name=body, followed by "@instance" when it has one.
#ifndef TEVO_TEST_NETPARSE_SUPPORT_H
#define TEVO_TEST_NETPARSE_SUPPORT_H

#include <cstdio>
#include <string>

#include "capture.h"
#include "netlist/check_netlist.h"
#include "equations/equation.h"
#include "util/cnumber.h"

namespace netparse_test {

using tevo::util::sformat;

// Records taken from definition_root; freed with their equations at the end of the scope.
struct records {
  definition_t* list = nullptr;
  records() = default;
  records(const records&) = delete;
  records& operator=(const records&) = delete;
  records(records&& o) noexcept : list(o.list) { o.list = nullptr; }
  ~records() { netlist_drop_definitions(list); }
};

struct parsed {
  int result = -1;
  std::string log;
  records root;   // what a successful parse left in definition_root
};

inline FILE* stream_of(const std::string& text) {
  FILE* f = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  return f;
}

// Parses text as a netlist file. definition_root is cleared first and taken over afterwards, so
// every case starts without records.
inline parsed parse_text(const std::string& text) {
  parsed p;
  FILE* f = stream_of(text);
  definition_root = nullptr;
  {
    tevo_test::log_capture capture;
    netlist_reader_start(f);
    p.result = netlist_parse();
    p.log = capture.error();
  }
  p.root.list = definition_root;
  definition_root = nullptr;
  netlist_reader_finish();
  std::fclose(f);
  return p;
}

inline std::string number(double d) { return sformat("%g", d); }

inline std::string describe(tevo::eqn::node* n);

inline std::string describe_list(tevo::eqn::node* n, const char* separator) {
  std::string out;
  for (; n; n = n->getNext()) out += describe(n) + (n->getNext() ? separator : "");
  return out;
}

inline std::string describe(tevo::eqn::node* n) {
  using namespace tevo::eqn;
  std::string out;
  switch (n->getTag()) {
  case CONSTANT: {
    constant* c = static_cast<constant*>(n);
    switch (c->getValueType()) {
    case TAG_DOUBLE: out = number(c->value.d); break;
    case TAG_COMPLEX: out = (c->value.c->real() != 0 ? number(c->value.c->real()) : "") +
                            "j" + number(c->value.c->imag()); break;
    case TAG_CHAR: out = std::string("'") + c->value.chr + "'"; break;
    case TAG_STRING: out = std::string("\"") + c->value.s + "\""; break;
    default: out = "?type" + std::to_string(c->getValueType()); break;
    }
    break;
  }
  case REFERENCE: out = static_cast<reference*>(n)->name; break;
  case APPLICATION: {
    application* a = static_cast<application*>(n);
    int count = a->args ? a->args->count() : 0;
    out = std::string(a->name) + (a->nargs != count ? "#" + std::to_string(a->nargs) : "") +
          "(" + describe_list(a->args, ",") + ")";
    break;
  }
  case ASSIGNMENT: {
    assignment* a = static_cast<assignment*>(n);
    out = std::string(a->name) + "=" + (a->body ? describe(a->body) : "");
    break;
  }
  default: out = "?node"; break;
  }
  if (n->getInstance()) out += std::string("@") + n->getInstance();
  return out;
}

inline std::string describe(const value_t* v) {
  std::string out;
  for (; v; v = v->next) {
    if (v->ident) {
      out += v->ident;
    } else {
      out += number(v->value);
      if (v->scale) out += std::string("/") + v->scale;
      if (v->unit) out += std::string("/") + v->unit;
    }
    if (v->next) out += ";";
  }
  return out;
}

inline std::string describe(const definition_t* d);

inline std::string describe_records(const definition_t* d) {
  std::string out;
  for (; d; d = d->next) out += describe(d) + (d->next ? "; " : "");
  return out;
}

inline std::string describe(const definition_t* d) {
  std::string out = std::string(d->type) + ":" + d->instance + " @" + std::to_string(d->line);
  if (d->action) out += " action";
  if (d->nodes) {
    out += " nodes(";
    for (node_t* n = d->nodes; n; n = n->next) out += std::string(n->node) + (n->next ? " " : "");
    out += ")";
  }
  if (d->pairs) {
    out += " pairs(";
    for (pair_t* p = d->pairs; p; p = p->next)
      out += std::string(p->key) + "=" + describe(p->value) + (p->next ? ", " : "");
    out += ")";
  }
  if (d->eqns) out += " eqns(" + describe_list(d->eqns, ", ") + ")";
  if (d->sub) out += " sub{" + describe_records(d->sub) + "}";
  return out;
}

} // namespace netparse_test

#endif
