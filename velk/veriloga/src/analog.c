/* The actions of the analog code rules: the analog statement, blocks and events, block
 * variables, loops, case and if statements, system tasks, contributions with their sources,
 * assignments, and the expression nodes with the lookup of names (variables through the open
 * scopes, nodes, branch aliases, probes and function calls).
 *
 * Rule values: statements and expression nodes travel in yaccvals (velk_va_value); the
 * statement lists of blocks and the argument lists of calls hold the elements themselves.
 */
#include <string.h>

#include "internal.h"

/* The list name is pasted after an underscore, so MODULE_PUSH(whileloop, loop) pushes onto
   gModule->_whileloop. The first argument must therefore be the field name without its underscore,
   and gModule must already be set. */
#define MODULE_PUSH(list, element) velk_slist_push(&gModule->_##list, (element))

void velk_va_analog(p_velk statement) {
  velk_module_valueto_analog(gModule, VA_NEW(analog, velk_va_data(statement)));
}

/* ---- Blocks and events ---------------------------------------------------------------------- */

p_velk velk_va_block_begin(p_lexval begin) {
  /* The enclosing scope is read before the push below. Read after it, the block would become its
     own parent, and the outward walk in variable_recursive_lookup_by_id would never leave it. */
  p_block block = VA_NEW(block, gModule, begin, (p_block)velk_va_scope(), NULL);
  velk_lexval_valueto_string(begin, "");
  /* From here until velk_va_block_end the block is the innermost scope, so statements and
     variables that follow are filed under it. */
  velk_slist_push(&gBlockList, block);
  MODULE_PUSH(block, block);
  velk_va_take_attributes(&block->_attribute);
  return velk_va_value(block);
}

/* The innermost block ends; name is given for a named block. */
p_velk velk_va_block_end(p_lexval name) {
  /* This pull undoes the push of velk_va_block_begin and makes the enclosing scope current again.
     Begin and end must pair up, or later names would be resolved in the wrong scope. */
  p_block block = velk_slist_pull(&gBlockList);
  if (name != NULL) {
    velk_lexval_valueto_string(block->_lexval, name->_string);
  }
  return velk_va_value(block);
}

void velk_va_block_item(p_velk statement) {
  /* The cast relies on the innermost scope being a block. The scope stack also carries modules and
     analog functions, so this may be called only between the begin and the end of a block. */
  p_block block = (p_block)velk_va_scope();
  velk_slist_push(&block->_item, velk_va_data(statement));
}

p_velk velk_va_event(p_lexval name) {
  /* Event names are compared exactly, with case. An accepted name is handed back as the token
     itself, which velk_va_event_block later makes the lexval of the block. */
  static const char* const events[] = {"initial_model", "initial_instance", "noise",
                                       "initial_step", "final_step"};
  for (size_t i = 0; i < sizeof events / sizeof *events; ++i) {
    if (strcmp(name->_string, events[i]) == 0) {
      return (p_velk)name;
    }
  }
  VA_FATAL_AT(name, " @() control not supported\n");
  return (p_velk)name;
}

/* Events with an analysis list are rejected whatever their name, even those that velk_va_event
   accepts without one. */
void velk_va_event_analysis(p_lexval name) { VA_FATAL_AT(name, "@ control not supported\n"); }

/* The block is named after its event; its begin token's lexval stays kept until the release. */
p_velk velk_va_event_block(p_velk event, p_velk block) {
  velk_block_valueto_lexval(velk_va_data(block), LEX(event));
  return block;
}

/* ---- Block variables ------------------------------------------------------------------------ */

void velk_va_block_variable(p_lexval name, p_lexval minsize, p_lexval maxsize) {
  p_velk scope = velk_va_scope();
  /* The innermost scope may also be a module or an analog function, which keep their variables in
     lists of their own, so the kind is tested before any cast to a block. */
  if (scope == NULL || VELK_KIND(scope) != velke_block) {
    VA_FATAL_AT(name, "variable declared outside a begin-end block\n");
    return;
  }
  p_variableprototype variable = VA_NEW(variableprototype, gModule, name, (p_block)scope);
  /* The old head is remembered because a prepend that adds something moves the head; comparing the
     two is how the code below learns whether the variable went in. */
  p_slist before = ((p_block)scope)->_variable;
  velk_block_list_variable_prepend_once_or_abort((p_block)scope, variable);
  velk_va_grown(before, ((p_block)scope)->_variable);
  /* The name table is what variable_recursive_lookup_by_id consults for blocks, so a variable
     missing from it could not be found. When the head has not moved, nothing was added and the
     table keeps the entry it has. */
  if (((p_block)scope)->_variable != before) {
    velk_va_name_put(scope, name->_string, variable);
  }
  /* The type is not passed in here; the variable waits in gBlockVariableList until
     velk_va_block_variables gives the whole declaration its type. */
  velk_slist_push(&gBlockVariableList, variable);
  velk_va_array_bounds(variable, minsize, maxsize);
}

