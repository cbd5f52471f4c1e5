/* The table of element kinds and their fields: the one place where a kind or a field is
 * described. The records, constructors, destructors, setters and creators of the element
 * library are generated from it (records.c, xnew.c), and so are the tests that walk every kind.
 *
 * VELK_KINDS(K) calls K(kind, number, base, family, ctor) for the kinds 12 to 66 in number order:
 *   base    velk: the record is the common head and its own fields; math or subexpression:
 *           the record extends that kind and carries its record (fields and state bits) first
 *   family  MODEL: two state bits per field, a comparison rule and a creator (velk_KIND_xnew)
 *           PLAIN: no state bits, no comparison, no creator (transform records, yaccval)
 *           VALUE: the velkt value, whose constructors and release are written by hand
 *   ctor    ARGS: velk_KIND_new takes the ARG fields in table order; VOID: it takes none
 *
 * VELK_FIELDS_kind(F, K) calls F(K, cat, ctype, field, start, default) for the kind's own fields
 * in record order; K is handed through so that F knows the kind. The field's member in the record
 * is _field, its setter velk_kind_valueto_field.
 *   cat     STR   owned text: constructors and setters store a copy
 *           INT, REAL, ENUM  int, double, velke value (int)
 *           ELEM  another element, not owned; LEX: the same, holding a lexval
 *           LIST  list whose cells the record owns (never the items)
 *           VALUE a velkt value, not owned; FUNC: a function; POS: a position in a text
 *           ITEM  the payload slot of a velkt value
 *   start   ARG: a constructor argument; NONE: left empty (none, 0, empty list); DEF: the
 *           default column; SDEF: a copy of the default text
 */
#ifndef VELK_KINDS_H
#define VELK_KINDS_H

/* Every record embeds its base by value as its first member, so a base must stand above the kinds
   that extend it: math (28) comes before string (29), and subexpression (30) before mapply_unary
   (31). Handles are free of this order, because all the pointer types are declared in an earlier
   pass. A new row also needs a VELK_FIELDS_ macro of the same name. Kind and field names may be C
   or C++ keywords (case, static, template), since they are only ever pasted into longer names such
   as s_case, _static or v_if. */
#define VELK_KINDS(K) \
  K(simulator, 12, velk, MODEL, ARGS) \
  K(velkmain, 13, velk, MODEL, ARGS) \
  K(list, 14, velk, MODEL, ARGS) \
  K(nature, 15, velk, MODEL, ARGS) \
  K(discipline, 16, velk, MODEL, ARGS) \
  K(module, 17, velk, MODEL, ARGS) \
  K(analogfunction, 18, velk, MODEL, ARGS) \
  K(nodealias, 19, velk, MODEL, ARGS) \
  K(node, 20, velk, MODEL, ARGS) \
  K(branchalias, 21, velk, MODEL, ARGS) \
  K(branch, 22, velk, MODEL, ARGS) \
  K(variableprototype, 23, velk, MODEL, ARGS) \
  K(source, 24, velk, MODEL, ARGS) \
  K(range, 25, velk, MODEL, ARGS) \
  K(jacobian, 26, velk, MODEL, ARGS) \
  K(analog, 27, velk, MODEL, ARGS) \
  K(math, 28, velk, MODEL, ARGS) \
  K(string, 29, math, MODEL, ARGS) \
  K(subexpression, 30, math, MODEL, ARGS) \
  K(mapply_unary, 31, subexpression, MODEL, ARGS) \
  K(mapply_binary, 32, subexpression, MODEL, ARGS) \
  K(mapply_ternary, 33, subexpression, MODEL, ARGS) \
  K(number, 34, subexpression, MODEL, ARGS) \
  K(function, 35, subexpression, MODEL, ARGS) \
  K(variable, 36, subexpression, MODEL, ARGS) \
  K(array, 37, subexpression, MODEL, ARGS) \
  K(probe, 38, subexpression, MODEL, ARGS) \
  K(expression, 39, math, MODEL, ARGS) \
  K(instance, 40, math, MODEL, ARGS) \
  K(instanceparameter, 41, math, MODEL, ARGS) \
  K(instancenode, 42, math, MODEL, ARGS) \
  K(nilled, 43, math, MODEL, ARGS) \
  K(assignment, 44, math, MODEL, ARGS) \
  K(contribution, 45, math, MODEL, ARGS) \
  K(conditional, 46, math, MODEL, ARGS) \
  K(forloop, 47, math, MODEL, ARGS) \
  K(whileloop, 48, math, MODEL, ARGS) \
  K(case, 49, math, MODEL, ARGS) \
  K(caseitem, 50, math, MODEL, ARGS) \
  K(blockvariable, 51, math, MODEL, ARGS) \
  K(block, 52, math, MODEL, ARGS) \
  K(callfunction, 53, math, MODEL, ARGS) \
  K(evaluation, 54, velk, MODEL, VOID) \
  K(text, 55, velk, PLAIN, ARGS) \
  K(path, 56, velk, PLAIN, ARGS) \
  K(ptraverse, 57, velk, PLAIN, ARGS) \
  K(pparse, 58, velk, PLAIN, ARGS) \
  K(velkt, 59, velk, VALUE, ARGS) \
  K(transform, 60, velk, PLAIN, ARGS) \
  K(itransform, 61, velk, PLAIN, ARGS) \
  K(return, 62, velk, PLAIN, ARGS) \
  K(attribute, 63, velk, MODEL, ARGS) \
  K(velktvariable, 64, velk, PLAIN, ARGS) \
  K(lexval, 65, velk, MODEL, ARGS) \
  K(yaccval, 66, velk, PLAIN, ARGS)

