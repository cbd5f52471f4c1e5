/* Identity texts: the short printable text that names an element to a reader, built from its
 * key fields (most read as the Verilog-A source the element stands for), and aprintf, the text
 * of any value of the transform language.
 *
 * Texts are joined with velk_k2strconcat, where a piece that is none adds nothing; so a text
 * made only of missing pieces is none. A missing key element adds nothing either.
 */
#include <stdlib.h>

#include "internal.h"

static void add(char** text, const char* piece) { velk_k2strconcat(text, piece); }

/* The text made for the element is handed to velk_strconcat, which frees it. A null element yields
   an empty text, so *text becomes "" rather than staying null when this is the first piece. */
static void add_uid(char** text, void* element) {
  velk_strconcat(text, velk_velkxml_uid((p_velk)element));
}

/* The identity text of an expression's tree. */
static void add_tree(char** text, p_expression expression) {
  if (expression != NULL) {
    add_uid(text, expression->_tree);
  }
}

/* "(" + tree + ")", the way operands and right sides print. */
static void add_group(char** text, p_expression expression) {
  /* The brackets are added even when the expression is missing, which then prints as "()". */
  add(text, "(");
  add_tree(text, expression);
  add(text, ")");
}

/* The separator goes only between items: a, b and c with "," give "a,b,c". An empty list leaves
   *text untouched. */
static void add_list(char** text, p_slist list, const char* separator) {
  for (; list != NULL; list = list->next) {
    add_uid(text, list->data);
    if (list->next != NULL) {
      add(text, separator);
    }
  }
}

/* This helper and the three after it return a pointer into the element, not a copy. The result
   must not be freed and is valid only as long as the element keeps that text. */
static const char* node_name(p_node node) { return node != NULL ? node->_name : NULL; }
static const char* lex_text(p_lexval lexval) { return lexval != NULL ? lexval->_string : NULL; }
static const char* module_name(p_module module) { return module != NULL ? module->_name : NULL; }

static const char* prototype_text(p_variableprototype prototype) {
  return prototype != NULL ? lex_text(prototype->_lexval) : NULL;
}

/* access(pnode,nnode), the text of a probe and of a source. */
static char* access_text(p_nature nature, p_branch branch) {
  /* Starting from null lets the first piece allocate the block. The punctuation is unconditional,
     so the result is at least "(,)"; access "V" with nodes p and n gives "V(p,n)". */
  char* text = NULL;
  add(&text, nature != NULL ? nature->_access : NULL);
  add(&text, "(");
  add(&text, branch != NULL ? node_name(branch->_pnode) : NULL);
  add(&text, ",");
  add(&text, branch != NULL ? node_name(branch->_nnode) : NULL);
  add(&text, ")");
  return text;
}

/* The macro expands to a complete if statement, so no semicolon follows its use and the rest of
   that line is a separate statement that runs only for a non-null element. */
#define GUARD(element) \
  if ((element) == NULL) { \
    return NULL; \
  }
/* The field is named without its underscore, which the macro pastes on: BY_FIELD(node, name)
   defines velk_node_uid, returning a copy of element->_name. A null field gives a null text, not
   an empty one. */
#define BY_FIELD(kind, field) \
  char* velk_##kind##_uid(p_##kind element) { \
    GUARD(element) return velk_kclone(element->_##field); \
  }

BY_FIELD(simulator, name)
BY_FIELD(velkmain, name)
BY_FIELD(list, datatype)
BY_FIELD(nature, access)
BY_FIELD(discipline, name)
BY_FIELD(module, name)
BY_FIELD(nodealias, name)
BY_FIELD(node, name)
BY_FIELD(branchalias, name)
BY_FIELD(math, name)
BY_FIELD(return, name)
BY_FIELD(attribute, name)
BY_FIELD(velktvariable, name)
BY_FIELD(lexval, string)
BY_FIELD(yaccval, filename)

