/* The actions of the declaration rules: natures and disciplines, modules with their ports,
 * nodes, branches, analog functions, variables and parameters with their ranges and aliases, and
 * module instances. Each works on the working state of state.c and reports a semantic error with
 * the position line of the token concerned (VA_FATAL_AT), after which the grammar stops.
 */
#include <stdlib.h>
#include <string.h>

#include "internal.h"

/* ---- Disciplines ---------------------------------------------------------------------------- */

void velk_va_discipline_begin(p_lexval name) { gDiscipline = VA_NEW(discipline, name->_string); }

void velk_va_discipline_end(void) {
  /* The head is saved before the prepend because velk_va_grown is given the heads from before and
     after; read later, both would be the same. */
  p_slist before = root()->_discipline;
  velk_velkmain_list_discipline_prepend_once_or_abort(root(), gDiscipline);
  velk_va_grown(before, root()->_discipline);
  /* The discipline joins the root only here, once its body has been read; until then it is reached
     through gDiscipline. */
  gDiscipline = NULL;
}

/* The first nature of the root (newest first) with that name: one of this parse by its name, or
 * else the walk, which meets an older one or ends the parse. */
p_velk velk_va_discipline_nature(p_lexval name) {
  p_nature found = velk_va_name_find(root(), name->_string);
  for (p_slist cell = root()->_nature; cell != NULL && found == NULL; cell = cell->next) {
    p_nature nature = (p_nature)cell->data;
    /* This compares the nature's own name, whereas the lookup by id goes by the access name. A
       nature without a name is passed over, since strcmp needs a string. */
    if (nature->_name != NULL && strcmp(nature->_name, name->_string) == 0) {
      found = nature;
    }
  }
  if (found == NULL) {
    VA_FATAL_AT(name, "can't find nature definition\n");
  }
  return velk_va_value(found);
}

void velk_va_discipline_domain(p_lexval value) {
  /* The two words are matched exactly; any other spelling or case is reported and the domain is
     left as it was. */
  if (strcmp(value->_string, "discrete") == 0) {
    velk_discipline_valueto_domain(gDiscipline, velke_discrete);
  } else if (strcmp(value->_string, "continuous") == 0) {
    velk_discipline_valueto_domain(gDiscipline, velke_continuous);
  } else {
    VA_FATAL_AT(value, "domain: bad value given - should be either 'discrete' or 'continuous'\n");
  }
}

/* ---- Natures -------------------------------------------------------------------------------- */

void velk_va_nature_number(p_lexval name, p_lexval number, p_lexval letter) {
  if (strcmp(name->_string, "abstol") != 0) {
    VA_FATAL_AT(name, "unknown nature attribute\n");
    return;
  }
  /* The pending value doubles as the "already given" mark, which works because velk_va_nature_end
     clears it after each nature. */
  if (gNatureAbsTol != NULL) {
    VA_FATAL_AT(name, "nature attribute defined more than once\n");
    return;
  }
  gNatureAbsTol = VA_NEW(number, number);
  if (letter != NULL) {
    int known = 0;
    /* For "abstol = 1p" the number keeps the literal 1 and takes the unit of p separately, as
       velk_va_number does for literals in expressions. */
    velk_number_valueto_scalingunit(gNatureAbsTol, velk_va_scale(letter->_string, &known));
    if (!known) {
      VA_FATAL_AT(letter, "can not convert symbol to valid unit\n");
    }
  }
}

void velk_va_nature_string(p_lexval name, p_lexval text) {
  if (strcmp(name->_string, "units") != 0) {
    VA_FATAL_AT(name, "unknown nature attribute\n");
  } else if (gNatureUnits != NULL) {
    VA_FATAL_AT(name, "nature attribute defined more than once\n");
  } else {
    /* As with abstol, the text waits here until velk_va_nature_end has a nature to put it in. */
    gNatureUnits = velk_va_text(text->_string);
  }
}

