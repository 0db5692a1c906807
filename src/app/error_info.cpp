/*
 * Turns a run-time error into one line of text for the error fields and the log. GetErrorInfo
 * walks the errorRows table from the top, asks each row's matches function whether the error is of
 * its kind, and builds the text from the first row that says yes. The table is constant and the
 * error is only read, so the description passed in is the only thing that changes.
 */
#include "app/app.h"

#include <array>
#include <type_traits>

namespace {

struct ErrorRow {
    // Called for each row without a null check, so every element of errorRows needs a function
    // here. An array size larger than the number of rows written would leave null pointers at the
    // end.
    bool (*matches)(const framework::RuntimeException&);
    const char* prefix;
    const char* defaultMessage;
};

// Tests the error's dynamic type, so an object of a class derived from Kind matches too; this is
// why the order of the rows matters. RuntimeException needs no cast, because the parameter already
// is one.
template <class Kind> bool isKind(const framework::RuntimeException& error) {
    if constexpr (std::is_same_v<Kind, framework::RuntimeException>)
        return true;
    else
        return dynamic_cast<const Kind*>(&error) != nullptr;
}

// Has the same signature as isKind, so that it can stand in a row without naming a kind.
bool anyKind(const framework::RuntimeException&) {
    return true;
}

using namespace framework;

// Tested in order: the first row whose kind the error is applies. A kind derived from a listed kind takes
// that kind's row unless its own row comes first.
const std::array<ErrorRow, 24> errorRows = {{
    {isKind<OLEException>,
     "[OLEException] : ", "An error occured while interfacing with an OLE / ActiveX object."},
    {isKind<EndException>, "[EndException] : ", "An exception of the type 'EndException' occured"},
    {isKind<IllegalCastException>, "[IllegalCastException] : ",
     "An object was cast to a different class and a message was sent to its 'real' class that it can not "
     "accept"},
    {isKind<InvalidParentException>,
     "[InvalidParentException] : ", "An exception of the type 'InvalidParentException' occured"},
    {isKind<KeyChainException>,
     "[KeyChainException] : ", "An exception of the type 'KeyChainException' occured"},
    {isKind<KeyNotFoundException>, "[KeyNotFoundException] : ",
     "An attempt was made to access a Dictionary item with a key that the Dictionary object does not "
     "contain"},
    {isKind<NilObjectException>,
     "[NilObjectException] : ", "An exception of the type 'NilObjectException' occured"},
    {isKind<NoOpenTransportException>,
     "[NoOpenTransportException] : ", "An exception of the type 'NoOpenTransportException' occured"},
    {isKind<OutOfBoundsException>, "[OutOfBoundsException] : ",
     "An attempt was made to read from, or write to a value, character, or element outside the bounds of "
     "that "
     "object or data type."},
    {isKind<OutOfMemoryException>, "[OutOfMemoryException] : ",
     "The requested operation could not be completed due to insufficient memory"},
    {isKind<VornScriptAlreadyRunningException>, "[VornScriptAlreadyRunningException] :  ",
     "An attempt was made to alter an VornScript that is already executing"},
    {isKind<VornScriptException>,
     "[VornScriptException] : ", "An exception of the type 'VornScriptException' occured"},
    {isKind<RegExException>, "[RegExException] : ",
     "An exception was issued by the RegEx engine due to an invalid search pattern in a Regular Expression, "
     "or "
     "another regular expression problem"},
    {isKind<RegExSearchPatternException>,
     "[RegExSearchPatternException] :  ", "An exception of the type 'RegExSearchPatternException' occured"},
    {isKind<RegistryAccessErrorException>,
     "[RegistryAccessErrorException] :  ", "An exception of the type 'RegistryAccessErrorException' occured"},
    {isKind<ServiceNotAvailableException>,
     "[ServiceNotAvailableException] : ", "An exception of the type 'ServiceNotAvailableException' occured"},
    {isKind<ShellNotAvailableException>,
     "[ShellNotAvailableException] : ", "An exception of the type 'ShellNotAvailableException' occured"},
    {isKind<ShellNotRunningException>, "[ShellNotRunningException] : ",
     "An attempt was made to access an asynchronous or interactive shell session, but the shell was no "
     "running"},
    {isKind<StackOverflowException>, "[StackOverflowException] : ",
     "A stack / memory exception occured because the application ran out of stack space"},
    {isKind<TypeMismatchException>,
     "[TypeMismatchException] : ", "A value of the wrong data type was assigned to the variable or object"},
    {isKind<UnsupportedFormatException>, "[UnsupportedFormatException] : ",
     "A string expression was used that does not evaluate to a number, or an attempt was made to open or "
     "save "
     "an unsupported picture format"},
    {isKind<XmlException>, "[XmlException] : ",
     "An XML error occured (this is most likely an XML parsing error due to mal-formed XML)"},
    {isKind<RuntimeException>, "[RuntimeException] : ", "A general or unknown run-time exception occured"},
    {anyKind, "[Unknown Exception Type] : ", "An unknown run-time exception occured"},
}};

} // namespace

void App::GetErrorInfo(const framework::RuntimeException& error, QString& description) {
    // An error number of 0 is shown as -1; any other number is shown as it is.
    const QString numberText =
        error.ErrorNumber() == 0 ? QStringLiteral("-1") : QString::number(error.ErrorNumber());
    const QString errText = "Error (" + numberText + ")";
    for (const ErrorRow& row : errorRows) {
        if (!row.matches(error))
            continue;
        // The error's own message wins; the row's default fills in only when that message is
        // empty.
        const QString message = error.Message().isEmpty() ? QString(row.defaultMessage) : error.Message();
        // Replaces whatever description held before. An OutOfMemoryException with number 0 and no
        // message gives "[OutOfMemoryException] : Error (-1)The requested operation could not be
        // completed due to insufficient memory"; the spacing after the kind comes from the prefix,
        // and nothing is put between the number and the message.
        description = row.prefix + errText + message;
        return;
    }
}