char* velk_analogfunction_uid(p_analogfunction element) {
  GUARD(element) char* text = NULL;
  add(&text, module_name(element->_module));
  add(&text, ":");
  add(&text, lex_text(element->_lexval));
  return text;
}

char* velk_branch_uid(p_branch element) {
  GUARD(element) char* text = NULL;
  /* Nodes p and n give "p,n". The order counts, so a branch with the same two nodes swapped has a
     different text. */
  add(&text, node_name(element->_pnode));
  add(&text, ",");
  add(&text, node_name(element->_nnode));
  return text;
}

char* velk_variableprototype_uid(p_variableprototype element) {
  GUARD(element) return velk_kclone(lex_text(element->_lexval));
}

/* A source and a probe with the same nature and branch get the same text, so the text alone does
   not tell the two kinds apart. */
char* velk_source_uid(p_source element) {
  GUARD(element) return access_text(element->_nature, element->_branch);
}

char* velk_probe_uid(p_probe element) {
  GUARD(element) return access_text(element->_nature, element->_branch);
}

/* from|exclude, a space, the lower bracket, (inf):(sup), the upper bracket. */
char* velk_range_uid(p_range element) {
  GUARD(element) char* text = NULL;
  int type = element->_type;
  /* The plain and the value variants of a type print alike. An inclusive lower bound 0 with an
     exclusive upper bound inf reads "from [(0):(inf))": the inner brackets come from add_group,
     the outer ones from the bound types. */
  if (type == velke_include || type == velke_include_value) {
    add(&text, "from");
  } else if (type == velke_exclude || type == velke_exclude_value) {
    add(&text, "exclude");
  }
  add(&text, " ");
  int lower = element->_infboundtype;
  /* A bound given as a single value counts as inclusive, here and for the upper bound below. A
     bound type that matches neither test prints no bracket. */
  if (lower == velke_range_bound_include || lower == velke_range_bound_value) {
    add(&text, "[");
  } else if (lower == velke_range_bound_exclude) {
    add(&text, "(");
  }
  add_group(&text, element->_infexpr);
  add(&text, ":");
  add_group(&text, element->_supexpr);
  int upper = element->_supboundtype;
  if (upper == velke_range_bound_include || upper == velke_range_bound_value) {
    add(&text, "]");
  } else if (upper == velke_range_bound_exclude) {
    add(&text, ")");
  }
  return text;
}

char* velk_jacobian_uid(p_jacobian element) {
  GUARD(element) char* text = NULL;
  add(&text, node_name(element->_row));
  add(&text, ":");
  add(&text, node_name(element->_column));
  return text;
}

char* velk_analog_uid(p_analog element) {
  GUARD(element) char* text = velk_kclone("analog ");
  add_uid(&text, element->_code);
  return text;
}

char* velk_string_uid(p_string element) {
  /* The value goes between the quotes as it is stored; nothing in it is escaped here. */
  GUARD(element) char* text = velk_kclone("\"");
  add(&text, element->_value);
  add(&text, "\"");
  return text;
}

char* velk_subexpression_uid(p_subexpression element) {
  GUARD(element) char* text = NULL;
  /* add_group reads the expression's _tree directly. Going through velk_expression_uid would add a
     second pair of brackets, "((a))" instead of "(a)". */
  add_group(&text, element->_expression);
  return text;
}

static const char* unary_sign(int name) {
  switch (name) {
  case velke_plus: return "+";
  case velke_minus: return "-";
  case velke_not: return "!";
  case velke_bw_not: return "~";
  default: return NULL;
  }
}

static const char* binary_sign(int name) {
  switch (name) {
  case velke_bw_equr: return "^~";
  case velke_bw_equl: return "~^";
  case velke_bw_xor: return "^";
  case velke_bw_or: return "|";
  case velke_bw_and: return "&";
  case velke_or: return "||";
  case velke_and: return "&&";
  case velke_equ: return "==";
  case velke_notequ: return "!=";
  case velke_lt: return "<";
  case velke_lt_equ: return "<=";
  case velke_gt: return ">";
  case velke_gt_equ: return ">=";
  case velke_shiftr: return ">>";
  case velke_shiftl: return "<<";
  case velke_addp: return "+";
  case velke_addm: return "-";
  case velke_multtime: return "*";
  case velke_multdiv: return "/";
  case velke_multmod: return "%";
  default: return NULL;
  }
}