void velk_va_nature_ident(p_lexval name, p_lexval value) {
  /* Each row ties an attribute name to the global that collects it and to the message for a
     repeat. A further identifier attribute needs a row here, and its global must also be applied
     and cleared in velk_va_nature_end. */
  static const struct {
    const char* name;
    char** slot;
    const char* twice;
  } fields[] = {{"access", &gNatureAccess, "nature attribute defined more than once\n"},
                {"idt_nature", &gNatureidt, "idt_nature attribute defined more than once\n"},
                {"ddt_nature", &gNatureddt, "ddt_nature attribute defined more than once\n"}};
  for (size_t i = 0; i < sizeof fields / sizeof *fields; ++i) {
    if (strcmp(name->_string, fields[i].name) == 0) {
      /* For "access = V" the first row matches, its slot is empty and receives V. A second access
         in the same nature finds the slot filled and is reported. */
      if (*fields[i].slot != NULL) {
        VA_FATAL_AT(name, fields[i].twice);
      } else {
        *fields[i].slot = velk_va_text(value->_string);
      }
      return;
    }
  }
  VA_FATAL_AT(name, "unknown nature attribute\n");
}

void velk_va_nature_end(p_lexval name) {
  /* The access name is required because the nature is created under it; the other attributes are
     optional. */
  if (gNatureAccess == NULL) {
    VA_FATAL_AT(name, "attribute 'access' in nature definition not found\n");
    return;
  }
  p_slist before = root()->_nature;
  p_nature nature =
      VA_KEPT(velk_velkmain_list_nature_prepend_by_id_once_or_abort(root(), gNatureAccess));
  velk_va_grown(before, root()->_nature);
  /* The nature was created by its access name, so its own name must be set before the table entry
     below can use it. */
  velk_nature_valueto_name(nature, name->_string);
  /* A nature thus becomes reachable in two ways: by access for sources and probes, and through
     this table by name for discipline declarations. */
  if (root()->_nature != before) {
    velk_va_name_put(root(), nature->_name, nature);
  }
  /* Attributes that were not given are left untouched, so the nature keeps whatever its
     constructor set for them. */
  if (gNatureidt != NULL) velk_nature_valueto_idt_name(nature, gNatureidt);
  if (gNatureddt != NULL) velk_nature_valueto_ddt_name(nature, gNatureddt);
  if (gNatureUnits != NULL) velk_nature_valueto_units(nature, gNatureUnits);
  if (gNatureAbsTol != NULL) velk_nature_valueto_abstol(nature, gNatureAbsTol);
  /* The slots must be empty before the next nature starts: a leftover units value, for example,
     would make its first units attribute look like a repeat. */
  gNatureAccess = gNatureidt = gNatureddt = gNatureUnits = NULL;
  gNatureAbsTol = NULL;
}

/* ---- Modules and ports ---------------------------------------------------------------------- */

/* A new node alias and a new node, the alias pointing at the node. */
static p_node aliased_node(const char* alias_name, const char* name) {
  /* Both names are passed because they can differ: ground is node GND under the alias 0, while a
     port uses one name for both. Nodes made by velk_va_node get no alias, and ports_of relies on
     this when it counts ports by their aliases. */
  p_slist aliases = gModule->_nodealias;
  p_nodealias alias = VA_KEPT(
      velk_module_list_nodealias_prepend_by_id_once_or_abort(gModule, gModule, alias_name));
  velk_va_grown(aliases, gModule->_nodealias);
  p_slist nodes = gModule->_node;
  p_node node = VA_KEPT(velk_module_list_node_prepend_by_id_once_or_abort(gModule, gModule, name));
  velk_va_grown(nodes, gModule->_node);
  velk_nodealias_valueto_node(alias, node);
  return node;
}

void velk_va_module_begin(p_lexval name) {
  p_slist before = root()->_module;
  gModule = VA_KEPT(velk_velkmain_list_module_prepend_by_id_once_or_abort(root(), name->_string));
  velk_va_grown(before, root()->_module);
  /* The module is a scope too: it goes on the stack beneath its blocks, and the outward search for
     a variable ends there. */
  velk_slist_push(&gBlockList, gModule);
  /* Ground is made before any port, so it is the oldest node and the oldest alias of the module.
     ports_of depends on this to place it at index 0. */
  gGND = aliased_node("0", "GND");
  velk_node_valueto_location(gGND, velke_ground);
  velk_va_take_attributes(&gModule->_attribute);
}

