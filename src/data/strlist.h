// A small singly linked list of names (dependency names, collected identifiers, cycle members).
// The list owns copies of its strings. It keeps no count and no tail: every operation walks the
// chain, which suits the handful of names it holds.
#ifndef TEVO_STRLIST_H
#define TEVO_STRLIST_H

namespace tevo {

class strlist {
public:
  struct cell {
    char* str;
    cell* next;
  };

  strlist();
  strlist(const strlist&);
  strlist& operator=(const strlist&) = delete;
  ~strlist();

  void add(const char* s);             // prepends a copy (a null s gives a cell holding none)
  void add(const strlist* other);      // prepends copies of other's strings, in other's order
  void append(const char* s);          // appends a copy
  void append(const strlist* other);   // appends copies of other's strings, in order
  int length() const;
  char* get(int pos) const;            // none past the end; a negative pos gives the first
  int contains(const char* s) const;   // number of cells equal to s
  int index(const char* s) const;      // position of the first cell equal to s, or -1
  const char* first() const;
  const char* last() const;
  void del(const strlist* other);      // removes every cell whose string other contains
  // The strings joined by sep; kept by the list until the next toString or its destruction.
  char* toString(const char* sep = " ");

  static strlist* join(const strlist* a, const strlist* b);

  cell* head() const { return root; }

private:
  cell* root;
  char* txt;
};

class strlistiterator {
public:
  strlistiterator();
  strlistiterator(strlist& list);
  strlistiterator(strlist* list);
  ~strlistiterator() = default;

  const char* toFirst();
  const char* toLast();
  int count() const;
  char* current() const;
  char* operator*() const { return current(); }
  char* operator++();
  const char* first() const;
  const char* last() const;

private:
  strlist* list;
  strlist::cell* firstCell;
  strlist::cell* lastCell;
  strlist::cell* currentCell;
};

} // namespace tevo

#endif
