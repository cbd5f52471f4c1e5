/* The element data model of the model compiler (libvelkElement): the enumeration and its name
 * table, the element records of every kind with their operations (constructors, destructors,
 * setters, identity texts, comparisons, list operations, creators), the run-time values of the
 * transform language, the message channels, lists, heap strings, file tests and the validating
 * number conversions.
 *
 * Conventions:
 * - Every record begins with the common head s_velk; its _datatypename tells the kind. A record
 *   of a kind that extends math (or subexpression) begins with that kind's whole record, so a
 *   handle to it may be viewed as p_math (or p_subexpression).
 * - A record owns the texts it copied (constructor arguments, defaults, setter arguments) and the
 *   cells of its lists, never another element and never the items of a list. A setter keeps the
 *   text it replaces until the record is freed, because transform-language values may still
 *   borrow it; the destructor frees every text the record made. A text stored directly into a
 *   field stays its writer's.
 * - Lists grow at the head: they hold their items newest first.
 * - Beside each field of a MODEL kind (kinds.h) the record keeps two state bits in
 *   _state._field: VELK_STATE_INITIAL from the constructor, VELK_STATE_EMPTY as well where the
 *   constructor left the field empty. Setters clear both.
 * - Messages go through the velk_message_* channels; callers test the gate first
 *   (VELK_GATE_OPEN). The fatal first-line form ends the process with status 1.
 */
#ifndef VELK_ELEMENT_H
#define VELK_ELEMENT_H

#include <stdio.h>

#include "velk/kinds.h"
#include "velk/velke.h"

#if defined(VELK_ELEMENT_BUILD)
#define VELK_ELEMENT_API __attribute__((visibility("default")))
#else
#define VELK_ELEMENT_API
#endif
#define VELK_NORETURN __attribute__((noreturn))

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Types ---------------------------------------------------------------------------------- */

typedef struct s_velk s_velk, *p_velk;
typedef struct s_slist s_slist, t_slist, *p_slist;
#define VELK_TYPEDEF(kind, number, base, family, ctor) typedef struct s_##kind s_##kind, *p_##kind;
VELK_KINDS(VELK_TYPEDEF)
#undef VELK_TYPEDEF

/* A function kept in a record (a path step, a transform handler, a field setter); whoever calls
 * it casts it back to its own type. */
typedef void (*velk_fn)(void);

/* The payload of a velkt value, read according to its pseudo kind. */
typedef union u_velkt_item {
  void* p;
  p_velk e;
  p_slist l;
  char* s;
  int i;
  double r;
} u_velkt_item;

/* A comparison of two payloads, as velk_velkxml_cmp hands it out; 0 means equal. */
typedef int (*velk_cmpfn)(u_velkt_item a, u_velkt_item b);

/* A creator of the transform language's velkt:new (velk_KIND_xnew). */
typedef p_velkt (*velk_creator)(p_transform transform, p_velkt previous, p_slist* inputs,
                                int count);

/* The common head. _owned lists the texts the record made, which its destructor frees. */
struct s_velk {
  int _datatypename;
  p_slist _attribute;
  p_slist _variable;
  p_slist _owned;
};

/* A list cell; a null pointer is the empty list. data may hold any pointer. */
struct s_slist {
  p_velk data;
  p_slist next;
};

#define VELK_STATE_INITIAL 1u
#define VELK_STATE_EMPTY 2u

/* The kind of any record, and whether a field of a MODEL record still holds its start value. */
#define VELK_KIND(element) (((p_velk)(element))->_datatypename)
#define VELK_ISDEFAULT(record, field) ((record)->_state._##field != 0)

/* The records, generated from kinds.h. */
#define VELK_MEMBER(K, cat, ctype, field, start, def) ctype _##field;
#define VELK_STATEBIT(K, cat, ctype, field, start, def) unsigned _##field : 2;
#define VELK_STATE_MODEL(kind) struct { VELK_FIELDS_##kind(VELK_STATEBIT, kind) } _state;
#define VELK_STATE_PLAIN(kind)
#define VELK_STATE_VALUE(kind)
#define VELK_RECORD(kind, number, base, family, ctor) \
  struct s_##kind { \
    s_##base _##base; \
    VELK_FIELDS_##kind(VELK_MEMBER, kind) VELK_STATE_##family(kind) \
  };
