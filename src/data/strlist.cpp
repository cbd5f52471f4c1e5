/*
 * Keeps strings in a singly linked chain, copying them on the way in, so callers keep ownership of
 * what they pass. Building functions hold the address of the link to fill next, which makes an
 * empty list no special case. Text from toString is cached apart from the chain and does not
 * follow later additions. The iterator holds bare cell pointers into a list it does not own, so
 * destroying the list or calling del on it leaves them dangling.
 */
#include "data/strlist.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace tevo {

namespace {

char* copy_of(const char* s) { return s ? strdup(s) : nullptr; }

// A null never matches, not even another null, so searches pass over cells without a string.
bool equal(const char* cell, const char* s) { return cell && s && std::strcmp(cell, s) == 0; }

} // namespace

strlist::strlist() : root(nullptr), txt(nullptr) {}

// The cached text is not copied; the new list starts with none.
strlist::strlist(const strlist& o) : root(nullptr), txt(nullptr) {
  cell** tail = &root;
  for (cell* c = o.root; c; c = c->next) {
    *tail = new cell{copy_of(c->str), nullptr};
    tail = &(*tail)->next;
  }
}

strlist::~strlist() {
  while (root) {
    cell* next = root->next;
    // Strings come from strdup and go back through free, while cells are made with new and need
    // delete.
    free(root->str);
    delete root;
    root = next;
  }
  free(txt);
}

void strlist::add(const char* s) { root = new cell{copy_of(s), root}; }

void strlist::add(const strlist* other) {
  if (!other) return;
  if (other == this) {
    // Prepending shifts the positions being read: work from a snapshot.
    strlist snapshot(*this);
    // The snapshot has another address, so this call takes the ordinary path and does not recurse
    // again.
    add(&snapshot);
    return;
  }
  // From the other's last string to its first, so they end up in their own order.
  for (int i = other->length() - 1; i >= 0; i--) add(other->get(i));
}

void strlist::append(const char* s) {
  cell** tail = &root;
  while (*tail) tail = &(*tail)->next;
  *tail = new cell{copy_of(s), nullptr};
}

void strlist::append(const strlist* other) {
  if (!other) return;
  if (other == this) {
    // Walking the chain while it grows would never reach its end: work from a snapshot.
    strlist snapshot(*this);
    append(&snapshot);
    return;
  }
  cell** tail = &root;
  while (*tail) tail = &(*tail)->next;
  for (cell* c = other->root; c; c = c->next) {
    *tail = new cell{copy_of(c->str), nullptr};
    tail = &(*tail)->next;
  }
}

int strlist::length() const {
  int n = 0;
  for (cell* c = root; c; c = c->next) n++;
  return n;
}

// Walks from the head, so reading a whole list by position takes quadratic time. A null result can
// also mean a cell without a string.
char* strlist::get(int pos) const {
  cell* c = root;
  for (int i = 0; c && i < pos; i++) c = c->next;
  return c ? c->str : nullptr;
}

int strlist::contains(const char* s) const {
  int n = 0;
  for (cell* c = root; c; c = c->next)
    if (equal(c->str, s)) n++;
  return n;
}

int strlist::index(const char* s) const {
  int i = 0;
  for (cell* c = root; c; c = c->next, i++)
    if (equal(c->str, s)) return i;
  return -1;
}

const char* strlist::first() const { return root ? root->str : nullptr; }

const char* strlist::last() const {
  cell* c = root;
  if (!c) return nullptr;
  while (c->next) c = c->next;
  return c->str;
}

// Builds a chain of copies of the survivors, then frees the old one. The old chain stays intact
// during the pass, so other may be this list itself: then only cells without a string remain.
// Pointers obtained earlier from get or toString become invalid.
void strlist::del(const strlist* other) {
  if (!other) return;
  cell* kept = nullptr;
  cell** tail = &kept;
  for (cell* c = root; c; c = c->next) {
    if (c->str && other->contains(c->str)) continue;
    *tail = new cell{copy_of(c->str), nullptr};
    tail = &(*tail)->next;
  }
  while (root) {
    cell* next = root->next;
    free(root->str);
    delete root;
    root = next;
  }
  root = kept;
  free(txt);
  txt = nullptr;
}

char* strlist::toString(const char* sep) {
  free(txt);
  txt = nullptr;
  if (!root) {
    static char empty[1] = "";  // writable, so a caller's write cannot fault
    // Reset on each call because the buffer is shared by all lists and an earlier caller may have
    // written to it.
    empty[0] = '\0';
    return empty;
  }
  std::string joined;
  for (cell* c = root; c; c = c->next) {
    // A cell without a string still takes its place in the text; a null sep joins with nothing
    // between.
    joined += c->str ? c->str : "(null)";
    if (c->next && sep) joined += sep;
  }
  txt = strdup(joined.c_str());
  return txt;
}

// The caller owns the result. Either argument may be null and then counts as empty.
strlist* strlist::join(const strlist* a, const strlist* b) {
  strlist* res = a ? new strlist(*a) : new strlist();
  res->append(b);
  return res;
}

strlistiterator::strlistiterator()
    : list(nullptr), firstCell(nullptr), lastCell(nullptr), currentCell(nullptr) {}

strlistiterator::strlistiterator(strlist& l) : strlistiterator(&l) {}

strlistiterator::strlistiterator(strlist* l)
    : list(l), firstCell(nullptr), lastCell(nullptr), currentCell(nullptr) {
  // Both calls move the current cell, so toFirst has to come second for iteration to start at the
  // head.
  toLast();
  toFirst();
}

const char* strlistiterator::toFirst() {
  firstCell = currentCell = list ? list->head() : nullptr;
  return currentCell ? currentCell->str : nullptr;
}

// The end is recorded at this moment; after later appends last() reports the old end until toLast
// runs again.
const char* strlistiterator::toLast() {
  strlist::cell* c = list ? list->head() : nullptr;
  while (c && c->next) c = c->next;
  lastCell = currentCell = c;
  return c ? c->str : nullptr;
}

int strlistiterator::count() const { return list ? list->length() : 0; }

char* strlistiterator::current() const { return currentCell ? currentCell->str : nullptr; }

// Steps before returning, and stays at the end once there. A cell without a string also returns
// null, so a loop that stops on null ends at it.
char* strlistiterator::operator++() {
  if (currentCell) currentCell = currentCell->next;
  return current();
}

const char* strlistiterator::first() const { return firstCell ? firstCell->str : nullptr; }

const char* strlistiterator::last() const { return lastCell ? lastCell->str : nullptr; }

} // namespace tevo
