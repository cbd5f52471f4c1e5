// Text rendering: constants, embedded paths, "$" variables of template calls and of the root,
// the value stack behind "%s", the output stream, and the messages of undefined variables and
// removed value-of forms.
#include "tpath_test.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using tpath_test::exactly;
using tpath_test::take;

// Sets up what rendering looks up in main_: variables of the root in _variable, template calls in
// _itransform with the innermost at the head, and the "%s" stack in _valueof. The helpers variable
// and call link what they make into these lists and also record it, so that TearDown can release
// it however the test ended.
class Render : public tpath_test::Tpath {
protected:
  p_velktvariable variable(p_slist* list, const char* name, std::vector<const char*> texts) {
    p_velktvariable v = velk_velktvariable_new(name);
    // Pushing adds at the front, so the texts are taken from last to first: for a, b, c the pushes
    // are c, b, a, and the list then reads "abc".
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
      velk_slist_push(&v->_value, velk_velkt_newns(nullptr, nullptr, velk_kclone(*it)));
    }
    velk_slist_push(list, v);
    made_variables_.push_back(v);
    return v;
  }
  p_itransform call() {
    p_itransform invocation = velk_itransform_new(transform_);
    // The new call becomes the head of the list and so the innermost one, which hides the calls
    // made before it.
    velk_slist_push(&main_->_itransform, invocation);
    calls_.push_back(invocation);
    return invocation;
  }
  void TearDown() override {
    for (p_velktvariable v : made_variables_) {
      // The values are reached through the variable's list, so their references are given back
      // before the variable is freed.
      for (p_slist cell = v->_value; cell != nullptr; cell = cell->next) deref((p_velkt)cell->data);
      velk_velktvariable_free(v);
    }
    for (p_itransform invocation : calls_) velk_itransform_free(invocation);
    // The calls and variables are gone by now and just the list cells are left. The heads are
    // cleared so that the base TearDown does not meet freed cells.
    velk_slist_free(main_->_itransform);
    main_->_itransform = nullptr;
    velk_slist_free(main_->_variable);
    main_->_variable = nullptr;
    tpath_test::Tpath::TearDown();
  }
  std::vector<p_velktvariable> made_variables_;
  std::vector<p_itransform> calls_;
};

struct Rendered {
  const char* text;
  const char* result;
};

const Rendered rendered[] = {
    {"plain text", "plain text"},
    {"100%", "100%"},
    {"a%%sb", "a%sb"},
    {"tab\\there\\n", "tab\there\n"},
    {"modules: %(/module/name)!", "modules: resamp!"},
    {"%(count(/module)) and %(/module[2]/node/name)", "2 and np"},
    {"%(/module[2]/analog)|", "|"},
    {"%('q%(1+1)q')", "q2q"},
    {"$list", "abc"},
    {"<$(li$(part))>", "<abc>"},
    {"", ""},
};

TEST_F(Render, TextsRenderAgainstTheCurrentValue) {
  variable(&main_->_variable, "list", {"a", "b", "c"});
  // Used for a computed name: in "$(li$(part))" the inner variable gives "st", which completes the
  // name "list". A variable with several values prints them in a row with nothing between them.
  variable(&main_->_variable, "part", {"st"});
  for (const Rendered& r : rendered) {
    EXPECT_EQ(render(r.text), r.result) << r.text;
  }
}

TEST_F(Render, WithoutValueOrTokens) {
  p_text empty = keep(velk_text_new(transform_, "x"));
  EXPECT_EQ(take(tsprintf(top_, empty)), "");
  EXPECT_EQ(take(tsprintf(top_, nullptr)), "");
  // Without a current value the constant pieces still print, while an embedded path gives nothing.
  EXPECT_EQ(take(tsprintf(nullptr, text("first %(/module/name)"))), "first ");
  EXPECT_EQ(take(tsprintf(nullptr, text("%(/module/name)"))), "");
}

TEST_F(Render, OnlyTheInnermostCallAndTheRootHoldVariables) {
  variable(&main_->_variable, "v", {"global"});
  p_itransform outer = call();
  variable(&outer->_variable, "v", {"outer"});
  variable(&outer->_variable, "w", {"outer-w"});
  EXPECT_EQ(render("$v"), "outer");
  p_itransform inner = call();
  variable(&inner->_variable, "u", {"inner"});
  // "v" is not in the inner call, and the lookup then goes straight to the root. The outer call is
  // skipped, so its "outer" is not seen and its "w" cannot be found at all.
  EXPECT_EQ(render("$u $v"), "inner global");
  EXPECT_EQ(lookup_dollar("w"), nullptr);
  (void)inner;
}