p_velk velk_va_block_variables(int type) {
  p_blockvariable declaration = VA_NEW(blockvariable, (p_block)velk_va_scope());
  MODULE_PUSH(blockvariable, declaration);
  /* One type serves the whole declaration: for "real a, b;" both waiting prototypes receive it
     here. */
  for (p_slist cell = gBlockVariableList; cell != NULL; cell = cell->next) {
    velk_variableprototype_valueto_type((p_variableprototype)cell->data, type);
  }
  /* Names were pushed as they were read, so the list runs from last to first; reversing it gives
     the record its variables in source order. */
  velk_blockvariable_valueto_variable(declaration, velk_slist_reverse(gBlockVariableList));
  /* The record now owns the list. Without this reset the next declaration would push onto it and
     also retype the variables of this one. */
  gBlockVariableList = NULL;
  return velk_va_value(declaration);
}

p_velk velk_va_block_variables_attributes(p_velk declaration) {
  p_blockvariable record = velk_va_data(declaration);
  /* Each variable gets its own list cells but shares the attribute elements: two variables with
     two attributes make four pushes of two elements. A change made through one variable's
     attribute is thus seen through the other's. */
  for (p_slist cell = record->_variable; cell != NULL; cell = cell->next) {
    p_variableprototype variable = (p_variableprototype)cell->data;
    for (p_slist attribute = gAttributeList; attribute != NULL; attribute = attribute->next) {
      velk_slist_push(&variable->_attribute, attribute->data);
    }
  }
  /* Freeing the list releases its cells; the attribute elements live on in the variables' lists. */
  velk_slist_free(gAttributeList);
  gAttributeList = NULL;
  return declaration;
}

/* ---- Statements ----------------------------------------------------------------------------- */

p_velk velk_va_while(p_velk condition, p_velk body) {
  p_whileloop loop = VA_NEW(whileloop, gModule, velk_va_data(condition), velk_va_data(body));
  MODULE_PUSH(whileloop, loop);
  return velk_va_value(loop);
}

p_velk velk_va_for(p_velk initial, p_velk condition, p_velk update, p_velk body) {
  p_forloop loop = VA_NEW(forloop, gModule, velk_va_data(initial), velk_va_data(condition),
                          velk_va_data(update), velk_va_data(body));
  MODULE_PUSH(forloop, loop);
  return velk_va_value(loop);
}

p_velk velk_va_case(p_velk selector, p_velk items) {
  p_case statement = VA_NEW(case, gModule, velk_va_data(selector));
  MODULE_PUSH(case, statement);
  /* The arms were collected newest first, so they are reversed to stand in source order.
     velk_va_list_take hands over the list carried by the value, which should not be used as a list
     afterwards. */
  velk_case_valueto_caseitem(statement, velk_slist_reverse(velk_va_list_take(items)));
  return velk_va_value(statement);
}

/* A case arm; values is none for the default arm. */
p_velk velk_va_case_item(p_velk values, p_velk statement) {
  p_caseitem item = VA_NEW(caseitem, velk_va_data(statement));
  /* A missing value list is what marks the default arm. The item then has the defaultcase flag set
     and no conditions assigned. */
  if (values != NULL) {
    velk_caseitem_valueto_condition(item, velk_slist_reverse(velk_va_list_take(values)));
  } else {
    velk_caseitem_valueto_defaultcase(item, velke_yes);
  }
  return velk_va_value(item);
}

p_velk velk_va_conditional(p_velk condition, p_velk then, p_velk otherwise) {
  return velk_va_value(VA_NEW(conditional, gModule, velk_va_data(condition), velk_va_data(then),
                              velk_va_data(otherwise)));
}

/* A function element with the next unique id and its arguments (a list value, or none) in
 * source order. */
static p_function function_of(p_lexval name, p_velk arguments) {
  /* System tasks, system functions and ordinary calls draw on the same counter, so their ids do
     not collide. With uid at 7, this call gets 7 and the next one 8, whichever kind it is. */
  p_function function = VA_NEW(function, name, uid);
  uid += 1;
  if (arguments != NULL) {
    velk_function_valueto_arguments(function, velk_slist_reverse(velk_va_list_take(arguments)));
  }
  return function;
}

