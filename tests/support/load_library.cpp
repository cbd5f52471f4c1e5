// load_library LIBRARY: loads a shared library at run time, as a program that drives the engine
// without linking it would; prints the loader's error and exits 1 where it cannot.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: load_library LIBRARY\n");
    return 64;
  }
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  return dlclose(library) == 0 ? 0 : 1;
}
