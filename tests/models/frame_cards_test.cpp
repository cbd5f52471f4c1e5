// The set-up memo of the model frame: the results of the last set-ups of one kind of card on a
// thread, by the very block of properties each read and its context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/object.h"
#include "data/variable.h"
#include "models/frame/cards.h"

namespace models_test {
namespace {

struct tiny {
  double a, b;
};
using memo = tevo::setUpMemo<tiny>;
using list = tevo::cardList<tiny>;
using held = tevo::heldCard<tiny>;

// A listed card of the values a and b (shared with an equal one listed before).
held* listed(double a, double b) {
  held* h = new held();
  h->values = {a, b};
  return list::share(h);
}

tevo::object withValue(double x) {
  tevo::object o;
  o.addProperty("x", x);
  return o;
}

// A set-up of o that takes nothing and ends on card: what the memo keeps of it.
memo::entry* setUp(memo& m, const tevo::object& o, int context, held* card) {
  EXPECT_EQ(nullptr, m.take(o, context));
  return m.keep(o, context, card);
}

TEST(SetUpMemo, TakesTheSetUpOfTheVeryBlockInItsContext) {
  memo m;
  tevo::object first = withValue(1), twin = withValue(1), alike;
  alike.shareProperties(first);
  held* card = listed(1, 2);
  memo::entry* kept = setUp(m, first, 0, card);
  ASSERT_NE(nullptr, kept);
  EXPECT_TRUE(kept->extra.empty());
  kept->extra.push_back(7);

  // the very block, not equal values; the context it was kept in
  const memo::entry* taken = m.take(alike, 0);
  ASSERT_NE(nullptr, taken);
  EXPECT_EQ(card, taken->card);
  EXPECT_EQ(2, card->holders);
  EXPECT_EQ(std::vector<double>{7}, taken->extra);
  EXPECT_EQ(nullptr, m.take(twin, 0));
  EXPECT_EQ(nullptr, m.take(alike, 1));
  EXPECT_EQ(2, card->holders);

  // a changed property gives its object a block of its own
  alike.setProperty("x", 1.0);
  EXPECT_EQ(nullptr, m.take(alike, 0));
  EXPECT_NE(nullptr, m.take(first, 0));
  EXPECT_EQ(3, card->holders);
  for (int i = 0; i < 3; i++) list::release(card);
}

TEST(SetUpMemo, KeepsTheLastFourBlocksAndNoCardAlive) {
  memo m;
  std::vector<tevo::object> objects;
  for (int i = 0; i < 5; i++) objects.push_back(withValue(i));
  std::vector<held*> cards;
  for (int i = 0; i < 5; i++) cards.push_back(listed(100 + i, 0));
  // the fifth block takes the place of the first; the fourth kept again keeps one place
  for (int i = 0; i < 4; i++) ASSERT_NE(nullptr, setUp(m, objects[i], 0, cards[i]));
  ASSERT_NE(nullptr, setUp(m, objects[3], 1, cards[3]));
  ASSERT_NE(nullptr, setUp(m, objects[4], 0, cards[4]));
  EXPECT_EQ(nullptr, m.take(objects[0], 0));
  for (int i = 1; i < 5; i++) {
    const memo::entry* e = m.take(objects[i], i == 3 ? 1 : 0);
    ASSERT_NE(nullptr, e) << i;
    EXPECT_EQ(cards[i], e->card) << i;
    list::release(cards[i]);
  }
  EXPECT_EQ(nullptr, m.take(objects[3], 0));

  // a card let go by its last holder is not taken, nor one with its values listed since (at its
  // address or another)
  const std::size_t before = list::listed();
  list::release(cards[2]);
  EXPECT_EQ(before - 1, list::listed());
  EXPECT_EQ(nullptr, m.take(objects[2], 0));
  held* again = listed(102, 0);
  EXPECT_EQ(nullptr, m.take(objects[2], 0));
  EXPECT_EQ(1, again->holders);
  list::release(again);
  for (int i : {0, 1, 3, 4}) list::release(cards[i]);

  // an unlisted card, or a block with a bound property, is not kept
  tevo::object bound = withValue(1);
  tevo::variable v("v");
  bound.addProperty("y", &v);
  held* card = listed(5, 5);
  EXPECT_EQ(nullptr, setUp(m, bound, 0, card));
  EXPECT_EQ(nullptr, m.take(bound, 0));
  held own;
  EXPECT_EQ(nullptr, setUp(m, objects[1], 0, &own));
  EXPECT_EQ(nullptr, m.take(objects[1], 0));
  list::release(card);
}

// An object of 40 properties, the first of them x: one of another x stands on the block of the
// first one shared, with x alone in front of it.
tevo::object sized(double x) {
  tevo::object o;
  o.addProperty("x", x);
  for (int i = 1; i < 40; i++) o.addProperty("p" + std::to_string(i), (double)i);
  o.shareProperties();
  return o;
}

// An object whose value in front of a shared block is its own alone is neither taken nor kept
// (no other object can take its set-up), and pushes out no entry; one whose values another
// object shares is kept, and taken by that one.
TEST(SetUpMemo, KeepsNoSetUpThatNoOtherObjectCanTake) {
  tevo::object::endPropertySharing();
  memo m;
  tevo::object base = sized(1), own = sized(2);
  held* card = listed(7, 7);
  ASSERT_NE(nullptr, setUp(m, base, 0, card));
  EXPECT_EQ(nullptr, setUp(m, own, 0, card));
  EXPECT_EQ(nullptr, m.take(own, 0));
  const memo::entry* e = m.take(base, 0);
  ASSERT_NE(nullptr, e);
  EXPECT_EQ(card, e->card);

  tevo::object twin;
  twin.shareProperties(own);
  ASSERT_NE(nullptr, setUp(m, own, 0, card));
  e = m.take(twin, 0);
  ASSERT_NE(nullptr, e);
  EXPECT_EQ(card, e->card);
  EXPECT_EQ(3, card->holders);
  for (int i = 0; i < 3; i++) list::release(card);
  tevo::object::endPropertySharing();
}

// A card is listed where another object may stand on its holder's values; that of a size of
// its own stays its holder's, even beside a listed card of the same bytes, until another object
// shares those values.
TEST(CardHolder, ListsNoCardOfASizeOfItsOwn) {
  tevo::object::endPropertySharing();
  tevo::object base = sized(1), own = sized(2);
  const std::size_t before = list::listed();
  tevo::cardHolder<tiny> onBase, onOwn, onTwin;
  onBase.fresh() = {3, 4};
  onBase.shareFor(base);
  EXPECT_TRUE(onBase->listed);
  onOwn.fresh() = {3, 4};
  onOwn.shareFor(own);
  EXPECT_FALSE(onOwn->listed);
  EXPECT_NE(onBase.get(), onOwn.get());
  EXPECT_EQ(before + 1, list::listed());

  tevo::object twin;
  twin.shareProperties(own);
  onOwn.fresh() = {3, 4};
  onOwn.shareFor(own);
  onTwin.fresh() = {3, 4};
  onTwin.shareFor(twin);
  EXPECT_EQ(onBase.get(), onOwn.get());
  EXPECT_EQ(onBase.get(), onTwin.get());
  EXPECT_EQ(3, onBase->holders);
  EXPECT_EQ(before + 1, list::listed());
  tevo::object::endPropertySharing();
}

// The set-up keeps the block it read: one changed before its keep is not kept.
TEST(SetUpMemo, KeepsNoBlockChangedDuringItsSetUp) {
  memo m;
  tevo::object o = withValue(1);
  held* card = listed(6, 6);
  EXPECT_EQ(nullptr, m.take(o, 0));
  o.setProperty("x", 2.0);
  EXPECT_EQ(nullptr, m.keep(o, 0, card));
  EXPECT_EQ(nullptr, m.take(o, 0));
  list::release(card);
}

// A set-up that writes every byte takes the card it held alone, off the list, and a fresh one
// in place of a card that others hold too, which keeps its values.
TEST(CardHolder, OverwritesOnlyACardHeldAlone) {
  tevo::cardHolder<tiny> alone, first, second;
  alone.fresh() = {7, 8};
  alone.share();
  held* was = alone.get();
  const std::size_t hash = was->hash;
  const std::uint64_t serial = was->serial;
  const std::size_t before = list::listed();
  tiny& mine = alone.overwrite();
  EXPECT_EQ(&was->values, &mine);
  EXPECT_FALSE(was->listed);
  EXPECT_EQ(before - 1, list::listed());
  EXPECT_FALSE(list::retake(was, hash, serial));

  first.fresh() = {9, 10};
  first.share();
  second.fresh() = {9, 10};
  second.share();
  ASSERT_EQ(first.get(), second.get());
  EXPECT_EQ(2, first->holders);
  tiny& own = second.overwrite();
  EXPECT_NE(&first->values, &own);
  own = {11, 12};
  EXPECT_EQ(9, first->values.a);
  EXPECT_EQ(1, first->holders);
  EXPECT_TRUE(first->listed);
}

// Thousands of cards, each listed once, and an equal one for each that takes its place: the
// list grows past its first buckets and keeps every card apart from the others, also cards
// whose words differ only in their signs, or in their order; releases empty it again, and a
// card let go is not retaken.
TEST(CardList, KeepsThousandsOfCardsApartAndLetsThemGo) {
  const std::size_t before = list::listed();
  std::vector<held*> cards;
  for (int k = 0; k < 3000; k++) cards.push_back(listed(1 + k, 0.5 * k));
  cards.push_back(listed(-1, -2));  // (1, 2) with both signs turned
  cards.push_back(listed(2, 1));    // (1, 2) in the other order
  cards.push_back(listed(1, 2));
  EXPECT_EQ(before + cards.size(), list::listed());
  for (std::size_t k = 0; k < cards.size(); k++) {
    held* twin = listed(cards[k]->values.a, cards[k]->values.b);
    ASSERT_EQ(cards[k], twin) << k;
    EXPECT_EQ(2, twin->holders);
  }
  EXPECT_EQ(before + cards.size(), list::listed());
  const std::size_t hash = cards[7]->hash;
  const std::uint64_t serial = cards[7]->serial;
  held* seventh = cards[7];
  for (held* h : cards) list::release(h);
  EXPECT_EQ(before + cards.size(), list::listed());
  // the last holders, every other card first
  for (std::size_t k = 0; k < cards.size(); k += 2) list::release(cards[k]);
  for (std::size_t k = 1; k < cards.size(); k += 2) list::release(cards[k]);
  EXPECT_EQ(before, list::listed());
  EXPECT_FALSE(list::retake(seventh, hash, serial));
}

} // namespace
} // namespace models_test
