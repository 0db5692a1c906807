#pragma once

#include <QString>

namespace framework {

// The platform functions that the program looks up by name, so that a function the system lacks is a case
// the program handles. Tests remove an entry and put it back.
class PlatformFunctions {
  public:
    using Function = void (*)();

    // The function of that name cast to its type, nullptr when there is none.
    template <class Type = Function> static Type Lookup(const QString& name) {
        return reinterpret_cast<Type>(find(name));
    }
    template <class Type> static void Set(const QString& name, Type function) {
        store(name, reinterpret_cast<Function>(function));
    }
    static void Remove(const QString& name);

  private:
    static Function find(const QString& name);
    static void store(const QString& name, Function function);
};

} // namespace framework