void velk_va_module_end(void) {
  velk_slist_pull(&gBlockList);
  /* Assignments were pushed newest first; this puts them in source order once the module is
     complete. Code that runs before this point sees them backwards. */
  velk_slist_inreverse(&gModule->_assignment);
}

void velk_va_terminal(p_lexval name) {
  /* Ports are marked external, which is what velk_va_terminal_node tests. They must be created
     before other nodes, since velk_va_instance matches connections to ports by creation order. */
  velk_node_valueto_location(aliased_node(name->_string, name->_string), velke_external);
}

/* ---- Nodes and branches --------------------------------------------------------------------- */

void velk_va_terminal_node(p_lexval name) {
  p_node node = velk_module_list_node_lookup_by_id(gModule, gModule, name->_string);
  if (node == NULL) {
    VA_FATAL_AT(name, "terminal not found\n");
    return;
  }
  /* A direction may be given to ports alone, so an internal node or the ground is refused even
     though it exists. */
  if (node->_location != velke_external) {
    VA_FATAL_AT(name, "node not a terminal\n");
    return;
  }
  /* The node waits in gTerminalList for velk_va_nodes_direction, which applies one direction to
     the whole declaration. */
  velk_slist_push(&gTerminalList, node);
  velk_va_take_all_attributes(&node->_attribute);
}

void velk_va_node(p_lexval name) {
  /* A name that exists already is allowed here, because a port is commonly named again to give it
     a discipline, as in "inout a; electrical a;". */
  p_node node =
      VA_KEPT(velk_module_list_node_prepend_by_id_once_or_ignore(gModule, gModule, name->_string));
  /* The list is drained by velk_va_nodes_ground or velk_va_nodes_discipline, whichever ends the
     declaration. velk_va_instance reads its connections from the same list, so it must be empty
     between uses. */
  velk_slist_push(&gNodeList, node);
  velk_va_take_all_attributes(&node->_attribute);
}

void velk_va_nodes_direction(void) {
  /* Pulling while setting leaves the list empty, so the next direction declaration starts afresh. */
  while (gTerminalList != NULL) {
    velk_node_valueto_direction(velk_slist_pull(&gTerminalList), gNodeDirection);
  }
}

void velk_va_nodes_ground(void) {
  while (gNodeList != NULL) {
    velk_node_valueto_location(velk_slist_pull(&gNodeList), velke_ground);
  }
}

void velk_va_nodes_discipline(p_lexval name) {
  /* The discipline is looked up once and shared by the nodes of the declaration. */
  p_discipline discipline = velk_velkmain_list_discipline_lookup_by_id(root(), name->_string);
  while (gNodeList != NULL) {
    velk_node_valueto_discipline(velk_slist_pull(&gNodeList), discipline);
  }
}

/* A branch declaration; second is none for a branch to ground. */
void velk_va_branch(p_lexval first, p_lexval second) {
  p_node pnode = velk_module_list_node_lookup_by_id(gModule, gModule, first->_string);
  p_node nnode =
      second != NULL ? velk_module_list_node_lookup_by_id(gModule, gModule, second->_string) : gGND;
  /* A missing second node can only come from a given name, since the default is gGND, so the
     report always has a token to point at. */
  if (pnode == NULL || nnode == NULL) {
    VA_FATAL_AT(pnode == NULL ? first : second, "node never declared\n");
    return;
  }
  p_branch branch =
      VA_KEPT(velk_module_list_branch_prepend_by_id_once_or_ignore(gModule, gModule, pnode, nnode));
  /* One declaration may name several aliases: "branch (a,b) x, y;" makes aliases x and y that both
     point at the single branch from a to b. */
  for (p_slist cell = gBranchAliasList; cell != NULL; cell = cell->next) {
    p_slist before = gModule->_branchalias;
    p_branchalias alias = VA_KEPT(velk_module_list_branchalias_prepend_by_id_once_or_abort(
        gModule, gModule, (const char*)cell->data));
    velk_va_grown(before, gModule->_branchalias);
    velk_branchalias_valueto_branch(alias, branch);
  }
  velk_slist_free(gBranchAliasList);
  gBranchAliasList = NULL;
  /* The global attributes are copied to the branch and the list is left in place here. */
  for (p_slist cell = gGlobalAttributeList; cell != NULL; cell = cell->next) {
    velk_slist_push(&branch->_attribute, cell->data);
  }
}

