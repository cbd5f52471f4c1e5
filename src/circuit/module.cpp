// The registry's hash table, the registry itself and the plug-in libraries; the list of built-in
// registrations is in registration.cpp.
// Plug-in loading and the definitions printout are in the second half of this file.
#include "circuit/module.h"

#include <cmath>
#include <cstring>
#include <new>
#include <set>
#include <dlfcn.h>

#include "data/logging.h"
#include "util/cnumber.h"
#include "util/terminate.h"

namespace tevo {

// ---------------------------------------------------------------------------------------------
// Key functions and the hash table

int hash_code(const char* key) {
  uint32_t h = 0;
  for (const char* p = key; *p; p++) h = (h << 1) ^ (uint32_t)(int32_t)(signed char)*p;
  return (int)h;
}

int hash_key_equals(const char* a, const char* b) {
  if (a == b) return 0;
  if (!a || !b) return -1;
  return std::strcmp(a, b) == 0 ? 0 : -1;
}

int hash_key_length(const char* key) { return (int)std::strlen(key) + 1; }

hash::hash(int size)
    : equals(hash_key_equals), code(hash_code), keylen(hash_key_length), table(nullptr) {
  int n = 4;
  while (size > 0 && n <= size / 2) n *= 2;
  init(n);
}

hash::~hash() { freeBuckets(); }

void hash::init(int buckets) {
  bucketCount = buckets;
  usedBuckets = 0;
  entryCount = 0;
  table = new hashbucket*[buckets]();
}

void hash::freeBuckets() {
  for (int i = 0; i < bucketCount; i++) {
    hashbucket* b = table[i];
    if (!b) continue;
    for (int k = 0; k < b->size; k++) {
      delete[] b->entry[k]->key;
      delete b->entry[k];
    }
    delete[] b->entry;
    delete b;
  }
  delete[] table;
  table = nullptr;
}

void hash::clear() {
  freeBuckets();
  init(4);
}

void hash::append(hashbucket* b, hashentry* e) {
  if (b->size >= b->capacity) {
    int cap = b->capacity ? b->capacity * 2 : 4;
    hashentry** grown = new hashentry*[cap];
    for (int k = 0; k < b->size; k++) grown[k] = b->entry[k];
    delete[] b->entry;
    b->entry = grown;
    b->capacity = cap;
  }
  b->entry[b->size++] = e;
}

module* hash::get(const char* key) const {
  if (!key) return nullptr;
  int h = code(key);
  const hashbucket* b = table[(uint32_t)h & (uint32_t)(bucketCount - 1)];
  if (!b) return nullptr;
  for (int k = 0; k < b->size; k++)
    if (b->entry[k]->code == h && equals(b->entry[k]->key, key) == 0) return b->entry[k]->value;
  return nullptr;
}

module* hash::put(const char* key, module* value) {
  int h = code(key);
  int idx = (int)((uint32_t)h & (uint32_t)(bucketCount - 1));
  hashbucket* b = table[idx];
  if (b) {
    for (int k = 0; k < b->size; k++) {
      hashentry* e = b->entry[k];
      if (e->code == h && equals(e->key, key) == 0) {
        module* old = e->value;
        e->value = value;
        return old;
      }
    }
  } else {
    b = table[idx] = new hashbucket;
  }
  int len = keylen(key);
  hashentry* e = new hashentry{h, new char[len], value};
  std::memcpy(e->key, key, len);
  append(b, e);
  entryCount++;
  if (b->size == 1) {
    usedBuckets++;
    if (usedBuckets > (bucketCount >> 1) + (bucketCount >> 2)) rehash();
  }
  return nullptr;
}

// Doubles the bucket count and moves every entry whose bucket changed. A moved entry is replaced
// by its bucket's last entry, which is examined next; the resulting order is part of the walk
// order that the printout shows.
void hash::rehash() {
  int old = bucketCount;
  hashbucket** grown = new hashbucket*[old * 2]();
  for (int i = 0; i < old; i++) grown[i] = table[i];
  delete[] table;
  table = grown;
  bucketCount = old * 2;
  uint32_t mask = (uint32_t)(bucketCount - 1);
  for (int i = 0; i < old; i++) {
    hashbucket* b = table[i];
    if (!b) continue;
    for (int pos = 0; pos < b->size;) {
      hashentry* e = b->entry[pos];
      int dst = (int)((uint32_t)e->code & mask);
      if (dst == i) {
        pos++;
        continue;
      }
      if (!table[dst]) table[dst] = new hashbucket;
      append(table[dst], e);
      if (table[dst]->size == 1) usedBuckets++;
      b->entry[pos] = b->entry[b->size - 1];
      if (--b->size == 0) usedBuckets--;
    }
  }
}

hashiterator::hashiterator(hash& h)
    : table(&h), firstEntry(nullptr), lastEntry(nullptr), entry(nullptr), bucket(0), pos(0) {
  for (int i = h.bucketCount - 1; i >= 0 && !lastEntry; i--)
    if (h.table[i] && h.table[i]->size > 0) lastEntry = h.table[i]->entry[h.table[i]->size - 1];
  toFirst();
  firstEntry = entry;
}

// Stands on the first entry at or after (bucket, pos), or past the end.
void hashiterator::seek(int b, int p) {
  for (; b < table->bucketCount; b++, p = 0) {
    hashbucket* hb = table->table[b];
    if (hb && p < hb->size) {
      bucket = b;
      pos = p;
      entry = hb->entry[p];
      return;
    }
  }
  bucket = table->bucketCount;
  pos = 0;
  entry = nullptr;
}

char* hashiterator::toFirst() {
  seek(0, 0);
  return current();
}

char* hashiterator::operator++() {
  if (entry) seek(bucket, pos + 1);
  return current();
}

// ---------------------------------------------------------------------------------------------
// The registry

hash module::modules(4);
int module::registrations = 0;

namespace {

std::set<module*> pluginEntries;  // registry entries whose functions live in a plug-in library

void discard(module* m) {
  pluginEntries.erase(m);
  delete m;
}

// Entries still registered when the process ends are freed before the table goes; a process
// that ends for want of memory leaves them to the system.
struct cleanupAtExit {
  ~cleanupAtExit() {
    try {
      module::resetModules();
    } catch (const std::bad_alloc&) {
    }
  }
} registryCleanup;

} // namespace

void module::registerModule(definer_t definition, analysis_creator_t create) {
  module* m = new module;
  m->definition = definition();
  m->makeAnalysis = create;
  if (!m->definition || !m->definition->type) {
    delete m;
    return;
  }
  module* old = modules.put(m->definition->type, m);
  if (old && old != m) discard(old);
}

void module::registerModule(definer_t definition, circuit_creator_t create) {
  module* m = new module;
  m->definition = definition();
  m->makeCircuit = create;
  if (!m->definition || !m->definition->type) {
    delete m;
    return;
  }
  registerModule(m->definition->type, m);
}

void module::registerModule(const char* name, module* entry) {
  if (!name || modules.get(name)) {
    if (name) logprint(0, "module already registered: %s\n", name);
    discard(entry);
    return;
  }
  modules.put(name, entry);
}

void module::registerModule(definer_t definition) { registerModule(definition()); }

void module::registerModule(define_t* record) {
  if (!record || !record->type) return;
  module* m = new module;
  m->definition = record;
  registerModule(record->type, m);
}

define_t* module::getModule(const char* type) {
  module* m = modules.get(type);
  return m ? m->definition : nullptr;
}

module* module::find(const char* type) { return modules.get(type); }

void module::unregisterModules() {
  if (registrations > 0 && --registrations > 0) return;
  resetModules();
}

void module::resetModules() {
  std::set<module*> entries;
  for (hashiterator it(modules); *it; ++it)
    if (it.currentVal()) entries.insert(it.currentVal());
  for (module* m : entries) delete m;
  pluginEntries.clear();
  modules.clear();
  registrations = 0;
}

// ---------------------------------------------------------------------------------------------
// Plug-in libraries

namespace {

std::list<void*> dl_list;  // handles of the opened libraries, in load order

// A module name is a file name inside the plug-in folder, never a path.
bool acceptableName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

[[noreturn]] void refuse(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  tevo::terminate(-1);
}

void openLibraries(const std::string& location, const std::list<std::string>& names) {
  for (const std::string& name : names) {
    std::string path = location + "/" + name + ".so";
    std::printf("try loading %s\n", path.c_str());
    std::fflush(stdout);
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      refuse(why ? why : "cannot open shared object " + path);
    }
    dl_list.push_back(handle);
  }
}

void registerLoaded() {
  for (const auto& created : factorycreate) {
    const char* name = created.first.c_str();
    auto def = factorydef.find(created.first);
    define_t* record = def != factorydef.end() && def->second ? def->second() : nullptr;
    if (!record || !record->type || !created.second) {
      logprint(0, "load module without definition: %s\n", name);
      continue;
    }
    if (module::modules.get(record->type)) {
      logprint(0, "load module already registered: %s\n", record->type);
      continue;
    }
    module* m = new module;
    m->definition = record;
    m->makeCircuit = created.second;
    module::modules.put(record->type, m);
    pluginEntries.insert(m);
  }
}

} // namespace

