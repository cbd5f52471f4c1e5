// Cards: what a model keeps of its parameters and of what its initial step derives from them and
// the temperature alone, held once by the instances with equal values. An instance fills a card
// of its own at set-up (heldCard, unlisted), then gives it up for a listed card with the same
// bytes or lists it (share), or keeps it unlisted where no other instance can stand on its
// values (shareFor). A listed card is never written again; the last holder to let it go
// (release) frees it and takes it off the list, so the list holds the cards of living instances
// only. Equal bytes are equal values only without padding: a card is doubles and ints that fill
// whole words, which each model checks of its own layout.
//
// The list of one kind of card is process-wide; its lock keeps two simulations of one process on
// two threads apart. No card is listed or let go during an evaluation.
#ifndef TEVO_MODELS_CARDS_H
#define TEVO_MODELS_CARDS_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <vector>

#include "data/object.h"
#include "models/frame/modelframe.h"

namespace tevo {

// The hash of words 64-bit words from `from` on: per lane of four, the sum of its words and the
// sum of those running sums (so that the order of the words counts), in vector registers; the
// lanes mixed at the end. A card of some hundred words is hashed at every set-up, and cards with
// equal hashes are compared byte for byte.
std::size_t cardWordsHash(const void* from, std::size_t words);

template <class Card> struct heldCard {
  Card values;
  std::size_t hash = 0;
  long holders = 1;
  bool listed = false;
  std::uint64_t serial = 0;  // of its listing, never given twice
  heldCard* next = nullptr;  // the next listed card of its bucket
};

template <class Card> class cardList {
public:
  static_assert(std::is_trivially_copyable<Card>::value, "a card is its bytes");
  static_assert(sizeof(Card) % sizeof(std::uint64_t) == 0, "a card is whole words");
  using held = heldCard<Card>;

  // The card that holder's unlisted card h gives way to: a listed one with the same bytes (h is
  // freed), or h itself, listed now.
  static held* share(held* h) {
    registry& r = all();
    h->hash = bytesHash(h->values);
    std::lock_guard<std::mutex> guard(r.lock);
    for (held* other = r.first(h->hash); other; other = other->next) {
      if (other->hash != h->hash ||
          std::memcmp(&other->values, &h->values, sizeof(Card)) != 0)
        continue;
      other->holders++;
      delete h;
      return other;
    }
    h->listed = true;
    h->serial = ++r.serials;
    r.insert(h);
    return h;
  }

  // One holder more of h, where h is the card of that hash and serial still listed (a card let
  // go by its last holder is gone, and one listed later at its place has another serial).
  static bool retake(held* h, std::size_t hash, std::uint64_t serial) {
    registry& r = all();
    std::lock_guard<std::mutex> guard(r.lock);
    for (held* other = r.first(hash); other; other = other->next)
      if (other == h && h->serial == serial) {
        h->holders++;
        return true;
      }
    return false;
  }

  // Whether h is its holder's alone to overwrite: unlisted, or listed with that one holder, and
  // then taken off the list (a memo's retake no longer finds it; listed again, it has another
  // serial).
  static bool takeBack(held* h) {
    if (!h->listed) return true;
    registry& r = all();
    std::lock_guard<std::mutex> guard(r.lock);
    if (h->holders != 1) return false;
    r.remove(h);
    h->listed = false;
    return true;
  }

  // h as its holder may write it: h itself where it is unlisted, else an unlisted copy of its
  // values, h let go.
  static held* unshared(held* h) {
    if (!h->listed) return h;
    held* mine = new held();
    mine->values = h->values;
    release(h);
    return mine;
  }

  // One holder of h less (none: nothing); a card nobody holds is freed.
  static void release(held* h) {
    if (!h) return;
    if (h->listed) {
      registry& r = all();
      std::lock_guard<std::mutex> guard(r.lock);
      if (--h->holders > 0) return;
      r.remove(h);
    }
    delete h;
  }

  // How many cards are listed.
  static std::size_t listed() {
    registry& r = all();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.count;
  }

private:
  // The listed cards, chained through their own next in buckets by hash: listing one allocates
  // nothing but, now and then, a larger array of buckets.
  struct registry {
    std::mutex lock;
    std::vector<held*> buckets = std::vector<held*>(64, nullptr);
    std::size_t count = 0;
    std::uint64_t serials = 0;

    held* first(std::size_t hash) const { return buckets[hash & (buckets.size() - 1)]; }
    void insert(held* h) {
      if (count >= buckets.size()) grow();
      held*& head = buckets[h->hash & (buckets.size() - 1)];
      h->next = head;
      head = h;
      count++;
    }
    void remove(held* h) {
      for (held** at = &buckets[h->hash & (buckets.size() - 1)]; *at; at = &(*at)->next)
        if (*at == h) {
          *at = h->next;
          h->next = nullptr;
          count--;
          return;
        }
    }
    void grow() {
      std::vector<held*> wider(2 * buckets.size(), nullptr);
      for (held* head : buckets)
        while (head) {
          held* h = head;
          head = h->next;
          held*& to = wider[h->hash & (wider.size() - 1)];
          h->next = to;
          to = h;
        }
      buckets.swap(wider);
    }
  };
  // Never destroyed: an instance freed while the process ends still finds it.
  static registry& all() {
    static registry* r = new registry;
    return *r;
  }
  static std::size_t bytesHash(const Card& c) {
    return cardWordsHash(&c, sizeof c / sizeof(std::uint64_t));
  }
};

// The card an instance holds, and the steps of its keeping: a fresh one of its own at set-up,
// the one it may write (its own, or an unlisted copy of a listed one), the listed one it gives
// way to, and its release, also when the holder goes.
template <class Card> class cardHolder {
public:
  cardHolder() = default;
  cardHolder(const cardHolder&) = delete;
  cardHolder& operator=(const cardHolder&) = delete;
  ~cardHolder() { release(); }

  heldCard<Card>* operator->() const { return h; }
  explicit operator bool() const { return h != nullptr; }
  heldCard<Card>* get() const { return h; }

  // A new card of the holder's own in place of the one it held: every value 0.
  Card& fresh() {
    release();
    h = new heldCard<Card>();
    return h->values;
  }
  // A card of the holder's own in place of the one it held, for a set-up that writes every
  // byte of it: the held one where nobody else holds it (a set-up of 5 KB of values spares the
  // allocation and the clearing), else a fresh one.
  Card& overwrite() {
    if (h && cardList<Card>::takeBack(h)) return h->values;
    return fresh();
  }
  // The held card to write in: an unlisted copy where it is listed, a fresh one where none.
  Card& own() {
    if (!h) return fresh();
    h = cardList<Card>::unshared(h);
    return h->values;
  }
  // The own card given up for a listed one with the same bytes, or listed itself.
  void share() { h = cardList<Card>::share(h); }
  // As share, where some other object may stand on holder's values; else the card stays the
  // holder's own, unlisted. A card of the same bytes would come from other values (lines that
  // differ only where the card does not look), and only its memory is lost where one does: the
  // instances of a size of their own spare the hash and the list's lock.
  void shareFor(const object& holder) {
    if (object::propertyHold::shareable(holder)) share();
  }
  void release() {
    cardList<Card>::release(h);
    h = nullptr;
  }
  // taken, one of whose holders was taken for this one (cardList::retake), in place of the card
  // held.
  void take(heldCard<Card>* taken) {
    release();
    h = taken;
  }

private:
  heldCard<Card>* h = nullptr;
};

// The results of the last few set-ups of one kind of card on one thread, each by the block of
// properties it read: an instance whose properties are one of those very blocks
// (object::propertyHold), set up in the same context (what else its set-up reads, as its model
// numbers it), takes that set-up's listed card and what its model kept beside the card (extra)
// instead of working them out again. Equal netlist lines share one block, so the instances of a
// large netlist take a handful of set-ups between them. A set-up starts with take and, where it
// took nothing, ends with keep, which keeps it only where it logged nothing since its take
// (modelframe::messagesLogged) and ended on a listed card. An entry keeps no card alive: one let
// go by its last holder is not taken again (cardList::retake); it holds its block, so that a
// changed property gives its instance a block of its own.
template <class Card> class setUpMemo {
public:
  struct entry {
    object::propertyHold properties;
    heldCard<Card>* card = nullptr;  // listed under hash and serial when kept
    std::size_t hash = 0;
    std::uint64_t serial = 0;
    int context = 0;
    std::vector<double> extra;
  };

  // The entry of o's block in that context, with one holder more of its card, which is still
  // listed; null where there is none.
  // Where there is none, o's block is held from here on (while the set-up has it at hand) for
  // keep to take over. An object whose properties no other object can stand on is neither taken
  // nor kept: its set-up would only push out one that others may take.
  const entry* take(const object& o, int context) {
    messagesAtTake = modelframe::messagesLogged();
    if (!object::propertyHold::shareable(o)) {
      pending.clear();
      return nullptr;
    }
    for (entry& e : entries)
      if (e.card && e.context == context && e.properties.holds(o)) {
        if (cardList<Card>::retake(e.card, e.hash, e.serial)) return &e;
        break;
      }
    pending.take(o);
    return nullptr;
  }

  // The entry that keeps o's set-up, in that context, on the listed card h, its extra empty for
  // the model to fill; null where the set-up logged a message or take held no block of o's (it
  // has a bound property, no other object can stand on it, or it changed since). o's block takes
  // the place of its own earlier entry, else of the oldest.
  entry* keep(const object& o, int context, heldCard<Card>* h) {
    object::propertyHold taken(std::move(pending));
    if (!taken.holds(o) || modelframe::messagesLogged() != messagesAtTake) return nullptr;
    entry* e = nullptr;
    for (entry& x : entries)
      if (x.properties.holds(o)) e = &x;
    if (!e) {
      e = &entries[next];
      next = (next + 1) % count;
    }
    e->card = nullptr;
    e->properties = std::move(taken);
    if (!h || !h->listed) return nullptr;
    e->card = h;
    e->hash = h->hash;
    e->serial = h->serial;
    e->context = context;
    e->extra.clear();
    return e;
  }

private:
  static constexpr int count = 4;
  entry entries[count];
  object::propertyHold pending;  // o's block from a take that found no entry
  int next = 0;
  unsigned long messagesAtTake = 0;
};

} // namespace tevo

#endif
