#include "data/dataset.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "data/logging.h"
#include "util/cnumber.h"

namespace tevo {

namespace {

void link_head(vector*& head, vector* v) {
  v->setNext(head);
  v->setPrev(nullptr);
  if (head) head->setPrev(v);
  head = v;
}

void link_tail(vector*& head, vector* v) {
  v->setNext(nullptr);
  if (!head) {
    v->setPrev(nullptr);
    head = v;
    return;
  }
  vector* last = head;
  while (last->getNext()) last = last->getNext();
  last->setNext(v);
  v->setPrev(last);
}

// Appends a whole chain with one walk to the end of the list.
void link_tail_chain(vector*& head, vector* chain) {
  vector* last = head;
  while (last && last->getNext()) last = last->getNext();
  while (chain) {
    vector* following = chain->getNext();
    chain->setNext(nullptr);
    chain->setPrev(last);
    if (last)
      last->setNext(chain);
    else
      head = chain;
    last = chain;
    chain = following;
  }
}

void unlink_and_delete(vector*& head, vector* v) {
  if (v->getPrev())
    v->getPrev()->setNext(v->getNext());
  else
    head = v->getNext();
  if (v->getNext()) v->getNext()->setPrev(v->getPrev());
  delete v;
}

int in_list(const vector* head, const vector* v) {
  for (const vector* p = head; p; p = p->getNext())
    if (p == v) return 1;
  return 0;
}

vector* find_in(vector* head, const char* name) {
  if (!name) return nullptr;
  for (vector* p = head; p; p = p->getNext())
    if (!std::strcmp(p->getName(), name)) return p;
  return nullptr;
}

int count_of(const vector* head) {
  int n = 0;
  for (const vector* p = head; p; p = p->getNext()) n++;
  return n;
}

void delete_all(vector*& head) {
  while (head) {
    vector* following = head->getNext();
    delete head;
    head = following;
  }
}

} // namespace

dataset::dataset()
    : object(), dependencies(nullptr), variables(nullptr), file(nullptr), writable(false) {}

dataset::dataset(const char* n) : dataset() {
  if (n) setName(n);
}

dataset::dataset(const dataset& o)
    : object(o), dependencies(nullptr), variables(nullptr), file(o.file ? strdup(o.file) : nullptr),
      writable(o.writable) {
  for (vector* v = o.dependencies; v; v = v->getNext()) addDependency(new vector(*v));
  for (vector* v = o.variables; v; v = v->getNext()) addVariable(new vector(*v));
}

dataset::~dataset() {
  delete_all(dependencies);
  delete_all(variables);
  free(file);
}

void dataset::addDependency(vector* v) { link_head(dependencies, v); }
void dataset::addVariable(vector* v) { link_head(variables, v); }

void dataset::addDependencies(vector* chain) {
  while (chain) {
    vector* following = chain->getNext();
    addDependency(chain);
    chain = following;
  }
}

void dataset::addVariables(vector* chain) {
  while (chain) {
    vector* following = chain->getNext();
    addVariable(chain);
    chain = following;
  }
}

void dataset::appendDependency(vector* v) { link_tail(dependencies, v); }
void dataset::appendVariable(vector* v) { link_tail(variables, v); }
void dataset::appendDependencies(vector* chain) { link_tail_chain(dependencies, chain); }
void dataset::appendVariables(vector* chain) { link_tail_chain(variables, chain); }
void dataset::delDependency(vector* v) { unlink_and_delete(dependencies, v); }
void dataset::delVariable(vector* v) { unlink_and_delete(variables, v); }
int dataset::isDependency(const vector* v) const { return in_list(dependencies, v); }
int dataset::isVariable(const vector* v) const { return in_list(variables, v); }
vector* dataset::findDependency(const char* n) const { return find_in(dependencies, n); }
vector* dataset::findVariable(const std::string& n) const { return find_in(variables, n.c_str()); }
int dataset::countDependencies() const { return count_of(dependencies); }
int dataset::countVariables() const { return count_of(variables); }

void dataset::applyDependencies(vector* v) {
  strlist* deps = v->getDependencies();
  if (!deps) return;
  for (vector* p = v->getNext(); p; p = p->getNext())
    if (!p->getDependencies()) p->setDependencies(new strlist(*deps));
}

void dataset::assignDependency(const char* origin, const char* n) {
  for (vector* v = variables; v; v = v->getNext()) {
    const char* o = v->getOrigin();
    if (!o || !origin || std::strcmp(o, origin)) continue;
    strlist* deps = v->getDependencies();
    if (!deps) {
      deps = new strlist();
      deps->add(n);
      v->setDependencies(deps);
    } else if (!deps->contains(n)) {
      deps->append(n);
    }
  }
}

vector* dataset::findOrigin(const char* origin) const {
  if (!origin) return nullptr;
  for (vector* v = variables; v; v = v->getNext())
    if (v->getOrigin() && !std::strcmp(v->getOrigin(), origin)) return v;
  for (vector* v = dependencies; v; v = v->getNext())
    if (v->getOrigin() && !std::strcmp(v->getOrigin(), origin)) return v;
  return nullptr;
}

void dataset::setFile(const char* n) {
  char* copy = n ? strdup(n) : nullptr;
  free(file);
  file = copy;
  writable = file != nullptr;
}

void dataset::setSourceFile(const char* n) {
  setFile(n);
  writable = false;
}

namespace {

// The file a name stands for: replacing a symbolic link's target keeps the link. A link that
// points nowhere stands for the file it names, which the write makes (as the shell's `>' does);
// a chain of links that never ends is left as the link where the search gave up.
std::string target_of(const char* name) {
  if (char* real = realpath(name, nullptr)) {
    std::string target = real;
    free(real);
    return target;
  }
  std::string path = name;
  struct stat st;
  for (int hops = 0; hops < 40 && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode); hops++) {
    char to[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), to, sizeof to - 1);
    if (n <= 0) break;
    const std::string::size_type slash = path.rfind('/');
    path = to[0] == '/' || slash == std::string::npos ? std::string(to, (std::size_t)n)
                                                      : path.substr(0, slash + 1) +
                                                            std::string(to, (std::size_t)n);
  }
  return path;
}

