// Shared pieces of the element library's tests: a fixture that installs a root element, exact
// matching of what a dying child wrote, and stand-in elements for fields that only hold them.
#ifndef VELK_TEST_H
#define VELK_TEST_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../support/exactly.h"
#include "velk/element.h"

namespace velk_test {

// A root element with its default gates for the length of a test, and the value counters as
// they stood at its start.
class Root : public ::testing::Test {
protected:
  void SetUp() override {
    main_ = velk_velkmain_new("velktest");
    rootnew(main_);
    made_ = velk_global_nbvelktnew();
    released_ = velk_global_nbvelktdestroy();
  }
  void TearDown() override {
    rootnew(nullptr);
    velk_velkmain_free(main_);
  }
  void close_fatal() { velk_velkmain_valueto_fatal(main_, velke_no); }
  // Values made and not released since the test began.
  int live_values() const {
    return (velk_global_nbvelktnew() - made_) - (velk_global_nbvelktdestroy() - released_);
  }

  p_velkmain main_ = nullptr;
  int made_ = 0;
  int released_ = 0;
};

using velk_support::exactly;

// Takes a heap text from the library and frees it.
inline std::string take(char* text) {
  std::string copy = text != nullptr ? text : "<none>";
  std::free(text);
  return copy;
}

// Frees an element of any kind with its kind's destructor.
#define VELK_TEST_FREE_MODEL(kind) \
  case velke_##kind: velk_##kind##_free((p_##kind)element); break;
#define VELK_TEST_FREE_PLAIN VELK_TEST_FREE_MODEL
#define VELK_TEST_FREE_VALUE VELK_TEST_FREE_MODEL
#define VELK_TEST_FREE(kind, number, base, family, ctor) VELK_TEST_FREE_##family(kind)
inline void free_element(p_velk element) {
  if (element == nullptr) return;
  switch (element->_datatypename) {
    VELK_KINDS(VELK_TEST_FREE)
  default: velk_velk_free(element); break;
  }
}

// Keeps the elements a test makes and frees them when it ends.
class Arena {
public:
  ~Arena() {
    for (p_velk element : elements_) free_element(element);
  }
  template <typename T> T* keep(T* element) {
    elements_.push_back(reinterpret_cast<p_velk>(element));
    return element;
  }

private:
  std::vector<p_velk> elements_;
};

} // namespace velk_test

#endif