char* velk_mapply_unary_uid(p_mapply_unary element) {
  GUARD(element) const char* sign = unary_sign(element->_name);
  /* The sign is looked up before anything is allocated, so an operator without a sign can return
     null with nothing to release. In an enclosing text such an operand simply adds nothing. */
  if (sign == NULL) {
    return NULL;
  }
  char* text = velk_kclone("(");
  add(&text, sign);
  add_uid(&text, element->_arg1);
  add(&text, ")");
  return text;
}

char* velk_mapply_binary_uid(p_mapply_binary element) {
  GUARD(element) const char* sign = binary_sign(element->_name);
  if (sign == NULL) {
    return NULL;
  }
  /* Every application brackets itself, so nesting stays unambiguous without precedence rules: a
     plus the product of b and c gives "(a+(b*c))". */
  char* text = velk_kclone("(");
  add_uid(&text, element->_arg1);
  add(&text, sign);
  add_uid(&text, element->_arg2);
  add(&text, ")");
  return text;
}

char* velk_mapply_ternary_uid(p_mapply_ternary element) {
  GUARD(element) if (element->_name != velke_conditional) {
    return NULL;
  }
  char* text = velk_kclone("(");
  add_uid(&text, element->_arg1);
  add(&text, "?");
  add_uid(&text, element->_arg2);
  add(&text, ":");
  add_uid(&text, element->_arg3);
  add(&text, ")");
  return text;
}

char* velk_number_uid(p_number element) {
  GUARD(element) return velk_kclone(lex_text(element->_lexval));
}

char* velk_function_uid(p_function element) {
  GUARD(element) char* text = NULL;
  add(&text, lex_text(element->_lexval));
  add(&text, "(");
  /* A null argument list adds nothing, so a call without arguments prints as "f()". */
  add_list(&text, element->_arguments, ",");
  add(&text, ")");
  return text;
}

char* velk_variable_uid(p_variable element) {
  GUARD(element) return velk_kclone(prototype_text(element->_prototype));
}

char* velk_array_uid(p_array element) {
  GUARD(element) char* text = NULL;
  /* prototype_text copes with a missing prototype, but the variable has to be tested here before
     its field is read. Variable x with index i gives "x[i]". */
  add(&text, element->_variable != NULL ? prototype_text(element->_variable->_prototype) : NULL);
  add(&text, "[");
  add_uid(&text, element->_index);
  add(&text, "]");
  return text;
}

char* velk_expression_uid(p_expression element) {
  GUARD(element) char* text = velk_kclone("(");
  add_uid(&text, element->_tree);
  add(&text, ")");
  return text;
}

char* velk_instance_uid(p_instance element) {
  GUARD(element) char* text = NULL;
  /* Module sub placed in module top under the name x1 gives "top.sub#x1". */
  add(&text, module_name(element->_instantiator));
  add(&text, ".");
  add(&text, module_name(element->_module));
  add(&text, "#");
  add(&text, element->_name);
  return text;
}

char* velk_instanceparameter_uid(p_instanceparameter element) {
  GUARD(element) char* text = NULL;
  add(&text, prototype_text(element->_parameter));
  add(&text, "#");
  add_group(&text, element->_value);
  return text;
}

char* velk_instancenode_uid(p_instancenode element) {
  GUARD(element) char* text = NULL;
  add(&text, node_name(element->_nodefrominstantiator));
  add(&text, "#");
  add(&text, node_name(element->_nodefrommodule));
  return text;
}

char* velk_nilled_uid(p_nilled element) {
  GUARD(element) return velk_kclone("nilled operator");
}

/* The right side gets the brackets of add_group on top of its own: x set to a+b gives "x=((a+b))".
   No semicolon is added, unlike for a contribution, so the text also fits in the header that
   velk_forloop_uid writes. */
