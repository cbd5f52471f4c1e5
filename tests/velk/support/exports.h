// The exported names of a shared library, for the model compiler libraries' export tests: each
// library must export exactly its interface.
#ifndef VELK_TEST_EXPORTS_H
#define VELK_TEST_EXPORTS_H

#include <elf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace velk_exports {

// The names of the defined global symbols in the dynamic symbol table of a shared library.
inline std::set<std::string> exported_names(const std::string& path) {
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

// The library at path exports every name of expected and nothing else.
inline void expect_exactly_exported(const std::string& path,
                                    const std::set<std::string>& expected) {
  std::set<std::string> exported = exported_names(path);
  ASSERT_FALSE(exported.empty()) << path;
  for (const std::string& name : expected) EXPECT_TRUE(exported.count(name)) << "missing " << name;
  for (const std::string& name : exported) EXPECT_TRUE(expected.count(name)) << "extra " << name;
}

} // namespace velk_exports

#endif