void module::registerDynamicModules(const char* location, std::list<std::string> names) {
  std::string folder = location ? location : "";
  std::printf("project location: %s\n", folder.c_str());
  std::printf("modules to load: %lu\n", (unsigned long)names.size());
  if (folder.empty()) refuse("cannot load modules: no project location given");
  for (const std::string& name : names)
    if (!acceptableName(name))
      refuse("cannot load module `" + name +
             "': a module name is a plain file name without \"/\" or \"..\"");
  openLibraries(folder, names);

  std::printf("factorycreate.size() is %lu\n", (unsigned long)factorycreate.size());
  std::printf("factorycreate has registered:");
  for (const auto& created : factorycreate) std::printf(" %s", created.first.c_str());
  std::printf("\n");
  std::fflush(stdout);
  registerLoaded();
}

// The functions the libraries put into the registry and the two maps die with them: entries still
// registered are set to none (unregisterModules skips them, look-ups find nothing) and the maps
// are emptied.
void module::closeDynamicLibs() {
  if (dl_list.empty()) return;
  std::list<std::string> stale;
  for (hashiterator it(modules); *it; ++it)
    if (pluginEntries.count(it.currentVal())) stale.push_back(*it);
  for (const std::string& key : stale) delete modules.put(key.c_str(), nullptr);
  pluginEntries.clear();
  for (void* handle : dl_list) dlclose(handle);
  dl_list.clear();
  factorycreate.clear();
  factorydef.clear();
}