p_velk velk_va_task(p_lexval name, p_velk arguments) {
  /* A task is a call used as a statement: the function element holds the name and arguments, and
     the callfunction around it is what the module lists. */
  p_callfunction call = VA_NEW(callfunction, gModule, function_of(name, arguments));
  MODULE_PUSH(callfunction, call);
  return velk_va_value(call);
}

p_velk velk_va_nilled(void) { return velk_va_value(VA_NEW(nilled, gModule)); }

/* ---- Contributions -------------------------------------------------------------------------- */

static p_branch branch_of(p_node pnode, p_node nnode) {
  /* Contributions and probes both come through here, so that accesses to the same pair of nodes
     meet in one branch of the module instead of adding a new one each time. */
  return VA_KEPT(
      velk_module_list_branch_prepend_by_id_once_or_ignore(gModule, gModule, pnode, nnode));
}

/* The left side access(first, second), or access(first) when second is none. */
p_velk velk_va_source(p_lexval access, p_lexval first, p_lexval second) {
  /* Natures are identified by their access name, not their own name (velk_va_nature_end creates
     them that way). For V(a,b) the lookup is for the nature whose access is V. */
  p_nature nature = velk_velkmain_list_nature_lookup_by_id(root(), access->_string);
  p_branch branch = NULL;
  /* Cleared first because velk_va_contribution copies whatever is here; an alias left from an
     earlier source would otherwise be attached to a two-node access. */
  gBranchAlias = NULL;
  if (second != NULL) {
    p_node pnode = velk_module_list_node_lookup_by_id(gModule, gModule, first->_string);
    p_node nnode = velk_module_list_node_lookup_by_id(gModule, gModule, second->_string);
    if (nature == NULL) {
      VA_FATAL("[source:error] there is no nature with access %s, missing discipline.h file?\n",
               access->_string);
      return NULL;
    }
    if (pnode == NULL || nnode == NULL) {
      /* The first missing node is the one reported, so when both are undeclared the message points
         at the first. */
      VA_FATAL_AT(pnode == NULL ? first : second, "node never declared\n");
      return NULL;
    }
    branch = branch_of(pnode, nnode);
  } else {
    /* The single name may be an alias or a node, so both are looked up before the choice is made
       below. */
    p_branchalias alias =
        velk_module_list_branchalias_lookup_by_id(gModule, gModule, first->_string);
    p_node node = velk_module_list_node_lookup_by_id(gModule, gModule, first->_string);
    if (nature == NULL) {
      VA_FATAL("[source:error] there is no nature with access %s, please, include discipline.h "
               "file\n",
               access->_string);
      return NULL;
    }
    /* A node takes precedence over an alias of the same name here, and its branch runs to ground:
       I(a) means the branch from a to gGND. In velk_va_identifier the alias takes precedence
       instead. */
    if (node != NULL) {
      branch = branch_of(node, gGND);
    } else if (alias != NULL && alias->_branch != NULL) {
      branch = alias->_branch;
    } else {
      VA_FATAL_AT(access, "undefined branch or node\n");
      return NULL;
    }
    /* This may be none, when the name is a plain node; the contribution then records no alias. */
    gBranchAlias = alias;
  }
  gSource = VA_KEPT(
      velk_module_list_source_prepend_by_id_once_or_ignore(gModule, gModule, branch, nature));
  /* The access token is kept for velk_va_contribution, which gives it to the new element. The
     source action must therefore run before the contribution action of the same statement, with no
     other source in between. */
  gLexval = access;
  return velk_va_value(gSource);
}

p_velk velk_va_contribution(p_velk source, p_velk expression) {
  p_contribution contribution =
      VA_NEW(contribution, gModule, velk_va_data(source), velk_va_data(expression), gLexval);
  MODULE_PUSH(contribution, contribution);
  /* The contribution stays current until velk_va_contribution_end, which also gives it the pending
     attributes. */
  gContribution = contribution;
  velk_contribution_valueto_branchalias(contribution, gBranchAlias);
  /* The alias belongs to this one statement and is consumed here, together with the source that
     set it. */
  gBranchAlias = NULL;
  return velk_va_value(contribution);
}

p_velk velk_va_contribution_end(p_velk contribution) {
  velk_va_take_attributes(&((p_contribution)velk_va_data(contribution))->_attribute);
  gContribution = NULL;
  return contribution;
}

/* ---- Assignments ---------------------------------------------------------------------------- */