VELK_KINDS(VELK_RECORD)
#undef VELK_RECORD

/* ---- Generated operations of every kind ----------------------------------------------------- */

/* Parameter lists of the constructors: the ARG fields, texts as const char*. */
#define VELK_DROP1(first, ...) __VA_ARGS__
#define VELK_DROP1_(...) VELK_DROP1(__VA_ARGS__)
#define VELK_PTYPE_STR(ctype) const char*
#define VELK_PTYPE_INT(ctype) ctype
#define VELK_PTYPE_REAL(ctype) ctype
#define VELK_PTYPE_ENUM(ctype) ctype
#define VELK_PTYPE_ELEM(ctype) ctype
#define VELK_PTYPE_LEX(ctype) ctype
#define VELK_PTYPE_LIST(ctype) ctype
#define VELK_PTYPE_VALUE(ctype) ctype
#define VELK_PTYPE_FUNC(ctype) ctype
#define VELK_PTYPE_POS(ctype) ctype
#define VELK_PTYPE_ITEM(ctype) ctype
#define VELK_PARAM_ARG(cat, ctype, field) , VELK_PTYPE_##cat(ctype) v_##field
#define VELK_PARAM_NONE(cat, ctype, field)
#define VELK_PARAM_DEF(cat, ctype, field)
#define VELK_PARAM_SDEF(cat, ctype, field)
#define VELK_PARAM(K, cat, ctype, field, start, def) VELK_PARAM_##start(cat, ctype, field)
#define VELK_PARAMS_ARGS(kind) VELK_DROP1_(~ VELK_FIELDS_##kind(VELK_PARAM, kind))
#define VELK_PARAMS_VOID(kind) void

#define VELK_SETTER_PROTO(K, cat, ctype, field, start, def) \
  VELK_ELEMENT_API void velk_##K##_valueto_##field(p_##K element, VELK_PTYPE_##cat(ctype) value);
#define VELK_CTOR_PROTO_MODEL(kind, ctor) \
  VELK_ELEMENT_API p_##kind velk_##kind##_new(VELK_PARAMS_##ctor(kind));
#define VELK_CTOR_PROTO_PLAIN(kind, ctor) VELK_CTOR_PROTO_MODEL(kind, ctor)
#define VELK_CTOR_PROTO_VALUE(kind, ctor)
#define VELK_MODEL_PROTO_MODEL(kind) \
  VELK_ELEMENT_API int velk_##kind##_cmp(p_##kind a, p_##kind b); \
  VELK_ELEMENT_API p_velkt velk_##kind##_xnew(p_transform transform, p_velkt previous, \
                                              p_slist* inputs, int count);
#define VELK_MODEL_PROTO_PLAIN(kind)
#define VELK_MODEL_PROTO_VALUE(kind)
#define VELK_PROTOS(kind, number, base, family, ctor) \
  VELK_CTOR_PROTO_##family(kind, ctor) \
  VELK_ELEMENT_API void velk_##kind##_free(p_##kind element); \
  VELK_ELEMENT_API char* velk_##kind##_uid(p_##kind element); \
  VELK_FIELDS_##kind(VELK_SETTER_PROTO, kind) \
  VELK_MODEL_PROTO_##family(kind)
VELK_KINDS(VELK_PROTOS)
#undef VELK_PROTOS

/* The head alone: its destructor frees the cells of _attribute and _variable and its texts. */
VELK_ELEMENT_API void velk_velk_free(p_velk element);
VELK_ELEMENT_API void velk_velk_valueto_datatypename(p_velk element, int kind);
VELK_ELEMENT_API void velk_velk_valueto_attribute(p_velk element, p_slist list);
VELK_ELEMENT_API void velk_velk_valueto_variable(p_velk element, p_slist list);

/* ---- Enumeration, name table, root element and constants ------------------------------------ */

/* The name text of 0 to 358 (a constant), null for every other value. */
VELK_ELEMENT_API const char* ns_etostr(int value);
/* The value 11 to 358 named by text, velke__any (1) for any other text. */
VELK_ELEMENT_API int ns_strtoe(const char* text);

VELK_ELEMENT_API extern p_velkmain globalvelkmain;
VELK_ELEMENT_API p_velkmain root(void);
VELK_ELEMENT_API void rootnew(p_velkmain element);

