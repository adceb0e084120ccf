#pragma once
// The general exception class of the tool: carries a message text that is
// shown to the user as it stands. Failures of the printer commands, of the
// serial port facility and of number conversions all derive from it.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A text that is not a valid number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// The serial port facility refused an operation (open, read, write).
class EPortError : public Exception {
public:
    using Exception::Exception;
};
