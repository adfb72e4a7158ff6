// An uncaught exception ends the program at once. Our own handler replaces the runtime's verbose one,
// which would pull its symbol-name demangler (some 50 KB) into every program to print to a console
// that none of them has.
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {
void __verbose_terminate_handler() {
    std::abort();
}
} // namespace __gnu_cxx
