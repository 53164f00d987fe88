#include "uIBSDependency.h"

#include <algorithm>

IKLR_Schema* TIBSDependency::GetCurrentSchema() {
    throw Exception(QStringLiteral("TIBSDependency does not support calls to GetCurrentSchema"));
}

void TIBSDependency::AddChildItem(const QString& name) {
    QStringList& items = m_childItems.Lines();
    const auto less = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    const auto at = std::lower_bound(items.begin(), items.end(), name, less);
    if (at != items.end() && at->compare(name, Qt::CaseInsensitive) == 0) return;
    items.insert(at, name);
}
