// The library exports exactly its interface: every operation and datum of the element data
// model, and none of its helpers. The expected names come from the same tables as the code.
#include "../support/exports.h"
#include "velk_test.h"

#include <set>
#include <string>
#include <vector>

namespace {

using velk_exports::expect_exactly_exported;

// Run for each field row of a kind. It uses K and field alone; the other parameters only take up
// the remaining columns of the table. A row with K nature and field name adds
// velk_nature_valueto_name. The expansion is a whole statement on a local variable called names,
// so rows can follow one another without separators.
#define SETTER_NAME(K, cat, ctype, field, start, def) names.insert("velk_" #K "_valueto_" #field);
// The CTOR_NAME and MODEL_NAMES macros are picked by pasting the family column of the kind table:
// MODEL, PLAIN or VALUE. A VALUE kind adds no _new name here, so a constructor it exports has to
// stand in the handwritten list below.
#define CTOR_NAME_MODEL(kind) names.insert("velk_" #kind "_new");
#define CTOR_NAME_PLAIN(kind) names.insert("velk_" #kind "_new");
#define CTOR_NAME_VALUE(kind)
// Only the MODEL family adds _cmp and _xnew names. The empty macros beneath must stay, since the
// paste in KIND_NAMES needs one for each family.
#define MODEL_NAMES_MODEL(kind) \
  names.insert("velk_" #kind "_cmp"); \
  names.insert("velk_" #kind "_xnew");
#define MODEL_NAMES_PLAIN(kind)
#define MODEL_NAMES_VALUE(kind)
// Turns one row of the kind table into names. Whatever its family, a kind adds _free and _uid,
// then one setter for each row of its own field table, which is found by pasting the kind onto
// VELK_FIELDS_. A MODEL kind adds _new, _cmp and _xnew before these. A family without its two
// macros would not compile.
#define KIND_NAMES(kind, number, base, family, ctor) \
  CTOR_NAME_##family(kind) MODEL_NAMES_##family(kind) names.insert("velk_" #kind "_free"); \
  names.insert("velk_" #kind "_uid"); \
  VELK_FIELDS_##kind(SETTER_NAME, kind)

// A kind or field added to the tables appears here by itself, but a function outside them must be
// added by hand to others, or the comparison in the test fails. As a set, the result holds a name
// once even if both sources give it.
std::set<std::string> interface_names() {
  std::set<std::string> names;
  VELK_KINDS(KIND_NAMES)
  const char* others[] = {
      // head, enumeration, root, constants
      "velk_velk_free", "velk_velk_valueto_datatypename", "velk_velk_valueto_attribute",
      "velk_velk_valueto_variable", "ns_etostr", "ns_strtoe", "globalvelkmain", "root", "rootnew",
      "velk_NAN", "velk_dzero", "minusone",
      // lists, strings, files
      "velk_slist_push", "velk_slist_new", "velk_slist_last", "velk_slist_copy",
      "velk_slist_reverse", "velk_slist_inreverse", "velk_slist_pull", "velk_slist_concat",
      "velk_slist_length", "velk_slist_nth", "velk_slist_nth_data", "velk_slist_find",
      "velk_slist_index", "velk_slist_free", "velk_kclone", "velk_knclone", "velk_m2nclone",
      "velk_k2strconcat", "velk_strconcat", "velk_toupper", "velk_tolower",
      "velk_integertostring", "velk_doubletostring", "velk_file_isregular",
      "velk_file_isdirectory", "velk_file_open_read", "velk_setenv", "bp",
      // values
      "globalnbvelktnew", "globalnbvelktdestroy", "velk_velkt_new", "velk_velkt_newbd",
      "velk_velkt_newbe", "velk_velkt_newbi", "velk_velkt_newbr", "velk_velkt_newbs",
      "velk_velkt_newks", "velk_velkt_newns", "velk_velkt_newpa", "velk_velkt_newpn",
      "velk_velkt_newpc", "velk_velkt_newpd", "velk_velkt_newla", "velk_velkt_newln",
      "velk_velkt_newpp", "deref", "aread", "velk_global_increment_nbvelktnew",
      "velk_global_increment_nbvelktdestroy", "velk_global_nbvelktnew",
      "velk_global_nbvelktdestroy",
      // identity, comparison, text of a value
      "velk_velkxml_uid", "velk_basicenumeration_cmp", "velk_basicinteger_cmp",
      "velk_basicreal_cmp", "velk_basicstring_cmp", "velk_velkxml_cmp", "aprintf",
      // list operations
      "velk_velkmain_list_module_prepend_by_id_once_or_abort",
      "velk_velkmain_list_module_lookup_by_id",
      "velk_velkmain_list_discipline_prepend_once_or_abort",
      "velk_velkmain_list_discipline_lookup_by_id",
      "velk_velkmain_list_nature_prepend_by_id_once_or_abort",
      "velk_velkmain_list_nature_lookup_by_id",
      "velk_module_list_node_prepend_by_id_once_or_ignore",
      "velk_module_list_node_prepend_by_id_once_or_abort", "velk_module_list_node_lookup_by_id",
      "velk_module_list_nodealias_prepend_by_id_once_or_ignore",
      "velk_module_list_nodealias_prepend_by_id_once_or_abort",
      "velk_module_list_nodealias_lookup_by_id",
      "velk_module_list_branch_prepend_by_id_once_or_ignore",
      "velk_module_list_branchalias_prepend_by_id_once_or_ignore",
      "velk_module_list_branchalias_prepend_by_id_once_or_abort",
      "velk_module_list_branchalias_lookup_by_id",
      "velk_module_list_analogfunction_prepend_once_or_abort",
      "velk_module_list_instance_prepend_by_id_once_or_abort",
      "velk_module_list_variable_prepend_once_or_abort",
      "velk_module_list_variable_lookup_by_id",
      "velk_module_list_blockvariable_prepend_once_or_abort",
      "velk_module_list_blockvariable_lookup_by_id",
      "velk_module_list_probe_prepend_by_id_once_or_ignore",
      "velk_module_list_source_prepend_by_id_once_or_ignore",
      "velk_module_list_range_prepend_by_id_once_or_abort",
      "velk_analogfunction_list_variable_prepend_once_or_abort",
      "velk_analogfunction_list_variable_lookup_by_id",
      "velk_variableprototype_list_alias_prepend_once_or_abort",
      "velk_instance_list_terminal_prepend_once_or_abort",
      "velk_instance_list_parameterset_prepend_once_or_abort",
      "velk_blockvariable_list_variable_prepend_once_or_abort",
      "velk_block_list_variable_prepend_once_or_abort",
      // creation, conversions
      "velk_velkxml_new", "velk_basicenumeration_xnew", "velk_basicinteger_xnew",
      "velk_basicreal_xnew", "velk_basicstring_xnew", "velk_strtol", "velk_strtod",
      // message channels
      "stdvelktdbgimpl"};
  names.insert(std::begin(others), std::end(others));
  // A channel stands for two functions: info gives velk_message_info_impl and
  // velk_message_info_continue_impl, so the 13 channels add 26 names.
  for (const char* channel : {"info", "usage", "verbose", "debug", "dbg_vla", "dbg_xml",
                              "dbg_mem", "hint", "warning", "obsolete", "error", "fatal",
                              "velktdbg"}) {
    names.insert(std::string("velk_message_") + channel + "_impl");
    names.insert(std::string("velk_message_") + channel + "_continue_impl");
  }
  return names;
}

TEST(Exports, ExactlyTheInterface) {
  expect_exactly_exported(VELK_LIBRARY_FILE, interface_names());
}

} // namespace
