#pragma once

#include <QLibrary>
#include <QString>

// A system library that is loaded when its first function is needed rather than with the
// program. libcurl and libpq each bring TLS, Kerberos and LDAP libraries along; linked, they
// would lengthen every start by the time to load and relocate them, also of a client that
// never talks to a PostgreSQL server and has its answer from the web host long before.
class LibraryOnDemand {
public:
    // As QLibrary names it: ("curl", 4) is libcurl.so.4. Throws Failure naming the file when
    // it cannot be loaded.
    LibraryOnDemand(const QString& name, int version);

    // The function `symbol` as a pointer of type Function; throws Failure naming the library
    // and the symbol when the library lacks it.
    template <typename Function> Function resolve(const char* symbol) {
        return reinterpret_cast<Function>(resolveAddress(symbol));
    }

private:
    QFunctionPointer resolveAddress(const char* symbol);

    QLibrary library_;
};