/* ---- Analog functions ----------------------------------------------------------------------- */

void velk_va_function_name(p_lexval name) {
  gAnalogfunction = VA_NEW(analogfunction, gModule, name);
  /* The function becomes the innermost scope before its variables are declared, so
     function_variable can take it as their owner from velk_va_scope. */
  velk_slist_push(&gBlockList, gAnalogfunction);
  p_slist before = gModule->_analogfunction;
  velk_module_list_analogfunction_prepend_once_or_abort(gModule, gAnalogfunction);
  velk_va_grown(before, gModule->_analogfunction);
  if (gModule->_analogfunction != before) {
    /* This entry is what velk_va_call consults to link a call to its definition. It is made before
       the body is read, so a call inside the body resolves as well. */
    velk_va_name_put(gModule, name->_string, gAnalogfunction);
  }
  for (p_slist cell = gGlobalAttributeList; cell != NULL; cell = cell->next) {
    velk_slist_push(&gAnalogfunction->_attribute, cell->data);
  }
}

static p_variableprototype function_variable(p_lexval name) {
  /* These variables are not entered in the name table; the name search reaches them through the
     function's own variable list. The scope must still be the function, not a block in it. */
  p_variableprototype variable =
      VA_NEW(variableprototype, gModule, name, (p_block)velk_va_scope());
  p_slist before = gAnalogfunction->_variable;
  velk_analogfunction_list_variable_prepend_once_or_abort(gAnalogfunction, variable);
  velk_va_grown(before, gAnalogfunction->_variable);
  return variable;
}

/* The result variable, after the function's name; type is velke_integer or velke_real. */
void velk_va_function_proto(int type) {
  /* The result is an ordinary variable that bears the function's name. That is how "f = x;" in the
     body of f finds its target by the normal lookup. */
  p_variableprototype result = function_variable(gAnalogfunction->_lexval);
  velk_variableprototype_valueto_output(result, velke_yes);
  /* For a real function neither type is set, so both keep what their constructors gave them. */
  if (type == velke_integer) {
    velk_variableprototype_valueto_type(result, velke_integer);
    velk_analogfunction_valueto_type(gAnalogfunction, velke_integer);
  }
}

void velk_va_function_argument(p_lexval name, int input, int output) {
  p_variableprototype argument = function_variable(name);
  /* This marks the variable as an argument, apart from the locals and the result. An inout
     argument arrives with both flags set and gets both directions. */
  velk_variableprototype_valueto_parametertype(argument, velke_analogfunction);
  if (input) velk_variableprototype_valueto_input(argument, velke_yes);
  if (output) velk_variableprototype_valueto_output(argument, velke_yes);
}

void velk_va_function_local(p_lexval name, int type) {
  /* An argument is usually declared twice, as in "input x; real x;". The second declaration finds
     the argument and just sets its type; a name not found becomes a new local. */
  p_variableprototype variable = velk_analogfunction_list_variable_lookup_by_id(
      gAnalogfunction, gModule, name, (p_block)gAnalogfunction);
  if (variable == NULL) {
    variable = function_variable(name);
  }
  velk_variableprototype_valueto_type(variable, type);
}

void velk_va_function_end(p_velk block) {
  velk_slist_pull(&gBlockList);
  velk_analogfunction_valueto_tree(gAnalogfunction, block);
  /* Clearing this also lets velk_va_identifier see nodes and branch aliases again, which it
     refuses while a function is open. */
  gAnalogfunction = NULL;
}

/* ---- Variables and parameters --------------------------------------------------------------- */

void velk_va_variable_type(int type) {
  gVariableType = type;
  /* Attributes written before the type belong to the whole declaration, so they move to the global
     list. The cells themselves are moved, hence the source is reset without being freed. */
  velk_slist_concat(&gGlobalAttributeList, gAttributeList);
  gAttributeList = NULL;
}