/* Model and declaration kinds */

#define VELK_FIELDS_simulator(F, K) \
  F(K, STR, char*, name, ARG, 0) \
  F(K, STR, char*, currentdate, NONE, 0) \
  F(K, STR, char*, developer, NONE, 0) \
  F(K, STR, char*, fullname, NONE, 0) \
  F(K, STR, char*, package_name, NONE, 0) \
  F(K, STR, char*, package_tarname, NONE, 0) \
  F(K, STR, char*, package_version, NONE, 0) \
  F(K, STR, char*, package_string, NONE, 0) \
  F(K, STR, char*, package_bugreport, NONE, 0) \
  F(K, ELEM, p_velk, probe, NONE, 0) \
  F(K, STR, char*, tmp, SDEF, "") \
  F(K, STR, char*, tmp1, SDEF, "") \
  F(K, ELEM, p_velk, br1, NONE, 0) \
  F(K, ELEM, p_velk, br2, NONE, 0) \
  F(K, ELEM, p_velk, sr1, NONE, 0) \
  F(K, STR, char*, ddx, SDEF, "")

/* The root element: the twelve gates of the message channels sit between simulator and module. */
#define VELK_FIELDS_velkmain(F, K) \
  F(K, STR, char*, name, ARG, 0) \
  F(K, INT, int, argc, NONE, 0) \
  F(K, STR, char*, fullfilename, NONE, 0) \
  F(K, STR, char*, filename, NONE, 0) \
  F(K, STR, char*, curfilename, NONE, 0) \
  F(K, INT, int, curline, NONE, 0) \
  F(K, INT, int, fpos, NONE, 0) \
  F(K, ELEM, p_simulator, simulator, NONE, 0) \
  F(K, ENUM, int, info, DEF, velke_yes) \
  F(K, ENUM, int, usage, DEF, velke_yes) \
  F(K, ENUM, int, verbose, DEF, velke_no) \
  F(K, ENUM, int, hint, DEF, velke_no) \
  F(K, ENUM, int, warning, DEF, velke_yes) \
  F(K, ENUM, int, obsolete, DEF, velke_yes) \
  F(K, ENUM, int, debug, DEF, velke_no) \
  F(K, ENUM, int, dbg_vla, DEF, velke_no) \
  F(K, ENUM, int, dbg_xml, DEF, velke_no) \
  F(K, ENUM, int, error, DEF, velke_yes) \
  F(K, ENUM, int, fatal, DEF, velke_yes) \
  F(K, ENUM, int, dbg_mem, DEF, velke_no) \
  F(K, LIST, p_slist, module, NONE, 0) \
  F(K, LIST, p_slist, discipline, NONE, 0) \
  F(K, LIST, p_slist, nature, NONE, 0) \
  F(K, LIST, p_slist, variable, NONE, 0) \
  F(K, LIST, p_slist, argv, NONE, 0) \
  F(K, LIST, p_slist, transform, NONE, 0) \
  F(K, LIST, p_slist, invtransform, NONE, 0) \
  F(K, LIST, p_slist, itransform, NONE, 0) \
  F(K, LIST, p_slist, itransforminsideapplytemplate, NONE, 0) \
  F(K, LIST, p_slist, valueof, NONE, 0)

/* The one ARG field gives the constructor velk_list_new(const char* v_datatype). Items are added
   afterwards, and freeing the list frees their cells but leaves the items themselves alone. */
#define VELK_FIELDS_list(F, K) \
  F(K, STR, char*, datatype, ARG, 0) \
  F(K, LIST, p_slist, item, NONE, 0)

/* The root's nature list is keyed by access, not by name: both the add and the lookup operation
   take the access text, and name stays null until it is set. The ddt and idt relations are each
   held twice, as a text and as a handle, in separate fields with separate setters, so a filled
   ddt_name does not mean that ddt_nature is linked. */
#define VELK_FIELDS_nature(F, K) \
  F(K, STR, char*, access, ARG, 0) \
  F(K, STR, char*, name, NONE, 0) \
  F(K, ELEM, p_number, abstol, NONE, 0) \
  F(K, ELEM, p_nature, base, NONE, 0) \
  F(K, STR, char*, ddt_name, NONE, 0) \
  F(K, ELEM, p_nature, ddt_nature, NONE, 0) \
  F(K, STR, char*, idt_name, NONE, 0) \
  F(K, ELEM, p_nature, idt_nature, NONE, 0) \
  F(K, STR, char*, units, NONE, 0)

/* The root's add operation takes a finished discipline rather than a name, so the caller
   constructs it first. flow and potential are null until they are linked, and they are borrowed:
   freeing a discipline leaves its natures alive. */
#define VELK_FIELDS_discipline(F, K) \
  F(K, STR, char*, name, ARG, 0) \
  F(K, ELEM, p_nature, flow, NONE, 0) \
  F(K, ELEM, p_nature, potential, NONE, 0) \
  F(K, ENUM, int, domain, DEF, velke_continuous)

