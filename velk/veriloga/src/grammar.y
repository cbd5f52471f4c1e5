/* Grammar of Verilog-A as the model compiler reads it: natures, disciplines and modules with
   their ports, nodes, branches, parameters with ranges, variables, analog functions, instances
   and analog code, built into elements under the root element by the actions of
   declarations.c and analog.c.

   Values: every token carries its lexval, every rule a lexval or a yaccval (state.c). There is
   no error recovery: the first syntax error ends the parse, and so does the first semantic
   error met with the fatal gate closed (RUN). The only precedence gives an else to the nearest
   if.

   Process-wide state: bison's globals; the working state of state.c. The parser of the tables
   is wrapped in verilogaparse, which starts and finishes every parse. */

%code top {
#include "velk/veriloga.h"

/* the tables' parser; verilogaparse (at the end) wraps it in a start and a finish */
#define verilogaparse velk_va_parse_tables
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
/* the trace announces each read as "Reading a token: ", the token's line following it */
#include <stdio.h>
static int velk_va_trace(FILE* stream, const char* format, ...);
#define YYFPRINTF velk_va_trace
}

%code requires {
#include "velk/element.h"
}

%define api.prefix {veriloga}
%define api.value.type {p_velk}
%define parse.trace

%code {
#include "internal.h"

int velk_va_parse_tables(void);

/* Runs an action and stops the parse when it met an error with the fatal gate closed. */
#define RUN(...) \
  do { \
    __VA_ARGS__; \
    if (velk_va_failed) YYABORT; \
  } while (0)

#define L(n) LEX(n)
}

%token END 0 "$end"
%token PREC_IF_THEN 258
%token tk_else 259
%token tk_endmodule 260
%token tk_and 261
%token tk_endattribute 262
%token tk_inout 263
%token tk_aliasparam 264
%token tk_while 265
%token tk_domain 266
%token tk_integer 267
%token tk_from 268
%token tk_aliasparameter 269
%token tk_analog 270
%token tk_or 271
%token tk_inf 272
%token tk_end 273
%token tk_flow 274
%token tk_case 275
%token tk_potential 276
%token tk_parameter 277
%token tk_default 278
%token tk_op_shr 279
%token tk_exclude 280
%token tk_char 281
%token tk_beginattribute 282
%token tk_real 283
%token tk_output 284
%token tk_endfunction 285
%token tk_ident 286
%token tk_for 287
%token tk_ground 288
%token tk_op_shl 289
%token tk_endcase 290
%token tk_if 291
%token tk_number 292
%token tk_discipline 293
%token tk_enddiscipline 294
%token tk_endnature 295
%token tk_string 296
%token tk_branch 297
%token tk_dollar_ident 298
%token tk_bitwise_equr 299
%token tk_input 300
%token tk_anytext 301
%token tk_module 302
%token tk_anystring 303
%token tk_begin 304
%token tk_nature 305
%token tk_function 306

%nonassoc PREC_IF_THEN
%nonassoc tk_else

%start R_velkParse

%%

/* ---- Description ------------------------------------------------------------------------- */

R_velkParse: R_l.velkParse ;

R_l.velkParse: R_s.velkParse | R_l.velkParse R_s.velkParse ;

R_s.velkParse: R_d.module | R_discipline_member | R_nature_member ;

/* ---- Disciplines and natures -------------------------------------------------------------- */

R_discipline_member:
  tk_discipline R_discipline_name R_l.discipline_assignment tk_enddiscipline {
    RUN(velk_va_discipline_end());
  }
;

R_discipline_name: tk_ident { velk_va_discipline_begin(L($1)); } ;

R_l.discipline_assignment:
  R_s.discipline_assignment
| R_l.discipline_assignment R_s.discipline_assignment
;

R_s.discipline_assignment:
  tk_potential R_discipline.naturename ';' {
    velk_discipline_valueto_potential(gDiscipline, velk_va_data($2));
  }
