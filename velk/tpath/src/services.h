/* What the services and the dumps share: the parsed attributes of a transform record and the
 * visit of those that its element carries. Not exported. */
#ifndef VELK_TPATH_SERVICES_H
#define VELK_TPATH_SERVICES_H

#include "velk/tpath.h"

/* The parsed attributes of a transform record (NO_SLOT ends a list of them). */
enum slot {
  NO_SLOT,
  VERSION,
  SELECT,
  PATHP,
  TEST,
  SEPARATOR,
  LIST,
  MATCH,
  REQUIRED,
  NAME,
  STRING,
  SELECT_TEXT,
  FORMAT,
  DATATYPE,
  ARGUMENTS,
  INPUTS,
  INTO,
  ONDUPLICATE,
  ONCOMPARE,
  FILEATTR,
  FROM,
  TO,
};

typedef void (*velk_text_visit)(p_text text);
typedef void (*velk_path_visit)(p_path path);

/* Visits the parsed attributes the transform's element carries, in their order: every
 * attribute value of a literal output element, the row of a velkt element. */
void velk_tpath_visit_attributes(p_transform transform, velk_text_visit on_text,
                                 velk_path_visit on_path);

#endif