/* The common head has lists called _attribute and _variable too, so module->_variable and
   module->_velk._variable are two different lists, with the setters velk_module_valueto_variable
   and velk_velk_valueto_variable. A module owns the cells of its lists but not the nodes, branches
   or statements in them, so freeing a module does not free its contents. */
#define VELK_FIELDS_module(F, K) \
  F(K, STR, char*, name, ARG, 0) \
  F(K, LIST, p_slist, node, NONE, 0) \
  F(K, LIST, p_slist, nodealias, NONE, 0) \
  F(K, LIST, p_slist, branch, NONE, 0) \
  F(K, LIST, p_slist, branchalias, NONE, 0) \
  F(K, LIST, p_slist, analogfunction, NONE, 0) \
  F(K, LIST, p_slist, instance, NONE, 0) \
  F(K, LIST, p_slist, variable, NONE, 0) \
  F(K, ELEM, p_analog, analog, NONE, 0) \
  F(K, LIST, p_slist, block, NONE, 0) \
  F(K, LIST, p_slist, blockvariable, NONE, 0) \
  F(K, LIST, p_slist, assignment, NONE, 0) \
  F(K, LIST, p_slist, callfunction, NONE, 0) \
  F(K, LIST, p_slist, contribution, NONE, 0) \
  F(K, LIST, p_slist, conditional, NONE, 0) \
  F(K, LIST, p_slist, case, NONE, 0) \
  F(K, LIST, p_slist, forloop, NONE, 0) \
  F(K, LIST, p_slist, whileloop, NONE, 0) \
  F(K, LIST, p_slist, instantiator, NONE, 0) \
  F(K, LIST, p_slist, expression, NONE, 0) \
  F(K, LIST, p_slist, jacobian, NONE, 0) \
  F(K, LIST, p_slist, probe, NONE, 0) \
  F(K, LIST, p_slist, source, NONE, 0) \
  F(K, LIST, p_slist, range, NONE, 0) \
  F(K, LIST, p_slist, attribute, NONE, 0) \
  F(K, ELEM, p_evaluation, evaluation, NONE, 0)

/* Variables of the function go into its own list through the velk_analogfunction_list_variable
   operations, apart from the variables of the module. tree is a plain p_velk that starts null;
   read its kind with VELK_KIND before casting it. */
#define VELK_FIELDS_analogfunction(F, K) \
  F(K, ELEM, p_module, module, ARG, 0) \
  F(K, LEX, p_lexval, lexval, ARG, 0) \
  F(K, ENUM, int, type, DEF, velke_real) \
  F(K, ELEM, p_velk, tree, NONE, 0) \
  F(K, LIST, p_slist, variable, NONE, 0) \
  F(K, LIST, p_slist, attribute, NONE, 0)

/* The add operations receive just the module and the name, so a new alias has a null node until
   the setter links it. */
#define VELK_FIELDS_nodealias(F, K) \
  F(K, ELEM, p_module, module, ARG, 0) \
  F(K, STR, char*, name, ARG, 0) \
  F(K, ELEM, p_node, node, NONE, 0)

/* The state bits tell a start value from the same value set on purpose. After construction
   _state._direction is 1 (initial) and _state._discipline is 3 (initial and empty). Setting
   direction to velke_inout again keeps the value but clears the bits to 0, so VELK_ISDEFAULT(node,
   direction) turns false. */
#define VELK_FIELDS_node(F, K) \
  F(K, ELEM, p_module, module, ARG, 0) \
  F(K, STR, char*, name, ARG, 0) \
  F(K, ENUM, int, direction, DEF, velke_inout) \
  F(K, ELEM, p_discipline, discipline, NONE, 0) \
  F(K, ENUM, int, grounded, DEF, velke_no) \
  F(K, ENUM, int, location, DEF, velke_internal) \
  F(K, LIST, p_slist, attribute, NONE, 0)

/* A branch has no name field of its own; the alias supplies a name for it. As with nodealias, the
   target is null until it is linked. */
#define VELK_FIELDS_branchalias(F, K) \
  F(K, ELEM, p_module, module, ARG, 0) \
  F(K, STR, char*, name, ARG, 0) \
  F(K, ELEM, p_branch, branch, NONE, 0)

/* A branch is identified by its module and its two nodes, which are also the keys of the module's
   add operation. discipline starts null even when both nodes already have one; nothing is taken
   over from them at construction. */
#define VELK_FIELDS_branch(F, K) \
  F(K, ELEM, p_module, module, ARG, 0) \
  F(K, ELEM, p_node, pnode, ARG, 0) \
  F(K, ELEM, p_node, nnode, ARG, 0) \
  F(K, ELEM, p_discipline, discipline, NONE, 0) \
  F(K, ENUM, int, grounded, DEF, velke_no) \
  F(K, LIST, p_slist, attribute, NONE, 0)

/* The variable has no name field: its text is in lexval, and lookups take module, lexval and block
   together. The alias list holds plain char* texts rather than elements, so VELK_KIND must not be
   applied to its items, and the record frees the cells but not those texts. vcount is DEF with 0,
   not NONE, so its state starts as initial without the empty bit. Each usedin flag has a setin
   counterpart; setingetprev stands alone. */