| tk_flow R_discipline.naturename ';' {
    velk_discipline_valueto_flow(gDiscipline, velk_va_data($2));
  }
| tk_domain tk_ident ';' { RUN(velk_va_discipline_domain(L($2))); }
;

R_discipline.naturename: tk_ident { RUN($$ = velk_va_discipline_nature(L($1))); } ;

R_nature_member:
  tk_nature tk_ident R_l.nature_assignment tk_endnature { RUN(velk_va_nature_end(L($2))); }
;

R_l.nature_assignment: R_s.nature_assignment | R_l.nature_assignment R_s.nature_assignment ;

R_s.nature_assignment:
  tk_ident '=' tk_number ';' { RUN(velk_va_nature_number(L($1), L($3), NULL)); }
| tk_ident '=' tk_number tk_ident ';' { RUN(velk_va_nature_number(L($1), L($3), L($4))); }
| tk_ident '=' tk_anystring ';' { RUN(velk_va_nature_string(L($1), L($3))); }
| tk_ident '=' tk_ident ';' { RUN(velk_va_nature_ident(L($1), L($3))); }
;

/* ---- Attributes --------------------------------------------------------------------------- */

R_d.attribute.0: %empty | R_d.attribute ;

R_d.attribute:
  tk_beginattribute R_l.attribute tk_endattribute
| tk_beginattribute tk_anytext { velk_va_attribute("ibm", TEXT($2)); }
| tk_beginattribute tk_endattribute
;

R_l.attribute: R_s.attribute | R_l.attribute R_s.attribute ;

R_s.attribute: tk_ident '=' tk_anystring { velk_va_attribute(TEXT($1), TEXT($3)); } ;

/* ---- Modules and ports -------------------------------------------------------------------- */

R_d.module:
  R_d.attribute.0 tk_module tk_ident { RUN(velk_va_module_begin(L($3))); }
  R_d.terminal R_modulebody tk_endmodule { velk_va_module_end(); }
;

R_modulebody: %empty | R_l.declaration | R_netlist | R_l.declaration R_netlist ;

R_netlist:
  R_analog
| R_l.instance
| R_l.instance R_analog
| R_analog R_l.instance
| R_l.instance R_analog R_l.instance
;

R_l.instance: R_s.instance | R_l.instance R_s.instance ;

R_d.terminal:
  '(' R_l.terminal.0 ')' R_d.attribute.0 ';' { velk_va_take_attributes(&gModule->_attribute); }
;

R_l.terminal.0: %empty | R_l.terminal ;

R_l.terminal: R_s.terminal | R_l.terminal ',' R_s.terminal ;

R_s.terminal: tk_ident { RUN(velk_va_terminal(L($1))); } ;

/* ---- Declarations ------------------------------------------------------------------------- */

R_l.declaration:
  R_s.declaration.withattribute
| R_l.declaration R_s.declaration.withattribute
;

R_s.declaration.withattribute:
  R_s.declaration { velk_slist_free(gGlobalAttributeList); gGlobalAttributeList = NULL; }
| R_d.attribute.global R_s.declaration {
    velk_slist_free(gGlobalAttributeList);
    gGlobalAttributeList = NULL;
  }
;

R_d.attribute.global:
  R_d.attribute {
    velk_slist_concat(&gGlobalAttributeList, gAttributeList);
    gAttributeList = NULL;
  }
;

R_s.declaration:
  R_d.node
| R_d.branch
| R_d.aliasparameter
| R_d.analogfunction
| ';'
| tk_parameter R_variable.type R_l.parameter R_d.variable.end
| tk_parameter R_l.parameter R_d.variable.end
| R_variable.type R_l.variable R_d.variable.end
;

/* ---- Nodes and branches ------------------------------------------------------------------- */

R_d.node:
  R_node.type R_l.terminalnode ';' { velk_va_nodes_direction(); }
