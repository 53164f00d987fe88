/*
 * Gives the family's constraints their name order and an upper-casing that leaves letters such as
 * "ä" alone.
 */
#include "uIBFConstraint.h"

// Upper case of the letters a to z only
QString IBFAsciiUpper(const QString& text) {
    QString s = text;
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    return s;
}

int ConstraintSort(TObject* item1, TObject* item2) {
    auto* a = dynamic_cast<IKLR_BaseInterface*>(item1);
    auto* b = dynamic_cast<IKLR_BaseInterface*>(item2);
    // A null item, or one without the interface, compares as an empty name.
    const int r = QString::compare(a ? a->GetName() : QString(), b ? b->GetName() : QString(), Qt::CaseSensitive);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}
