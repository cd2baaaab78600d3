// Exceptions that reach the user: their text is shown by the application's error box.
#pragma once

#include <stdexcept>
#include <string>

namespace kyrc {

// Base of every error the user must see; what() is UTF-8 text.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A request that cannot be carried out in the current state (no folder, refused hotkey).
class EInvalidOperation : public Error {
public:
    using Error::Error;
};

// The registry layer's failures.
class ERegistryException : public Error {
public:
    using Error::Error;
};

// Text that should have been a number.
class EConvertError : public Error {
public:
    using Error::Error;
};

// A system resource that could not be had (the tray icon).
class EOutOfResources : public Error {
public:
    using Error::Error;
};

// Replaces the first "%s" of a message pattern.
std::string FormatMessage1(const std::string& pattern, const std::string& arg);

}  // namespace kyrc