| tk_ground R_l.node ';' { velk_va_nodes_ground(); }
| tk_ident R_l.node ';' { velk_va_nodes_discipline(L($1)); }
;

R_node.type:
  tk_input { gNodeDirection = velke_input; }
| tk_output { gNodeDirection = velke_output; }
| tk_inout { gNodeDirection = velke_inout; }
;

R_l.terminalnode: R_s.terminalnode | R_l.terminalnode ',' R_s.terminalnode ;

R_l.node: R_s.node | R_l.node ',' R_s.node ;

R_s.terminalnode: tk_ident R_d.attribute.0 { RUN(velk_va_terminal_node(L($1))); } ;

R_s.node: tk_ident R_d.attribute.0 { velk_va_node(L($1)); } ;

R_d.branch: tk_branch R_s.branch ';' ;

R_l.branchalias: R_s.branchalias | R_l.branchalias ',' R_s.branchalias ;

R_s.branchalias: tk_ident { velk_slist_push(&gBranchAliasList, TEXT($1)); } ;

R_s.branch:
  '(' tk_ident ',' tk_ident ')' R_l.branchalias { RUN(velk_va_branch(L($2), L($4))); }
| '(' tk_ident ')' R_l.branchalias { RUN(velk_va_branch(L($2), NULL)); }
;

/* ---- Analog functions --------------------------------------------------------------------- */

R_d.analogfunction:
  R_d.analogfunction.proto R_l.analogfunction.declaration R_analogcode.block tk_endfunction {
    velk_va_function_end(velk_va_data($3));
  }
;

R_d.analogfunction.proto:
  tk_analog tk_function R_d.analogfunction.name ';' { RUN(velk_va_function_proto(velke_real)); }
| tk_analog tk_function tk_real R_d.analogfunction.name ';' {
    RUN(velk_va_function_proto(velke_real));
  }
| tk_analog tk_function tk_integer R_d.analogfunction.name ';' {
    RUN(velk_va_function_proto(velke_integer));
  }
;

R_d.analogfunction.name: tk_ident { RUN(velk_va_function_name(L($1))); } ;

R_l.analogfunction.declaration:
  R_s.analogfunction.declaration
| R_l.analogfunction.declaration R_s.analogfunction.declaration
;

R_s.analogfunction.declaration:
  tk_input R_l.analogfunction.input.variable ';'
| tk_output R_l.analogfunction.output.variable ';'
| tk_inout R_l.analogfunction.inout.variable ';'
| tk_integer R_l.analogfunction.integer.variable ';'
| tk_real R_l.analogfunction.real.variable ';'
;

R_l.analogfunction.input.variable:
  tk_ident { RUN(velk_va_function_argument(L($1), 1, 0)); }
| R_l.analogfunction.input.variable ',' tk_ident { RUN(velk_va_function_argument(L($3), 1, 0)); }
;

R_l.analogfunction.output.variable:
  tk_ident { RUN(velk_va_function_argument(L($1), 0, 1)); }
| R_l.analogfunction.output.variable ',' tk_ident { RUN(velk_va_function_argument(L($3), 0, 1)); }
;

R_l.analogfunction.inout.variable:
  tk_ident { RUN(velk_va_function_argument(L($1), 1, 1)); }
| R_l.analogfunction.inout.variable ',' tk_ident { RUN(velk_va_function_argument(L($3), 1, 1)); }
;

R_l.analogfunction.integer.variable:
  tk_ident { RUN(velk_va_function_local(L($1), velke_integer)); }
| R_l.analogfunction.integer.variable ',' tk_ident {
    RUN(velk_va_function_local(L($3), velke_integer));
  }
;

R_l.analogfunction.real.variable:
  tk_ident { RUN(velk_va_function_local(L($1), velke_real)); }
| R_l.analogfunction.real.variable ',' tk_ident { RUN(velk_va_function_local(L($3), velke_real)); }
;

/* ---- Variables and parameters ------------------------------------------------------------- */

