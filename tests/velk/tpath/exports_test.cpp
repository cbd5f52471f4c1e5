// The path engine exports exactly its interface: the operations and data its header marks, and
// none of its helpers (the attribute accessors among them).
#include <elf.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "velk/tpath.h"

namespace {

// The names of the defined global symbols in the dynamic symbol table of a shared library.
std::set<std::string> exported_names(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> names;
  if (image.size() < sizeof(Elf64_Ehdr)) return names;
  auto header = reinterpret_cast<const Elf64_Ehdr*>(image.data());
  auto sections = reinterpret_cast<const Elf64_Shdr*>(image.data() + header->e_shoff);
  for (int i = 0; i < header->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_DYNSYM) continue;
    const char* strings = image.data() + sections[sections[i].sh_link].sh_offset;
    auto symbols = reinterpret_cast<const Elf64_Sym*>(image.data() + sections[i].sh_offset);
    size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
    for (size_t s = 0; s < count; ++s) {
      int binding = ELF64_ST_BIND(symbols[s].st_info);
      std::string name = strings + symbols[s].st_name;
      bool ours = name.rfind("__odr_asan", 0) != 0;  // the address sanitizer's own markers
      if (symbols[s].st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK) &&
          ours) {
        names.insert(name);
      }
    }
  }
  return names;
}

#define NAME(name) #name,

TEST(Exports, ExactlyTheInterface) {
  std::set<std::string> expected = {
      VELK_TPATH_STEPS(NAME) VELK_TPATH_CONDITIONS(NAME)
      // parsing
      "pparse", "tparse", "velktpathparse", "velktpathnerrs", "velktpathchar", "velktpathlval",
      "free_ppath", "free_ptext",
      // evaluation
      "slash", "bar", "free_ptraverse", "velk_slist_sort", "retdollar", "retaroba", "xtraverse",
      "Xassert", "break_found",
      // rendering
      "globalfileoutputlist", "tsprintf", "tprintf", "OUT", "lookup_dollar", "velk_pull_velkt",
      "velk_fatal_on_obsolete_syntax",
      // services
      "is_velkt", "postxx", "posttext", "postpath", "lookfortemplates", "sanityxx", "dbxx",
      "dbtext", "dbpath", "apath_main", "attributecallback"};
  std::set<std::string> exported = exported_names(VELK_LIBRARY_FILE);
  ASSERT_FALSE(exported.empty()) << VELK_LIBRARY_FILE;
  for (const std::string& name : expected) EXPECT_TRUE(exported.count(name)) << "missing " << name;
  for (const std::string& name : exported) EXPECT_TRUE(expected.count(name)) << "extra " << name;
}

}  // namespace