/* name = expression, or name[index] = expression when index is given. */
p_velk velk_va_assignment(p_lexval name, p_velk index, p_velk expression, int attributed) {
  /* The lookup makes a new reference to the variable for this use, so the left side does not share
     its element with other uses of the name. */
  p_variable reference = variable_recursive_lookup_by_id(velk_va_scope(), name);
  if (reference == NULL) {
    VA_FATAL_AT(name, "undefined variable\n");
    return NULL;
  }
  p_velk lhs = (p_velk)reference;
  if (index != NULL) {
    lhs = (p_velk)VA_NEW(array, reference, velk_va_data(index));
  }
  p_assignment assignment = VA_NEW(assignment, gModule, lhs, velk_va_data(expression), name);
  MODULE_PUSH(assignment, assignment);
  /* The count and the last assignment are kept on the prototype, which the references share. After
     "x = 1; x = 2;" the count has risen by two and _vlast is the second assignment. An assignment
     to x[i] counts for the whole array x. */
  p_variableprototype prototype = reference->_prototype;
  velk_variableprototype_valueto_vcount(prototype, prototype->_vcount + 1);
  velk_variableprototype_valueto_vlast(prototype, (p_velk)assignment);
  /* Attributes are taken only when the caller says that they belong to the assignment; otherwise
     they stay pending. */
  if (attributed) {
    velk_va_take_attributes(&assignment->_attribute);
  }
  return velk_va_value(assignment);
}

/* ---- Names ---------------------------------------------------------------------------------- */

p_variable variable_recursive_lookup_by_id(p_velk scope, p_lexval lexval) {
  /* The walk goes outwards from the given scope and stops at the first match, so an inner block
     variable hides an outer one of the same name. It ends at a module or an analog function,
     whether or not the name is found there. */
  p_variableprototype found = NULL;
  while (scope != NULL && found == NULL) {
    if (VELK_KIND(scope) == velke_module) {
      p_module module = (p_module)scope;
      found = velk_module_list_variable_lookup_by_id(module, module, lexval, (p_block)module);
      break;
    }
    /* The search does not continue into the module: names in the body of an analog function
       resolve to its own variables, arguments and result. */
    if (VELK_KIND(scope) == velke_analogfunction) {
      p_analogfunction function = (p_analogfunction)scope;
      found = velk_analogfunction_list_variable_lookup_by_id(function, function->_module, lexval,
                                                             (p_block)function);
      break;
    }
    if (VELK_KIND(scope) != velke_block) {
      break;
    }
    p_block block = (p_block)scope;
    found = velk_va_name_find(block, lexval->_string);
    /* The parent is stored as a block but may really be the module or an analog function, which is
       why the kind is tested anew on each turn before the cast. */
    scope = (p_velk)block->_block;
  }
  if (found == NULL) {
    return NULL;
  }
  /* A successful lookup has a side effect: it makes a new reference and records it with the
     prototype. A name used three times yields three references in _instance, so this is not a
     plain existence test. */
  p_variable reference = VA_NEW(variable, found);
  velk_slist_push(&found->_instance, reference);
  return reference;
}

/* ---- Expressions ---------------------------------------------------------------------------- */

p_velk velk_va_expression(p_velk tree) {
  p_expression expression = VA_NEW(expression, gModule, velk_va_data(tree));
  MODULE_PUSH(expression, expression);
  /* The value keeps its identity but now carries the expression element instead of the bare tree.
     Whoever unwraps it later gets the expression, with the tree inside. */
  velk_yaccval_valueto_usrdata((p_yaccval)tree, (p_velk)expression);
  return tree;
}

p_velk velk_va_unary(int name, p_velk arg) {
  return velk_va_value(VA_NEW(mapply_unary, name, velk_va_data(arg)));
}

p_velk velk_va_binary(int name, p_velk left, p_velk right) {
  return velk_va_value(VA_NEW(mapply_binary, name, velk_va_data(left), velk_va_data(right)));
}

p_velk velk_va_ternary(p_velk condition, p_velk then, p_velk otherwise) {
  return velk_va_value(VA_NEW(mapply_ternary, velke_conditional, velk_va_data(condition),
                              velk_va_data(then), velk_va_data(otherwise)));
}

/* A literal, with its scale letter when one follows. */
p_velk velk_va_number(p_lexval literal, p_lexval letter, int integer) {
  p_number number = VA_NEW(number, literal);
  /* The cast is set for integers alone; a real literal keeps what the constructor gave it. */
  if (integer) {
    velk_number_valueto_cast(number, velke_i);
  }
  if (letter != NULL) {
    int known = 0;
    /* The literal and its scale are stored apart: 2.5k keeps the text 2.5 and the unit for k, so a
       reader of the number must combine the two. An unknown letter leaves known at 0 and is
       reported. */
    velk_number_valueto_scalingunit(number, velk_va_scale(letter->_string, &known));
    if (!known) {
      VA_FATAL_AT(letter, " can not convert symbol to valid unit\n");
    }
  }
  return velk_va_value(number);
}

