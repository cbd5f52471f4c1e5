// Shared pieces of the path engine's tests: a root element with a small model built by hand,
// parsing and binding of paths and texts, evaluation into printable results, and capture of the
// transform-debug channel.
#ifndef VELK_TPATH_TEST_H
#define VELK_TPATH_TEST_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../element/velk_test.h"
#include "velk/tpath.h"

namespace tpath_test {

using velk_test::exactly;
using velk_test::take;

// One result of an evaluation: its kind and its printed form.
struct Result {
  int pseudo;
  std::string text;
  bool operator==(const Result& other) const {
    return pseudo == other.pseudo && text == other.text;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Result& r) {
  const char* kind = ns_etostr(r.pseudo);
  return out << "{" << (kind != nullptr ? kind : "?") << ", \"" << r.text << "\"}";
}

// The printed form of a value as aprintf gives it, "<none>" when it gives none.
inline std::string printed(p_velkt value) { return take(aprintf(nullptr, value)); }

// A root element, a transform that paths belong to, and the model:
//   module amp (nodes p, n; branch p,n; parameter gain with aliases g1, g2 and a variable of
//   it; a number 2.5e3 in an expression; a string "hello"; an attribute unit="V") and
//   module res, added after amp so that the root's module list reads res, amp.
class Tpath : public velk_test::Root {
protected:
  void SetUp() override {
    velk_test::Root::SetUp();
    transform_ = velk_transform_new("/t/model.velkt", "model.velkt", 7, "velkt:value-of", nullptr);
    amp_ = velk_velkmain_list_module_prepend_by_id_once_or_abort(main_, "amp");
    res_ = velk_velkmain_list_module_prepend_by_id_once_or_abort(main_, "res");
    p_ = velk_module_list_node_prepend_by_id_once_or_abort(amp_, amp_, "p");
    n_ = velk_module_list_node_prepend_by_id_once_or_abort(amp_, amp_, "n");
    branch_ = velk_module_list_branch_prepend_by_id_once_or_ignore(amp_, amp_, p_, n_);
    lexval_ = keep(velk_lexval_new("gain", "amp.va", 3, 7));
    gain_ = keep(velk_variableprototype_new(amp_, lexval_, nullptr));
    velk_module_list_variable_prepend_once_or_abort(amp_, gain_);
    velk_variableprototype_list_alias_prepend_once_or_abort(gain_, (char*)"g2");
    velk_variableprototype_list_alias_prepend_once_or_abort(gain_, (char*)"g1");
    variable_ = keep(velk_variable_new(gain_));
    number_lexval_ = keep(velk_lexval_new("2.5e3", "amp.va", 4, 9));
    number_ = keep(velk_number_new(number_lexval_));
    expression_ = keep(velk_expression_new(amp_, (p_velk)number_));
    string_ = keep(velk_string_new("hello"));
    unit_ = keep(velk_attribute_new("unit"));
    unit_->_value = velk_velkt_newks((char*)"V");
    velk_slist_push(&((p_velk)amp_)->_attribute, unit_);  // what "#" steps read
    velk_slist_push(&amp_->_attribute, unit_);            // the module's own list
    top_ = velk_velkt_newpa(nullptr, nullptr, (p_velk)main_);
  }

  void TearDown() override {
    deref(top_);
    for (p_path path : paths_) free_ppath(path);
    for (p_text text : texts_) free_ptext(text);
    release_tree(main_);
    velk_velkt_free(unit_->_value);
    velk_transform_free(transform_);
    velk_test::Root::TearDown();
  }

  template <typename T> T* keep(T* element) { return arena_.keep(element); }

  // A parsed and bound path of the fixture's transform.
  p_path path(const char* text, int keeplist = 0) {
    p_path parsed = pparse(transform_, "select", text);
    if (parsed != nullptr) {
      if (keeplist) velk_path_valueto_keeplist(parsed, 1);
      postpath(parsed);
      paths_.push_back(parsed);
    }
    return parsed;
  }

  // A parsed and bound text of the fixture's transform.
  p_text text(const char* source) {
    p_text parsed = tparse(transform_, "name", source);
    if (parsed != nullptr) {
      posttext(parsed);
      texts_.push_back(parsed);
    }
    return parsed;
  }

  // Evaluates path from start and gives the results; checks that the evaluation released
  // every value it made.
  std::vector<Result> eval(p_path parsed, p_velkt start) {
    std::vector<Result> results;
    int before = live_values();
    p_ptraverse context = bar(start, parsed);
    for (p_slist cell = context->_velkt; cell != nullptr; cell = cell->next) {
      p_velkt value = (p_velkt)cell->data;
      results.push_back({value->_pseudo, printed(value)});
    }
    free_ptraverse(context);
    EXPECT_EQ(live_values(), before) << "values left by " << parsed->_avalue;
    return results;
  }
  std::vector<Result> eval(const char* text) { return eval(path(text), top_); }

  // The text rendered against the root, with the value check of eval.
  std::string render(const char* source, p_velkt at = nullptr) {
    p_text parsed = text(source);
    int before = live_values();
    std::string result = take(tsprintf(at != nullptr ? at : top_, parsed));
    EXPECT_EQ(live_values(), before) << "values left by " << source;
    return result;
  }

  // A value holding element, released with the fixture.
  p_velkt value_of(void* element) {
    p_velkt value = velk_velkt_newpa(nullptr, nullptr, (p_velk)element);
    values_.push_back(value);
    return value;
  }

