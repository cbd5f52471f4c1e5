/* The run-time values of the transform language (velkt, kind 59): their constructors, the
 * reference count, and the two process-wide counters of values made and released.
 *
 * A value that shares a payload owned by another value (an owned text, hasnewbasicstring 1, or
 * a two-text record, 2) holds one reference on that owner, its original; a copy of a copy
 * refers to the same owner. When the value is released it drops that reference, so an owner
 * lives exactly as long as some value still uses its payload, and a released chain leaves both
 * counters equal.
 *
 * Process-wide state: globalnbvelktnew and globalnbvelktdestroy, which only grow.
 */
#include <stdlib.h>

#include "internal.h"

int globalnbvelktnew = 0;
int globalnbvelktdestroy = 0;

void velk_global_increment_nbvelktnew(void) { ++globalnbvelktnew; }
void velk_global_increment_nbvelktdestroy(void) { ++globalnbvelktdestroy; }
int velk_global_nbvelktnew(void) { return globalnbvelktnew; }
int velk_global_nbvelktdestroy(void) { return globalnbvelktdestroy; }

p_velkt velk_velkt_new(p_velkt previous, p_velkt previouspath, int pseudo) {
  p_velkt value = velk_record_alloc(sizeof *value, velke_velkt);
  ++globalnbvelktnew;
  value->_previous = previous;
  value->_previouspath = previouspath;
  value->_pseudo = pseudo;
  value->_refd = 1;
  value->_true = 1;
  value->_selected = velke_yes;
  return value;
}

static p_velkt with_integer(p_velkt previous, p_velkt previouspath, int pseudo, int number) {
  p_velkt value = velk_velkt_new(previous, previouspath, pseudo);
  value->_item.i = number;
  return value;
}

p_velkt velk_velkt_newbd(p_velkt previous, p_velkt previouspath, int kind) {
  return with_integer(previous, previouspath, velke_datatypename, kind);
}

p_velkt velk_velkt_newbe(p_velkt previous, p_velkt previouspath, int value) {
  return with_integer(previous, previouspath, velke_basicenumeration, value);
}

p_velkt velk_velkt_newbi(p_velkt previous, p_velkt previouspath, int value) {
  return with_integer(previous, previouspath, velke_basicinteger, value);
}

p_velkt velk_velkt_newbr(p_velkt previous, p_velkt previouspath, double real) {
  p_velkt value = velk_velkt_new(previous, previouspath, velke_basicreal);
  value->_item.r = real;
  return value;
}

/* The value that owns the payload other holds: other itself, the owner it shares from, or
 * none for a payload no value owns. */
static p_velkt payload_owner(p_velkt other) {
  if (other == NULL || other->_hasnewbasicstring == 1 || other->_hasnewbasicstring == 2) {
    return other;
  }
  return other->_original;
}

/* Takes one reference on original for value. */
static void share(p_velkt value, p_velkt original) {
  value->_original = original;
  ++original->_refd;
}

p_velkt velk_velkt_newbs(p_velkt previous, p_velkt previouspath, char* text) {
  p_velkt value = velk_velkt_new(previous, previouspath, velke_basicstring);
  value->_item.s = text;
  p_velkt owner = payload_owner(previous);
  if (owner != NULL && owner->_hasnewbasicstring == 2) {
    share(value, owner);
  }
  return value;
}

p_velkt velk_velkt_newks(char* text) {
  p_velkt value = velk_velkt_new(NULL, NULL, velke_basicstring);
  value->_item.s = text;
  value->_refd = 0;
  return value;
}

p_velkt velk_velkt_newns(p_velkt previous, p_velkt previouspath, char* text) {
  p_velkt value = velk_velkt_new(previous, previouspath, velke_basicstring);
  value->_item.s = text;
  value->_hasnewbasicstring = 1;
  return value;
}

p_velkt velk_velkt_newpa(p_velkt previous, p_velkt previouspath, p_velk element) {
  p_velkt value = velk_velkt_new(previous, previouspath,
                                 element != NULL ? element->_datatypename : velke_empty);
  value->_item.e = element;
  return value;
}

p_velkt velk_velkt_newpn(p_velkt previous, p_velkt previouspath, p_velkt other) {
  if (other == NULL) {
    return velk_velkt_new(previous, previouspath, velke_empty);
  }
  p_velkt value = velk_velkt_new(previous, previouspath, other->_pseudo);
  value->_item = other->_item;
  p_velkt owner = payload_owner(other);
  if (owner != NULL) {
    share(value, owner);
  }
  return value;
}

p_velkt velk_velkt_newpc(p_velkt previous, p_velkt previouspath, p_attribute attribute) {
  p_velkt value = velk_velkt_new(previous, previouspath, velke__croix);
  value->_item.e = (p_velk)attribute;
  return value;
}

p_velkt velk_velkt_newpd(p_velkt previous, p_velkt previouspath, p_velktvariable variable) {
  p_velkt value = velk_velkt_new(previous, previouspath, velke_basiclist);
  value->_item.e = (p_velk)variable;
  return value;
}

p_velkt velk_velkt_newla(p_velkt previous, p_velkt previouspath, p_slist list) {
  p_velkt value = velk_velkt_new(previous, previouspath, velke__lvelk);
  value->_item.l = list;
  return value;
}

p_velkt velk_velkt_newln(p_velkt previous, p_velkt previouspath, p_slist list) {
  p_velkt value = velk_velkt_new(previous, previouspath, velke__lvelkt);
  value->_item.l = list;
  return value;
}

p_velkt velk_velkt_newpp(p_velkt previous, p_velkt previouspath, int pseudo) {
  p_velkt value = velk_velkt_new(previous, previouspath, pseudo);
  if (previous != NULL) {
    value->_item = previous->_item;
  }
  return value;
}

/* Releases what the value itself owns of its payload. A two-text record is a return record. */
static void release_item(p_velkt value) {
  if (value->_hasnewbasicstring == 2) {
    velk_return_free((p_return)value->_item.e);
  } else if (value->_hasnewbasicstring == 1) {
    free(value->_item.s);
  }
}

void deref(p_velkt value) {
  while (value != NULL) {
    if (--value->_refd != 0) {
      return;
    }
    p_velkt original = value->_original;
    release_item(value);
    ++globalnbvelktdestroy;
    velk_velk_free((p_velk)value);
    value = original;
  }
}

void velk_velkt_free(p_velkt value) {
  if (value == NULL) {
    return;
  }
  ++globalnbvelktdestroy;
  velk_velk_free((p_velk)value);
}

p_velkt aread(p_velkt value) {
  if (value != NULL && value->_pseudo == velke__croix) {
    p_attribute attribute = (p_attribute)value->_item.e;
    return attribute != NULL ? attribute->_value : NULL;
  }
  return value;
}

/* Every kind has an identity text; a value's is the word itself. */
char* velk_velkt_uid(p_velkt value) {
  (void)value;
  return velk_kclone("velkt");
}