R_variable.type:
  tk_integer R_d.attribute.0 { velk_va_variable_type(velke_integer); }
| tk_real R_d.attribute.0 { velk_va_variable_type(velke_real); }
| tk_string R_d.attribute.0 { velk_va_variable_type(velke_string); }
;

R_d.variable.end: ';' { velk_va_variables_end(); } ;

R_l.parameter: R_s.parameter | R_l.parameter ',' R_s.parameter ;

R_l.variable: R_s.variable | R_l.variable ',' R_s.variable ;

R_s.parameter: R_s.parameter.name R_d.attribute.0 { velk_va_variable_attributes(); } ;

R_s.variable: R_s.variable.name R_d.attribute.0 { velk_va_variable_attributes(); } ;

R_s.parameter.name:
  R_s.variable.name '=' R_s.expression R_s.parameter.range { velk_va_parameter($3); }
| R_s.variable.name '=' '{' R_l.expression '}' R_s.parameter.range {
    velk_va_parameter_array($4);
  }
;

R_s.variable.name:
  tk_ident { RUN(velk_va_variable(L($1), NULL, NULL)); }
| tk_ident '[' tk_number ':' tk_number ']' { RUN(velk_va_variable(L($1), L($3), L($5))); }
;

R_d.aliasparameter:
  R_d.aliasparameter.token tk_ident '=' tk_ident R_d.attribute.0 ';' {
    RUN(velk_va_alias(L($2), L($4)));
  }
;

R_d.aliasparameter.token: tk_aliasparameter | tk_aliasparam ;

/* ---- Ranges of parameters ----------------------------------------------------------------- */

R_s.parameter.range: %empty | R_l.interval ;

R_l.interval: R_s.interval | R_l.interval R_s.interval ;

R_s.interval:
  tk_from R_d.interval { velk_va_range($2, 0); }
| tk_exclude R_d.interval { velk_va_range($2, 1); }
;

R_d.interval:
  '(' R_interval.inf ':' R_interval.sup ')' {
    $$ = velk_va_interval($2, $4, velke_range_bound_exclude, velke_range_bound_exclude);
  }
| '(' R_interval.inf ':' R_interval.sup ']' {
    $$ = velk_va_interval($2, $4, velke_range_bound_exclude, velke_range_bound_include);
  }
| '[' R_interval.inf ':' R_interval.sup ')' {
    $$ = velk_va_interval($2, $4, velke_range_bound_include, velke_range_bound_exclude);
  }
| '[' R_interval.inf ':' R_interval.sup ']' {
    $$ = velk_va_interval($2, $4, velke_range_bound_include, velke_range_bound_include);
  }
| R_s.expression {
    $$ = velk_va_interval($1, $1, velke_range_bound_value, velke_range_bound_value);
  }
;

R_interval.inf:
  R_s.expression
| '-' tk_inf { $$ = velk_va_infinity(L($2), velke_minus); }
;

R_interval.sup:
  R_s.expression
| tk_inf { $$ = velk_va_infinity(L($1), velke_plus); }
| '+' tk_inf { $$ = velk_va_infinity(L($2), velke_plus); }
;

/* ---- Instances ---------------------------------------------------------------------------- */

R_s.instance:
  R_instance.module.name '#' '(' R_l.instance.parameter ')' tk_ident '(' R_l.node ')' ';' {
    RUN(velk_va_instance(L($6)));
  }
;

R_instance.module.name: tk_ident { RUN(velk_va_instance_module(L($1))); } ;

R_l.instance.parameter:
  R_s.instance.parameter
| R_l.instance.parameter ',' R_s.instance.parameter
;

R_s.instance.parameter:
  '.' tk_ident '(' R_s.expression ')' { RUN(velk_va_instance_parameter(L($2), $4)); }
;

/* ---- Analog code -------------------------------------------------------------------------- */

R_analog: tk_analog R_analogcode { velk_va_analog($2); } ;