char* velk_assignment_uid(p_assignment element) {
  GUARD(element) char* text = NULL;
  add_uid(&text, element->_lhs);
  add(&text, "=");
  add_group(&text, element->_rhs);
  return text;
}

char* velk_contribution_uid(p_contribution element) {
  GUARD(element) char* text = NULL;
  add_uid(&text, element->_lhs);
  add(&text, "<+");
  add_group(&text, element->_rhs);
  add(&text, ";");
  return text;
}

char* velk_conditional_uid(p_conditional element) {
  GUARD(element) char* text = velk_kclone("if(");
  /* The condition is a group inside the brackets already opened: condition c with two assignments
     gives "if((c)) x=(1) else x=(2)". */
  add_group(&text, element->_if);
  add(&text, ") ");
  add_uid(&text, element->_then);
  if (element->_else != NULL) {
    add(&text, " else ");
    add_uid(&text, element->_else);
  }
  return text;
}

/* A loop over i from 0 while i<3 starts with "for(i=(0);((i<3));i=((i+1)))", then a line break and
   the text of the body. */
char* velk_forloop_uid(p_forloop element) {
  GUARD(element) char* text = velk_kclone("for(");
  add_uid(&text, element->_initial);
  add(&text, ";");
  add_group(&text, element->_condition);
  add(&text, ";");
  add_uid(&text, element->_update);
  add(&text, ")\n");
  add_uid(&text, element->_forblock);
  return text;
}

char* velk_whileloop_uid(p_whileloop element) {
  GUARD(element) char* text = velk_kclone("while(");
  add_group(&text, element->_while);
  add(&text, ")\n");
  add_uid(&text, element->_whileblock);
  return text;
}

/* The text is fixed, so it identifies the kind of statement but not which one; the same holds for
   velk_caseitem_uid. */
char* velk_case_uid(p_case element) {
  GUARD(element) return velk_kclone("case");
}

char* velk_caseitem_uid(p_caseitem element) {
  GUARD(element) return velk_kclone("caseitem");
}

char* velk_blockvariable_uid(p_blockvariable element) {
  GUARD(element) char* text = velk_kclone("real ");
  add_list(&text, element->_variable, ",");
  add(&text, ";");
  return text;
}

/* The items follow one another with a line break between them, and "end" follows the last
 * without one. */
char* velk_block_uid(p_block element) {
  GUARD(element) char* text = velk_kclone("begin :");
  add(&text, lex_text(element->_lexval));
  add(&text, "\n");
  add_list(&text, element->_item, "\n");
  add(&text, "end\n");
  return text;
}

char* velk_callfunction_uid(p_callfunction element) {
  /* A call without a function gives an empty text, not null, because velk_velkxml_uid answers a
     null element that way. */
  GUARD(element) return velk_velkxml_uid((p_velk)element->_function);
}

char* velk_evaluation_uid(p_evaluation element) {
  GUARD(element) return velk_kclone("");
}

/* Records of the transform language name the transform element they belong to. */
static char* placed(p_transform transform, const char* first, const char* second) {
  char* text = velk_velkxml_uid((p_velk)transform);
  add(&text, ":");
  add(&text, first);
  if (second != NULL) {
    add(&text, ".");
    add(&text, second);
  }
  return text;
}

char* velk_text_uid(p_text element) {
  GUARD(element) return placed(element->_transform, element->_value, NULL);
}

char* velk_pparse_uid(p_pparse element) {
  GUARD(element) return placed(element->_transform, element->_aname, NULL);
}

/* Unlike in placed, the dot is added even when the second part is null, so a path without _avalue
   ends in ".". */
char* velk_path_uid(p_path element) {
  GUARD(element) char* text = velk_velkxml_uid((p_velk)element->_transform);
  add(&text, ":");
  add(&text, element->_aname);
  add(&text, ".");
  add(&text, element->_avalue);
  return text;
}