#define VELK_FIELDS_variableprototype(F, K) \
  F(K, ELEM, p_module, module, ARG, 0) \
  F(K, LEX, p_lexval, lexval, ARG, 0) \
  F(K, ELEM, p_block, block, ARG, 0) \
  F(K, ENUM, int, dependency, DEF, velke_constant) \
  F(K, ENUM, int, static, DEF, velke_no) \
  F(K, ENUM, int, dynamic, DEF, velke_no) \
  F(K, ENUM, int, sizetype, DEF, velke_scalar) \
  F(K, ENUM, int, parametertype, DEF, velke_model) \
  F(K, ENUM, int, type, DEF, velke_real) \
  F(K, ELEM, p_velk, maxsize, NONE, 0) \
  F(K, ELEM, p_velk, minsize, NONE, 0) \
  F(K, ENUM, int, input, DEF, velke_no) \
  F(K, ENUM, int, output, DEF, velke_no) \
  F(K, ENUM, int, scope, DEF, velke_local) \
  F(K, ELEM, p_velk, default, NONE, 0) \
  F(K, ENUM, int, derivate, DEF, velke_no) \
  F(K, ENUM, int, isstate, DEF, velke_no) \
  F(K, ENUM, int, usedinmodel, DEF, velke_no) \
  F(K, ENUM, int, usedininstance, DEF, velke_no) \
  F(K, ENUM, int, usedininitial_step, DEF, velke_no) \
  F(K, ENUM, int, usedinevaluate, DEF, velke_no) \
  F(K, ENUM, int, usedinnoise, DEF, velke_no) \
  F(K, ENUM, int, usedinfinal, DEF, velke_no) \
  F(K, ENUM, int, setinmodel, DEF, velke_no) \
  F(K, ENUM, int, setininstance, DEF, velke_no) \
  F(K, ENUM, int, setininitial_step, DEF, velke_no) \
  F(K, ENUM, int, setinevaluate, DEF, velke_no) \
  F(K, ENUM, int, setinnoise, DEF, velke_no) \
  F(K, ENUM, int, setinfinal, DEF, velke_no) \
  F(K, ENUM, int, setingetprev, DEF, velke_no) \
  F(K, ENUM, int, TemperatureDependent, DEF, velke_no) \
  F(K, ENUM, int, OPdependent, DEF, velke_no) \
  F(K, ENUM, int, insource, DEF, velke_no) \
  F(K, INT, int, vcount, DEF, 0) \
  F(K, ELEM, p_velk, vlast, NONE, 0) \
  F(K, LIST, p_slist, arraydefault, NONE, 0) \
  F(K, LIST, p_slist, attribute, NONE, 0) \
  F(K, LIST, p_slist, alias, NONE, 0) \
  F(K, LIST, p_slist, range, NONE, 0) \
  F(K, LIST, p_slist, probe, NONE, 0) \
  F(K, LIST, p_slist, ddxprobe, NONE, 0) \
  F(K, LIST, p_slist, variable, NONE, 0) \
  F(K, LIST, p_slist, assignment, NONE, 0) \
  F(K, LIST, p_slist, instance, NONE, 0)

/* Module, branch and nature identify a source, as they do a probe, but the two records differ in
   layout. A source extends the bare head, declares static and dynamic itself and must not be
   viewed as p_math; a probe inherits those fields from math. */
#define VELK_FIELDS_source(F, K) \
  F(K, ELEM, p_module, module, ARG, 0) \
  F(K, ELEM, p_branch, branch, ARG, 0) \
  F(K, ELEM, p_nature, nature, ARG, 0) \
  F(K, ELEM, p_discipline, discipline, NONE, 0) \
  F(K, ENUM, int, static, DEF, velke_no) \
  F(K, ENUM, int, dynamic, DEF, velke_no) \
  F(K, ENUM, int, whitenoise, DEF, velke_no) \
  F(K, ENUM, int, flickernoise, DEF, velke_no) \
  F(K, ENUM, int, grounded, DEF, velke_no) \
  F(K, ENUM, int, switch, DEF, velke_no) \
  F(K, ENUM, int, type, DEF, velke_fs) \
  F(K, LIST, p_slist, probe, NONE, 0) \
  F(K, LIST, p_slist, attribute, NONE, 0)

/* infboundtype and supboundtype have no default value: they start at 0 with the empty bit set,
   unlike type, which starts at velke_include. Whoever creates a range has to set both before they
   are read. The two bounds have the same type, so the compiler does not notice swapped arguments. */
#define VELK_FIELDS_range(F, K) \
  F(K, ELEM, p_module, module, ARG, 0) \
  F(K, ELEM, p_expression, infexpr, ARG, 0) \
  F(K, ELEM, p_expression, supexpr, ARG, 0) \
  F(K, STR, char*, name, NONE, 0) \
  F(K, ENUM, int, infboundtype, NONE, 0) \
  F(K, ENUM, int, supboundtype, NONE, 0) \
  F(K, ENUM, int, type, DEF, velke_include)

/* diagonal is not derived from the arguments. A jacobian constructed with the same node as row and
   column still starts with diagonal at velke_no, and its creator has to set the flag. */
#define VELK_FIELDS_jacobian(F, K) \
  F(K, ELEM, p_module, module, ARG, 0) \
  F(K, ELEM, p_node, row, ARG, 0) \
  F(K, ELEM, p_node, column, ARG, 0) \
  F(K, ENUM, int, diagonal, DEF, velke_no) \
  F(K, ENUM, int, static, DEF, velke_no) \
  F(K, ENUM, int, dynamic, DEF, velke_no)

