#pragma once

#include <exception>
#include <string>

namespace zev {

// A failure that carries the number and description the run reports for it (in the log's failure
// block and in messages). System failures use the system's error number and text.
class SetupError : public std::exception {
public:
    SetupError(long number, std::wstring description) : number_(number), description_(std::move(description)) {}
    long number() const { return number_; }
    const std::wstring& description() const { return description_; }
    const char* what() const noexcept override { return "setup error"; }

private:
    long number_;
    std::wstring description_;
};

// Number and description of the exception being handled.
struct ErrorReport {
    long number = 0;
    std::wstring description;
};

inline ErrorReport CurrentError() {
    try {
        throw;
    } catch (const SetupError& error) {
        return {error.number(), error.description()};
    } catch (const std::bad_alloc&) {
        return {7, L"Out of memory"};
    } catch (...) {
        return {5, L"Invalid procedure call or argument"};
    }
}

inline long CurrentErrorNumber() {
    return CurrentError().number;
}

} // namespace zev
