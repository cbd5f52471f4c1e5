/* The list operations of the owner kinds: add an element to a list once (a duplicate, found by
 * the kind's comparison rule, is reported or answered with the listed element), or look one up
 * by its key. Lists grow at the head, so they hold their elements newest first.
 *
 * A duplicate met by a once_or_abort operation is reported on the fatal channel, which ends the
 * process; with the fatal gate closed the list stays as it was, and a by-key operation frees the
 * element it built and answers the listed one.
 */
#include "internal.h"

/* The first listed element equal to element by the kind's rule, or none. */
#define FINDER(kind) \
  static p_##kind find_##kind(p_slist list, p_##kind element) { \
    for (; list != NULL; list = list->next) { \
      if (velk_##kind##_cmp((p_##kind)list->data, element) == 0) { \
        return (p_##kind)list->data; \
      } \
    } \
    return NULL; \
  }
FINDER(module)
FINDER(discipline)
FINDER(nature)
FINDER(node)
FINDER(nodealias)
FINDER(branch)
FINDER(branchalias)
FINDER(analogfunction)
FINDER(instance)
FINDER(variableprototype)
FINDER(blockvariable)
FINDER(probe)
FINDER(source)
FINDER(range)
FINDER(instancenode)
FINDER(instanceparameter)
FINDER(variable)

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
    if (find_##KIND(owner->_##FIELD, element) != NULL) { \
      report_duplicate_element(#OWNER, (p_velk)owner, #FIELD, (p_velk)element); \
      return; \
    } \
    velk_slist_push(&owner->_##FIELD, element); \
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
  for (p_slist cell = owner->_alias; cell != NULL; cell = cell->next) {
    if (velk_textcmp((const char*)cell->data, alias) == 0) {
      report_duplicate("variableprototype", (p_velk)owner, "alias", alias);
      return;
    }
  }
  velk_slist_push(&owner->_alias, alias);
}

/* ---- Adding by key once --------------------------------------------------------------------- */

/* The body of a by-key operation once made has been built from the key. */
#define ADD_MADE(OWNER, FIELD, KIND, report) \
  p_##KIND listed = find_##KIND(owner->_##FIELD, made); \
  if (listed == NULL) { \
    velk_slist_push(&owner->_##FIELD, made); \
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
    for (p_slist cell = owner->_##FIELD; cell != NULL; cell = cell->next) { \
      p_##FIELD listed = (p_##FIELD)cell->data; \
      if (listed->_module == module && velk_textcmp(listed->_name, name) == 0) { \
        return listed; \
      } \
    } \
    return NULL; \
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
  for (p_slist cell = owner->_module; cell != NULL; cell = cell->next) {
    if (velk_textcmp(((p_module)cell->data)->_name, name) == 0) {
      return (p_module)cell->data;
    }
  }
  return NULL;
}

p_discipline velk_velkmain_list_discipline_lookup_by_id(p_velkmain owner, const char* name) {
  for (p_slist cell = owner->_discipline; cell != NULL; cell = cell->next) {
    if (velk_textcmp(((p_discipline)cell->data)->_name, name) == 0) {
      return (p_discipline)cell->data;
    }
  }
  return NULL;
}

p_nature velk_velkmain_list_nature_lookup_by_id(p_velkmain owner, const char* access) {
  for (p_slist cell = owner->_nature; cell != NULL; cell = cell->next) {
    if (velk_textcmp(((p_nature)cell->data)->_access, access) == 0) {
      return (p_nature)cell->data;
    }
  }
  return NULL;
}

/* A variable is found by its module, the text of its lexval and its block. */
static p_variableprototype find_prototype(p_slist list, p_module module, p_lexval lexval,
                                         p_block block) {
  const char* text = lexval != NULL ? lexval->_string : NULL;
  for (; list != NULL; list = list->next) {
    p_variableprototype listed = (p_variableprototype)list->data;
    const char* listed_text = listed->_lexval != NULL ? listed->_lexval->_string : NULL;
    if (listed->_module == module && velk_textcmp(listed_text, text) == 0 &&
        listed->_block == block) {
      return listed;
    }
  }
  return NULL;
}

p_variableprototype velk_module_list_variable_lookup_by_id(p_module owner, p_module module,
                                                           p_lexval lexval, p_block block) {
  return find_prototype(owner->_variable, module, lexval, block);
}

p_variableprototype velk_analogfunction_list_variable_lookup_by_id(p_analogfunction owner,
                                                                   p_module module,
                                                                   p_lexval lexval,
                                                                   p_block block) {
  return find_prototype(owner->_variable, module, lexval, block);
}

p_blockvariable velk_module_list_blockvariable_lookup_by_id(p_module owner, p_block block) {
  for (p_slist cell = owner->_blockvariable; cell != NULL; cell = cell->next) {
    if (((p_blockvariable)cell->data)->_block == block) {
      return (p_blockvariable)cell->data;
    }
  }
  return NULL;
}
