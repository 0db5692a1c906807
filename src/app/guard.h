#pragma once

#include "app/app.h"

#include <QString>
#include <type_traits>

// The error convention: a run-time error raised anywhere in the body is described into the routine's error
// field, logged with " in " + the routine's fixed name + "()", and the routine ends with its default result.
// Exceptions of other types pass through to the caller.
template <class Body>
auto Guarded(QString& errorField, const char* routineName, Body&& body) -> std::invoke_result_t<Body> {
    using Result = std::invoke_result_t<Body>;
    try {
        return body();
    } catch (const framework::RuntimeException& error) {
        App::Get().GetErrorInfo(error, errorField);
        App::WriteLog(errorField + " in " + routineName + "()");
        if constexpr (!std::is_void_v<Result>)
            return Result{};
    }
}

// The same for routines that belong to no window: the description goes into a local text.
template <class Body> auto Guarded(const char* routineName, Body&& body) -> std::invoke_result_t<Body> {
    QString description;
    return Guarded(description, routineName, std::forward<Body>(body));
}
