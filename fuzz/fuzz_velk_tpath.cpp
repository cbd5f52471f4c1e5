// Feeds arbitrary bytes to the path and text grammar of the model compiler as a path and as a
// text, binds and dumps what parses, and evaluates short paths and texts over a small model.
// Every input must end in a tree or a refusal, release all it made, and leave the value
// counters balanced.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "velk/tpath.h"

namespace {

// A root element with every channel closed, and a sink for output and dumps.
p_transform setup() {
  p_velkmain main = velk_velkmain_new("fuzz");
  for (auto setter : {velk_velkmain_valueto_fatal, velk_velkmain_valueto_error,
                      velk_velkmain_valueto_obsolete, velk_velkmain_valueto_warning}) {
    setter(main, velke_no);
  }
  rootnew(main);
  FILE* sink = std::fopen("/dev/null", "w");
  stdvelktdbgimpl = sink;
  velk_slist_push(&globalfileoutputlist, sink);
  return velk_transform_new("fuzz.velkt", "fuzz.velkt", 1, "velkt:value-of", nullptr);
}

// What "#" and "@" steps attached to an element, and to the attributes they attached.
void release_head(p_velk element) {
  for (p_slist cell = element->_attribute; cell != nullptr; cell = cell->next) {
    release_head(cell->data);
    velk_attribute_free((p_attribute)cell->data);
  }
  velk_slist_free(element->_attribute);
  element->_attribute = nullptr;
  for (p_slist cell = element->_variable; cell != nullptr; cell = cell->next) {
    velk_velktvariable_free((p_velktvariable)cell->data);
  }
  velk_slist_free(element->_variable);
  element->_variable = nullptr;
}

// A module with two nodes and a branch under the root, for one evaluation.
void evaluate(p_path path, p_text text) {
  p_velkmain main = root();
  p_module module = velk_velkmain_list_module_prepend_by_id_once_or_abort(main, "amp");
  p_node p = velk_module_list_node_prepend_by_id_once_or_abort(module, module, "p");
  p_node n = velk_module_list_node_prepend_by_id_once_or_abort(module, module, "n");
  p_branch branch = velk_module_list_branch_prepend_by_id_once_or_ignore(module, module, p, n);
  p_velkt top = velk_velkt_newpa(nullptr, nullptr, (p_velk)main);
  if (path != nullptr) free_ptraverse(bar(top, path));
  if (text != nullptr) std::free(tsprintf(top, text));
  deref(top);
  for (p_velk element : {(p_velk)p, (p_velk)n, (p_velk)branch, (p_velk)module, (p_velk)main}) {
    release_head(element);
  }
  velk_node_free(p);
  velk_node_free(n);
  velk_branch_free(branch);
  velk_module_free(module);
  velk_slist_free(main->_module);
  main->_module = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static p_transform transform = setup();
  std::string input(reinterpret_cast<const char*>(data), size);
  if (input.find('\0') != std::string::npos) return 0;  // attributes are texts
  int live = velk_global_nbvelktnew() - velk_global_nbvelktdestroy();
  p_path path = pparse(transform, "select", input.c_str());
  p_text text = tparse(transform, "name", input.c_str());
  postpath(path);
  posttext(text);
  dbpath(path);
  dbtext(text);
  // Evaluation multiplies values with every alternative. "##" makes attributes that belong to
  // no element, and velkt(.) lets "#" and "@" attach to a value: the caller of such a path
  // keeps what they make.
  if (size <= 64 && input.find("##") == std::string::npos &&
      input.find("velkt") == std::string::npos) {
    evaluate(path, text);
  }
  free_ppath(path);
  free_ptext(text);
  if (velk_global_nbvelktnew() - velk_global_nbvelktdestroy() != live) __builtin_trap();
  return 0;
}