/* code may be an element of any kind, so its reader dispatches on VELK_KIND. The handle is
   borrowed, and freeing the analog leaves the tree in place. */
#define VELK_FIELDS_analog(F, K) \
  F(K, ELEM, p_velk, code, ARG, 0)

/* Expression, statement and support kinds. The kinds that extend math get velk_NAN, no, no and
 * constant in the inherited value, static, dynamic and dependency from their constructors. */

#define VELK_FIELDS_math(F, K) \
  F(K, STR, char*, name, ARG, 0) \
  F(K, REAL, double, value, DEF, velk_NAN) \
  F(K, ENUM, int, static, DEF, velke_no) \
  F(K, ENUM, int, dynamic, DEF, velke_no) \
  F(K, ENUM, int, dependency, DEF, velke_constant) \
  F(K, LIST, p_slist, attribute, NONE, 0)

/* This value is a text and hides nothing: the double inherited from math is still there as
   _math._value. velk_string_valueto_value takes a const char*, velk_math_valueto_value a double. */
#define VELK_FIELDS_string(F, K) \
  F(K, STR, char*, value, ARG, 0)

/* Constructor parameters come from a kind's own fields only, so the kinds that extend this one do
   not take the expression: velk_variable_new, for instance, takes just the prototype. For them the
   link is set afterwards, with velk_subexpression_valueto_expression on the record viewed as
   p_subexpression. */
#define VELK_FIELDS_subexpression(F, K) \
  F(K, ELEM, p_expression, expression, ARG, 0)

/* name is the operator as a velke value (int), separate from the text name inherited from math,
   which is reached as _subexpression._math._name. Operands are borrowed, so freeing an operator
   node does not free the tree below it. */
#define VELK_FIELDS_mapply_unary(F, K) \
  F(K, ENUM, int, name, ARG, 0) \
  F(K, ELEM, p_velk, arg1, ARG, 0)

/* The fields of mapply_unary are repeated here, not inherited. The base is subexpression, so a
   p_mapply_binary may be viewed as p_subexpression or p_math but never as p_mapply_unary. */
#define VELK_FIELDS_mapply_binary(F, K) \
  F(K, ENUM, int, name, ARG, 0) \
  F(K, ELEM, p_velk, arg1, ARG, 0) \
  F(K, ELEM, p_velk, arg2, ARG, 0)

#define VELK_FIELDS_mapply_ternary(F, K) \
  F(K, ENUM, int, name, ARG, 0) \
  F(K, ELEM, p_velk, arg1, ARG, 0) \
  F(K, ELEM, p_velk, arg2, ARG, 0) \
  F(K, ELEM, p_velk, arg3, ARG, 0)

/* The digits stay as text in lexval; construction does not convert them. The inherited double
   holds a copy of velk_NAN until someone stores a value. The caller has to set velk_NAN before
   creating elements, and a NaN is tested with isnan, because it compares unequal even to itself. */
#define VELK_FIELDS_number(F, K) \
  F(K, LEX, p_lexval, lexval, ARG, 0) \
  F(K, ENUM, int, scalingunit, DEF, velke_1) \
  F(K, ENUM, int, cast, DEF, velke_d)

/* unique_id is chosen by the caller; the record does not generate it. definition is null until the
   call is linked to an analogfunction, so test it before following it. */
#define VELK_FIELDS_function(F, K) \
  F(K, LEX, p_lexval, lexval, ARG, 0) \
  F(K, INT, int, unique_id, ARG, 0) \
  F(K, ELEM, p_analogfunction, definition, NONE, 0) \
  F(K, ENUM, int, class, DEF, velke_analog) \
  F(K, LIST, p_slist, arguments, NONE, 0)

/* One use of a declared variable. Type, size and the usage flags belong to the shared prototype,
   while each use has its own inherited fields: _prototype->_dependency and
   _subexpression._math._dependency are separate values. */
#define VELK_FIELDS_variable(F, K) \
  F(K, ELEM, p_variableprototype, prototype, ARG, 0)

/* variable is a use, not a declaration, so the declaration is reached through
   _variable->_prototype. This _variable is a single handle; the head's _variable, deeper in the
   record, is a list. */
#define VELK_FIELDS_array(F, K) \
  F(K, ELEM, p_variable, variable, ARG, 0) \
  F(K, ELEM, p_velk, index, ARG, 0)

/* The module's add-once operation keeps one probe for a given module, branch and nature, so seen
   and grounded describe that combination and not a single occurrence in the text. */
#define VELK_FIELDS_probe(F, K) \
  F(K, ELEM, p_module, module, ARG, 0) \
  F(K, ELEM, p_branch, branch, ARG, 0) \
  F(K, ELEM, p_nature, nature, ARG, 0) \
  F(K, ENUM, int, seen, DEF, velke_no) \
  F(K, ELEM, p_discipline, discipline, NONE, 0) \
  F(K, ENUM, int, grounded, DEF, velke_no) \
  F(K, ELEM, p_source, source, NONE, 0)

/* value is a velke value here, beside the inherited double of the same name. hasspecialnumber is a
   text that starts as "NO", so compare it with strcmp and not with velke_no. The function, probe
   and variable lists start empty: construction does not collect them from tree. */
