// Exception classes of the runtime: every framework failure is an Exception with a message.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kz {

class Exception : public std::exception {
  public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const noexcept { return message_; }
    void SetMessage(std::string message) { message_ = std::move(message); }
    virtual const char* ClassName() const noexcept { return "Exception"; }

  private:
    std::string message_;
};

#define KZ_EXCEPTION_CLASS(Name, Base)                                    \
    class Name : public Base {                                            \
      public:                                                             \
        using Base::Base;                                                 \
        const char* ClassName() const noexcept override { return #Name; } \
    }

// A silent abandon: callers unwind without showing anything.
class EAbort : public Exception {
  public:
    EAbort() : Exception("Operation aborted") {}
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EAbort"; }
};

KZ_EXCEPTION_CLASS(EConvertError, Exception);
KZ_EXCEPTION_CLASS(EVariantError, Exception);
KZ_EXCEPTION_CLASS(EOleError, Exception);
KZ_EXCEPTION_CLASS(EOleSysError, EOleError);
KZ_EXCEPTION_CLASS(EListError, Exception);
KZ_EXCEPTION_CLASS(EStringListError, Exception);
KZ_EXCEPTION_CLASS(ERangeError, Exception);
KZ_EXCEPTION_CLASS(EIntOverflow, Exception);
KZ_EXCEPTION_CLASS(EZeroDivide, Exception);

// An input/output failure with the operating system's error number.
class EInOutError : public Exception {
  public:
    EInOutError(std::string message, int errorCode)
        : Exception(std::move(message)), ErrorCode(errorCode) {}
    const char* ClassName() const noexcept override { return "EInOutError"; }
    int ErrorCode;
};

// A failed operating-system call; the name follows the platform the framework was written for.
class EWin32Error : public Exception {
  public:
    EWin32Error(std::string message, unsigned errorCode)
        : Exception(std::move(message)), ErrorCode(errorCode) {}
    const char* ClassName() const noexcept override { return "EWin32Error"; }
    unsigned ErrorCode;
};

// A database-engine failure carrying every error the engine reported.
class EDBEngineError : public Exception {
  public:
    struct Error {
        int ErrorCode;
        std::string Message;
    };
    EDBEngineError(std::string message, std::vector<Error> errors)
        : Exception(std::move(message)), Errors(std::move(errors)) {}
    const char* ClassName() const noexcept override { return "EDBEngineError"; }
    int ErrorCount() const { return static_cast<int>(Errors.size()); }
    std::vector<Error> Errors;
};

// Raises the silent abandon.
[[noreturn]] void Abort();

}  // namespace kz