VELK_ELEMENT_API extern double velk_NAN;       /* set by the caller; constructors copy it */
VELK_ELEMENT_API extern const double velk_dzero;
VELK_ELEMENT_API extern const int minusone;

/* The gate test that precedes every message: a root exists and its gate holds velke_yes. */
#define VELK_GATE_OPEN(gate) (root() != NULL && root()->_##gate == velke_yes)

/* ---- Message channels ----------------------------------------------------------------------- */

/* Each takes a format with the directives %c %e %f %g %i %p %s; any other byte after % is
 * written as itself and takes no argument. */
#define VELK_CHANNEL_PROTOS(channel) \
  VELK_ELEMENT_API void velk_message_##channel##_impl(const char* format, ...); \
  VELK_ELEMENT_API void velk_message_##channel##_continue_impl(const char* format, ...);
VELK_CHANNEL_PROTOS(info)
VELK_CHANNEL_PROTOS(usage)
VELK_CHANNEL_PROTOS(verbose)
VELK_CHANNEL_PROTOS(debug)
VELK_CHANNEL_PROTOS(dbg_vla)
VELK_CHANNEL_PROTOS(dbg_xml)
VELK_CHANNEL_PROTOS(dbg_mem)
VELK_CHANNEL_PROTOS(hint)
VELK_CHANNEL_PROTOS(warning)
VELK_CHANNEL_PROTOS(obsolete)
VELK_CHANNEL_PROTOS(error)
VELK_ELEMENT_API VELK_NORETURN void velk_message_fatal_impl(const char* format, ...);
VELK_ELEMENT_API void velk_message_fatal_continue_impl(const char* format, ...);
VELK_CHANNEL_PROTOS(velktdbg)
#undef VELK_CHANNEL_PROTOS

/* Where the transform-debug channel writes; the standard error stream while null. */
VELK_ELEMENT_API extern FILE* stdvelktdbgimpl;

/* ---- Lists, heap strings, files -------------------------------------------------------------- */

VELK_ELEMENT_API void velk_slist_push(p_slist* list, void* data);
VELK_ELEMENT_API p_slist velk_slist_new(void* data);
VELK_ELEMENT_API p_slist velk_slist_last(p_slist list);
VELK_ELEMENT_API p_slist velk_slist_copy(p_slist list);
VELK_ELEMENT_API p_slist velk_slist_reverse(p_slist list);
VELK_ELEMENT_API void velk_slist_inreverse(p_slist* list);
VELK_ELEMENT_API void* velk_slist_pull(p_slist* list);
VELK_ELEMENT_API void velk_slist_concat(p_slist* list, p_slist tail);
VELK_ELEMENT_API int velk_slist_length(p_slist list);
VELK_ELEMENT_API p_slist velk_slist_nth(p_slist list, int n);
VELK_ELEMENT_API void* velk_slist_nth_data(p_slist list, int n);
VELK_ELEMENT_API p_slist velk_slist_find(p_slist list, const void* data);
VELK_ELEMENT_API int velk_slist_index(p_slist list, const void* data);
VELK_ELEMENT_API void velk_slist_free(p_slist list);

/* Every text returned is a new heap block that the caller frees. */
VELK_ELEMENT_API char* velk_kclone(const char* text);
VELK_ELEMENT_API char* velk_knclone(const char* text, int n);
VELK_ELEMENT_API char* velk_m2nclone(const char* first, const char* end);
VELK_ELEMENT_API void velk_k2strconcat(char** text, const char* more);
VELK_ELEMENT_API void velk_strconcat(char** text, char* more);
VELK_ELEMENT_API void velk_toupper(char* text);
VELK_ELEMENT_API void velk_tolower(char* text);
VELK_ELEMENT_API char* velk_integertostring(int value);
VELK_ELEMENT_API char* velk_doubletostring(double value);

VELK_ELEMENT_API int velk_file_isregular(const char* path);
VELK_ELEMENT_API int velk_file_isdirectory(const char* path);
VELK_ELEMENT_API FILE* velk_file_open_read(const char* path);
VELK_ELEMENT_API int velk_setenv(const char* name, const char* value);
VELK_ELEMENT_API void bp(void);

/* ---- Run-time values of the transform language ---------------------------------------------- */

VELK_ELEMENT_API extern int globalnbvelktnew;
VELK_ELEMENT_API extern int globalnbvelktdestroy;

