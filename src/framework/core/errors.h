#pragma once

#include <cstdint>
#include <exception>
#include <QString>

namespace framework {

// Run-time errors of the framework. Every kind derives from RuntimeException, so a guard that catches the
// base kind catches them all, while exceptions of any other type pass through untouched.
class RuntimeException : public std::exception {
  public:
    explicit RuntimeException(QString message = {}, int32_t errorNumber = 0)
        : message_(std::move(message)), errorNumber_(errorNumber), what_(message_.toUtf8()) {}

    const QString& Message() const { return message_; }
    int32_t ErrorNumber() const { return errorNumber_; }
    const char* what() const noexcept override { return what_.constData(); }

  private:
    QString message_;
    int32_t errorNumber_;
    QByteArray what_;
};

#define FRAMEWORK_ERROR_KIND(Kind, Base)                                                                     \
    class Kind : public Base {                                                                               \
      public:                                                                                                \
        using Base::Base;                                                                                    \
    };

FRAMEWORK_ERROR_KIND(OLEException, RuntimeException)
FRAMEWORK_ERROR_KIND(EndException, RuntimeException)
FRAMEWORK_ERROR_KIND(IllegalCastException, RuntimeException)
FRAMEWORK_ERROR_KIND(InvalidParentException, RuntimeException)
FRAMEWORK_ERROR_KIND(KeyChainException, RuntimeException)
FRAMEWORK_ERROR_KIND(KeyNotFoundException, RuntimeException)
FRAMEWORK_ERROR_KIND(NilObjectException, RuntimeException)
FRAMEWORK_ERROR_KIND(NoOpenTransportException, RuntimeException)
FRAMEWORK_ERROR_KIND(OutOfBoundsException, RuntimeException)
FRAMEWORK_ERROR_KIND(OutOfMemoryException, RuntimeException)
FRAMEWORK_ERROR_KIND(VornScriptException, RuntimeException)
FRAMEWORK_ERROR_KIND(VornScriptAlreadyRunningException, VornScriptException)
FRAMEWORK_ERROR_KIND(RegExException, RuntimeException)
FRAMEWORK_ERROR_KIND(RegExSearchPatternException, RegExException)
FRAMEWORK_ERROR_KIND(RegistryAccessErrorException, RuntimeException)
FRAMEWORK_ERROR_KIND(ServiceNotAvailableException, RuntimeException)
FRAMEWORK_ERROR_KIND(ShellNotAvailableException, RuntimeException)
FRAMEWORK_ERROR_KIND(ShellNotRunningException, RuntimeException)
FRAMEWORK_ERROR_KIND(StackOverflowException, RuntimeException)
FRAMEWORK_ERROR_KIND(TypeMismatchException, RuntimeException)
FRAMEWORK_ERROR_KIND(UnsupportedFormatException, RuntimeException)
FRAMEWORK_ERROR_KIND(XmlException, RuntimeException)
// A platform function looked up by name that this system does not have.
FRAMEWORK_ERROR_KIND(FunctionNotFoundException, RuntimeException)
// Input and output failures of files and streams.
FRAMEWORK_ERROR_KIND(IOException, RuntimeException)

#undef FRAMEWORK_ERROR_KIND

// Dereferences a possibly absent object the way the framework does: a missing object is a NilObjectException.
template <class Pointer> auto& Deref(const Pointer& pointer) {
    if (!pointer)
        throw NilObjectException();
    return *pointer;
}

} // namespace framework
