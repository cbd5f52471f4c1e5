/* The list operations of the owner kinds: add an element to a list once (a duplicate, found by
 * the kind's comparison rule, is reported or answered with the listed element), or look one up
 * by its key. Lists grow at the head, so they hold their elements newest first.
 *
 * Long lists are searched through their index (index.c), which answers as the walk from the
 * head did, so order, duplicates and messages are those of the plain walk.
 *
 * A duplicate met by a once_or_abort operation is reported on the fatal channel, which ends the
 * process; with the fatal gate closed the list stays as it was, and a by-key operation frees the
 * element it built and answers the listed one.
 */
#include <string.h>

#include "internal.h"

/* The key rules: the hash of the fields that the kind's comparison rule tests (cmp.c), and the
 * rule itself. Lookups by key compare a stand-in record that holds only the key fields. */
#define H(field) velk_hash_pointer(e->_##field)
#define HT(field) velk_hash_text(e->_##field)
#define HL(field) velk_hash_text(e->_##field != NULL ? e->_##field->_string : NULL)
#define MIX velk_hash_mix
#define KEY_RULE(kind, hash_of_e) \
  static size_t hash_##kind(const void* item) { \
    const s_##kind* e = item; \
    return hash_of_e; \
  } \
  static int same_##kind(const void* a, const void* b) { \
    return velk_##kind##_cmp((p_##kind)a, (p_##kind)b) == 0; \
  } \
  static const velk_keyrule rule_##kind = {hash_##kind, same_##kind};
KEY_RULE(module, HT(name))
KEY_RULE(discipline, HT(name))
KEY_RULE(nature, HT(access))
KEY_RULE(node, MIX(H(module), HT(name)))
KEY_RULE(nodealias, MIX(H(module), HT(name)))
KEY_RULE(branchalias, MIX(H(module), HT(name)))
KEY_RULE(branch, MIX(MIX(H(module), H(pnode)), H(nnode)))
KEY_RULE(analogfunction, MIX(H(module), HL(lexval)))
KEY_RULE(instance, MIX(MIX(H(instantiator), H(module)), HT(name)))
KEY_RULE(variableprototype, MIX(MIX(H(module), HL(lexval)), H(block)))
KEY_RULE(blockvariable, H(block))
KEY_RULE(probe, MIX(MIX(H(module), H(branch)), H(nature)))
KEY_RULE(source, MIX(MIX(H(module), H(branch)), H(nature)))
KEY_RULE(range, MIX(MIX(H(module), H(infexpr)), H(supexpr)))
KEY_RULE(instancenode, MIX(H(nodefrominstantiator), H(nodefrommodule)))
KEY_RULE(instanceparameter, H(parameter))
KEY_RULE(variable, H(prototype))

static size_t hash_alias(const void* item) { return velk_hash_text(item); }
static int same_alias(const void* a, const void* b) { return velk_textcmp(a, b) == 0; }
static const velk_keyrule rule_alias = {hash_alias, same_alias};

/* The first listed element equal to key by the kind's rule, or none. */
#define FIND(OWNER, FIELD, KIND, key) \
  ((p_##KIND)velk_list_find((p_velk)(OWNER), &(OWNER)->_##FIELD, (key), &rule_##KIND))
#define ADD(OWNER, FIELD, item) velk_list_add((p_velk)(OWNER), &(OWNER)->_##FIELD, (item))

/* "OWNER=[owner] FIELD=[element] already defined", then the process ends. */
static void report_duplicate(const char* owner_kind, p_velk owner, const char* field,
                             const char* element_text) {
  if (velk_fatal_open()) {
    char* owner_text = velk_velkxml_uid(owner);
    velk_message_fatal_impl("%s=[%s] %s=[%s] already defined\n", owner_kind, owner_text, field,
                            element_text);
  }
}

static void report_duplicate_element(const char* owner_kind, p_velk owner, const char* field,
                                     p_velk element) {
  if (velk_fatal_open()) {
    report_duplicate(owner_kind, owner, field, velk_velkxml_uid(element));
  }
}

/* ---- Adding a given element once ------------------------------------------------------------ */

#define ONCE_OR_ABORT(OWNER, FIELD, KIND) \
  void velk_##OWNER##_list_##FIELD##_prepend_once_or_abort(p_##OWNER owner, p_##KIND element) { \
    if (FIND(owner, FIELD, KIND, element) != NULL) { \
      report_duplicate_element(#OWNER, (p_velk)owner, #FIELD, (p_velk)element); \
      return; \
    } \
    ADD(owner, FIELD, element); \
  }
ONCE_OR_ABORT(velkmain, discipline, discipline)
ONCE_OR_ABORT(module, analogfunction, analogfunction)
ONCE_OR_ABORT(module, variable, variableprototype)
ONCE_OR_ABORT(module, blockvariable, blockvariable)
ONCE_OR_ABORT(analogfunction, variable, variableprototype)
ONCE_OR_ABORT(instance, terminal, instancenode)
ONCE_OR_ABORT(instance, parameterset, instanceparameter)
ONCE_OR_ABORT(blockvariable, variable, variable)
ONCE_OR_ABORT(block, variable, variableprototype)

void velk_variableprototype_list_alias_prepend_once_or_abort(p_variableprototype owner,
                                                             char* alias) {
  if (velk_list_find((p_velk)owner, &owner->_alias, alias, &rule_alias) != NULL) {
    report_duplicate("variableprototype", (p_velk)owner, "alias", alias);
    return;
  }
  ADD(owner, alias, alias);
}

/* ---- Adding by key once --------------------------------------------------------------------- */

/* The body of a by-key operation once made has been built from the key. */
#define ADD_MADE(OWNER, FIELD, KIND, report) \
  p_##KIND listed = FIND(owner, FIELD, KIND, made); \
  if (listed == NULL) { \
    ADD(owner, FIELD, made); \
    return made; \
  } \
  if (report) { \
    report_duplicate_element(#OWNER, (p_velk)owner, #FIELD, (p_velk)made); \
  } \
  velk_##KIND##_free(made); \
  return listed;

p_module velk_velkmain_list_module_prepend_by_id_once_or_abort(p_velkmain owner,
                                                               const char* name) {
  p_module made = velk_module_new(name);
  ADD_MADE(velkmain, module, module, 1)
}

p_nature velk_velkmain_list_nature_prepend_by_id_once_or_abort(p_velkmain owner,
                                                               const char* access) {
  p_nature made = velk_nature_new(access);
  ADD_MADE(velkmain, nature, nature, 1)
}

#define NAMED_BY_ID(FIELD) \
  p_##FIELD velk_module_list_##FIELD##_prepend_by_id_once_or_ignore( \
      p_module owner, p_module module, const char* name) { \
    p_##FIELD made = velk_##FIELD##_new(module, name); \
    ADD_MADE(module, FIELD, FIELD, 0) \
  } \
  p_##FIELD velk_module_list_##FIELD##_prepend_by_id_once_or_abort( \
      p_module owner, p_module module, const char* name) { \
    p_##FIELD made = velk_##FIELD##_new(module, name); \
    ADD_MADE(module, FIELD, FIELD, 1) \
  } \
  p_##FIELD velk_module_list_##FIELD##_lookup_by_id(p_module owner, p_module module, \
                                                    const char* name) { \
    s_##FIELD key; \
    memset(&key, 0, sizeof key); \
    key._module = module; \
    key._name = (char*)name; \
    return FIND(owner, FIELD, FIELD, &key); \
  }