VELK_ELEMENT_API p_velkt velk_velkt_new(p_velkt previous, p_velkt previouspath, int pseudo);
VELK_ELEMENT_API p_velkt velk_velkt_newbd(p_velkt previous, p_velkt previouspath, int kind);
VELK_ELEMENT_API p_velkt velk_velkt_newbe(p_velkt previous, p_velkt previouspath, int value);
VELK_ELEMENT_API p_velkt velk_velkt_newbi(p_velkt previous, p_velkt previouspath, int value);
VELK_ELEMENT_API p_velkt velk_velkt_newbr(p_velkt previous, p_velkt previouspath, double value);
VELK_ELEMENT_API p_velkt velk_velkt_newbs(p_velkt previous, p_velkt previouspath, char* text);
VELK_ELEMENT_API p_velkt velk_velkt_newks(char* text);
VELK_ELEMENT_API p_velkt velk_velkt_newns(p_velkt previous, p_velkt previouspath, char* text);
VELK_ELEMENT_API p_velkt velk_velkt_newpa(p_velkt previous, p_velkt previouspath, p_velk element);
VELK_ELEMENT_API p_velkt velk_velkt_newpn(p_velkt previous, p_velkt previouspath, p_velkt other);
VELK_ELEMENT_API p_velkt velk_velkt_newpc(p_velkt previous, p_velkt previouspath,
                                          p_attribute attribute);
VELK_ELEMENT_API p_velkt velk_velkt_newpd(p_velkt previous, p_velkt previouspath,
                                          p_velktvariable variable);
VELK_ELEMENT_API p_velkt velk_velkt_newla(p_velkt previous, p_velkt previouspath, p_slist list);
VELK_ELEMENT_API p_velkt velk_velkt_newln(p_velkt previous, p_velkt previouspath, p_slist list);
VELK_ELEMENT_API p_velkt velk_velkt_newpp(p_velkt previous, p_velkt previouspath, int pseudo);
VELK_ELEMENT_API void deref(p_velkt value);
VELK_ELEMENT_API p_velkt aread(p_velkt value);
VELK_ELEMENT_API void velk_global_increment_nbvelktnew(void);
VELK_ELEMENT_API void velk_global_increment_nbvelktdestroy(void);
VELK_ELEMENT_API int velk_global_nbvelktnew(void);
VELK_ELEMENT_API int velk_global_nbvelktdestroy(void);

/* ---- Identity texts, comparison, text of a value -------------------------------------------- */

VELK_ELEMENT_API char* velk_velkxml_uid(p_velk element);
VELK_ELEMENT_API int velk_basicenumeration_cmp(int a, int b);
VELK_ELEMENT_API int velk_basicinteger_cmp(int a, int b);
VELK_ELEMENT_API int velk_basicreal_cmp(double a, double b);
VELK_ELEMENT_API int velk_basicstring_cmp(const char* a, const char* b);
VELK_ELEMENT_API velk_cmpfn velk_velkxml_cmp(p_velkt value);
VELK_ELEMENT_API char* aprintf(p_transform transform, p_velkt value);

/* ---- List operations: add once (or report the duplicate), or look up by key ----------------- */

VELK_ELEMENT_API p_module velk_velkmain_list_module_prepend_by_id_once_or_abort(p_velkmain owner,
                                                                               const char* name);
VELK_ELEMENT_API p_module velk_velkmain_list_module_lookup_by_id(p_velkmain owner,
                                                                 const char* name);
VELK_ELEMENT_API void velk_velkmain_list_discipline_prepend_once_or_abort(p_velkmain owner,
                                                                          p_discipline element);
VELK_ELEMENT_API p_discipline velk_velkmain_list_discipline_lookup_by_id(p_velkmain owner,
                                                                         const char* name);
VELK_ELEMENT_API p_nature velk_velkmain_list_nature_prepend_by_id_once_or_abort(p_velkmain owner,
                                                                               const char* access);
VELK_ELEMENT_API p_nature velk_velkmain_list_nature_lookup_by_id(p_velkmain owner,
                                                                 const char* access);