R_analogcode: R_analogcode.atomic | R_analogcode.block ;

R_analogcode.atomic:
  R_d.attribute.0 R_d.blockvariable { $$ = velk_va_block_variables_attributes($2); }
| R_d.contribution
| R_d.conditional
| R_d.while
| R_d.case
| R_d.for
| R_s.assignment ';'
| tk_dollar_ident '(' R_l.expression ')' ';' { $$ = velk_va_task(L($1), $3); }
| tk_dollar_ident '(' ')' ';' { $$ = velk_va_task(L($1), NULL); }
| tk_dollar_ident ';' { $$ = velk_va_task(L($1), NULL); }
| ';' { $$ = velk_va_nilled(); }
;

R_analogcode.block:
  R_d.block
| R_analogcode.block.atevent R_d.block { $$ = velk_va_event_block($1, $2); }
;

R_analogcode.block.atevent:
  '@' tk_ident { RUN($$ = velk_va_event(L($2))); }
| '@' '(' tk_ident ')' { RUN($$ = velk_va_event(L($3))); }
| '@' '(' tk_ident '(' R_l.analysis ')' ')' { RUN(velk_va_event_analysis(L($3))); }
;

R_l.analysis: R_s.analysis | R_l.analysis ',' R_s.analysis ;

R_s.analysis: tk_anystring ;

R_d.block.begin: R_d.attribute.0 tk_begin { $$ = velk_va_block_begin(L($2)); } ;

R_d.block:
  R_d.block.begin tk_end { $$ = velk_va_block_end(NULL); }
| R_d.block.begin R_l.blockitem tk_end { $$ = velk_va_block_end(NULL); }
| R_d.block.begin ':' tk_ident tk_end { $$ = velk_va_block_end(L($3)); }
| R_d.block.begin ':' tk_ident R_l.blockitem tk_end { $$ = velk_va_block_end(L($3)); }
;

R_l.blockitem:
  R_analogcode { velk_va_block_item($1); }
| R_l.blockitem R_analogcode { velk_va_block_item($2); }
;

R_d.blockvariable:
  tk_integer R_l.blockvariable ';' { $$ = velk_va_block_variables(velke_integer); }
| tk_real R_l.blockvariable ';' { $$ = velk_va_block_variables(velke_real); }
| tk_string R_l.blockvariable ';' { $$ = velk_va_block_variables(velke_string); }
;

R_l.blockvariable: R_s.blockvariable | R_l.blockvariable ',' R_s.blockvariable ;

R_s.blockvariable:
  tk_ident { RUN(velk_va_block_variable(L($1), NULL, NULL)); }
| tk_ident '[' tk_number ':' tk_number ']' { RUN(velk_va_block_variable(L($1), L($3), L($5))); }
;

R_d.while: tk_while '(' R_s.expression ')' R_analogcode { $$ = velk_va_while($3, $5); } ;

R_d.for:
  tk_for '(' R_s.assignment ';' R_s.expression ';' R_s.assignment ')' R_analogcode {
    $$ = velk_va_for($3, $5, $7, $9);
  }
;

R_d.case: tk_case '(' R_s.expression ')' R_l.case.item tk_endcase { $$ = velk_va_case($3, $5); } ;

R_l.case.item:
  R_s.case.item { $$ = velk_va_list(velk_va_data($1)); }
| R_l.case.item R_s.case.item { velk_va_list_push($1, velk_va_data($2)); }
;

R_s.case.item:
  R_l.enode ':' R_analogcode { $$ = velk_va_case_item($1, $3); }
| tk_default ':' R_analogcode { $$ = velk_va_case_item(NULL, $3); }
| tk_default R_analogcode { $$ = velk_va_case_item(NULL, $2); }
;

R_d.conditional:
  tk_if '(' R_s.expression ')' R_analogcode %prec PREC_IF_THEN {
    $$ = velk_va_conditional($3, $5, NULL);
  }
