/* Helpers shared by the Verilog-A front end's sources; none of them is exported. */
#ifndef VELK_VERILOGA_INTERNAL_H
#define VELK_VERILOGA_INTERNAL_H

#include "velk/veriloga.h"

#define VELK_VA_LOCAL __attribute__((visibility("hidden")))

/* ---- Kept blocks (pool.c): everything velk_veriloga_release frees ------------------------- */

/* Keeps an element made here (any kind, a velkt value included) and returns it; each is kept
 * once. */
VELK_VA_LOCAL void* velk_va_keep(void* element);
/* Keeps what a list operation answered: a new element, or one it answered before. */
VELK_VA_LOCAL void* velk_va_keep_answer(void* element);
/* Keeps a heap text that no record owns (an alias name, a value's payload). */
VELK_VA_LOCAL char* velk_va_keep_text(char* text);
/* A kept copy of text. */
VELK_VA_LOCAL char* velk_va_text(const char* text);
/* Makes a kept element of a kind with its constructor. */
#define VA_NEW(kind, ...) ((p_##kind)velk_va_keep(velk_##kind##_new(__VA_ARGS__)))
/* Keeps what a list operation answered (a new element or the one already listed). */
#define VA_KEPT(expression) velk_va_keep_answer(expression)

/* Writes one line on the standard error stream and ends the process with status 2: the
 * scanner's buffer machinery failed. */
VELK_VA_LOCAL __attribute__((noreturn)) void velk_va_abort(const char* what);

/* ---- Rule values (state.c) ----------------------------------------------------------------- */

/* A yaccval (file name "unknown source file") holding element. */
VELK_VA_LOCAL p_velk velk_va_value(void* element);
/* The element that a rule value holds. */
VELK_VA_LOCAL void* velk_va_data(p_velk value);
/* A yaccval holding a list whose first item is data; velk_va_list_push adds items at the head. */
VELK_VA_LOCAL p_velk velk_va_list(void* data);
VELK_VA_LOCAL void velk_va_list_push(p_velk value, void* data);
/* Takes the list out of a list value: the caller owns its cells from then on. */
VELK_VA_LOCAL p_slist velk_va_list_take(p_velk value);
/* Frees the cells of every list value that no rule took. */
VELK_VA_LOCAL void velk_va_lists_release(void);

#define LEX(value) ((p_lexval)(value))
#define TEXT(value) (LEX(value)->_string)

/* ---- Failures (state.c) -------------------------------------------------------------------- */

/* Set when a semantic error was met with the fatal gate closed: the parse stops. */
VELK_VA_LOCAL extern int velk_va_failed;
VELK_VA_LOCAL void velk_va_fail(void);
/* After a list operation that reports duplicates itself (the once_or_abort ones): a list whose
 * head is still before did not grow, so the duplicate (met with the fatal gate closed) stops the
 * parse too. */
VELK_VA_LOCAL void velk_va_grown(p_slist before, p_slist after);
/* The position line "[file:line:column]: at 'text':" of a token, with the fatal gate open. */
VELK_VA_LOCAL void velk_va_position(p_lexval lexval);

/* A fatal message after the position line of a token, or without one. With the fatal gate open
 * the message ends the process; with it closed the parse is marked failed. */
#define VA_FATAL_AT(lexval, ...) \
  do { \
    velk_va_position(lexval); \
    VA_FATAL(__VA_ARGS__); \
  } while (0)
#define VA_FATAL(...) \
  do { \
    velk_va_fail(); \
    if (VELK_GATE_OPEN(fatal)) velk_message_fatal_impl(__VA_ARGS__); \
  } while (0)

/* ---- Working state of the parse (state.c) -------------------------------------------------- */