// Why the result may not go to target as it stands, as an errno value, or 0: a folder, a file
// that exists and may not be written (the previous result would be replaced where the shell's
// `>' is refused), a chain of links without end. st tells what exists there (st_mode 0: nothing).
int unwritable(const std::string& target, struct stat& st) {
  if (lstat(target.c_str(), &st) != 0) {
    st.st_mode = 0;
    return 0;
  }
  if (S_ISLNK(st.st_mode)) return ELOOP;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  return access(target.c_str(), W_OK) == 0 ? 0 : errno;
}

// Best effort: makes the rename itself survive a crash.
void sync_folder_of(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// While a temporary result file exists, a catchable signal that would end the process removes
// it first and then ends the process by the same signal, so that the exit status still tells
// what happened. Signals the host ignores or handles itself are left to it. The handler reads
// only what is set before the signals are let through: the path in a static buffer and the
// armed flag.
const int ending_signals[] = {SIGHUP, SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,   SIGALRM,
                              SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};
const int ending_count = sizeof(ending_signals) / sizeof(ending_signals[0]);

char pending_temp[PATH_MAX + 16];
volatile sig_atomic_t pending_armed = 0;

extern "C" void remove_pending_temp(int sig) {
  if (pending_armed) unlink(pending_temp);
  pending_armed = 0;
  struct sigaction dfl;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  // pending until the handler returns, then delivered with the default action
  raise(sig);
}

class temp_file_guard {
public:
  // Holds the signals back until the temporary file is known.
  temp_file_guard() {
    sigemptyset(&ending);
    for (int sig : ending_signals) sigaddset(&ending, sig);
    sigprocmask(SIG_BLOCK, &ending, &saved_mask);
  }
  ~temp_file_guard() {
    hold();
    pending_armed = 0;
    for (int i = 0; i < ending_count; i++)
      if (installed[i]) sigaction(ending_signals[i], &previous[i], nullptr);
    sigprocmask(SIG_SETMASK, &saved_mask, nullptr);
  }
  temp_file_guard(const temp_file_guard&) = delete;
  temp_file_guard& operator=(const temp_file_guard&) = delete;

  // Records path (when it fits the buffer) and lets the signals through.
  void arm(const std::string& path) {
    if (path.size() < sizeof pending_temp) {
      std::memcpy(pending_temp, path.c_str(), path.size() + 1);
      pending_armed = 1;
      struct sigaction remove;
      std::memset(&remove, 0, sizeof remove);
      remove.sa_handler = remove_pending_temp;
      sigemptyset(&remove.sa_mask);
      for (int i = 0; i < ending_count; i++) {
        if (sigaction(ending_signals[i], nullptr, &previous[i]) != 0) continue;
        if ((previous[i].sa_flags & SA_SIGINFO) || previous[i].sa_handler != SIG_DFL) continue;
        installed[i] = sigaction(ending_signals[i], &remove, nullptr) == 0;
      }
    }
    sigprocmask(SIG_SETMASK, &saved_mask, nullptr);
  }
  // Holds the signals back again: the file is being renamed or removed.
  void hold() { sigprocmask(SIG_BLOCK, &ending, nullptr); }

private:
  sigset_t ending;
  sigset_t saved_mask;
  struct sigaction previous[ending_count];
  bool installed[ending_count] = {};
};

} // namespace

