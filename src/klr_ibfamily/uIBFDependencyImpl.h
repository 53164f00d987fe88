// The bodies of TDependencyT; included only by the module unit that instantiates it
#pragma once

#include <algorithm>

#include "uIBFDependency.h"

template <class Base, class Fam>
IKLR_Schema* TDependencyT<Base, Fam>::GetCurrentSchema() {
    throw Exception(this->ClassName() + QStringLiteral(" does not support calls to GetCurrentSchema"));
}

template <class Base, class Fam>
void TDependencyT<Base, Fam>::AddChildItem(const QString& name) {
    QStringList& items = m_childItems.Lines();
    const auto less = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    const auto at = std::lower_bound(items.begin(), items.end(), name, less);
    if (at != items.end() && at->compare(name, Qt::CaseInsensitive) == 0) return;
    items.insert(at, name);
}
