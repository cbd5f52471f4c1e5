// Run-time values of the transform language: what each constructor makes, the reference count,
// the originals whose payload a value shares, and the two counters that show every value
// released.
#include "velk_test.h"

#include <cstdlib>
#include <cstring>

using velk_test::Arena;

namespace {

// Builds values straight from their constructors and follows _refd, _original and the number of
// live values counted by the base fixture. A counted value starts with one reference, deref drops
// one, and reaching zero releases it. A value that shares a payload may hold the payload's owner
// through _original, which keeps that owner alive after its creator lets go. Elements that values
// merely point to are put in arena_, which frees them after the test body and TearDown have run.
class Values : public velk_test::Root {
protected:
  Arena arena_;
};

// The starting state shared by the counted constructors: one reference, no original, no
// neighbours, and the single previous value given for both _previous and _previouspath.
void expect_new(p_velkt v, int pseudo, p_velkt previous) {
  EXPECT_EQ(VELK_KIND(v), velke_velkt);
  EXPECT_EQ(v->_pseudo, pseudo);
  EXPECT_EQ(v->_previous, previous);
  EXPECT_EQ(v->_previouspath, previous);
  EXPECT_EQ(v->_refd, 1);
  EXPECT_EQ(v->_true, 1);
  EXPECT_EQ(v->_selected, velke_yes);
  EXPECT_EQ(v->_position, 0);
  EXPECT_EQ(v->_count, 0);
  EXPECT_EQ(v->_original, nullptr);
  EXPECT_EQ(v->_valueto, nullptr);
  EXPECT_EQ(v->_preva, nullptr);
  EXPECT_EQ(v->_nexta, nullptr);
}

TEST_F(Values, EveryConstructorMakesOneCountedValue) {
  // A null element gives the kind velke_empty. This value then serves as the previous value of the
  // whole table.
  p_velkt context = velk_velkt_newpa(nullptr, nullptr, nullptr);
  EXPECT_EQ(context->_pseudo, velke_empty);
  char text[] = "borrowed";
  p_attribute attribute = arena_.keep(velk_attribute_new("a"));
  p_velktvariable variable = arena_.keep(velk_velktvariable_new("v"));
  p_module module = arena_.keep(velk_module_new("m"));
  // Pairs a value with the kind it must report. The module entry takes its kind from the element
  // it holds, while the first and last entries report the kind passed in.
  struct {
    p_velkt value;
    int pseudo;
  } made[] = {
      {velk_velkt_new(context, context, velke_string), velke_string},
      {velk_velkt_newbd(context, context, velke_node), velke_datatypename},
      {velk_velkt_newbe(context, context, velke_yes), velke_basicenumeration},
      {velk_velkt_newbi(context, context, -3), velke_basicinteger},
      {velk_velkt_newbr(context, context, 2.5), velke_basicreal},
      {velk_velkt_newbs(context, context, text), velke_basicstring},
      {velk_velkt_newns(context, context, velk_kclone("owned")), velke_basicstring},
      {velk_velkt_newpa(context, context, (p_velk)module), velke_module},
      {velk_velkt_newpc(context, context, attribute), velke__croix},
      {velk_velkt_newpd(context, context, variable), velke_basiclist},
      {velk_velkt_newla(context, context, module->_node), velke__lvelk},
      {velk_velkt_newln(context, context, nullptr), velke__lvelkt},
      {velk_velkt_newpp(context, context, velke_velk), velke_velk},
  };
  // Thirteen values in the table plus context.
  EXPECT_EQ(live_values(), 14);
  for (const auto& m : made) {
    expect_new(m.value, m.pseudo, context);
    // Two entries are strings: the borrowed one still points at text and must have 0, the clone
    // must have 1. The kind is tested first, so _item.s is read just for strings.
    EXPECT_EQ(m.value->_hasnewbasicstring, m.value->_pseudo == velke_basicstring &&
                                                   m.value->_item.s != text
                                               ? 1
                                               : 0);
  }
  EXPECT_EQ(made[3].value->_item.i, -3);
  EXPECT_EQ(made[4].value->_item.r, 2.5);
  EXPECT_EQ(made[5].value->_item.s, text);
  EXPECT_EQ(made[7].value->_item.e, (p_velk)module);
  for (const auto& m : made) deref(m.value);
  // Released last because the values in the table point to it as their previous value.
  deref(context);
  EXPECT_EQ(live_values(), 0);
}

TEST_F(Values, ConstantsAreNeverReleasedByDeref) {
  char text[] = "a";
  // Starts at 0 references, so one deref takes it to -1 without passing through the release at
  // zero; it takes velk_velkt_free to let it go.
  p_velkt constant = velk_velkt_newks(text);
  EXPECT_EQ(constant->_previous, nullptr);
  EXPECT_EQ(constant->_refd, 0);
  int released = velk_global_nbvelktdestroy();
  deref(constant);
  EXPECT_EQ(constant->_refd, -1);
  EXPECT_EQ(velk_global_nbvelktdestroy(), released);
  velk_velkt_free(constant);
  EXPECT_EQ(velk_global_nbvelktdestroy(), released + 1);
}

TEST_F(Values, DerefReleasesAtZero) {
  p_velkt owned = velk_velkt_newns(nullptr, nullptr, velk_kclone("text"));
  // Stands for two further holders: the three calls below go 3 to 2, 2 to 1, and 1 to 0.
  owned->_refd = 3;
  deref(owned);
  EXPECT_EQ(owned->_refd, 2);
  deref(owned);
  deref(owned);  // releases the text too (the sanitizer build checks that)
  EXPECT_EQ(live_values(), 0);
}

TEST_F(Values, FreeReleasesTheRecordAlone) {
  char text[] = "kept";
  p_velkt value = velk_velkt_newbs(nullptr, nullptr, text);
  // Shows that velk_velkt_free ignores the count: one call releases the record despite two
  // references, and leaves the borrowed text alone.
  value->_refd = 2;
  velk_velkt_free(value);
  EXPECT_STREQ(text, "kept");
  EXPECT_EQ(live_values(), 0);
  velk_velkt_free(nullptr);
}

TEST_F(Values, BorrowedTextOfATwoTextRecordHoldsItsOriginal) {
  p_return record = velk_return_new("name", "value");
  p_velkt holder = velk_velkt_newpa(nullptr, nullptr, (p_velk)record);
  // Must be set before the next line. With the value 2 on holder, borrowing one of its texts
  // records holder as the original and raises its count from 1 to 2.
  holder->_hasnewbasicstring = 2;
  p_velkt borrowed = velk_velkt_newbs(holder, holder, record->_value);
  EXPECT_EQ(borrowed->_original, holder);
  EXPECT_EQ(holder->_refd, 2);
  EXPECT_EQ(borrowed->_hasnewbasicstring, 0);

  deref(holder);  // the borrower still uses the record
  EXPECT_EQ(holder->_refd, 1);
  EXPECT_STREQ(borrowed->_item.s, "value");
  deref(borrowed);  // and releases it with the holder
  EXPECT_EQ(live_values(), 0);
}

TEST_F(Values, BorrowingFromOtherValuesTakesNoReference) {
  char text[] = "t";
  p_velkt plain = velk_velkt_newbs(nullptr, nullptr, text);
  p_velkt owning = velk_velkt_newns(nullptr, nullptr, velk_kclone("o"));
  p_velkt from_plain = velk_velkt_newbs(plain, plain, text);
  p_velkt from_owning = velk_velkt_newbs(owning, owning, owning->_item.s);
  EXPECT_EQ(from_plain->_original, nullptr);
  EXPECT_EQ(from_owning->_original, nullptr);
  EXPECT_EQ(owning->_refd, 1);
  // The borrowers go first: they hold no reference, so nothing would keep the owned text alive for
  // them once owning is released.
  for (p_velkt v : {from_plain, from_owning, plain, owning}) deref(v);
  EXPECT_EQ(live_values(), 0);
}

TEST_F(Values, CopyOfAnOwnedTextSharesItUntilTheLastIsReleased) {
  p_velkt owning = velk_velkt_newns(nullptr, nullptr, velk_kclone("shared"));
  // Unlike a plain borrow, a copy takes a reference on the value that owns the text, here from 1
  // to 2.
  p_velkt copy = velk_velkt_newpn(nullptr, nullptr, owning);
  EXPECT_EQ(copy->_item.s, owning->_item.s);
  EXPECT_EQ(copy->_original, owning);
  EXPECT_EQ(owning->_refd, 2);
  EXPECT_EQ(copy->_hasnewbasicstring, 0);
  EXPECT_EQ(copy->_pseudo, velke_basicstring);

  deref(owning);
  EXPECT_STREQ(copy->_item.s, "shared");  // still there: the copy holds its original
  // The original is the owner itself, not the copy in between, so owning returns to 2 references
  // and copy can go without taking the text along.
  p_velkt copy_of_copy = velk_velkt_newpn(nullptr, nullptr, copy);
  EXPECT_EQ(copy_of_copy->_original, owning);  // the value that owns the text
  deref(copy);
  EXPECT_STREQ(copy_of_copy->_item.s, "shared");
  deref(copy_of_copy);
  EXPECT_EQ(live_values(), 0);
}

TEST_F(Values, ReleasedChainLeavesTheCountersEqual) {
  // A traversal's worth of values: an owned text, copies of it, an element value, values
  // derived from both and chained through preva/nexta, released in creation order.
  p_module module = arena_.keep(velk_module_new("m"));
  p_velkt start = velk_velkt_newpa(nullptr, nullptr, (p_velk)module);
  p_velkt chain[6];
  chain[0] = velk_velkt_newns(start, start, velk_kclone("a"));
  chain[1] = velk_velkt_newpn(start, chain[0], chain[0]);
  // Second copy of chain[0], which now has three references: its own and one for each copy.
  chain[2] = velk_velkt_newpn(start, chain[1], chain[0]);
  // Points into the module's name without a reference; the arena keeps the module past the end of
  // the test.
  chain[3] = velk_velkt_newbs(start, start, module->_name);
  chain[4] = velk_velkt_newpp(start, start, velke_velk);
  p_return record = velk_return_new("r", "v");
  chain[5] = velk_velkt_newpa(start, start, (p_velk)record);
  chain[5]->_hasnewbasicstring = 2;
  p_velkt inner = velk_velkt_newbs(chain[5], chain[5], record->_name);
  for (int i = 0; i < 6; ++i) {
    chain[i]->_position = i + 1;
    // Neighbour links are set by hand and leave _refd alone, so they keep nothing alive.
    chain[i]->_preva = i > 0 ? chain[i - 1] : nullptr;
    chain[i]->_nexta = i < 5 ? chain[i + 1] : nullptr;
  }
  EXPECT_GT(live_values(), 0);
  // The owner comes first and drops from 3 to 2; it is released when chain[1] and chain[2] have
  // gone too.
  for (p_velkt v : chain) deref(v);
  deref(start);
  EXPECT_EQ(live_values(), 2);  // inner, and the holder of the record it borrows from
  deref(inner);
  EXPECT_EQ(live_values(), 0);
}

TEST_F(Values, AreadReadsThroughAnAttributeReference) {
  EXPECT_EQ(aread(nullptr), nullptr);
  p_attribute attribute = arena_.keep(velk_attribute_new("a"));
  p_velkt ref = velk_velkt_newpc(nullptr, nullptr, attribute);
  // The attribute has no value yet, so reading through the reference gives null.
  EXPECT_EQ(aread(ref), nullptr);
  p_velkt held = velk_velkt_newbi(nullptr, nullptr, 5);
  velk_attribute_valueto_value(attribute, held);
  EXPECT_EQ(aread(ref), held);
  // A value that is not an attribute reference is returned as it is.
  EXPECT_EQ(aread(held), held);
  deref(ref), deref(held);
}

TEST(Counters, IncrementAndRead) {
  // The counters run for the whole process, so the checks are relative to these readings. The
  // uneven increments below do not upset other tests, since the fixture takes its own readings at
  // each start.
  int made = velk_global_nbvelktnew(), released = velk_global_nbvelktdestroy();
  velk_global_increment_nbvelktnew();
  velk_global_increment_nbvelktdestroy();
  velk_global_increment_nbvelktdestroy();
  EXPECT_EQ(velk_global_nbvelktnew(), made + 1);
  EXPECT_EQ(globalnbvelktnew, made + 1);
  EXPECT_EQ(velk_global_nbvelktdestroy(), released + 2);
  EXPECT_EQ(globalnbvelktdestroy, released + 2);
}

} // namespace