VELK_VA_LOCAL extern p_module gModule;
VELK_VA_LOCAL extern p_slist gBlockList;
VELK_VA_LOCAL extern p_node gGND;
VELK_VA_LOCAL extern p_discipline gDiscipline;
VELK_VA_LOCAL extern char* gNatureAccess;
VELK_VA_LOCAL extern char* gNatureidt;
VELK_VA_LOCAL extern char* gNatureddt;
VELK_VA_LOCAL extern char* gNatureUnits;
VELK_VA_LOCAL extern p_number gNatureAbsTol;
VELK_VA_LOCAL extern p_slist gAttributeList;
VELK_VA_LOCAL extern p_slist gGlobalAttributeList;
VELK_VA_LOCAL extern p_slist gTerminalList;
VELK_VA_LOCAL extern int gNodeDirection;
VELK_VA_LOCAL extern p_slist gNodeList;
VELK_VA_LOCAL extern p_slist gBranchAliasList;
VELK_VA_LOCAL extern p_analogfunction gAnalogfunction;
VELK_VA_LOCAL extern p_slist gVariableDeclarationList;
VELK_VA_LOCAL extern int gVariableType;
VELK_VA_LOCAL extern p_slist gRangeList;
VELK_VA_LOCAL extern p_slist gBlockVariableList;
VELK_VA_LOCAL extern p_contribution gContribution;
VELK_VA_LOCAL extern p_source gSource;
VELK_VA_LOCAL extern p_lexval gLexval;
VELK_VA_LOCAL extern p_branchalias gBranchAlias;
VELK_VA_LOCAL extern p_module gInstanceModule;
VELK_VA_LOCAL extern p_slist gInstanceVariableList;

/* The declarations that uses find by name alone: the block variables of a block and the
 * analog functions of a module. */
VELK_VA_LOCAL void velk_va_name_put(const void* scope, const char* name, void* element);
VELK_VA_LOCAL void* velk_va_name_find(const void* scope, const char* name);

/* Brings the working state to its start values and frees what a parse left in it. */
VELK_VA_LOCAL void velk_va_state_reset(void);

/* The innermost open scope: the module, the analog function being read or a block. */
VELK_VA_LOCAL p_velk velk_va_scope(void);

/* The scale letter's enumeration value, or velke_1 with *known 0. */
VELK_VA_LOCAL int velk_va_scale(const char* letter, int* known);

/* ---- Attributes (state.c) ------------------------------------------------------------------ */

VELK_VA_LOCAL void velk_va_attribute(const char* name, const char* value);
/* The element takes the waiting attributes onto *list (and then the global ones). */
VELK_VA_LOCAL void velk_va_take_attributes(p_slist* list);
VELK_VA_LOCAL void velk_va_take_all_attributes(p_slist* list);

/* ---- Declarations (declarations.c) --------------------------------------------------------- */

VELK_VA_LOCAL void velk_va_discipline_begin(p_lexval name);
VELK_VA_LOCAL void velk_va_discipline_end(void);
VELK_VA_LOCAL p_velk velk_va_discipline_nature(p_lexval name);
VELK_VA_LOCAL void velk_va_discipline_domain(p_lexval value);
VELK_VA_LOCAL void velk_va_nature_number(p_lexval name, p_lexval number, p_lexval letter);
VELK_VA_LOCAL void velk_va_nature_string(p_lexval name, p_lexval text);
VELK_VA_LOCAL void velk_va_nature_ident(p_lexval name, p_lexval value);
VELK_VA_LOCAL void velk_va_nature_end(p_lexval name);

VELK_VA_LOCAL void velk_va_module_begin(p_lexval name);
VELK_VA_LOCAL void velk_va_module_end(void);
VELK_VA_LOCAL void velk_va_terminal(p_lexval name);

VELK_VA_LOCAL void velk_va_terminal_node(p_lexval name);
VELK_VA_LOCAL void velk_va_node(p_lexval name);
VELK_VA_LOCAL void velk_va_nodes_direction(void);
VELK_VA_LOCAL void velk_va_nodes_ground(void);
VELK_VA_LOCAL void velk_va_nodes_discipline(p_lexval name);
VELK_VA_LOCAL void velk_va_branch(p_lexval first, p_lexval second);

VELK_VA_LOCAL void velk_va_function_name(p_lexval name);
VELK_VA_LOCAL void velk_va_function_proto(int type);
VELK_VA_LOCAL void velk_va_function_argument(p_lexval name, int input, int output);
VELK_VA_LOCAL void velk_va_function_local(p_lexval name, int type);
VELK_VA_LOCAL void velk_va_function_end(p_velk block);

VELK_VA_LOCAL void velk_va_variable_type(int type);
VELK_VA_LOCAL void velk_va_variable(p_lexval name, p_lexval minsize, p_lexval maxsize);
VELK_VA_LOCAL void velk_va_array_bounds(p_variableprototype variable, p_lexval minsize,
                                       p_lexval maxsize);