void velk_va_character(p_lexval literal) {
  VA_FATAL_AT(literal, "%s: character are not handled\n", literal->_string);
}

p_velk velk_va_string(p_lexval text) { return velk_va_value(VA_NEW(string, text->_string)); }

/* A variable as seen from the innermost scope; outside analog functions also a node or the
 * branch of a branch alias (the alias wins). */
p_velk velk_va_identifier(p_lexval name) {
  p_velk found = (p_velk)variable_recursive_lookup_by_id(velk_va_scope(), name);
  /* Variables come first, so nodes and aliases are tried only when no variable has the name.
     Inside an analog function they are not tried, and a node name there is reported as undeclared. */
  if (found == NULL && gAnalogfunction == NULL) {
    found = (p_velk)velk_module_list_node_lookup_by_id(gModule, gModule, name->_string);
    p_branchalias alias =
        velk_module_list_branchalias_lookup_by_id(gModule, gModule, name->_string);
    if (alias != NULL && alias->_branch != NULL) {
      found = (p_velk)alias->_branch;
    }
  }
  if (found == NULL) {
    VA_FATAL_AT(name, "identifier never declared\n");
  }
  return velk_va_value(found);
}

p_velk velk_va_array(p_lexval name, p_velk index) {
  p_variable reference = variable_recursive_lookup_by_id(velk_va_scope(), name);
  if (reference == NULL) {
    VA_FATAL_AT(name, "undefined array variable\n");
    return velk_va_value(NULL);
  }
  /* The index is kept as an expression and is not checked against the declared bounds here. */
  return velk_va_value(VA_NEW(array, reference, velk_va_data(index)));
}

p_velk velk_va_system_function(p_lexval name, p_velk arguments) {
  return velk_va_value(function_of(name, arguments));
}

static int is_node(p_velk element) { return element != NULL && VELK_KIND(element) == velke_node; }

/* Probes are asked for by branch and nature, so V(a,b) and I(a,b) share a branch but are separate
   probes. */
static p_velk probe_of(p_branch branch, p_nature nature) {
  return velk_va_value(VA_KEPT(
      velk_module_list_probe_prepend_by_id_once_or_ignore(gModule, gModule, branch, nature)));
}

/* access(node or branch) and access(node, node) are probes of the nature with that access;
 * every other name(arguments) is a function call, of the module's analog function of that name
 * when there is one. */
p_velk velk_va_call(p_lexval name, p_velk arguments) {
  /* The access name is tested before analog functions, so a one- or two-argument call whose name
     is also an access becomes a probe, not a function call. */
  p_nature nature = velk_velkmain_list_nature_lookup_by_id(root(), name->_string);
  p_slist list = velk_va_data(arguments);
  int count = velk_slist_length(list);
  /* With no argument, or with three or more, even an access name falls through to the function
     call below. */
  if (nature != NULL && (count == 1 || count == 2)) {
    /* Arguments arrive newest first: V(a,b) is held as b, a. Reversing puts a first, which matters
       because the order decides which node is the positive side of the branch. */
    p_slist given = velk_slist_reverse(velk_va_list_take(arguments));
    p_velk first = given->data;
    p_velk second = count == 2 ? given->next->data : NULL;
    /* Only the cells go; the argument elements were read out before and stay valid. */
    velk_slist_free(given);
    /* A branch element gets here when velk_va_identifier resolved the argument as a branch alias. */
    if (count == 1 && first != NULL && VELK_KIND(first) == velke_branch) {
      return probe_of((p_branch)first, nature);
    }
    if (count == 1 && is_node(first)) {
      return probe_of(branch_of((p_node)first, gGND), nature);
    }
    if (count == 1) {
      VA_FATAL_AT(name, "bad argument (expecting node or branch)\n");
    } else if (!is_node(second)) {
      VA_FATAL_AT(name, "second argument of probe is not a node\n");
    } else if (!is_node(first)) {
      VA_FATAL_AT(name, "first argument of probe is not a node\n");
    } else {
      return probe_of(branch_of((p_node)first, (p_node)second), nature);
    }
    return velk_va_value(NULL);
  }
  p_function function = function_of(name, arguments);
  /* Analog functions are entered in the table under their module by velk_va_function_name as soon
     as their name is read. A name with no entry, such as the built-in exp, gets no definition. */
  p_analogfunction definition = velk_va_name_find(gModule, name->_string);
  velk_function_valueto_definition(function, definition);
  return velk_va_value(function);
}
