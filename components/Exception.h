#pragma once

#include <exception>
#include <string>
#include <utility>

// The root of the component library's failures. Handlers report failures by
// throwing an Exception (or a class derived from it); the message loop shows
// its message to the user and carries on.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message = {}) : message_(std::move(message)) {}

  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// The silent failure: it unwinds like any Exception but is never reported.
class EAbort : public Exception {
 public:
  using Exception::Exception;
};

// A setting or an operation that the component does not allow.
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

// Ends the current handler silently.
[[noreturn]] inline void Abort() { throw EAbort("Operation aborted"); }
