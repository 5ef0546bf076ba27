/*
 * Loads a library in the constructor and looks up symbols in it, so an object that exists has its
 * library loaded.
 */
#include "platform/library_on_demand.h"

#include "platform/failure.h"

LibraryOnDemand::LibraryOnDemand(const QString& name, int version) : library_(name, version) {
    if (!library_.load())
        throw Failure(QStringLiteral("라이브러리를 불러올 수 없습니다: %1 (%2)")
                          .arg(library_.fileName(), library_.errorString()));
}

QFunctionPointer LibraryOnDemand::resolveAddress(const char* symbol) {
    const QFunctionPointer address = library_.resolve(symbol);
    // A missing symbol stops here, so a null pointer never reaches the caller.
    if (!address)
        throw Failure(QStringLiteral("라이브러리 %1에 함수 %2이(가) 없습니다.")
                          .arg(library_.fileName(), QString::fromLatin1(symbol)));
    return address;
}