// ---------------------------------------------------------------------------------------------
// The definitions printout

namespace {

const char* def_prefix =
    "/*\n"
    " * tevodefs.h - definition records of the components and analyses of tevo\n"
    " *\n"
    " * Every record gives a netlist type name, its node count, its action, substrate and\n"
    " * nonlinear flags and its required and optional properties with their defaults, ranges\n"
    " * and allowed values. The list at the end names every record.\n"
    " *\n"
    " * This file is written by the tevo engine. It is free software: you may copy,\n"
    " * distribute and modify it under the terms of the licence of the tevo project.\n"
    " */\n"
    "\n"
    "#ifndef __TEVODEFS_H__\n"
    "#define __TEVODEFS_H__\n";

const char* def_stop =
    "\nstatic struct define_t def_End = {\n  ((char *) 0), -1, 1, 0, 0, req_Def, opt_Def };\n";

const char* def_start =
    "\n// List of available components.\nstruct define_t tevo_definition_available[] =\n";

const char* def_suffix = "\n#endif /* __TEVODEFS_H__ */\n";

property_t noProperties[] = {PROP_NO_PROP};

// One byte of a C string or character literal; octal escapes have three digits so that a
// following digit never joins them.
std::string escapeChar(unsigned char c, char quote) {
  if (c == (unsigned char)quote || c == '\\') return std::string("\\") + (char)c;
  if (c == '?') return "\\?";  // never a trigraph
  if (c >= 0x20 && c < 0x7f) return std::string(1, (char)c);
  return tevo::util::sformat("\\%03o", c);
}

std::string printchar(char c) { return "'" + escapeChar((unsigned char)c, '\'') + "'"; }

std::string printnum(double v) {
  if (std::isnan(v)) return "(0.0 / 0.0)";
  if (std::isinf(v)) return v > 0 ? "(1.0 / 0.0)" : "(-1.0 / 0.0)";
  return tevo::util::sformat("%g", v);
}

bool isIdentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The part of the C identifiers def_T, req_T and opt_T that stands for type T. A type that is
// not a plain identifier tail becomes "_" and the hex codes of its bytes; plain tails never begin
// with "_", so two types never share one; "End" is the closing record's.
std::string identOf(const char* type) {
  bool plain = type && *type && *type != '_' && std::strcmp(type, "End") != 0;
  for (const char* p = type; plain && *p; p++) plain = isIdentChar(*p);
  if (plain) return type;
  std::string id = "_";
  for (const char* p = type; p && *p; p++) id += tevo::util::sformat("%02x", (unsigned char)*p);
  return id;
}

void printprop(FILE* out, const std::string& name, const char* prefix, const property_t* p) {
  std::fprintf(out, "static struct property_t %s_%s[] = {\n", prefix, name.c_str());
  if (!p) p = noProperties;
  for (;; p++) {
    std::fprintf(out, "  { %s, %d, ", printstr(p->key).c_str(), p->type);
    std::fprintf(out, "{ %s, %s }, ", printnum(p->defaultNumber).c_str(),
                 printstr(p->defaultString).c_str());
    std::fprintf(out, "{ %s, %s, %s, %s,\n", printchar(p->lowerKind).c_str(),
                 printnum(p->lowerBound).c_str(), printnum(p->upperBound).c_str(),
                 printchar(p->upperKind).c_str());
    std::fprintf(out, "    {");
    for (int i = 0; i < 8; i++) {
      std::fprintf(out, " %s", printstr(p->allowed[i]).c_str());
      if (!p->allowed[i]) break;
      std::fprintf(out, ",");
    }
    std::fprintf(out, " } } }%s\n", p->key ? "," : "");
    if (!p->key) break;
  }
  std::fprintf(out, "};\n");
}

void printdef(FILE* out, const std::string& id, const define_t* d) {
  std::fprintf(out, "\n");
  printprop(out, id, "req", d->required);
  std::fprintf(out, "\n");
  printprop(out, id, "opt", d->optional);
  std::fprintf(out, "\n");
  std::fprintf(out, "static struct define_t def_%s = {\n", id.c_str());
  std::fprintf(out, "  %s, %d, %d, %d, %d, req_%s, opt_%s };\n", printstr(d->type).c_str(),
               d->nodes, d->action, d->substrate, d->nonlinear, id.c_str(), id.c_str());
}

// The records of the registry in walk order, each identifier once.
std::list<std::pair<std::string, const define_t*>> printedRecords() {
  std::list<std::pair<std::string, const define_t*>> records;
  std::set<std::string> seen;
  for (hashiterator it(module::modules); *it; ++it) {
    module* m = it.currentVal();
    if (!m || !m->definition) continue;
    std::string id = identOf(m->definition->type);
    if (seen.insert(id).second) records.emplace_back(id, m->definition);
  }
  return records;
}

} // namespace

