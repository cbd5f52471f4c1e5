// tevosim: the command-line driver of the engine. It prepares one netlist through tevoint, runs
// its analyses, evaluates its equations and writes the result dataset when -o names a file.
//
// Output: the engine's log lines (status and errors on the standard error stream) and one closing
// line about the result file: on the standard output stream, or on the standard error stream when
// a stage failed before or while writing it. A result file that cannot be created fails the run
// before the netlist is read; -o naming the netlist file itself is bad usage. A failed stage
// writes no result file: a file of that name keeps its previous content. So does a signal that
// ends the driver while it writes the file (the dataset's writer removes its temporary file
// first; the exit status is then the signal's).
// Exit status: 0 only when every stage succeeded; otherwise the interface's result (1: netlist
// file cannot be opened or read, 2: netlist failed to parse or check, other codes from the
// analyses, equations or the result file, taken modulo 256 and never 0); 64 for bad usage. Two
// ends come from the engine itself: 1 when a BSIM3 or BSIM4 model's fatal parameter check fails,
// 255 when a plug-in library cannot be loaded.
#include <cstdio>
#include <cstring>
#include <list>
#include <new>
#include <string>
#include <sys/stat.h>

#include "data/dataset.h"
#include "interface/tevo_interface.h"
#include "data/logging.h"
#include "circuit/module.h"