/* A variable declared with bounds is an array of them; minsize is none for a scalar. */
void velk_va_array_bounds(p_variableprototype variable, p_lexval minsize, p_lexval maxsize) {
  /* For "x[0:3]" the bounds become the numbers 0 and 3. When minsize is given maxsize must be too,
     because it is used without a test of its own. */
  if (minsize != NULL) {
    velk_variableprototype_valueto_sizetype(variable, velke_array);
    velk_variableprototype_valueto_minsize(variable, (p_velk)VA_NEW(number, minsize));
    velk_variableprototype_valueto_maxsize(variable, (p_velk)VA_NEW(number, maxsize));
  }
}

/* A module variable; minsize and maxsize are given for an array. */
void velk_va_variable(p_lexval name, p_lexval minsize, p_lexval maxsize) {
  p_variableprototype variable =
      VA_NEW(variableprototype, gModule, name, (p_block)velk_va_scope());
  /* Variables and nodes share the names usable in expressions, and the identifier lookup tries
     variables first, so a variable with a node's name would hide that node. */
  if (velk_module_list_node_lookup_by_id(gModule, gModule, name->_string) != NULL) {
    VA_FATAL_AT(name, "variable already defined as node\n");
    return;
  }
  p_slist before = gModule->_variable;
  velk_module_list_variable_prepend_once_or_abort(gModule, variable);
  velk_va_grown(before, gModule->_variable);
  /* The newest variable is at the head, where velk_va_variable_attributes and the parameter
     actions expect the one just declared. */
  velk_slist_push(&gVariableDeclarationList, variable);
  velk_va_array_bounds(variable, minsize, maxsize);
}

void velk_va_variables_end(void) {
  /* The type saved by velk_va_variable_type is applied at the end to the whole declaration, and
     the list is empty afterwards. */
  while (gVariableDeclarationList != NULL) {
    velk_variableprototype_valueto_type(velk_slist_pull(&gVariableDeclarationList),
                                        gVariableType);
  }
}

void velk_va_variable_attributes(void) {
  /* This takes the variable declared last, so it must run after velk_va_variable and before
     velk_va_variables_end empties the list; there is no test for an empty list. */
  p_variableprototype variable = (p_variableprototype)gVariableDeclarationList->data;
  velk_va_take_all_attributes(&variable->_attribute);
}

static p_variableprototype parameter_with_ranges(void) {
  p_variableprototype variable = (p_variableprototype)gVariableDeclarationList->data;
  /* The input flag is what sets a parameter apart from an ordinary module variable, which goes
     through velk_va_variable without it. */
  velk_variableprototype_valueto_input(variable, velke_yes);
  /* Ranges were pushed as they were read and are reversed to source order. The reset that follows
     keeps them from being given to the next parameter as well. */
  velk_variableprototype_valueto_range(variable, velk_slist_reverse(gRangeList));
  gRangeList = NULL;
  return variable;
}

void velk_va_parameter(p_velk expression) {
  velk_variableprototype_valueto_default(parameter_with_ranges(), velk_va_data(expression));
}

void velk_va_parameter_array(p_velk list) {
  p_slist expressions = velk_slist_reverse(velk_va_list_take(list));
  p_variableprototype variable = parameter_with_ranges();
  /* The first element serves as the plain default and the full list as the array default: for the
     values 1, 2, 3 the default is 1 and the array default holds all three. The list must have at
     least one element. */
  velk_variableprototype_valueto_default(variable, expressions->data);
  velk_variableprototype_valueto_arraydefault(variable, expressions);
}

void velk_va_alias(p_lexval alias, p_lexval name) {
  /* The search is made in the module itself, not from the innermost scope, so an alias can name a
     module variable or parameter only. */
  p_variableprototype variable =
      velk_module_list_variable_lookup_by_id(gModule, gModule, name, (p_block)gModule);
  if (variable == NULL) {
    VA_FATAL_AT(name, "variable never declared\n");
    return;
  }
  p_slist before = variable->_alias;
  velk_variableprototype_list_alias_prepend_once_or_abort(variable, velk_va_text(alias->_string));
  velk_va_grown(before, variable->_alias);
  velk_va_take_all_attributes(&variable->_attribute);
}