NAMED_BY_ID(node)
NAMED_BY_ID(nodealias)
NAMED_BY_ID(branchalias)

p_branch velk_module_list_branch_prepend_by_id_once_or_ignore(p_module owner, p_module module,
                                                              p_node pnode, p_node nnode) {
  p_branch made = velk_branch_new(module, pnode, nnode);
  ADD_MADE(module, branch, branch, 0)
}

p_instance velk_module_list_instance_prepend_by_id_once_or_abort(p_module owner,
                                                                 p_module instantiator,
                                                                 p_module module,
                                                                 const char* name) {
  p_instance made = velk_instance_new(instantiator, module, name);
  ADD_MADE(module, instance, instance, 1)
}

p_probe velk_module_list_probe_prepend_by_id_once_or_ignore(p_module owner, p_module module,
                                                            p_branch branch, p_nature nature) {
  p_probe made = velk_probe_new(module, branch, nature);
  ADD_MADE(module, probe, probe, 0)
}

p_source velk_module_list_source_prepend_by_id_once_or_ignore(p_module owner, p_module module,
                                                              p_branch branch, p_nature nature) {
  p_source made = velk_source_new(module, branch, nature);
  ADD_MADE(module, source, source, 0)
}

p_range velk_module_list_range_prepend_by_id_once_or_abort(p_module owner, p_module module,
                                                           p_expression infexpr,
                                                           p_expression supexpr) {
  p_range made = velk_range_new(module, infexpr, supexpr);
  ADD_MADE(module, range, range, 1)
}

/* ---- Looking up by key ---------------------------------------------------------------------- */

p_module velk_velkmain_list_module_lookup_by_id(p_velkmain owner, const char* name) {
  s_module key;
  memset(&key, 0, sizeof key);
  key._name = (char*)name;
  return FIND(owner, module, module, &key);
}

p_discipline velk_velkmain_list_discipline_lookup_by_id(p_velkmain owner, const char* name) {
  s_discipline key;
  memset(&key, 0, sizeof key);
  key._name = (char*)name;
  return FIND(owner, discipline, discipline, &key);
}

p_nature velk_velkmain_list_nature_lookup_by_id(p_velkmain owner, const char* access) {
  s_nature key;
  memset(&key, 0, sizeof key);
  key._access = (char*)access;
  return FIND(owner, nature, nature, &key);
}

/* A variable is found by its module, the text of its lexval and its block. */
static s_variableprototype prototype_key(p_module module, p_lexval lexval, p_block block) {
  s_variableprototype key;
  memset(&key, 0, sizeof key);
  key._module = module;
  key._lexval = lexval;
  key._block = block;
  return key;
}

p_variableprototype velk_module_list_variable_lookup_by_id(p_module owner, p_module module,
                                                           p_lexval lexval, p_block block) {
  s_variableprototype key = prototype_key(module, lexval, block);
  return FIND(owner, variable, variableprototype, &key);
}

p_variableprototype velk_analogfunction_list_variable_lookup_by_id(p_analogfunction owner,
                                                                   p_module module,
                                                                   p_lexval lexval,
                                                                   p_block block) {
  s_variableprototype key = prototype_key(module, lexval, block);
  return FIND(owner, variable, variableprototype, &key);
}

p_blockvariable velk_module_list_blockvariable_lookup_by_id(p_module owner, p_block block) {
  s_blockvariable key;
  memset(&key, 0, sizeof key);
  key._block = block;
  return FIND(owner, blockvariable, blockvariable, &key);
}