int dataset::print() {
  if (!file || !writable) return printStream(stdout, nullptr);
  std::string target = target_of(file);
  struct stat st;
  if (int err = unwritable(target, st)) {
    logprint(0, "cannot create file `%s': %s\n", file, std::strerror(err));
    return -1;
  }
  if (st.st_mode != 0 && !S_ISREG(st.st_mode)) {
    // A device or a pipe has no previous content to keep: write it directly.
    FILE* f = std::fopen(file, "w");
    if (!f) {
      logprint(0, "cannot create file `%s': %s\n", file, std::strerror(errno));
      return -1;
    }
    return printStream(f, file);
  }
  return printReplacing(target.c_str());
}

int dataset::probeFile(const char* name) {
  std::string target = target_of(name);
  struct stat st;
  if (int err = unwritable(target, st)) {
    logprint(0, "cannot create file `%s': %s\n", name, std::strerror(err));
    return -1;
  }
  // print() opens a device or a pipe directly; a pipe is not opened here, it would wait for a
  // reader
  if (st.st_mode != 0 && !S_ISREG(st.st_mode)) return 0;
  std::string temp = target + ".XXXXXX";
  temp_file_guard guard;  // never armed: the signals wait until the file is gone again
  int fd = mkstemp(&temp[0]);
  if (fd < 0) {
    logprint(0, "cannot create file `%s': %s\n", name, std::strerror(errno));
    return -1;
  }
  close(fd);
  unlink(temp.c_str());
  return 0;
}

// Writes everything to f; true when no write failed.
bool dataset::printAll(FILE* f) {
  util::c_locale_scope scope;
  std::fputs("<Tevo Dataset 0.0.19>\n", f);
  for (vector* v = dependencies; v; v = v->getNext()) printDependency(v, f);
  for (vector* v = variables; v; v = v->getNext()) {
    if (v->getDependencies())
      printVariable(v, f);
    else
      printDependency(v, f);
  }
  return std::ferror(f) == 0;
}

// Writes to an open stream, closing it unless it is the standard output stream (name null).
int dataset::printStream(FILE* f, const char* name) {
  // A full disk or a closed stream must not pass for a written result.
  bool failed = !printAll(f);
  int err = errno;
  if (std::fflush(f) != 0 && !failed) {
    failed = true;
    err = errno;
  }
  if (name && std::fclose(f) != 0 && !failed) {
    failed = true;
    err = errno;
  }
  if (failed) {
    logprint(0, "cannot write file `%s': %s\n", name ? name : "(standard output)", std::strerror(err));
    return -1;
  }
  return 0;
}