| tk_if '(' R_s.expression ')' R_analogcode tk_else R_analogcode {
    $$ = velk_va_conditional($3, $5, $7);
  }
;

/* ---- Contributions and assignments -------------------------------------------------------- */

R_d.contribution: R_contribution R_d.attribute.0 ';' { $$ = velk_va_contribution_end($1); } ;

R_contribution: R_source '<' '+' R_s.expression { $$ = velk_va_contribution($1, $4); } ;

R_source:
  tk_ident '(' tk_ident ',' tk_ident ')' { RUN($$ = velk_va_source(L($1), L($3), L($5))); }
| tk_ident '(' tk_ident ')' { RUN($$ = velk_va_source(L($1), L($3), NULL)); }
;

R_s.assignment:
  tk_ident '=' R_s.expression { RUN($$ = velk_va_assignment(L($1), NULL, $3, 0)); }
| R_d.attribute tk_ident '=' R_s.expression {
    RUN($$ = velk_va_assignment(L($2), NULL, $4, 1));
  }
| tk_ident '[' R_expression ']' '=' R_s.expression {
    RUN($$ = velk_va_assignment(L($1), $3, $6, 0));
  }
| R_d.attribute tk_ident '[' R_expression ']' '=' R_s.expression {
    RUN($$ = velk_va_assignment(L($2), $4, $7, 1));
  }
;

/* ---- Expressions -------------------------------------------------------------------------- */

R_s.expression: R_expression { $$ = velk_va_expression($1); } ;

R_l.expression:
  R_s.expression { $$ = velk_va_list(velk_va_data($1)); }
| R_l.expression ',' R_s.expression { velk_va_list_push($1, velk_va_data($3)); }
;

R_l.enode:
  R_s.function_expression { $$ = velk_va_list(velk_va_data($1)); }
| R_l.enode ',' R_s.function_expression { velk_va_list_push($1, velk_va_data($3)); }
;

R_s.function_expression: R_expression ;

R_expression: R_e.conditional ;

/* Loosest first. The bitwise operators bind less tightly than the logical ones. */
R_e.conditional:
  R_e.bitwise_equ
| R_e.bitwise_equ '?' R_e.bitwise_equ ':' R_e.bitwise_equ { $$ = velk_va_ternary($1, $3, $5); }
;

R_e.bitwise_equ:
  R_e.bitwise_xor
| R_e.bitwise_equ tk_bitwise_equr R_e.bitwise_xor { $$ = velk_va_binary(velke_bw_equr, $1, $3); }
| R_e.bitwise_equ '~' '^' R_e.bitwise_xor { $$ = velk_va_binary(velke_bw_equl, $1, $4); }
;

R_e.bitwise_xor:
  R_e.bitwise_or
| R_e.bitwise_xor '^' R_e.bitwise_or { $$ = velk_va_binary(velke_bw_xor, $1, $3); }
;

R_e.bitwise_or:
  R_e.bitwise_and
| R_e.bitwise_or '|' R_e.bitwise_and { $$ = velk_va_binary(velke_bw_or, $1, $3); }
;

R_e.bitwise_and:
  R_e.logical_or
| R_e.bitwise_and '&' R_e.logical_or { $$ = velk_va_binary(velke_bw_and, $1, $3); }
;

R_e.logical_or:
  R_e.logical_and
| R_e.logical_or tk_or R_e.logical_and { $$ = velk_va_binary(velke_or, $1, $3); }
;

R_e.logical_and:
  R_e.comp_equ
| R_e.logical_and tk_and R_e.comp_equ { $$ = velk_va_binary(velke_and, $1, $3); }
;

R_e.comp_equ:
  R_e.comp
| R_e.comp_equ '=' '=' R_e.comp { $$ = velk_va_binary(velke_equ, $1, $4); }
| R_e.comp_equ '!' '=' R_e.comp { $$ = velk_va_binary(velke_notequ, $1, $4); }
;