VELK_VA_LOCAL void velk_va_variables_end(void);
VELK_VA_LOCAL void velk_va_variable_attributes(void);
VELK_VA_LOCAL void velk_va_parameter(p_velk expression);
VELK_VA_LOCAL void velk_va_parameter_array(p_velk list);
VELK_VA_LOCAL void velk_va_alias(p_lexval alias, p_lexval name);

VELK_VA_LOCAL p_velk velk_va_infinity(p_lexval inf, int sign);
VELK_VA_LOCAL p_velk velk_va_interval(p_velk lower, p_velk upper, int infbound, int supbound);
VELK_VA_LOCAL void velk_va_range(p_velk interval, int exclude);

VELK_VA_LOCAL void velk_va_instance_module(p_lexval name);
VELK_VA_LOCAL void velk_va_instance_parameter(p_lexval name, p_velk expression);
VELK_VA_LOCAL void velk_va_instance(p_lexval name);

/* ---- Analog code and expressions (analog.c) ------------------------------------------------ */

VELK_VA_LOCAL void velk_va_analog(p_velk statement);
VELK_VA_LOCAL p_velk velk_va_block_begin(p_lexval begin);
VELK_VA_LOCAL p_velk velk_va_block_end(p_lexval name);
VELK_VA_LOCAL void velk_va_block_item(p_velk statement);
VELK_VA_LOCAL p_velk velk_va_event(p_lexval name);
VELK_VA_LOCAL void velk_va_event_analysis(p_lexval name);
VELK_VA_LOCAL p_velk velk_va_event_block(p_velk event, p_velk block);
VELK_VA_LOCAL void velk_va_block_variable(p_lexval name, p_lexval minsize, p_lexval maxsize);
VELK_VA_LOCAL p_velk velk_va_block_variables(int type);
VELK_VA_LOCAL p_velk velk_va_block_variables_attributes(p_velk declaration);
VELK_VA_LOCAL p_velk velk_va_while(p_velk condition, p_velk body);
VELK_VA_LOCAL p_velk velk_va_for(p_velk initial, p_velk condition, p_velk update, p_velk body);
VELK_VA_LOCAL p_velk velk_va_case(p_velk selector, p_velk items);
VELK_VA_LOCAL p_velk velk_va_case_item(p_velk values, p_velk statement);
VELK_VA_LOCAL p_velk velk_va_conditional(p_velk condition, p_velk then, p_velk otherwise);
VELK_VA_LOCAL p_velk velk_va_task(p_lexval name, p_velk arguments);
VELK_VA_LOCAL p_velk velk_va_nilled(void);

VELK_VA_LOCAL p_velk velk_va_source(p_lexval access, p_lexval first, p_lexval second);
VELK_VA_LOCAL p_velk velk_va_contribution(p_velk source, p_velk expression);
VELK_VA_LOCAL p_velk velk_va_contribution_end(p_velk contribution);
VELK_VA_LOCAL p_velk velk_va_assignment(p_lexval name, p_velk index, p_velk expression,
                                        int attributed);

VELK_VA_LOCAL p_velk velk_va_expression(p_velk tree);
VELK_VA_LOCAL p_velk velk_va_unary(int name, p_velk arg);
VELK_VA_LOCAL p_velk velk_va_binary(int name, p_velk left, p_velk right);
VELK_VA_LOCAL p_velk velk_va_ternary(p_velk condition, p_velk then, p_velk otherwise);
VELK_VA_LOCAL p_velk velk_va_number(p_lexval number, p_lexval letter, int integer);
VELK_VA_LOCAL void velk_va_character(p_lexval literal);
VELK_VA_LOCAL p_velk velk_va_string(p_lexval text);
VELK_VA_LOCAL p_velk velk_va_identifier(p_lexval name);
VELK_VA_LOCAL p_velk velk_va_array(p_lexval name, p_velk index);
VELK_VA_LOCAL p_velk velk_va_system_function(p_lexval name, p_velk arguments);
VELK_VA_LOCAL p_velk velk_va_call(p_lexval name, p_velk arguments);

/* ---- Runs (scanner.l) ---------------------------------------------------------------------- */

VELK_VA_LOCAL void velk_va_scanner_start(void);
VELK_VA_LOCAL void velk_va_scanner_finish(void);
/* Forgets the kept file name of the tokens, whose text a release frees. */
VELK_VA_LOCAL void velk_va_scanner_forget_file(void);

#endif