// Writes a temporary file beside path and renames it over path once it is complete and synced, so
// that a full disk or a killed process never leaves a truncated result or loses the previous one.
int dataset::printReplacing(const char* path) {
  std::string temp = std::string(path) + ".XXXXXX";
  temp_file_guard guard;
  int fd = mkstemp(&temp[0]);
  if (fd < 0) {
    logprint(0, "cannot create file `%s': %s\n", file, std::strerror(errno));
    return -1;
  }
  guard.arm(temp);
  struct stat st;
  mode_t mode = 0;
  if (stat(path, &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);
  FILE* f = fdopen(fd, "w");
  if (!f) {
    int err = errno;
    close(fd);
    unlink(temp.c_str());
    logprint(0, "cannot create file `%s': %s\n", file, std::strerror(err));
    return -1;
  }
  // A large result goes out in few large writes. Left unfilled, the buffer takes memory only as
  // far as a small result reaches into it.
  const std::size_t buffer_size = std::size_t(1) << 20;
  std::unique_ptr<char[]> buffer(new char[buffer_size]);
  setvbuf(f, buffer.get(), _IOFBF, buffer_size);
  bool failed = !printAll(f);
  int err = errno;
  auto step = [&](bool ok) {
    if (!ok && !failed) {
      failed = true;
      err = errno;
    }
  };
  step(std::fflush(f) == 0);
  step(fsync(fd) == 0);
  step(std::fclose(f) == 0);
  guard.hold();
  if (!failed) step(std::rename(temp.c_str(), path) == 0);
  if (failed) {
    unlink(temp.c_str());
    logprint(0, "cannot write file `%s': %s\n", file, std::strerror(err));
    return -1;
  }
  sync_folder_of(path);
  return 0;
}

void dataset::printDependency(vector* v, FILE* f) {
  std::fprintf(f, "<indep %s %d>\n", v->getName(), v->getSize());
  printData(v, f);
  std::fputs("</indep>\n", f);
}

void dataset::printVariable(vector* v, FILE* f) {
  std::fprintf(f, "<dep %s", v->getName());
  if (strlist* deps = v->getDependencies())
    for (strlist::cell* c = deps->head(); c; c = c->next) std::fprintf(f, " %s", c->str ? c->str : "(null)");
  std::fputs(">\n", f);
  printData(v, f);
  std::fputs("</dep>\n", f);
}

// "  %+.20e\n", or "  %+.20e%cj%.20e\n" with the sign of the imaginary part and its magnitude.
// Lines are gathered into blocks, so that a large result is written in few calls.
void dataset::printData(vector* v, FILE* f) {
  const std::size_t line_size = 2 * util::scientific20_size + 8;
  const vector& values = *v;
  const std::size_t block_size =
      std::min<std::size_t>(std::size_t(1) << 16, (std::size_t)values.getSize() * line_size);
  std::unique_ptr<char[]> buffer(new char[block_size + line_size]);  // filled before it is read
  char* const block = buffer.get();
  std::size_t used = 0;
  for (int i = 0; i < values.getSize(); i++) {
    std::complex<double> z = values.get(i);
    double re = z.real(), im = z.imag();
    char* line = block + used;
    std::size_t n = 2;
    line[0] = line[1] = ' ';
    n += util::scientific20(line + n, re, true);
    if (im != 0.0) {
      line[n++] = im >= 0.0 ? '+' : '-';
      line[n++] = 'j';
      n += util::scientific20(line + n, std::fabs(im), false);
    }
    line[n++] = '\n';
    used += n;
    if (used >= block_size) {
      std::fwrite(block, 1, used, f);
      used = 0;
    }
  }
  if (used) std::fwrite(block, 1, used, f);
}

} // namespace tevo