R_e.comp:
  R_e.bitwise_shift
| R_e.comp '<' R_e.bitwise_shift { $$ = velk_va_binary(velke_lt, $1, $3); }
| R_e.comp '<' '=' R_e.bitwise_shift { $$ = velk_va_binary(velke_lt_equ, $1, $4); }
| R_e.comp '>' R_e.bitwise_shift { $$ = velk_va_binary(velke_gt, $1, $3); }
| R_e.comp '>' '=' R_e.bitwise_shift { $$ = velk_va_binary(velke_gt_equ, $1, $4); }
;

R_e.bitwise_shift:
  R_e.arithm_add
| R_e.bitwise_shift tk_op_shr R_e.arithm_add { $$ = velk_va_binary(velke_shiftr, $1, $3); }
| R_e.bitwise_shift tk_op_shl R_e.arithm_add { $$ = velk_va_binary(velke_shiftl, $1, $3); }
;

R_e.arithm_add:
  R_e.arithm_mult
| R_e.arithm_add '+' R_e.arithm_mult { $$ = velk_va_binary(velke_addp, $1, $3); }
| R_e.arithm_add '-' R_e.arithm_mult { $$ = velk_va_binary(velke_addm, $1, $3); }
;

R_e.arithm_mult:
  R_e.unary
| R_e.arithm_mult '*' R_e.unary { $$ = velk_va_binary(velke_multtime, $1, $3); }
| R_e.arithm_mult '/' R_e.unary { $$ = velk_va_binary(velke_multdiv, $1, $3); }
| R_e.arithm_mult '%' R_e.unary { $$ = velk_va_binary(velke_multmod, $1, $3); }
;

R_e.unary:
  R_e.atomic
| '+' R_e.atomic { $$ = velk_va_unary(velke_plus, $2); }
| '-' R_e.atomic { $$ = velk_va_unary(velke_minus, $2); }
| '!' R_e.atomic { $$ = velk_va_unary(velke_not, $2); }
| '~' R_e.atomic { $$ = velk_va_unary(velke_bw_not, $2); }
;

R_e.atomic:
  tk_integer { $$ = velk_va_number(L($1), NULL, 1); }
| tk_integer tk_ident { RUN($$ = velk_va_number(L($1), L($2), 1)); }
| tk_number { $$ = velk_va_number(L($1), NULL, 0); }
| tk_number tk_ident { RUN($$ = velk_va_number(L($1), L($2), 0)); }
| tk_char { RUN(velk_va_character(L($1))); }
| tk_anystring { $$ = velk_va_string(L($1)); }
| tk_ident { RUN($$ = velk_va_identifier(L($1))); }
| tk_dollar_ident { $$ = velk_va_system_function(L($1), NULL); }
| tk_ident '[' R_expression ']' { RUN($$ = velk_va_array(L($1), $3)); }
| tk_dollar_ident '(' R_l.enode ')' { $$ = velk_va_system_function(L($1), $3); }
| tk_ident '(' R_l.enode ')' { RUN($$ = velk_va_call(L($1), $3)); }
| '(' R_expression ')' { $$ = $2; }
;

%%

/* ---- Parses --------------------------------------------------------------------------------- */

#undef verilogaparse
int verilogaparse(void) {
  velk_va_scanner_start();
  velk_va_state_reset();
  int result = velk_va_parse_tables();
  velk_va_state_reset();
  velk_va_lists_release();
  velk_va_scanner_finish();
  return result;
}

void velk_veriloga_setint_yydebug(int flag) { verilogadebug = flag; }

#include <stdarg.h>
#include <string.h>

static int velk_va_trace(FILE* stream, const char* format, ...) {
  if (strcmp(format, "Reading a token\n") == 0) {
    return fputs("Reading a token: ", stream);
  }
  va_list args;
  va_start(args, format);
  int written = vfprintf(stream, format, args);
  va_end(args);
  return written;
}