  // Frees the elements of the model (the list operations made them) and what paths attached
  // to their heads.
  void release_head(p_velk element) {
    for (p_slist cell = element->_attribute; cell != nullptr; cell = cell->next) {
      if ((p_attribute)cell->data != unit_) velk_attribute_free((p_attribute)cell->data);
    }
    for (p_slist cell = element->_variable; cell != nullptr; cell = cell->next) {
      velk_velktvariable_free((p_velktvariable)cell->data);
    }
  }
  void release_tree(p_velkmain main) {
    for (p_velkt value : values_) deref(value);
    values_.clear();
    for (p_slist m = main->_module; m != nullptr; m = m->next) {
      p_module module = (p_module)m->data;
      for (p_slist cell = module->_node; cell != nullptr; cell = cell->next) {
        release_head(cell->data);
        velk_node_free((p_node)cell->data);
      }
      for (p_slist cell = module->_branch; cell != nullptr; cell = cell->next) {
        release_head(cell->data);
        velk_branch_free((p_branch)cell->data);
      }
      release_head((p_velk)module);
      velk_module_free(module);
    }
    release_head((p_velk)main);
    for (p_velk element : {(p_velk)gain_, (p_velk)variable_, (p_velk)number_, (p_velk)expression_,
                           (p_velk)string_, (p_velk)lexval_}) {
      release_head(element);
    }
  }

  p_transform transform_ = nullptr;
  p_module amp_ = nullptr, res_ = nullptr;
  p_node p_ = nullptr, n_ = nullptr;
  p_branch branch_ = nullptr;
  p_lexval lexval_ = nullptr, number_lexval_ = nullptr;
  p_variableprototype gain_ = nullptr;
  p_variable variable_ = nullptr;
  p_number number_ = nullptr;
  p_expression expression_ = nullptr;
  p_string string_ = nullptr;
  p_attribute unit_ = nullptr;
  p_velkt top_ = nullptr;
  velk_test::Arena arena_;
  std::vector<p_path> paths_;
  std::vector<p_text> texts_;
  std::vector<p_velkt> values_;
};

// A compact picture of a parsed tree: a name step is its name, another node the first part of
// its evaluation name, then its text in quotes, its condition in brackets, its alternatives in
// parentheses (steps joined by "/", alternatives by "|"), its operand lists in angle brackets
// and its operand nodes in braces. A text shows its pieces, a path in it after "%".
std::string shape(p_path path);

inline std::string text_shape(p_text text) {
  if (text == nullptr) return "null";
  std::string out;
  for (p_slist cell = text->_token; cell != nullptr; cell = cell->next) {
    p_velk token = cell->data;
    if (token->_datatypename == velke_velkt) {
      p_velkt constant = (p_velkt)token;
      out += constant->_pseudo == velke_basicstring ? constant->_item.s : printed(constant);
    } else if (token->_datatypename == velke_path) {
      out += "%" + shape((p_path)token);
    } else if (((p_text)token)->_velke == velke__s) {
      out += "%s";
    } else {
      out += "$(" + text_shape((p_text)token) + ")";
    }
  }
  return out;
}

inline std::string steps_shape(p_slist steps) {
  std::string out;
  for (p_slist cell = steps; cell != nullptr; cell = cell->next) {
    out += shape((p_path)cell->data) + (cell->next != nullptr ? "/" : "");
  }
  return out;
}

inline std::string shape(p_path path) {
  if (path == nullptr) return "null";
  std::string name = path->_callbackname != nullptr ? path->_callbackname : "?";
  std::string out;
  bool named = name.rfind("location03", 0) == 0 && name != "location03dummy" &&
               path->_text != nullptr;
  if (named) {
    out = path->_text->_value;
  } else if (name != "path") {
    out = name.substr(0, name.find('.'));
    if (path->_text != nullptr) out += "'" + text_shape(path->_text) + "'";
  }
  for (p_slist cell = path->_c; cell != nullptr; cell = cell->next) {
    out += "[" + shape((p_path)cell->data) + "]";
  }
  if (path->_bar != nullptr) {
    out += "(";
    for (p_slist cell = path->_bar; cell != nullptr; cell = cell->next) {
      out += steps_shape((p_slist)cell->data) + (cell->next != nullptr ? "|" : "");
    }
    out += ")";
  }
  if (path->_arg != nullptr) {
    out += "<";
    for (p_slist cell = path->_arg; cell != nullptr; cell = cell->next) {
      out += steps_shape((p_slist)cell->data) + (cell->next != nullptr ? ";" : "");
    }
    out += ">";
  }
  for (p_slist nodes : {path->_u, path->_b}) {
    if (nodes == nullptr) continue;
    out += "{";
    for (p_slist cell = nodes; cell != nullptr; cell = cell->next) {
      out += shape((p_path)cell->data) + (cell->next != nullptr ? "," : "");
    }
    out += "}";
  }
  return out;
}

// What the transform-debug channel writes while a call runs.
template <typename Call> std::string debug_output(Call call) {
  FILE* file = std::tmpfile();
  FILE* saved = stdvelktdbgimpl;
  stdvelktdbgimpl = file;
  call();
  stdvelktdbgimpl = saved;
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

// What a call writes to the standard error stream.
template <typename Call> std::string stderr_output(Call call) {
  testing::internal::CaptureStderr();
  call();
  return testing::internal::GetCapturedStderr();
}

}  // namespace tpath_test

#endif
