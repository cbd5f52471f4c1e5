/* The built-in standard headers that an include of a constants or disciplines header falls back
 * on when no include folder holds it, the writing of such a header into the working folder, and
 * the opening of input files.
 */
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "internal.h"

const char velk_pp_headers_address[] = "https://www.accellera.org/downloads/standards/v-ams";

/* The array is not const because constants_vams hands it out as a plain char*. The ifdef/else pair
   around the body makes a second inclusion define nothing, since CONSTANTS_VAMS is set by the
   first. */
static char constants_text[] =
    "/*\n"
    " * Simplified standard constants header, written by the model compiler because no include\n"
    " * folder held one. It may be copied, used and changed freely. The standard header is\n"
    " * published with the Verilog-AMS language reference.\n"
    " */\n"
    "\n"
    "`ifdef CONSTANTS_VAMS\n"
    "`else\n"
    "`define CONSTANTS_VAMS 1\n"
    "\n"
    "// mathematical constants\n"
    "`define M_PI 3.14159265358979323846\n"
    "`define M_SQRT2 1.41421356237309504880\n"
    "// physical constants\n"
    "`define P_EPS0 8.854187817e-12\n"
    "`define P_K 1.3806503e-23\n"
    "`define P_Q 1.6021766208e-19\n"
    "`define P_CELSIUS0 273.15\n"
    "// more mathematical constants\n"
    "`define M_E 2.71828182845904523536\n"
    "`define M_LOG2E 1.44269504088896340737\n"
    "`define M_LOG10E .43429448190325182765\n"
    "`define M_LN2 .69314718055994530941\n"
    "`define M_LN10 2.30258509299404568401\n"
    "// more physical constants\n"
    "`define P_C 299792458 // speed of light in vacuum, m/s\n"
    "`define P_H 6.62607004081e-34 // Planck constant, J s\n"
    "`define P_MU0 1.2566370614e-6 // magnetic constant, H/m\n"
    "\n"
    "`endif // CONSTANTS_VAMS\n";

/* Natures come before the disciplines that name them as potential or flow, so keep that order when
   adding one. */
static char disciplines_text[] =
    "/*\n"
    " * Simplified standard disciplines header, written by the model compiler because no include\n"
    " * folder held one. It may be copied, used and changed freely. The standard header is\n"
    " * published with the Verilog-AMS language reference.\n"
    " */\n"
    "\n"
    "`ifdef DISCIPLINES_VAMS\n"
    "`else\n"
    "`define DISCIPLINES_VAMS 1\n"
    "\n"
    "nature current\n"
    "  access = I;\n"
    "  units = \"A\";\n"
    "  abstol = 0.001234;\n"
    "endnature\n"
    "\n"
    "nature voltage\n"
    "  access = V;\n"
    "  units = \"V\";\n"
    "  abstol = 0.0004321;\n"
    "endnature\n"
    "\n"
    "nature power\n"
    "  access = Pwr;\n"
    "  units = \"W\";\n"
    "  abstol = 0.00101010;\n"
    "endnature\n"
    "\n"
    "nature flux\n"
    "  access = Phi;\n"
    "  units = \"We\";\n"
    "endnature\n"
    "\n"
    "nature temperature\n"
    "  access = Temp;\n"
    "  units = \"K\";\n"
    "  abstol = 3.14;\n"
    "endnature\n"
    "\n"
    "discipline thermal\n"
    "  potential temperature;\n"
    "  flow power;\n"
    "enddiscipline\n"
    "\n"
    "discipline electrical\n"
    "  potential voltage;\n"
    "  flow current;\n"
    "enddiscipline\n"
    "\n"
    "discipline magnetic // simplified: voltage and current\n"
    "  potential voltage;\n"
    "  flow current;\n"
    "enddiscipline\n"
    "\n"
    "discipline rotational_omega // simplified: voltage and current\n"
    "  potential voltage;\n"
    "  flow current;\n"
    "enddiscipline\n"
    "\n"
    "`endif // DISCIPLINES_VAMS\n";

/* Both pointers are exported and writable, and the lookup below reads them at each call, so
   assigning another text here changes the fallback header from then on. */
char* constants_vams = constants_text;
char* disciplines_vams = disciplines_text;

/* Matches the whole name, case included, so a name with a folder in front finds nothing. The
   result points at the shared text and must not be freed; *is_disciplines is left unset when the
   result is NULL. */
const char* velk_pp_builtin_header(const char* plain, int* is_disciplines) {
  static const char* const disciplines[] = {"discipline.h", "disciplines.h", "discipline.vams",
                                            "disciplines.vams"};
  static const char* const constants[] = {"constant.h", "constants.h", "constant.vams",
                                          "constants.vams"};
  /* One index walks both tables while the bound comes from disciplines alone, so the two must keep
     the same length. For example, "constants.vams" is found at i = 3. */
  for (size_t i = 0; i < sizeof disciplines / sizeof *disciplines; ++i) {
    if (strcmp(plain, disciplines[i]) == 0) {
      *is_disciplines = 1;
      return disciplines_vams;
    }
    if (strcmp(plain, constants[i]) == 0) {
      *is_disciplines = 0;
      return constants_vams;
    }
  }
  return NULL;
}

/* Writes all of text to fd. */
static int write_all(int fd, const char* text) {
  size_t left = strlen(text);
  while (left > 0) {
    ssize_t written = write(fd, text, left);
    /* A signal arrived before any byte was written, so the same range is tried again. */
    if (written < 0 && errno == EINTR) {
      continue;
    }
    /* Zero counts as a failure too; otherwise a write that makes no progress would loop forever. */
    if (written <= 0) {
      return -1;
    }
    /* write may take only part of the range: if 600 of 1000 bytes go out, the next round starts
       600 further on with 400 left. */
    text += written;
    left -= (size_t)written;
  }
  return 0;
}

int velk_file_fprintf(const char* path, const char* text) {
  /* O_EXCL also refuses a symbolic link in the way, so nothing is written through one */
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  /* A file already there is kept as it is and reported by the result alone, without a message. */
  if (fd < 0 && errno == EEXIST) {
    return 1;
  }
  int failed = fd < 0 || write_all(fd, text) != 0;
  /* close can be the first call to report a delayed write error, so its result decides success as
     well. */
  if (fd >= 0 && close(fd) != 0) {
    failed = 1;
  }
  if (!failed) {
    return 0;
  }
  /* A descriptor here means this call created the file, so only its own incomplete output is
     removed. Left in place, it would make a later call return 1 as if the header were there. */
  if (fd >= 0) {
    unlink(path);
  }
  if (VELK_GATE_OPEN(fatal)) {
    velk_message_fatal_impl("%s: cannot write file\n", path);
  }
  return -1;
}

/* O_NONBLOCK lets the open of a FIFO without a writer return at once. The type is then checked on
   the open descriptor rather than the path, so the file checked is the one read. */
FILE* velk_pp_open_regular(const char* path) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return NULL;
  }
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return NULL;
  }
  /* Non-blocking mode was needed only for the open, so it is cleared before the stream takes over. */
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) {
    fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  /* On success the stream owns the descriptor and fclose closes both; on failure it still belongs
     to this function, which must close it. */
  FILE* stream = fdopen(fd, "r");
  if (stream == NULL) {
    close(fd);
  }
  return stream;
}