TEST_F(Render, UndefinedVariableKeepsItsCharacters) {
  std::string text;
  std::string err = tpath_test::stderr_output([&] { text = render("cost: $x!"); });
  EXPECT_EQ(text, "cost: $x!");
  EXPECT_EQ(err,
            "variable $(x) is undefined\n"
            "Check if you really wanted to access an variable. If not replace '$' by '$'\n"
            "[obsolete] see [/t/model.velkt:7]\n");
  // Turning the setting off silences the warning but keeps the result. The name comes back without
  // its parentheses: "$(y)" prints as "$y".
  velk_velkmain_valueto_obsolete(main_, velke_no);
  err = tpath_test::stderr_output([&] { text = render("$(y)"); });
  EXPECT_EQ(text, "$y");
  EXPECT_EQ(err, "");
}

TEST_F(Render, PercentSTakesEverySecondStackEntry) {
  p_velkt dropped = velk_velkt_newbi(nullptr, nullptr, 0);
  // From the top the stack now reads dropped, 1, dropped, 2. Each "%s" passes over one entry and
  // prints the next, which gives 1 and then 2.
  for (int n : {2, 1}) {
    velk_slist_push(&main_->_valueof, velk_velkt_newbi(nullptr, nullptr, n));
    velk_slist_push(&main_->_valueof, dropped);
  }
  p_text format = text("[%s,%s]");
  int before = live_values();
  EXPECT_EQ(take(tsprintf(top_, format)), "[1,2]");
  EXPECT_EQ(live_values(), before - 2);  // each printed value gave its reference back
  // Rendering does not give back the entries it passes over, so this value is still alive here.
  deref(dropped);
  EXPECT_EXIT(tsprintf(top_, format), testing::ExitedWithCode(1),
              exactly("[fatal..] stack '%s' has no more element!\n[fatal..] see "
                      "[/t/model.velkt:7]"));
  close_fatal();
  // With the gate closed an empty stack makes each "%s" print nothing, and the rest of the format
  // still appears.
  EXPECT_EQ(take(tsprintf(top_, format)), "[,]");
}

TEST_F(Render, RemovedValueOfFormsWarnAndRenderAnyway) {
  p_velkt dropped = velk_velkt_newbi(nullptr, nullptr, 0);
  velk_slist_push(&main_->_valueof, velk_velkt_newpa(nullptr, nullptr, (p_velk)expression_));
  velk_slist_push(&main_->_valueof, dropped);
  p_text format = text("%s");
  int before = live_values();
  std::string rendered_text;
  std::string err =
      tpath_test::stderr_output([&] { rendered_text = take(tsprintf(top_, format)); });
  EXPECT_EQ(rendered_text, "(2.5e3)");
  EXPECT_EQ(err,
            "[removed feature] velkt:value-of 'expression'\n"
            "[removed feature] Please use velkt:apply-templates\n"
            "[removed feature] see: [/t/model.velkt:7]\n"
            "[warning] [removed feature] For help contact me at the tevo developers\n");
  EXPECT_EQ(live_values(), before - 1);
  deref(dropped);
  // The current value is not of a removed form, so the check prints nothing.
  err = tpath_test::stderr_output([&] { velk_fatal_on_obsolete_syntax(transform_, top_); });
  EXPECT_EQ(err, "");
}

TEST_F(Render, TprintfWritesToTheCurrentOutputStream) {
  FILE* file = std::tmpfile();
  // The head of this list is the current output, and an empty list means stdout.
  velk_slist_push(&globalfileoutputlist, file);
  EXPECT_EQ(OUT(), file);
  p_text names = text("%(/module/name) | %(count(/module))");
  p_text unevaluated = text("unevaluated %(name)");
  int before = live_values();
  tprintf(top_, names);
  tprintf(nullptr, unevaluated);
  EXPECT_EQ(live_values(), before);
  // The text step renders straight to the output stream and yields no values, so "<res>" shows up
  // in the file and the result list stays empty.
  EXPECT_EQ(eval("text('<%(/module[1]/name)>')"), std::vector<tpath_test::Result>{});
  // Taken off the list before the file is closed, or OUT would go on handing out a closed stream.
  velk_slist_pull(&globalfileoutputlist);
  EXPECT_EQ(OUT(), stdout);
  std::string written;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) written += static_cast<char>(c);
  std::fclose(file);
  EXPECT_EQ(written, "resamp | 2unevaluated <res>");
}

}  // namespace
