#pragma once

#include <exception>
#include <stdexcept>

namespace zev {

// An unexpected failure that carries the number the run reports for it.
class UnexpectedFailure : public std::runtime_error {
public:
    UnexpectedFailure(long number, const char* what) : std::runtime_error(what), number_(number) {}
    long number() const { return number_; }

private:
    long number_;
};

// The number to report for the exception being handled.
inline long CurrentErrorNumber() {
    try {
        throw;
    } catch (const UnexpectedFailure& failure) {
        return failure.number();
    } catch (const std::bad_alloc&) {
        return 7; // out of memory
    } catch (...) {
        return 5; // invalid call
    }
}

} // namespace zev