namespace {

const int usage_status = 64;

const char* usage_text =
    "usage: tevosim NETLIST [-o RESULT] [--check] [--progress] [--modules DIR NAME...]\n"
    "       tevosim --definitions [--modules DIR NAME...]\n"
    "       tevosim --help | --version\n";

const char* help_text =
    "Simulates the netlist file NETLIST: reads and checks it, runs all of its analyses and\n"
    "evaluates its equations. Without -o the results are not written.\n"
    "\n"
    "  -o RESULT              write the results to the file RESULT (dataset text format), which\n"
    "                         must not be NETLIST itself\n"
    "  --check                a netlist that fails to read or check also gets the notice\n"
    "                         \"checker notice, netlist check FAILED\"\n"
    "  --progress             draw a progress bar while the analyses run\n"
    "  --modules DIR NAME...  load the plug-in model libraries DIR/NAME.so before reading the\n"
    "                         netlist; the names run up to the next option, so give NETLIST first\n"
    "  --definitions          print the definition records of every registered component and\n"
    "                         analysis as a C header, and simulate nothing\n"
    "  --help                 show this text\n"
    "  --version              show the version\n"
    "\n"
    "Exit status: 0 when every stage succeeded; 1 when NETLIST cannot be opened or read, or when\n"
    "a BSIM3 or BSIM4 device fails a fatal parameter check of its model (its \"Fatal: \" lines;\n"
    "the process ends at once); 2 when NETLIST fails to parse or check; 64 for bad usage; 255\n"
    "when a --modules library cannot be loaded; another nonzero code when an analysis, an\n"
    "equation or the result file failed. A failed run writes no result file.\n";

struct options {
  char* netlist = nullptr;
  char* result = nullptr;
  bool check = false;
  bool progress = false;
  bool definitions = false;
  bool help = false;
  bool version = false;
  char* moduleDir = nullptr;
  std::list<std::string> moduleNames;
};

// Whether the two paths name one file, however each reaches it (a relative path, a symbolic or
// a hard link): the same device and inode.
bool sameFile(const char* a, const char* b) {
  struct stat sa, sb;
  return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Fills opts from the command line; an empty text on success, else what is wrong.
std::string parse(int argc, char** argv, options& opts) {
  for (int i = 1; i < argc; i++) {
    char* arg = argv[i];
    if (std::strcmp(arg, "-o") == 0) {
      if (opts.result) return "-o given twice";
      if (i + 1 >= argc) return "-o needs a file name";
      opts.result = argv[++i];
    } else if (std::strcmp(arg, "--check") == 0) {
      opts.check = true;
    } else if (std::strcmp(arg, "--progress") == 0) {
      opts.progress = true;
    } else if (std::strcmp(arg, "--definitions") == 0) {
      opts.definitions = true;
    } else if (std::strcmp(arg, "--help") == 0) {
      opts.help = true;
    } else if (std::strcmp(arg, "--version") == 0) {
      opts.version = true;
    } else if (std::strcmp(arg, "--modules") == 0) {
      if (opts.moduleDir) return "--modules given twice";
      if (i + 1 >= argc) return "--modules needs a folder and at least one module name";
      opts.moduleDir = argv[++i];
      while (i + 1 < argc && argv[i + 1][0] != '-') opts.moduleNames.push_back(argv[++i]);
      if (opts.moduleNames.empty()) return "--modules needs at least one module name";
    } else if (arg[0] == '-') {
      return std::string("unknown option `") + arg + "'";
    } else {
      if (opts.netlist) return std::string("more than one netlist: `") + arg + "'";
      opts.netlist = arg;
    }
  }
  if (opts.help || opts.version) return "";
  if (opts.definitions) {
    if (opts.netlist || opts.result) return "--definitions takes no netlist and no -o";
    return "";
  }
  // The names of --modules run up to the next option: a netlist written after them is one.
  if (!opts.netlist && !opts.moduleNames.empty())
    return "no netlist file given: `" + opts.moduleNames.back() + "' was taken as a module name "
           "of --modules (give NETLIST before --modules)";
  if (!opts.netlist) return "no netlist file given";
  if (opts.result && sameFile(opts.netlist, opts.result))
    return std::string("-o `") + opts.result + "' names the netlist file, which the results "
           "would replace";
  return "";
}

// A nonzero result must not become exit status 0 when it is cut to eight bits.
int exitStatus(int result) {
  if (result == 0) return 0;
  int status = result & 0xff;
  return status ? status : 1;
}

int printDefinitions() {
  tevo::module::registerModules();
  tevo::module::print();
  tevo::module::unregisterModules();
  return 0;
}

// The engine of the run outlives it: the process ends right after, and giving a large net's
// memory back piece by piece would only cost time. Held here, it stays reachable for the leak
// checkers.
tevo::tevoint* kept = nullptr;

int simulate(const options& opts) {
  kept = new tevo::tevoint();
  tevo::tevoint& sim = *kept;
  progressbar_enable = opts.progress ? 1 : 0;
  tevo::netlist_check = opts.check ? 1 : 0;

  // A run that cannot write its result fails now rather than after its analyses.
  if (opts.result && tevo::dataset::probeFile(opts.result) != 0) {
    std::fprintf(stderr, "tevosim: no result file written\n");
    return -1;
  }
  int status = sim.prepare_netlist(opts.netlist);
  if (status == 1) {
    std::fprintf(stderr, "tevosim: cannot read netlist file `%s', no result file written\n",
                 opts.netlist);
    return status;
  }
  if (status != 0) {
    std::fprintf(stderr, "tevosim: netlist `%s' failed to parse or check, no result file written\n",
                 opts.netlist);
    return status;
  }

  sim.evaluate();
  status = sim.output(nullptr);
  // The result file is written here rather than by output(RESULT) so that the closing line can
  // tell a written file from one that could not be written, and so that a failed run keeps the
  // previous result.
  if (status != 0) {
    std::fprintf(stderr, "tevosim: simulation failed, no result file written\n");
    return status;
  }
  if (!opts.result) {
    std::fflush(stderr);
    std::printf("tevosim: no result file written (-o RESULT writes one)\n");
    return status;
  }
  tevo::dataset* data = sim.getDataset();
  data->setFile(opts.result);
  if (data->print() != 0) {
    std::fprintf(stderr, "tevosim: no result file written\n");
    return -1;
  }
  std::fflush(stderr);  // the notices come before the closing line
  std::printf("tevosim: results written to %s\n", opts.result);
  return status;
}

} // namespace

int main(int argc, char** argv) {
  options opts;
  std::string wrong = parse(argc, argv, opts);
  if (!wrong.empty()) {
    std::fprintf(stderr, "tevosim: %s\n%s", wrong.c_str(), usage_text);
    return usage_status;
  }
  if (opts.help) {
    std::printf("%s\n%s", usage_text, help_text);
    return 0;
  }
  if (opts.version) {
    std::printf("tevosim %s\n", TEVO_VERSION);
    return 0;
  }

  // The engine's notices come in thousands on a sweep: written a block at a time, not a line.
  static char notices[1 << 16];
  std::setvbuf(stderr, notices, _IOFBF, sizeof notices);
  loginit();
  if (opts.moduleDir) tevo::module::registerDynamicModules(opts.moduleDir, opts.moduleNames);
  int result = 0;
  try {
    result = opts.definitions ? printDefinitions() : simulate(opts);
  } catch (const std::bad_alloc&) {
    // what the engine's own boundaries did not catch (a netlist too large to read, say)
    std::fprintf(stderr, "tevosim: out of memory, no result file written\n");
    result = 1;
  }
  // The registry no longer holds the libraries' entries once the interface is gone.
  tevo::module::closeDynamicLibs();
  return exitStatus(result);
}