/* ---- Ranges --------------------------------------------------------------------------------- */

p_velk velk_va_infinity(p_lexval inf, int sign) {
  p_number number = VA_NEW(number, inf);
  p_expression expression = VA_NEW(expression, gModule, (p_velk)number);
  /* The token's text is rewritten with an explicit sign, and the number was built on that same
     token. A sign other than velke_minus counts as plus. */
  velk_lexval_valueto_string(inf, sign == velke_minus ? "-inf" : "+inf");
  /* The expression is built and listed here directly rather than through velk_va_expression, which
     needs a value holding a finished tree. */
  velk_slist_push(&gModule->_expression, expression);
  velk_expression_valueto_infinity(expression, sign);
  velk_expression_valueto_hasspecialnumber(expression, "YES");
  return velk_va_value(expression);
}

/* A bounded interval, or with bounds velke_range_bound_value a single value (lower == upper). */
p_velk velk_va_interval(p_velk lower, p_velk upper, int infbound, int supbound) {
  p_range range = VA_KEPT(velk_module_list_range_prepend_by_id_once_or_abort(
      gModule, gModule, velk_va_data(lower), velk_va_data(upper)));
  velk_range_valueto_infboundtype(range, infbound);
  velk_range_valueto_supboundtype(range, supbound);
  return velk_va_value(range);
}

void velk_va_range(p_velk interval, int exclude) {
  p_range range = velk_va_data(interval);
  /* The lower bound's type alone tells a single value from an interval, so velk_va_interval must
     be given velke_range_bound_value there for a single value. */
  int single = range->_infboundtype == velke_range_bound_value;
  if (exclude) {
    /* Two questions give four types: "from [0:1]" becomes velke_include, and "exclude 0.5" becomes
       velke_exclude_value. */
    velk_range_valueto_type(range, single ? velke_exclude_value : velke_exclude);
  } else {
    velk_range_valueto_type(range, single ? velke_include_value : velke_include);
  }
  velk_slist_push(&gRangeList, range);
}

/* ---- Instances ------------------------------------------------------------------------------ */

void velk_va_instance_module(p_lexval name) {
  /* The module must already be in the root, so its definition has to begin before the instance. A
     module enters the root in velk_va_module_begin, which is why it can find itself. */
  gInstanceModule = velk_velkmain_list_module_lookup_by_id(root(), name->_string);
  if (gInstanceModule == NULL) {
    VA_FATAL("module '%s' not found\n", name->_string);
  }
}

void velk_va_instance_parameter(p_lexval name, p_velk expression) {
  /* The name belongs to the instantiated module while the value is an expression of the one being
     parsed, so the lookup uses gInstanceModule and not gModule. */
  p_variableprototype variable = velk_module_list_variable_lookup_by_id(
      gInstanceModule, gInstanceModule, name, (p_block)gInstanceModule);
  if (variable == NULL) {
    char* own = velk_module_uid(gModule);
    char* other = velk_module_uid(gInstanceModule);
    /* The two uid strings are handed over to be kept, so they stay valid for the message and are
       not freed here. */
    velk_va_keep_text(own);
    velk_va_keep_text(other);
    VA_FATAL_AT(name, "[%s.%s.%s]: undefined variable (instance declaration)", own, other,
                name->_string);
    return;
  }
  p_instanceparameter parameter = VA_NEW(instanceparameter, variable);
  velk_instanceparameter_valueto_value(parameter, velk_va_data(expression));
  /* Settings gather here until velk_va_instance, which runs once the instance has its name and
     connections. */
  velk_slist_push(&gInstanceVariableList, parameter);
}

/* The ports of a module (its node aliases but "0", one for each port) and its nodes in creation
 * order: its ground node, then its ports. Made once per module, and again when its lists have
 * grown since (a module may instantiate itself), so that an instance costs what it connects and
 * not what the module holds. The order is found in the table of names under its module and a
 * name that no declaration has; its block is kept until the release. */