bool inRange(const property_t& p, double v) {
  if (p.lowerKind == '[' && v < p.lowerBound) return false;
  if (p.lowerKind == ']' && !(v > p.lowerBound)) return false;
  if (p.upperKind == '[' && !(v < p.upperBound)) return false;
  if (p.upperKind == ']' && v > p.upperBound) return false;
  return true;
}

std::string printstr(const char* text) {
  if (!text) return "((char *) 0)";
  if (text == PROP_NO_STR) return "((char *) -1)";
  std::string s = "\"";
  for (const char* p = text; *p; p++) s += escapeChar((unsigned char)*p, '"');
  return s + "\"";
}

void module::print() { print(stdout); }

void module::print(FILE* out) {
  auto records = printedRecords();
  std::fputs(def_prefix, out);
  bool haveDef = false;
  for (const auto& r : records) {
    printdef(out, r.first, r.second);
    haveDef = haveDef || r.first == "Def";
  }
  if (!haveDef) {  // the closing record refers to the arrays of "Def"
    std::fprintf(out, "\n");
    printprop(out, "Def", "req", noProperties);
    std::fprintf(out, "\n");
    printprop(out, "Def", "opt", noProperties);
  }
  std::fputs(def_stop, out);
  std::fputs(def_start, out);
  std::fprintf(out, "{\n");
  for (const auto& r : records) std::fprintf(out, "  def_%s,\n", r.first.c_str());
  std::fprintf(out, "  def_End\n");
  std::fprintf(out, "};\n");
  std::fputs(def_suffix, out);
  std::fflush(out);
}

} // namespace tevo

std::map<std::string, tevo::circuit_creator_t> factorycreate;
std::map<std::string, tevo::definer_t> factorydef;
