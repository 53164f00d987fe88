#include "uKLR_Object.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

QString TObject::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
    // Drop namespaces and template arguments' scopes: keep the last plain name
    const int lt = name.indexOf(QLatin1Char('<'));
    const QString head = lt >= 0 ? name.left(lt) : name;
    const int sep = head.lastIndexOf(QLatin1String("::"));
    return sep >= 0 ? name.mid(sep + 2) : name;
}

void FreeObject(TObject* object) {
    if (!object) return;
    object->BeforeDestruction();
    delete object;
}
