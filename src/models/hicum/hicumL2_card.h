// The base of every HICUM level 2 version M: the frame's model on M's declarations, with M's
// parameters (and what its set-up derives from them and the temperature alone) kept in a card
// of type Card that the instances with equal cards hold between them (models/frame/cards.h).
//
// loadVariables fills a fresh card of the instance's own from M's parameter table (rows on
// Card's members); the set-up (initializeModel) completes it, with every message and check of
// its own; then the initial step hands it over for a listed card with the same bytes, or lists
// it. A listed card is never written again: the next initDC (a sweep of a parameter or of
// "Temp") starts from a fresh card, and the last instance to let a card go frees it. An
// evaluation reads the card through values(), never writes it; what an evaluation writes
// stays in the instance.
//
// Equal bytes are equal values only without padding: each card is doubles, and ints that fill
// whole words, which each version checks of its own layout.
#ifndef TEVO_MODELS_HICUM_HICUML2_CARD_H
#define TEVO_MODELS_HICUM_HICUML2_CARD_H

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "models/frame/cards.h"
#include "models/frame/model.h"

namespace tevo::hicum {

template <class M, class Card> class level2Model : public declaredModel<M> {
public:
  using card = Card;
  static circuit* create() { return new M(); }
  static define_t* definition() { return &M::cirdef; }

  // The card in use (a blank one before the first loadVariables), and how many cards of this
  // kind are listed (those of the living instances that finished a set-up).
  const card& values() const { return held ? held->values : blank; }
  static std::size_t cardsListed() { return cardList<card>::listed(); }

  // Every parameter of the table into a fresh card; an absent one reads 0. The optional table
  // holds "Temp" alone, which the version reads where it uses it. The slots come from the plan
  // of the class's instances (object::slotsOf).
  // An instance whose properties are still the very block of values of one of the last set-ups
  // of its class on the thread that logged nothing takes that set-up's card instead (a memo's;
  // cardTaken).
  void loadVariables() override {
    const typename setUpMemo<card>::entry* taken = memo().take(*this, 0);
    reused = taken != nullptr;
    if (reused) return held.take(taken->card);
    static thread_local object::slotPlan plan;
    this->loadInto(M::parameters, plan, held.fresh());
  }
  // The card complete: it gives way to a listed one with the same bytes, or is listed (stays
  // unlisted for a size of the instance's own: cardHolder::shareFor); a memo's card is listed
  // already.
  void initialStep() override {
    if (reused) return;
    held.shareFor(*this);
    memo().keep(*this, 0, held.get());
  }

  level2Model(const level2Model&) = delete;
  level2Model& operator=(const level2Model&) = delete;

protected:
  level2Model() : declaredModel<M>(declaredModel<M>::layoutOf()) {}

  // The card that the set-up completes: the instance's own (a copy where it holds a listed one).
  card& ownCard() { return held.own(); }
  // Whether this set-up took a memo's card, complete: the set-up writes nothing into it.
  bool cardTaken() const { return reused; }

private:
  static inline const card blank{};
  cardHolder<card> held;
  static setUpMemo<card>& memo() {
    static thread_local setUpMemo<card> m;
    return m;
  }
  bool reused = false;
};

} // namespace tevo::hicum

#endif