char* velk_ptraverse_uid(p_ptraverse element) {
  GUARD(element) return velk_velkxml_uid((p_velk)element->_transform);
}

char* velk_itransform_uid(p_itransform element) {
  GUARD(element) return velk_velkxml_uid((p_velk)element->_template);
}

char* velk_transform_uid(p_transform element) {
  GUARD(element) char* text = velk_kclone("[");
  add(&text, element->_fullfilename);
  add(&text, ":");
  /* velk_strconcat releases the number's block; plain add would leave it allocated. */
  velk_strconcat(&text, velk_integertostring(element->_l));
  add(&text, "]");
  return text;
}

/* ---- Any element, any value ----------------------------------------------------------------- */

#define ANY_UID(kind, number, base, family, ctor) \
  static char* any_uid_##kind(p_velk element) { return velk_##kind##_uid((p_##kind)element); }
/* The wrappers share one signature taking p_velk, which the table below needs: calling a function
   through a pointer of another type is undefined in C. */
VELK_KINDS(ANY_UID)
#define UID_SLOT(kind, number, base, family, ctor) [velke_##kind] = any_uid_##kind,
static char* (*const uid_of_kind[velke__])(p_velk) = {VELK_KINDS(UID_SLOT)};

char* velk_velkxml_uid(p_velk element) {
  if (element == NULL) {
    return velk_kclone("");
  }
  int kind = element->_datatypename;
  /* The bounds test keeps the index inside the table. It relies on VELK_KINDS having an entry for
     each number in between, since a number without one would leave a null pointer to be called. */
  if (kind >= velke_simulator && kind <= velke_yaccval) {
    return uid_of_kind[kind](element);
  }
  velk_internal_error(__LINE__, NULL);
  return NULL;
}

/* Attributes may refer to one another through their values; a chain this long is a cycle. */
enum { MAX_REFERENCES = 1000 };

/* The result is a new block for the caller to free, or null for a null value, a list, an unknown
   pseudo kind or a reference chain that is too long. */
char* aprintf(p_transform transform, p_velkt value) {
  /* References are followed until a value of another sort is reached. One with no attribute or no
     value prints as an empty text, so after the loop value is null only if it was null on entry. */
  for (int followed = 0; value != NULL && value->_pseudo == velke__croix; ++followed) {
    p_attribute attribute = (p_attribute)value->_item.e;
    if (attribute == NULL || attribute->_value == NULL) {
      return velk_kclone("");
    }
    /* The count is tested before the step: 1000 references are followed and the next one that has
       a value is reported, so a cycle ends here instead of looping forever. */
    if (followed == MAX_REFERENCES) {
      velk_internal_error(__LINE__, transform);
      return NULL;
    }
    value = attribute->_value;
  }
  if (value == NULL) {
    return NULL;
  }
  int pseudo = value->_pseudo;
  /* For an element kind the payload is the element itself. This test comes before the switch,
     which handles only the remaining pseudo kinds. */
  if (pseudo >= velke_simulator && pseudo <= velke_yaccval) {
    return velk_velkxml_uid(value->_item.e);
  }
  switch (pseudo) {
  case velke_datatypename:
  /* Enumeration names and stored strings are copied, because the caller frees whatever this
     function returns. */
  case velke_basicenumeration: return velk_kclone(ns_etostr(value->_item.i));
  case velke_basicinteger: return velk_integertostring(value->_item.i);
  /* Reals keep six decimals in exponent form, 0.5 giving "5.000000e-01", so reading the text back
     may not restore the exact value. */
  case velke_basicreal: return velk_doubletostring(value->_item.r);
  case velke_basicstring: return velk_kclone(value->_item.s);
  case velke_empty: return velk_kclone("");
  case velke__lvelk:
    if (velk_fatal_open()) {
      velk_message_fatal_continue_impl("list not supported\n");
      char* place = velk_transform_uid(transform);
      velk_message_fatal_impl("see %s\n", place);
    }
    return NULL;
  default: velk_internal_error(__LINE__, transform); return NULL;
  }
}