#define VELK_FIELDS_expression(F, K) \
  F(K, ELEM, p_module, module, ARG, 0) \
  F(K, ELEM, p_velk, tree, ARG, 0) \
  F(K, STR, char*, hasspecialnumber, SDEF, "NO") \
  F(K, ENUM, int, hasVoltageDependentFunction, DEF, velke_no) \
  F(K, ENUM, int, infinity, DEF, velke_no) \
  F(K, ENUM, int, TemperatureDependent, DEF, velke_no) \
  F(K, ENUM, int, value, DEF, velke_is_any) \
  F(K, LIST, p_slist, function, NONE, 0) \
  F(K, LIST, p_slist, probe, NONE, 0) \
  F(K, LIST, p_slist, variable, NONE, 0)

/* instantiator and module are both p_module, so the compiler accepts them in the wrong order.
   terminal takes instancenode records and parameterset takes instanceparameter records, each
   through its own add operation. */
#define VELK_FIELDS_instance(F, K) \
  F(K, ELEM, p_module, instantiator, ARG, 0) \
  F(K, ELEM, p_module, module, ARG, 0) \
  F(K, STR, char*, name, ARG, 0) \
  F(K, LIST, p_slist, terminal, NONE, 0) \
  F(K, LIST, p_slist, parameterset, NONE, 0)

/* value is the expression given to the parameter, null until it is set; the double in the math
   record is a different field. */
#define VELK_FIELDS_instanceparameter(F, K) \
  F(K, ELEM, p_variableprototype, parameter, ARG, 0) \
  F(K, ELEM, p_expression, value, NONE, 0)

/* Pairs a node of the instantiating module with a node of the instantiated one. Both arguments are
   p_node, so their order is up to the caller. */
#define VELK_FIELDS_instancenode(F, K) \
  F(K, ELEM, p_node, nodefrominstantiator, ARG, 0) \
  F(K, ELEM, p_node, nodefrommodule, ARG, 0)

/* velk_nilled_new takes the module alone. The name starts as a heap copy of the default, not the
   literal itself, so the destructor can free it like any other owned text. */
#define VELK_FIELDS_nilled(F, K) \
  F(K, ELEM, p_module, module, ARG, 0) \
  F(K, STR, char*, name, SDEF, "")

/* lhs may be of any kind and has to be checked with VELK_KIND, whereas the lhs of a contribution
   is always declared as a source. Three attribute lists exist in this record: _attribute,
   _math._attribute and _math._velk._attribute. Writers and readers must agree on which one they
   use. */
#define VELK_FIELDS_assignment(F, K) \
  F(K, ELEM, p_module, module, ARG, 0) \
  F(K, ELEM, p_velk, lhs, ARG, 0) \
  F(K, ELEM, p_expression, rhs, ARG, 0) \
  F(K, LEX, p_lexval, lexval, ARG, 0) \
  F(K, STR, char*, name, SDEF, "") \
  F(K, LIST, p_slist, attribute, NONE, 0)

/* The noise flags are separate from those of the source in lhs; setting one side does not change
   the other. branchalias stays null unless it is set after construction. */
#define VELK_FIELDS_contribution(F, K) \
  F(K, ELEM, p_module, module, ARG, 0) \
  F(K, ELEM, p_source, lhs, ARG, 0) \
  F(K, ELEM, p_expression, rhs, ARG, 0) \
  F(K, LEX, p_lexval, lexval, ARG, 0) \
  F(K, ELEM, p_branchalias, branchalias, NONE, 0) \
  F(K, STR, char*, name, SDEF, "") \
  F(K, ENUM, int, whitenoise, DEF, velke_no) \
  F(K, ENUM, int, flickernoise, DEF, velke_no) \
  F(K, LIST, p_slist, attribute, NONE, 0)

/* The expansion is velk_conditional_new(p_module v_module, p_expression v_if, p_velk v_then,
   p_velk v_else). The two branches share a type, so swapping them compiles. */
#define VELK_FIELDS_conditional(F, K) \
  F(K, ELEM, p_module, module, ARG, 0) \
  F(K, ELEM, p_expression, if, ARG, 0) \
  F(K, ELEM, p_velk, then, ARG, 0) \
  F(K, ELEM, p_velk, else, ARG, 0) \
  F(K, STR, char*, name, SDEF, "")

/* initial and update are both assignments, with condition between them in the argument list. The
   arguments follow the order of the rows, so moving a row changes the constructor for every
   caller. */
#define VELK_FIELDS_forloop(F, K) \
  F(K, ELEM, p_module, module, ARG, 0) \
  F(K, ELEM, p_assignment, initial, ARG, 0) \
  F(K, ELEM, p_expression, condition, ARG, 0) \
  F(K, ELEM, p_assignment, update, ARG, 0) \
  F(K, ELEM, p_velk, forblock, ARG, 0) \
  F(K, STR, char*, name, SDEF, "")

#define VELK_FIELDS_whileloop(F, K) \
  F(K, ELEM, p_module, module, ARG, 0) \
  F(K, ELEM, p_expression, while, ARG, 0) \
  F(K, ELEM, p_velk, whileblock, ARG, 0) \
  F(K, STR, char*, name, SDEF, "")

/* Items are added after construction. If they are pushed, A and then B, the list reads B, A; code
   that tries the items in source order needs velk_slist_inreverse first, or has to walk from the
   far end. */
