// Services over transform trees: velkt names, the checks of every element with their messages,
// binding, template lookup and calls, the running of transform lists with tests, the stop flag
// and assertions, bounded recursion, and the debug dumps.
#include "tpath_test.h"

#include <string>
#include <vector>

namespace {

using tpath_test::debug_output;
using tpath_test::exactly;
using tpath_test::Result;

// What the test handlers saw: the transform's name and the value's text, per call.
std::vector<std::string> calls;

// Serves as the handler of a transform: xtraverse calls it through _callback, and each call leaves
// one entry, such as "first:velktest" for the transform "first" run on the fixture's top value.
// Tests compare calls to see what ran and in which order.
void record(p_transform transform, p_velkt value) {
  calls.push_back(std::string(transform->_name) + ":" + tpath_test::printed(value));
}

// Records first and raises the flag afterwards, so the transform that stops the list still appears
// in calls.
void stop(p_transform transform, p_velkt value) {
  record(transform, value);
  break_found = 1;
}

// Builds transform trees by hand, in place of a parsed stylesheet, and runs the services on them.
// make creates and links a transform, attribute_path and attribute_text parse what hangs on it,
// and postxx or postpath must bind those trees before they are evaluated. TearDown releases the
// transforms together with the trees in the attribute fields it names.
class Services : public tpath_test::Tpath {
protected:
  void SetUp() override {
    tpath_test::Tpath::SetUp();
    // calls and break_found are globals that outlive a test, so entries or a raised flag from an
    // earlier one would change what this one sees.
    calls.clear();
    break_found = 0;
  }
  void TearDown() override {
    for (p_transform t : transforms_) {
      // Each field has to own its tree by the time this runs. A test that shares one record among
      // fields, or borrows one from the path and text helpers, must set those fields to null
      // first, or the tree is released twice.
      free_ppath(t->_pathselect);
      free_ppath(t->_pathtest);
      free_ppath(t->_pathinto);
      for (p_text text : {t->_textmatch, t->_textname, t->_textstring, t->_textformat,
                          t->_textlist, t->_textdatatype, t->_textfile, t->_textfrom,
                          t->_textto}) {
        free_ptext(text);
      }
      velk_transform_free(t);
    }
    break_found = 0;
    tpath_test::Tpath::TearDown();
  }
  p_transform make(const char* name, p_transform parent = nullptr, int line = 10) {
    p_transform t = velk_transform_new("/t/x.velkt", "x.velkt", line, name, parent);
    transforms_.push_back(t);
    // Children are pushed at the front, and lists run from the front, so the child made last runs
    // first. Tests that care about order create their transforms backwards.
    if (parent != nullptr) velk_slist_push(&parent->_children, t);
    return t;
  }
  // The tree is not recorded anywhere. It must be put in one of the fields that TearDown releases,
  // or be freed by the test itself.
  p_path attribute_path(p_transform t, const char* text) { return pparse(t, "a", text); }
  p_text attribute_text(p_transform t, const char* text) { return tparse(t, "a", text); }
  std::vector<p_transform> transforms_;
};

TEST_F(Services, VelktNames) {
  // The name has to end after "velkt" or go on with a colon, and nothing need follow the colon.
  // Sharing the first five letters is not enough, as "velkta" and "velkt-x" show.
  for (const char* yes : {"velkt", "velkt:", "velkt:x", "velkt:for-each"}) {
    EXPECT_TRUE(is_velkt(yes)) << yes;
  }
  for (const char* no : {"velk", "velkta", "velkt-x", "", "xvelkt:a"}) {
    EXPECT_FALSE(is_velkt(no)) << no;
  }
}

// ---- Checks ----

enum Has { SELECT = 1, TEST = 2, CHILDREN = 4, NAME = 8, STRING = 16, MATCH = 32, LIST = 64,
           // Each value is one bit, so a row can combine them: SELECT | CHILDREN is 1 + 4 = 5, and
           // a row with 0 has no attributes and no children.
           FORMAT = 128, INTO = 256, FILE_ = 512, FROM = 1024, TO = 2048, DATATYPE = 4096 };

// A null failure means the check must pass without a word. Where several rules are broken, the row
// names the one that is reported: "velkt:if" with nothing set lacks both its children and its
// test, and the message is about the children. Changing the order of the rules in the checks
// therefore breaks rows here.
struct Check {
  const char* element;
  int has;
  const char* failure;  // the first failed rule, or none
};

const Check checks[] = {
    {"velkt:for-each", SELECT, nullptr},
    {"velkt:for-each", 0, "requires attribute 'select'"},
    {"velkt:join", SELECT | TEST, "does not support attribute 'test'"},
    {"velkt:break", SELECT, "does not support attribute 'select'"},
    {"velkt:value-of", SELECT, nullptr},
    {"velkt:value-of", SELECT | CHILDREN, "does not support children"},
    {"velkt:value-to", 0, "requires attribute 'select'"},
    {"velkt:reset", CHILDREN, "does not support children"},
    {"velkt:count", SELECT | CHILDREN, nullptr},
    {"velkt:reverse", 0, "requires attribute 'select'"},
    {"velkt:if-inside", SELECT | LIST, "requires children"},
    {"velkt:if-not-inside", CHILDREN | SELECT, "requires attribute 'list'"},
    {"velkt:if-inside", CHILDREN | LIST, "requires attribute 'select'"},
    {"velkt:choose", TEST, "does not support attribute 'test'"},
    {"velkt:otherwise", SELECT, "does not support attribute 'select'"},
    {"velkt:when", SELECT, "requires attribute 'test'"},
    {"velkt:when", TEST | SELECT, "does not support attribute 'select'"},
    {"velkt:if", 0, "requires children"},
    {"velkt:if", CHILDREN, "requires attribute 'test'"},
    {"velkt:if", CHILDREN | TEST | SELECT, "does not support attribute 'select'"},
    {"velkt:template", 0, "requires attribute 'match'"},
    {"velkt:template", MATCH | SELECT, "does not support attribute 'select'"},
    {"velkt:apply-templates", SELECT, "requires attribute 'match'"},
    {"velkt:return", NAME, "requires attribute 'string'"},
    {"velkt:return", CHILDREN, "does not support children"},
    {"velkt:attribute", CHILDREN | NAME, "requires attribute 'select'"},
    {"velkt:variable", 0, "requires attribute 'name'"},
    {"velkt:variable", NAME | SELECT, nullptr},
    {"velkt:text", CHILDREN, "does not support children"},
    {"velkt:text", SELECT | TEST, nullptr},
    {"velkt:new", 0, "requires attribute 'datatype'"},
    {"velkt:push", SELECT, "requires attribute 'into'"},
    {"velkt:read", 0, "requires attribute 'file'"},
    {"velkt:open", FILE_ | SELECT, "does not support attribute 'select'"},
    {"velkt:setenv", NAME | SELECT, "does not support attribute 'select'"},
    {"velkt:getenv", 0, "requires attribute 'name'"},
    {"velkt:copy", FROM, "requires attribute 'to'"},
    {"velkt:copy", TO, "requires attribute 'from'"},
    {"velkt:assert", 0, "requires attribute 'test'"},
    {"velkt:message", 0, "requires attribute 'format'"},
    {"velkt:fatal", FORMAT | CHILDREN, "does not support children"},
    {"velkt:warning", FORMAT, nullptr},
    {"velkt", SELECT | CHILDREN, nullptr},
    {"module", SELECT, nullptr},
};

TEST_F(Services, EveryElementIsChecked) {
  for (const Check& c : checks) {
    p_transform t = make(c.element);
    // Present attributes are marked by any record; the checks only look at presence.
    p_path any_path = path("name");
    p_text any_text = text("x");
    // The same record may go into several fields at once, which is why they are cleared at the end
    // of the loop.
    if (c.has & SELECT) t->_pathselect = any_path;
    if (c.has & TEST) t->_pathtest = any_path;
    if (c.has & INTO) t->_pathinto = any_path;
    if (c.has & NAME) t->_textname = any_text;
    if (c.has & STRING) t->_textstring = any_text;
    if (c.has & MATCH) t->_textmatch = any_text;
    if (c.has & LIST) t->_textlist = any_text;
    if (c.has & FORMAT) t->_textformat = any_text;
    if (c.has & FILE_) t->_textfile = any_text;
    if (c.has & FROM) t->_textfrom = any_text;
    if (c.has & TO) t->_textto = any_text;
    // The transform stands in as its own child, just to make the list non-empty. This works only
    // as long as sanityxx does not descend into the children, since the list would lead it round
    // in a circle.
    if (c.has & CHILDREN) velk_slist_push(&t->_children, t);
    if (c.failure == nullptr) {
      std::string err = tpath_test::stderr_output([&] { sanityxx(t); });
      EXPECT_EQ(err, "") << c.element << " " << c.has;
    } else {
      // The whole output has to match, so a second complaint about the same element would fail the
      // row too. The exit happens in a child process, and the transform here stays usable.
      EXPECT_EXIT(sanityxx(t), testing::ExitedWithCode(1),
                  exactly(std::string("[fatal..] transform ") + c.failure +
                          " - see [/t/x.velkt:10]\n"))
          << c.element << " " << c.has;
    }
    // The shared records do not belong to the transform; left in place, they would be released
    // once per field in TearDown.
    t->_pathselect = t->_pathtest = t->_pathinto = nullptr;
    t->_textname = t->_textstring = t->_textmatch = t->_textlist = t->_textformat = nullptr;
    t->_textfile = t->_textfrom = t->_textto = nullptr;
  }
}

TEST_F(Services, ObsoleteSpellingsWarnAndAreCheckedAsTheirSuccessor) {
  struct {
    const char* element;
    const char* successor;
  } spellings[] = {{"velkt:choice", "velkt:choose"},
                   {"velkt:templates", "velkt:template"},
                   {"velkt:apply-template", "velkt:apply-templates"}};
  for (auto& s : spellings) {
    p_transform t = make(s.element);
    t->_textmatch = text("m");
    // Only the successor velkt:apply-templates gets a select, because velkt:template refuses that
    // attribute. The match set above is needed by both of them.
    t->_pathselect = std::string(s.element) == "velkt:apply-template" ? path("name") : nullptr;
    // The hint is the only output expected, so the element must also pass the checks of its
    // successor; a failed rule would end the run.
    std::string err = tpath_test::stderr_output([&] { sanityxx(t); });
    EXPECT_EQ(err, std::string("[obsolete] [/t/x.velkt:10]: please use '") + s.successor +
                       "' instead\n");
    t->_textmatch = nullptr;
    t->_pathselect = nullptr;
  }
}

TEST_F(Services, UnknownVelktElement) {
  p_transform t = make("velkt:nonsense");
  EXPECT_EXIT(sanityxx(t), testing::ExitedWithCode(1),
              exactly("[fatal..] [/t/x.velkt:10]: unknown transform\n"));
  // With the gate closed the unknown element is passed over in silence, and sanityxx returns to
  // its caller.
  close_fatal();
  EXPECT_EQ(tpath_test::stderr_output([&] { sanityxx(t); }), "");
}

// ---- Binding ----

TEST_F(Services, PostxxBindsTheAttributesOfTheElementsRow) {
  p_transform t = make("velkt:for-each");
  t->_pathselect = attribute_path(t, "/module/name");
  t->_textname = attribute_text(t, "%(node)");  // not in the row: stays unbound
  // "div" is not a velkt element, so it has no row of its own; its text sits in a general
  // attribute, which has to be bound as well.
  p_transform literal = make("div");
  p_attribute style = keep(velk_attribute_new("style"));
  p_text style_text = attribute_text(literal, "a%(/module/name)$(x%(name))");
  velk_text_valueto_aname(style_text, "style");
  // The attribute's value field carries the parsed text through a cast, so whoever reads it has to
  // know that it is a text here.
  style->_value = (p_velkt)style_text;
  velk_slist_push(&literal->_attribute, style);
  postxx(t);
  postxx(literal);
  // The leading "/" makes a root step of its own, so "module" is the second step in the list.
  p_slist steps = (p_slist)t->_pathselect->_bar->data;
  EXPECT_STREQ(((p_path)steps->next->data)->_callbackname, "location030module");
  p_path unbound = (p_path)t->_textname->_token->data;
  EXPECT_STREQ(((p_path)((p_slist)unbound->_bar->data)->data)->_callbackname, "location03");
  // The tokens of the style text are the constant "a", then the path, then the variable, so the
  // path is the second one and the variable the third.
  p_path embedded = (p_path)style_text->_token->next->data;
  EXPECT_STREQ(embedded->_aname, "//style");
  p_text variable = (p_text)style_text->_token->next->next->data;
  EXPECT_STREQ(variable->_aname, "//style");
  p_path inner = (p_path)variable->_token->next->data;
  // Each level of embedding puts "//" before the name of its owner. The path inside the variable
  // is two levels down, which turns "style" into "////style".
  EXPECT_STREQ(inner->_aname, "////style");
  EXPECT_STREQ(((p_path)((p_slist)inner->_bar->data)->data)->_callbackname, "location030name");
  // TearDown does not look at general attributes, so this text has to be freed by hand.
  free_ptext(style_text);
}

TEST_F(Services, TemplatesAreFoundUpTheChainThenAmongInvokedTransforms) {
  p_transform top = make("velkt");
  p_transform local = make("velkt:template", top);
  local->_textmatch = attribute_text(local, "t");
  // The search reads _templates, not _children, so a template has to be entered in both lists by
  // hand.
  velk_slist_push(&top->_templates, local);
  p_transform caller = make("velkt:value-of", top);
  p_transform other = make("velkt");
  p_transform invoked = make("velkt:template", other);
  invoked->_textmatch = attribute_text(invoked, "t");
  velk_slist_push(&other->_templates, invoked);
  p_transform only_invoked = make("velkt:template", other);
  only_invoked->_textmatch = attribute_text(only_invoked, "u");
  velk_slist_push(&other->_templates, only_invoked);
  velk_slist_push(&main_->_invtransform, other);
  // Both trees have a template "t"; the one found by going up from the caller to its parent wins
  // over the one in the invoked transform.
  EXPECT_EQ(lookfortemplates(caller, "t"), local);
  EXPECT_EQ(lookfortemplates(caller, "u"), only_invoked);
  EXPECT_EQ(lookfortemplates(caller, "v"), nullptr);
  // Unlinked so that main_ does not keep a pointer to a transform that TearDown frees.
  velk_slist_pull(&main_->_invtransform);
}

TEST_F(Services, MissingTemplateIsReported) {
  p_transform t = make("velkt:value-of");
  p_path call = attribute_path(t, "nowhere(.)");
  // The template is looked up while the path is bound, so a missing one is reported before
  // anything is evaluated.
  EXPECT_EXIT(postpath(call), testing::ExitedWithCode(1),
              exactly("[fatal..] Template not found: nowhere\n[fatal..]   see:  [/t/x.velkt:10]\n"));
  close_fatal();
  // With the gate closed binding goes on and leaves _template null. Evaluating such a step has to
  // yield an empty result and leave no values behind.
  postpath(call);
  p_path step = (p_path)((p_slist)call->_bar->data)->data;
  EXPECT_EQ(step->_template, nullptr);
  int before = live_values();
  p_ptraverse context = bar(top_, call);
  EXPECT_EQ(context->_velkt, nullptr);
  free_ptraverse(context);
  EXPECT_EQ(live_values(), before);
  // This path was never put in a field of the transform, so the test frees it itself.
  free_ppath(call);
}

// ---- Template calls ----

// Handlers of the template's children: one keeps a variable in the running call (which must
// start empty), one returns the text of its value.
void keep_variable(p_transform transform, p_velkt value) {
  // A variable left over from the call before would be found here and give "stale"; each call has
  // to begin with no variables of its own.
  calls.push_back(lookup_dollar("seen") == nullptr ? "fresh" : "stale");
  // The running call is the head of the root's list, so this handler works only while a template
  // is being run.
  p_itransform call = (p_itransform)root()->_itransform->data;
  p_velktvariable seen = velk_velktvariable_new("seen");
  velk_slist_push(&seen->_value, velk_velkt_newpn(value, value, value));
  velk_slist_push(&call->_variable, seen);
  (void)transform;
}

// Hands a result back to the caller: whatever is pushed on the running call's _return list becomes
// a value of the template step.
void return_text(p_transform transform, p_velkt value) {
  p_itransform call = (p_itransform)root()->_itransform->data;
  char* text = aprintf(transform, value);
  p_velkt returned = velk_velkt_new(value, value, velke_return);
  // The buffer from aprintf is freed a few lines below, so the return record must not depend on it
  // after this call.
  returned->_item.e = (p_velk)velk_return_new("r", text);
  returned->_hasnewbasicstring = 2;
  free(text);
  velk_slist_push(&call->_return, returned);
  // _originalcall is the transform that made the call, not the child running now; 20 is the line
  // the test gives to its caller.
  EXPECT_EQ(call->_originalcall->_l, 20);
}

TEST_F(Services, TemplateCallsRunTheChildrenAndYieldTheReturns) {
  p_transform top = make("velkt");
  p_transform twice = make("velkt:template", top);
  twice->_textmatch = attribute_text(twice, "twice");
  velk_slist_push(&top->_templates, twice);
  // Created before the variable child, so it runs after it.
  make("velkt:return", twice)->_callback = (velk_fn)return_text;
  make("velkt:variable", twice)->_callback = (velk_fn)keep_variable;
  p_transform caller = make("velkt:value-of", top, 20);
  // The template runs once for each module, and the step "value" then reads the text out of the
  // returned records.
  caller->_pathselect = attribute_path(caller, "twice(/module)/value");
  // Binding has to wait until the template is registered and the select is set, because this is
  // when the call finds its template.
  postxx(caller);
  int before = live_values();
  p_ptraverse context = bar(top_, caller->_pathselect);
  std::vector<std::string> texts;
  for (p_slist cell = context->_velkt; cell != nullptr; cell = cell->next) {
    texts.push_back(tpath_test::printed((p_velkt)cell->data));
  }
  free_ptraverse(context);
  EXPECT_EQ(live_values(), before);
  // The returns arrive in reverse: the first module is "res", yet "amp" comes first. Two calls
  // were made, and both started without the variable.
  EXPECT_EQ(texts, (std::vector<std::string>{"amp", "res"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"fresh", "fresh"}));
  // Each call takes its entry off the list again when it ends.
  EXPECT_EQ(main_->_itransform, nullptr);
}

// A template that calls itself on its value, without end.
p_path recursion = nullptr;

// Closes the circle: the path calls the template, the template runs its child, and the child's
// handler evaluates the same path again on the same value.
void recurse(p_transform transform, p_velkt value) {
  (void)transform;
  free_ptraverse(bar(value, recursion));
}

TEST_F(Services, RecursiveTemplateCallsEndWithAMessage) {
  p_transform top = make("velkt");
  p_transform loop = make("velkt:template", top);
  loop->_textmatch = attribute_text(loop, "loop");
  velk_slist_push(&top->_templates, loop);
  p_transform body = make("velkt:value-of", loop);
  body->_callback = (velk_fn)recurse;
  // The child's own path names the template above it, which the search finds by going up from the
  // child.
  body->_pathselect = attribute_path(body, "loop(.)");
  postxx(body);
  recursion = body->_pathselect;
  EXPECT_EXIT(free_ptraverse(bar(top_, recursion)), testing::ExitedWithCode(1),
              exactly("[fatal..] path evaluation nested deeper than 512 levels\n"
                      "[fatal..] see [/t/x.velkt:10]\n"));
  close_fatal();
  int before = live_values();
  // With the gate closed the evaluation has to stop at the limit and unwind through every open
  // level. The two checks below show that no value and no template call is left over.
  free_ptraverse(bar(top_, recursion));
  EXPECT_EQ(live_values(), before);
  EXPECT_EQ(main_->_itransform, nullptr);
}

// ---- Running transform lists ----

TEST_F(Services, TestsDecideWhichTransformsRun) {
  p_transform parent = make("velkt");
  // What counts is whether the test gives a value, not which one: "0" and the empty string both
  // let the transform run, while a path that selects nothing holds it back. A transform without a
  // test runs as well.
  struct {
    const char* test;
    bool runs;
  } cases[] = {{"0", true}, {"''", true}, {"/module[name='x']", false},
               {"/module[2]/analog", false}, {nullptr, true}, {"/module/#none", false}};
  std::vector<std::string> expected;
  for (auto& c : cases) {
    // The test's source doubles as the transform's name, so the recorded calls show directly which
    // tests passed.
    p_transform t = make(c.test != nullptr ? c.test : "untested", parent);
    t->_callback = (velk_fn)record;
    if (c.test != nullptr) {
      t->_pathtest = attribute_path(t, c.test);
      postpath(t->_pathtest);
    }
    // Entered at the front, because the transform made last runs first. The expected order is thus
    // untested, then the empty string, then "0".
    if (c.runs) expected.insert(expected.begin(), std::string(t->_name) + ":velktest");
  }
  int before = live_values();
  xtraverse(parent->_children, top_);
  EXPECT_EQ(live_values(), before);
  EXPECT_EQ(calls, expected);
}

TEST_F(Services, BreakStopsTheList) {
  p_transform parent = make("velkt");
  // Made in reverse, so that the list runs first, second, third; the flag raised by the second
  // keeps the third from running.
  make("third", parent)->_callback = (velk_fn)record;
  make("second", parent)->_callback = (velk_fn)stop;
  make("first", parent)->_callback = (velk_fn)record;
  xtraverse(parent->_children, top_);
  EXPECT_EQ(calls, (std::vector<std::string>{"first:velktest", "second:velktest"}));
}

TEST_F(Services, AssertionsFailWhenTheTestGivesNothing) {
  p_transform parent = make("velkt");
  p_transform holds = make("velkt:assert", parent);
  holds->_callback = (velk_fn)Xassert;
  holds->_pathtest = attribute_path(holds, "/module");
  postpath(holds->_pathtest);
  xtraverse(parent->_children, top_);  // passes silently
  // Its own line number, 11, lets the message show which of the two assertions failed.
  p_transform fails = make("velkt:assert", parent, 11);
  fails->_callback = (velk_fn)Xassert;
  fails->_pathtest = attribute_path(fails, "/module[name='x']");
  postpath(fails->_pathtest);
  EXPECT_EXIT(xtraverse(parent->_children, top_), testing::ExitedWithCode(1),
              exactly("[fatal..] assert failed\n[fatal..] see [/t/x.velkt:11]\n"));
  // A format replaces the words "assert failed" and is rendered against the current value, whose
  // name is "velktest". The line break comes from the format itself.
  fails->_textformat = attribute_text(fails, "no x in %(name)\n");
  posttext(fails->_textformat);
  EXPECT_EXIT(Xassert(fails, top_), testing::ExitedWithCode(1),
              exactly("[fatal..] no x in velktest\n[fatal..] see [/t/x.velkt:11]\n"));
  // With a select the format is rendered once for each selected value, here the two modules, and
  // the see line still follows just once at the end.
  fails->_pathselect = attribute_path(fails, "/module");
  postpath(fails->_pathselect);
  EXPECT_EXIT(Xassert(fails, top_), testing::ExitedWithCode(1),
              exactly("[fatal..] no x in res\n[fatal..] no x in amp\n"
                      "[fatal..] see [/t/x.velkt:11]\n"));
}

// ---- Dumps ----

TEST_F(Services, DumpOfABoundPath) {
  // The path helper also binds, so the dump shows location030name and not the general location03.
  p_path bound = path("name");
  EXPECT_EQ(debug_output([&] { dbpath(bound); }),
            "<path keeplist=\"0\"><bar><location030name keeplist=\"0\"><text v=\"name\" "
            "e=\"name\"><token t=\"velkt\" pseudo=\"basicstring\">name</token>\n</text>\n"
            "</location030name></bar></path>");
  EXPECT_EQ(debug_output([&] { dbpath(path(".")); }),
            "<path keeplist=\"0\"><bar><location00.dot/></bar></path>");
  // Each operand is dumped in an arg element of its own, in source order. The constants show their
  // kind, basicinteger, next to the digits.
  EXPECT_EQ(debug_output([&] { dbpath(path("1+2")); }),
            "<path keeplist=\"0\"><bar><addptraverse keeplist=\"0\"><arg><location10.intp "
            "keeplist=\"0\"><text v=\"1\" e=\"_any\"><token t=\"velkt\" pseudo=\"basicinteger\">1"
            "</token>\n</text>\n</location10.intp></arg><arg><location10.intp keeplist=\"0\">"
            "<text v=\"2\" e=\"_any\"><token t=\"velkt\" pseudo=\"basicinteger\">2</token>\n"
            "</text>\n</location10.intp></arg></addptraverse></bar></path>");
}

TEST_F(Services, DumpOfTextsAndTransforms) {
  // Covers the four kinds of token in one text: a constant, "%s", an embedded path and a variable.
  // The variable is dumped as a nested text named "//name" whose value is "$" and whose name part
  // is a token inside it.
  p_text rendered = text("a%s%(.)$v");
  EXPECT_EQ(debug_output([&] { dbtext(rendered); }),
            "<text n=\"name\" v=\"a%s%(.)$v\" e=\"_any\"><token t=\"velkt\" "
            "pseudo=\"basicstring\">a</token>\n<token t=\"special-%s\" e=\"_s\"/>\n"
            "<token t=\"%\"><path keeplist=\"0\"><bar><location00.dot/></bar></path></token>"
            "<text n=\"//name\" v=\"$\" e=\"_zero\"><token t=\"velkt\" pseudo=\"basicstring\">v"
            "</token>\n</text>\n</text>\n");
  p_transform t = make("velkt:when");
  // With no name before the bracket the condition hangs on a location00 step. Each side of the
  // comparison is a complete path, dumped inside the u element.
  t->_pathtest = attribute_path(t, "[1=1]");
  EXPECT_EQ(debug_output([&] { dbxx(t); }),
            "<path keeplist=\"0\"><bar><location00 keeplist=\"0\"><c><atomiceq keeplist=\"0\">"
            "<u><path keeplist=\"0\"><bar><location10.intp keeplist=\"0\"><text v=\"1\" "
            "e=\"_any\"><token t=\"velkt\" pseudo=\"basicinteger\">1</token>\n</text>\n"
            "</location10.intp></bar></path><path keeplist=\"0\"><bar><location10.intp "
            "keeplist=\"0\"><text v=\"1\" e=\"_any\"><token t=\"velkt\" pseudo=\"basicinteger\">"
            "1</token>\n</text>\n</location10.intp></bar></path></u></atomiceq></c>"
            "</location00></bar></path>");
}

TEST_F(Services, ApathMainParsesAndDumps) {
  // apath_main sets up a root of its own, so the fixture's root is kept here and put back before
  // the base TearDown needs it.
  p_velkmain saved = root();
  // Arguments to a main function are writable character arrays, which string literals are not,
  // hence the local arrays.
  char program[] = "apath", sample[] = "name|module", mode[] = "-t", text_sample[] = "x%s";
  char* path_args[] = {program, sample};
  // "-t" after the sample has it parsed as a text; without it the sample is taken as a path.
  char* text_args[] = {program, text_sample, mode};
  std::string dump;
  testing::internal::CaptureStdout();
  // Two outputs are caught at once: the heading lines go to stdout, while the tree itself goes to
  // the debug output.
  dump = debug_output([&] { EXPECT_EQ(apath_main(2, path_args), 0); });
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "parsing=apath\napath \"name|module\"\n<p id=\"name|module\"></p>\n");
  EXPECT_EQ(dump, "<path keeplist=\"0\"><bar><location030name keeplist=\"0\"><text v=\"name\" "
                  "e=\"name\"><token t=\"velkt\" pseudo=\"basicstring\">name</token>\n</text>\n"
                  "</location030name></bar><bar><location030module keeplist=\"0\"><text "
                  "v=\"module\" e=\"module\"><token t=\"velkt\" pseudo=\"basicstring\">module"
                  "</token>\n</text>\n</location030module></bar></path>");
  // The root made by the run is still in place when apath_main returns, so the test has to free it
  // before the next run makes another.
  velk_velkmain_free(root());
  testing::internal::CaptureStdout();
  dump = debug_output([&] { EXPECT_EQ(apath_main(3, text_args), 0); });
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "parsing=text\napath \"x%s\"\n");
  EXPECT_EQ(dump, "<text n=\"input:text\" v=\"x%s\" e=\"_any\"><token t=\"velkt\" "
                  "pseudo=\"basicstring\">x</token>\n<token t=\"special-%s\" e=\"_s\"/>\n"
                  "</text>\n");
  velk_velkmain_free(root());
  rootnew(saved);
  // The sample path names no attribute, so binding it ends the run.
  char* sample_args[] = {program};
  EXPECT_EXIT(apath_main(1, sample_args), testing::ExitedWithCode(1),
              "\\[fatal\\.\\.\\] element or attribute 'a' does not exist\n");
}

}  // namespace