typedef struct {
  p_slist nodes;  /* the heads of the module's lists when the order was made */
  p_slist aliases;
  int ports;
  int known;      /* the nodes in order */
  p_node order[];
} port_order;

static const char port_order_name[] = "(ports)";

static const port_order* ports_of(p_module module) {
  port_order* order = velk_va_name_find(module, port_order_name);
  /* The lists grow at the head, so an unchanged head means nothing has been added since. Comparing
     two pointers replaces a walk over the lists for each instance. */
  if (order != NULL && order->nodes == module->_node && order->aliases == module->_nodealias) {
    return order;
  }
  /* One alias is the "0" of ground and is not counted. A module with two ports and one internal
     node has three aliases and four nodes, which gives 2 ports and 3 known entries: ground and the
     ports. */
  int ports = velk_slist_length(module->_nodealias) - 1;
  int nodes = velk_slist_length(module->_node);
  /* The bound by the number of nodes keeps the order from having entries that the walk below would
     not fill. */
  int known = ports + 1 < nodes ? ports + 1 : nodes;
  /* The array is the last member with no size of its own, so its entries are allocated together
     with the struct. */
  order = malloc(sizeof *order + (size_t)(known > 0 ? known : 0) * sizeof *order->order);
  if (order == NULL) velk_va_abort("out of memory");
  velk_va_keep_text((char*)order);
  order->nodes = module->_node;
  order->aliases = module->_nodealias;
  order->ports = ports;
  order->known = known;
  /* With four nodes the walk starts at index 3, the internal node, which is skipped as not below
     3; the second port goes to 2, the first to 1 and ground to 0. The count must match the list
     exactly, or the indexes would shift. */
  int at = nodes - 1;  /* the list holds the newest first */
  for (p_slist cell = module->_node; cell != NULL; cell = cell->next, --at) {
    if (at < known) order->order[at] = (p_node)cell->data;
  }
  velk_va_name_put(module, port_order_name, order);
  return order;
}

void velk_va_instance(p_lexval name) {
  p_slist connections = velk_slist_reverse(gNodeList);
  /* The reversed head is stored back so that the free at the end starts from the whole list and
     not from a cell in its middle. */
  gNodeList = connections;
  int count = velk_slist_length(connections);
  const port_order* ports = ports_of(gInstanceModule);
  /* Too many connections are an error, but fewer are accepted: the ports left over get no
     terminal. */
  if (count > ports->ports) {
    VA_FATAL_AT(name, "instance '%s' connects %i nodes but module '%s' has %i ports\n",
                name->_string, count, gInstanceModule->_name, ports->ports);
    return;
  }
  p_slist before = gModule->_instance;
  p_instance instance = VA_KEPT(velk_module_list_instance_prepend_by_id_once_or_abort(
      gModule, gModule, gInstanceModule, name->_string));
  velk_va_grown(before, gModule->_instance);
  /* Index 0 is ground, so the first connection goes to index 1. For an instance connecting a and b
     to a two-port module, a meets order[1] and b order[2]; port is then 3, equal to known, and the
     loop ends. */
  int port = 1;
  for (p_slist cell = connections; cell != NULL && port < ports->known; cell = cell->next) {
    p_instancenode terminal = VA_NEW(instancenode, (p_node)cell->data, ports->order[port++]);
    p_slist terminals = instance->_terminal;
    velk_instance_list_terminal_prepend_once_or_abort(instance, terminal);
    velk_va_grown(terminals, instance->_terminal);
  }
  /* The settings are walked newest first and each is prepended, which turns them back into source
     order: read as p, q they are held as q, p, and end up as p, q. */
  for (p_slist cell = gInstanceVariableList; cell != NULL; cell = cell->next) {
    p_slist settings = instance->_parameterset;
    velk_instance_list_parameterset_prepend_once_or_abort(instance,
                                                          (p_instanceparameter)cell->data);
    velk_va_grown(settings, instance->_parameterset);
  }
  velk_slist_free(gNodeList);
  velk_slist_free(gInstanceVariableList);
  /* Both lists are shared working state, so they must be empty before the next statement;
     otherwise these nodes and settings would turn up in the next instance. */
  gNodeList = gInstanceVariableList = NULL;
}