#define VELK_FIELDS_case(F, K) \
  F(K, ELEM, p_module, module, ARG, 0) \
  F(K, ELEM, p_expression, case, ARG, 0) \
  F(K, STR, char*, name, SDEF, "") \
  F(K, LIST, p_slist, caseitem, NONE, 0)

/* The default branch is marked by defaultcase and not by an empty condition list: a newly
   constructed item has no conditions either, yet its flag is velke_no. */
#define VELK_FIELDS_caseitem(F, K) \
  F(K, ELEM, p_velk, code, ARG, 0) \
  F(K, ENUM, int, defaultcase, DEF, velke_no) \
  F(K, LIST, p_slist, condition, NONE, 0)

/* This list holds p_variable uses, while the variable list of the block itself holds
   p_variableprototype declarations, as the two add operations show. Casting an item of one list to
   the type of the other reads the wrong record. */
#define VELK_FIELDS_blockvariable(F, K) \
  F(K, ELEM, p_block, block, ARG, 0) \
  F(K, LIST, p_slist, variable, NONE, 0)

/* item is a list passed to the constructor, and the record owns its cells. The caller must not
   free that list afterwards or give it to a second record, or the cells would be freed twice. */
#define VELK_FIELDS_block(F, K) \
  F(K, ELEM, p_module, module, ARG, 0) \
  F(K, LEX, p_lexval, lexval, ARG, 0) \
  F(K, ELEM, p_block, block, ARG, 0) \
  F(K, LIST, p_slist, item, ARG, 0) \
  F(K, LIST, p_slist, attribute, NONE, 0) \
  F(K, LIST, p_slist, variable, NONE, 0) \
  F(K, LIST, p_slist, probe, NONE, 0)

/* Gives a function call, itself a subexpression, a statement record of its own. Name and arguments
   are read through _function. */
#define VELK_FIELDS_callfunction(F, K) \
  F(K, ELEM, p_module, module, ARG, 0) \
  F(K, ELEM, p_function, function, ARG, 0)

/* No field is a constructor argument, hence VOID in the table: the constructor is declared with
   (void), where ARGS would leave an empty list, which before C23 is no prototype in C. Adding an
   ARG field here means changing that entry to ARGS. */
#define VELK_FIELDS_evaluation(F, K) \
  F(K, LIST, p_slist, variable, NONE, 0)

/* Transform-language records. */

#define VELK_FIELDS_text(F, K) \
  F(K, ELEM, p_transform, transform, ARG, 0) \
  F(K, STR, char*, value, ARG, 0) \
  F(K, STR, char*, aname, NONE, 0) \
  F(K, ENUM, int, velke, NONE, 0) \
  F(K, LIST, p_slist, token, NONE, 0)

/* A PLAIN record has no _state member, so VELK_ISDEFAULT does not compile for it; test for null
   instead. callback has the neutral type velk_fn and must be cast back to its real type before the
   call. */
#define VELK_FIELDS_path(F, K) \
  F(K, ELEM, p_transform, transform, ARG, 0) \
  F(K, ELEM, p_text, text, ARG, 0) \
  F(K, STR, char*, aname, NONE, 0) \
  F(K, STR, char*, avalue, NONE, 0) \
  F(K, ELEM, p_transform, template, NONE, 0) \
  F(K, INT, int, keeplist, NONE, 0) \
  F(K, STR, char*, callbackname, NONE, 0) \
  F(K, FUNC, velk_fn, callback, NONE, 0) \
  F(K, LIST, p_slist, bar, NONE, 0) \
  F(K, LIST, p_slist, arg, NONE, 0) \
  F(K, LIST, p_slist, u, NONE, 0) \
  F(K, LIST, p_slist, b, NONE, 0) \
  F(K, LIST, p_slist, c, NONE, 0)

/* The values in the lists are borrowed: the destructor frees the cells, and the values have to be
   released separately. position is an int here but a character pointer in pparse. */
#define VELK_FIELDS_ptraverse(F, K) \
  F(K, ELEM, p_transform, transform, ARG, 0) \
  F(K, LIST, p_slist, velkt, NONE, 0) \
  F(K, LIST, p_slist, allvelkt, NONE, 0) \
  F(K, LIST, p_slist, aliasvelkt, NONE, 0) \
  F(K, INT, int, position, NONE, 0) \
  F(K, VALUE, p_velkt, a1, NONE, 0) \
  F(K, VALUE, p_velkt, an, NONE, 0)

/* aname and value are copied, while position and tkstart are bare pointers into a text and are
   never freed through this record. A pointer into value survives a call of its setter, since the
   old text is kept until the record is freed, but it then refers to the old text. */
#define VELK_FIELDS_pparse(F, K) \
  F(K, ELEM, p_transform, transform, ARG, 0) \
  F(K, STR, char*, aname, ARG, 0) \
  F(K, STR, char*, value, ARG, 0) \
  F(K, ELEM, p_path, path, NONE, 0) \
  F(K, ELEM, p_text, text, NONE, 0) \
  F(K, POS, char*, position, NONE, 0) \
  F(K, POS, char*, tkstart, NONE, 0) \
  F(K, INT, int, tklen, NONE, 0) \
  F(K, INT, int, tkid, NONE, 0)

