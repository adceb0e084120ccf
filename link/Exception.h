#pragma once
// The general exception class of the tool: carries a message text that is
// shown to the user as it stands. Failures of the printer commands, of the
// serial port facility and of number conversions all derive from it.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    // How the message's bytes are to be read. The printer's texts and the
    // tool's own narrow texts are code page 1250; messages of the operating
    // system and of Qt are kept as they come, in UTF-8, so that no letter is
    // lost or read in the wrong code page on their way to the screen.
    enum class Text { Cp1250, Utf8 };

    explicit Exception(const std::string& message, Text text = Text::Cp1250)
        : std::runtime_error(message), text_(text)
    {
    }
    std::string Message() const { return what(); }
    Text TextKind() const { return text_; }

private:
    Text text_;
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

// An open port stopped working under an exchange: the device was removed
// (USB adapter pulled) or the other side went away. The printer is lost as
// surely as when it stops answering.
class EPortLost : public EPortError {
public:
    using EPortError::EPortError;
};
