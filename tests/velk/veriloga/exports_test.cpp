// The library exports exactly its interface: the operations and data of the scanner and the
// grammar, and none of its helpers or working variables.
#include <gtest/gtest.h>

#include <elf.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "velk/veriloga.h"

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

std::set<std::string> interface_names() {
  return {
      // scanner
      "verilogain", "verilogaout", "verilogatext", "verilogaleng", "verilogalineno",
      "verilogalval", "verilogalex", "verilogaerror", "velk_veriloga_setfile_input",
      "verilogawrap", "verilogarestart", "veriloga_create_buffer", "veriloga_switch_to_buffer",
      "veriloga_delete_buffer", "veriloga_flush_buffer", "verilogapush_buffer_state",
      "verilogapop_buffer_state", "veriloga_scan_buffer", "veriloga_scan_string",
      "veriloga_scan_bytes", "verilogalex_destroy", "verilogaget_lineno", "verilogaset_lineno",
      "verilogaget_in", "verilogaset_in", "verilogaget_out", "verilogaset_out",
      "verilogaget_leng", "verilogaget_text", "verilogaget_debug", "verilogaset_debug",
      "verilogaalloc", "verilogarealloc", "verilogafree",
      // grammar
      "verilogadebug", "veriloganerrs", "verilogachar", "uid", "verilogaparse",
      "velk_veriloga_setint_yydebug", "variable_recursive_lookup_by_id", "velk_veriloga_release"};
}

TEST(Exports, ExactlyTheInterface) {
  std::set<std::string> exported = exported_names(VELK_LIBRARY_FILE);
  std::set<std::string> expected = interface_names();
  ASSERT_FALSE(exported.empty()) << VELK_LIBRARY_FILE;
  for (const std::string& name : expected) EXPECT_TRUE(exported.count(name)) << "missing " << name;
  for (const std::string& name : exported) EXPECT_TRUE(expected.count(name)) << "extra " << name;
}

TEST(Exports, TheParserTraceSwitch) {
  velk_veriloga_setint_yydebug(1);
  EXPECT_EQ(verilogadebug, 1);
  velk_veriloga_setint_yydebug(0);
  EXPECT_EQ(verilogadebug, 0);
  EXPECT_EQ(verilogawrap(), 1);
  EXPECT_EQ(verilogalineno, 1);
}

}  // namespace
