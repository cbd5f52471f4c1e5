/* The transform path engine of the model compiler (libvelkVelktpath): the parser of path and
 * text attributes, path evaluation over the element tree, text rendering, the services of
 * transform trees (binding, template lookup, checks, debug dumps) and the attribute accessors.
 *
 * Conventions:
 * - Values are velkt values of the element library. A traversal context (ptraverse) owns every
 *   value that its evaluation appended; free_ptraverse releases them. A caller that keeps a
 *   value beyond that raises its reference count first.
 * - A step callback takes (traversal, step, current value) and delivers its values by
 *   appending them to the traversal's result chain; a condition callback takes (condition
 *   node, value) and returns nonzero for true; a transform handler takes (transform, value).
 *   All are kept in records as velk_fn and called through these types.
 * - Parsed trees belong to the transform they were parsed for; free_ppath and free_ptext
 *   release one tree with everything the parse made for it.
 * - Messages go through the element library's channels behind their gates; with the fatal
 *   gate closed, a failure yields nothing and the run goes on.
 */
#ifndef VELK_TPATH_H
#define VELK_TPATH_H

#include <stdio.h>

#include "velk/element.h"

#if defined(VELK_TPATH_BUILD)
#define VELK_TPATH_API __attribute__((visibility("default")))
#else
#define VELK_TPATH_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*velk_step_fn)(p_ptraverse ptraverse, p_path step, p_velkt value);
typedef int (*velk_condition_fn)(p_path condition, p_velkt value);
typedef void (*velk_handler_fn)(p_transform transform, p_velkt value);

/* ---- Parsing --------------------------------------------------------------------------------- */

/* The root node of a parsed path attribute, or none for an empty value or a failed parse. */
VELK_TPATH_API p_path pparse(p_transform transform, const char* aname, const char* value);
/* The text record of a parsed text attribute, or none after a failed parse. */
VELK_TPATH_API p_text tparse(p_transform transform, const char* aname, const char* value);
/* 0 accepted, 1 syntax error, 2 parser stack exhausted. */
VELK_TPATH_API int velktpathparse(p_pparse pparse);
VELK_TPATH_API extern int velktpathnerrs;
VELK_TPATH_API extern int velktpathchar;
VELK_TPATH_API extern void* velktpathlval;

/* Release a parsed tree: its nodes, texts and constants. */
VELK_TPATH_API void free_ppath(p_path path);
VELK_TPATH_API void free_ptext(p_text text);

/* ---- Evaluation ------------------------------------------------------------------------------ */

VELK_TPATH_API p_slist slash(p_ptraverse ptraverse, p_slist steps, p_velkt value);
VELK_TPATH_API p_ptraverse bar(p_velkt value, p_path path);
VELK_TPATH_API void free_ptraverse(p_ptraverse ptraverse);
VELK_TPATH_API p_slist velk_slist_sort(p_slist list);
VELK_TPATH_API p_velktvariable retdollar(p_velkt value, p_path step);
VELK_TPATH_API p_velktvariable retaroba(p_velkt value, p_path step);
VELK_TPATH_API void xtraverse(p_slist transforms, p_velkt value);
VELK_TPATH_API void Xassert(p_transform transform, p_velkt value);
VELK_TPATH_API extern int break_found;

/* Step callbacks of locations, literals, functions and arithmetic. */
#define VELK_TPATH_STEPS(X) \
  X(root00) X(location00) X(location01) X(location02) X(location03) X(location03dummy) \
  X(location04) X(location05) X(location07) X(location09) X(location09k) X(location10) \
  X(location12) X(location13) X(location130) X(location14) X(location15) X(location18) \
  X(location19) X(location20) X(location21) X(location22) X(location23) X(location24) \
  X(location25) X(location26) X(location27) X(location200) X(groupage) X(addptraverse) \
  X(addmtraverse) X(multtimetraverse) X(multdivtraverse) X(unaryptraverse) X(unarymtraverse) \
  X(incrptraverse) X(incrmtraverse)
/* Condition callbacks of predicates. */
#define VELK_TPATH_CONDITIONS(X) \
  X(expression01) X(binaryor) X(binaryand) X(unary00) X(atomicgroupage) X(atomiceq) \
  X(atomicne) X(atomiclt) X(atomicgt) X(atomicnilled) X(atomicexists) X(atomicisdefault) \
  X(atomictrue) X(atomicfalse)

#define VELK_TPATH_STEP_PROTO(name) \
  VELK_TPATH_API void name(p_ptraverse ptraverse, p_path step, p_velkt value);
#define VELK_TPATH_CONDITION_PROTO(name) \
  VELK_TPATH_API int name(p_path condition, p_velkt value);
VELK_TPATH_STEPS(VELK_TPATH_STEP_PROTO)
VELK_TPATH_CONDITIONS(VELK_TPATH_CONDITION_PROTO)
#undef VELK_TPATH_STEP_PROTO
#undef VELK_TPATH_CONDITION_PROTO

/* ---- Text rendering and output --------------------------------------------------------------- */

VELK_TPATH_API extern p_slist globalfileoutputlist;
VELK_TPATH_API char* tsprintf(p_velkt value, p_text text);
VELK_TPATH_API void tprintf(p_velkt value, p_text text);
VELK_TPATH_API FILE* OUT(void);
VELK_TPATH_API p_velktvariable lookup_dollar(const char* name);
VELK_TPATH_API p_velkt velk_pull_velkt(p_transform transform);
VELK_TPATH_API void velk_fatal_on_obsolete_syntax(p_transform transform, p_velkt value);

/* ---- Transform tree services ----------------------------------------------------------------- */

VELK_TPATH_API int is_velkt(const char* name);
VELK_TPATH_API void postxx(p_transform transform);
VELK_TPATH_API void posttext(p_text text);
VELK_TPATH_API void postpath(p_path path);
VELK_TPATH_API p_transform lookfortemplates(p_transform transform, const char* name);
VELK_TPATH_API void sanityxx(p_transform transform);
VELK_TPATH_API void dbxx(p_transform transform);
VELK_TPATH_API void dbtext(p_text text);
VELK_TPATH_API void dbpath(p_path path);
VELK_TPATH_API int apath_main(int argc, char** argv);

/* ---- Attribute access ------------------------------------------------------------------------ */

VELK_TPATH_API void attributecallback(p_path owner, p_slist cell);

#ifdef __cplusplus
}
#endif

#endif