/* The run-time value; its constructors are the velk_velkt_newXX operations. */
#define VELK_FIELDS_velkt(F, K) \
  F(K, VALUE, p_velkt, previous, NONE, 0) \
  F(K, VALUE, p_velkt, previouspath, NONE, 0) \
  F(K, ENUM, int, pseudo, NONE, 0) \
  F(K, ITEM, u_velkt_item, item, NONE, 0) \
  F(K, FUNC, velk_fn, valueto, NONE, 0) \
  F(K, INT, int, position, NONE, 0) \
  F(K, INT, int, count, NONE, 0) \
  F(K, INT, int, hasnewbasicstring, NONE, 0) \
  F(K, VALUE, p_velkt, original, NONE, 0) \
  F(K, INT, int, refd, NONE, 0) \
  F(K, INT, int, true, NONE, 0) \
  F(K, VALUE, p_velkt, preva, NONE, 0) \
  F(K, VALUE, p_velkt, nexta, NONE, 0) \
  F(K, ENUM, int, selected, NONE, 0)

/* Without state bits, a null text or path handle is the one sign here that it was not set. The
   record does not own these text and path records, nor its parent or children; it frees the cells
   of its lists and its copied texts. */
#define VELK_FIELDS_transform(F, K) \
  F(K, STR, char*, fullfilename, ARG, 0) \
  F(K, STR, char*, basefilename, ARG, 0) \
  F(K, INT, int, l, ARG, 0) \
  F(K, STR, char*, name, ARG, 0) \
  F(K, ELEM, p_transform, parent, ARG, 0) \
  F(K, FUNC, velk_fn, callback, NONE, 0) \
  F(K, STR, char*, id, NONE, 0) \
  F(K, ELEM, p_path, pathselect, NONE, 0) \
  F(K, ELEM, p_path, pathpath, NONE, 0) \
  F(K, ELEM, p_path, pathinto, NONE, 0) \
  F(K, ELEM, p_path, pathtest, NONE, 0) \
  F(K, ELEM, p_path, pathlist, NONE, 0) \
  F(K, ELEM, p_text, textselect, NONE, 0) \
  F(K, ELEM, p_text, textdatatype, NONE, 0) \
  F(K, ELEM, p_text, textmatch, NONE, 0) \
  F(K, ELEM, p_text, textrequired, NONE, 0) \
  F(K, ELEM, p_text, textseparator, NONE, 0) \
  F(K, ELEM, p_text, textfrom, NONE, 0) \
  F(K, ELEM, p_text, textto, NONE, 0) \
  F(K, ELEM, p_text, textlist, NONE, 0) \
  F(K, ELEM, p_text, textname, NONE, 0) \
  F(K, ELEM, p_text, textformat, NONE, 0) \
  F(K, ELEM, p_text, textfile, NONE, 0) \
  F(K, ELEM, p_text, textversion, NONE, 0) \
  F(K, ELEM, p_text, textonduplicate, NONE, 0) \
  F(K, ELEM, p_text, textprobe, NONE, 0) \
  F(K, ELEM, p_text, textstring, NONE, 0) \
  F(K, LIST, p_slist, templates, NONE, 0) \
  F(K, LIST, p_slist, textarguments, NONE, 0) \
  F(K, ELEM, p_path, pathoncompare, NONE, 0) \
  F(K, LIST, p_slist, pathinputs, NONE, 0) \
  F(K, LIST, p_slist, attribute, NONE, 0) \
  F(K, LIST, p_slist, children, NONE, 0)

/* The template is borrowed, while variable and return belong to this record, so two itransforms of
   one template keep separate lists. */
#define VELK_FIELDS_itransform(F, K) \
  F(K, ELEM, p_transform, template, ARG, 0) \
  F(K, ELEM, p_transform, originalcall, NONE, 0) \
  F(K, LIST, p_slist, variable, NONE, 0) \
  F(K, LIST, p_slist, return, NONE, 0)

/* Both texts are copied, so the caller may free its own after construction. */
#define VELK_FIELDS_return(F, K) \
  F(K, STR, char*, name, ARG, 0) \
  F(K, STR, char*, value, ARG, 0)

/* Support kinds: a named value attached to an element, a variable of the transform language,
 * a scanned token with its position and the value passed between grammar rules. */

#define VELK_FIELDS_attribute(F, K) \
  F(K, STR, char*, name, ARG, 0) \
  F(K, VALUE, p_velkt, value, NONE, 0)

/* value is a list of values, where an attribute holds a single one. The cells are owned, the
   values are not. */
#define VELK_FIELDS_velktvariable(F, K) \
  F(K, STR, char*, name, ARG, 0) \
  F(K, LIST, p_slist, value, NONE, 0)

/* Records hold a lexval through LEX fields without owning it, so several may share one, and it
   must outlive them all. The constructor copies both texts. */
#define VELK_FIELDS_lexval(F, K) \
  F(K, STR, char*, string, ARG, 0) \
  F(K, STR, char*, f, ARG, 0) \
  F(K, INT, int, l, ARG, 0) \
  F(K, INT, int, c, ARG, 0)

/* usrdata is an untyped handle that the record never frees; whoever takes it out must know its
   kind or check it before casting. */
#define VELK_FIELDS_yaccval(F, K) \
  F(K, STR, char*, filename, ARG, 0) \
  F(K, ELEM, p_velk, usrdata, NONE, 0)

#endif