#define VELK_NAMED_LIST_PROTOS(field) \
  VELK_ELEMENT_API p_##field velk_module_list_##field##_prepend_by_id_once_or_ignore( \
      p_module owner, p_module module, const char* name); \
  VELK_ELEMENT_API p_##field velk_module_list_##field##_prepend_by_id_once_or_abort( \
      p_module owner, p_module module, const char* name); \
  VELK_ELEMENT_API p_##field velk_module_list_##field##_lookup_by_id(p_module owner, \
                                                                     p_module module, \
                                                                     const char* name);
VELK_NAMED_LIST_PROTOS(node)
VELK_NAMED_LIST_PROTOS(nodealias)
VELK_NAMED_LIST_PROTOS(branchalias)
#undef VELK_NAMED_LIST_PROTOS

VELK_ELEMENT_API p_branch velk_module_list_branch_prepend_by_id_once_or_ignore(p_module owner,
                                                                              p_module module,
                                                                              p_node pnode,
                                                                              p_node nnode);
VELK_ELEMENT_API void velk_module_list_analogfunction_prepend_once_or_abort(
    p_module owner, p_analogfunction element);
VELK_ELEMENT_API p_instance velk_module_list_instance_prepend_by_id_once_or_abort(
    p_module owner, p_module instantiator, p_module module, const char* name);
VELK_ELEMENT_API void velk_module_list_variable_prepend_once_or_abort(
    p_module owner, p_variableprototype element);
VELK_ELEMENT_API p_variableprototype velk_module_list_variable_lookup_by_id(p_module owner,
                                                                            p_module module,
                                                                            p_lexval lexval,
                                                                            p_block block);
VELK_ELEMENT_API void velk_module_list_blockvariable_prepend_once_or_abort(
    p_module owner, p_blockvariable element);
VELK_ELEMENT_API p_blockvariable velk_module_list_blockvariable_lookup_by_id(p_module owner,
                                                                             p_block block);
VELK_ELEMENT_API p_probe velk_module_list_probe_prepend_by_id_once_or_ignore(p_module owner,
                                                                            p_module module,
                                                                            p_branch branch,
                                                                            p_nature nature);
VELK_ELEMENT_API p_source velk_module_list_source_prepend_by_id_once_or_ignore(p_module owner,
                                                                              p_module module,
                                                                              p_branch branch,
                                                                              p_nature nature);
VELK_ELEMENT_API p_range velk_module_list_range_prepend_by_id_once_or_abort(
    p_module owner, p_module module, p_expression infexpr, p_expression supexpr);
VELK_ELEMENT_API void velk_analogfunction_list_variable_prepend_once_or_abort(
    p_analogfunction owner, p_variableprototype element);
VELK_ELEMENT_API p_variableprototype velk_analogfunction_list_variable_lookup_by_id(
    p_analogfunction owner, p_module module, p_lexval lexval, p_block block);
VELK_ELEMENT_API void velk_variableprototype_list_alias_prepend_once_or_abort(
    p_variableprototype owner, char* alias);
VELK_ELEMENT_API void velk_instance_list_terminal_prepend_once_or_abort(p_instance owner,
                                                                        p_instancenode element);
VELK_ELEMENT_API void velk_instance_list_parameterset_prepend_once_or_abort(
    p_instance owner, p_instanceparameter element);
VELK_ELEMENT_API void velk_blockvariable_list_variable_prepend_once_or_abort(
    p_blockvariable owner, p_variable element);
VELK_ELEMENT_API void velk_block_list_variable_prepend_once_or_abort(p_block owner,
                                                                     p_variableprototype element);

/* ---- Creation from the transform language, number conversions ------------------------------- */

VELK_ELEMENT_API velk_creator velk_velkxml_new(p_transform transform, const char* name);
#define VELK_BASIC_XNEW_PROTO(kind) \
  VELK_ELEMENT_API p_velkt velk_##kind##_xnew(p_transform transform, p_velkt previous, \
                                              p_slist* inputs, int count);
VELK_BASIC_XNEW_PROTO(basicenumeration)
VELK_BASIC_XNEW_PROTO(basicinteger)
VELK_BASIC_XNEW_PROTO(basicreal)
VELK_BASIC_XNEW_PROTO(basicstring)
#undef VELK_BASIC_XNEW_PROTO

VELK_ELEMENT_API int velk_strtol(p_transform transform, const char* text);
VELK_ELEMENT_API double velk_strtod(p_transform transform, const char* text);

#ifdef __cplusplus
}
#endif

#endif
