#include "uDCPropStore.h"

#include <QtCore/QMetaProperty>
#include <QtCore/QRect>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QWidget>

#include "KRegistry.h"
#include "uFormRegistry.h"

QString KLR_StoreKeyFor(const QString& baseKey, const QString& objectName, const QString& className) {
    if (!objectName.isEmpty() && baseKey.contains(objectName)) return baseKey;
    if (baseKey.endsWith(QLatin1Char('\\') + className, Qt::CaseInsensitive)) return baseKey;
    return baseKey + QLatin1Char('\\') + className;
}

TDCPropStore::TDCPropStore(QObject* owner, const QString& registryKey) : QObject(owner), m_key(registryKey) {
    setObjectName(QStringLiteral("DCPropStore"));
}

void TDCPropStore::AddProp(const QString& entry) {
    if (!m_props.contains(entry, Qt::CaseInsensitive)) m_props << entry;
}

QObject* TDCPropStore::Find(const QString& name) const {
    QObject* owner = parent();
    if (!owner) return nullptr;
    if (name.isEmpty()) return owner;
    return owner->findChild<QObject*>(name);
}

namespace {

void SplitEntry(const QString& entry, QString& component, QString& property) {
    const int dot = entry.lastIndexOf(QLatin1Char('.'));
    component = dot < 0 ? QString() : entry.left(dot);
    property = dot < 0 ? entry : entry.mid(dot + 1);
}

QString RectText(const QRect& r) {
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool TextRect(const QString& text, QRect& r) {
    const QStringList p = text.split(QLatin1Char(','));
    if (p.size() != 4) return false;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = p[i].trimmed().toInt(&ok);
        if (!ok) return false;
    }
    if (v[2] <= 0 || v[3] <= 0) return false;
    r = QRect(v[0], v[1], v[2], v[3]);
    return true;
}

}  // namespace

void TDCPropStore::Save() {
    if (m_props.isEmpty() || m_key.isEmpty()) return;
    KRegistry reg(KLR_FormRegistryStore());
    if (!reg.OpenKey(QLatin1Char('\\') + m_key, true)) return;
    for (const QString& entry : m_props) {
        QString compName, prop;
        SplitEntry(entry, compName, prop);
        QObject* comp = Find(compName);
        if (!comp) continue;
        try {
            if (prop.compare(QLatin1String("Geometry"), Qt::CaseInsensitive) == 0) {
                QWidget* w = qobject_cast<QWidget*>(comp);
                if (!w) continue;
                if (w->isWindow()) reg.WriteBinaryData(entry, w->saveGeometry());
                else reg.WriteString(entry, RectText(w->geometry()));
            } else if (prop.compare(QLatin1String("State"), Qt::CaseInsensitive) == 0) {
                if (auto* h = qobject_cast<QHeaderView*>(comp)) reg.WriteBinaryData(entry, h->saveState());
                else if (auto* s = qobject_cast<QSplitter*>(comp)) reg.WriteBinaryData(entry, s->saveState());
                else if (auto* m = qobject_cast<QMainWindow*>(comp)) reg.WriteBinaryData(entry, m->saveState());
            } else {
                const QVariant v = comp->property(prop.toLatin1().constData());
                if (!v.isValid()) continue;
                switch (v.metaType().id()) {
                case QMetaType::QByteArray: reg.WriteBinaryData(entry, v.toByteArray()); break;
                case QMetaType::Bool: reg.WriteInteger(entry, v.toBool() ? 1 : 0); break;
                case QMetaType::Int:
                case QMetaType::UInt: reg.WriteInteger(entry, v.toInt()); break;
                case QMetaType::QStringList: reg.WriteString(entry, v.toStringList().join(QLatin1Char('\n'))); break;
                case QMetaType::QRect: reg.WriteString(entry, RectText(v.toRect())); break;
                default:
                    if (v.canConvert<QString>()) reg.WriteString(entry, v.toString());
                    break;
                }
            }
        } catch (const ERegistryException&) {
            // a value that cannot be written is left as it was
        }
    }
}

void TDCPropStore::Restore() {
    if (m_props.isEmpty() || m_key.isEmpty()) return;
    KRegistry reg(KLR_FormRegistryStore());
    if (!reg.OpenKeyReadOnly(QLatin1Char('\\') + m_key)) return;
    for (const QString& entry : m_props) {
        if (!reg.ValueExists(entry)) continue;
        QString compName, prop;
        SplitEntry(entry, compName, prop);
        QObject* comp = Find(compName);
        if (!comp) continue;
        try {
            const KRegDataType type = reg.GetDataType(entry);
            if (prop.compare(QLatin1String("Geometry"), Qt::CaseInsensitive) == 0) {
                QWidget* w = qobject_cast<QWidget*>(comp);
                if (!w) continue;
                QRect r;
                if (type == KRegDataType::Binary) w->restoreGeometry(reg.ReadBinaryData(entry));
                else if (type == KRegDataType::String && TextRect(reg.ReadString(entry), r)) w->setGeometry(r);
            } else if (prop.compare(QLatin1String("State"), Qt::CaseInsensitive) == 0) {
                if (type != KRegDataType::Binary) continue;
                const QByteArray state = reg.ReadBinaryData(entry);
                if (auto* h = qobject_cast<QHeaderView*>(comp)) h->restoreState(state);
                else if (auto* s = qobject_cast<QSplitter*>(comp)) s->restoreState(state);
                else if (auto* m = qobject_cast<QMainWindow*>(comp)) m->restoreState(state);
            } else {
                const QByteArray name = prop.toLatin1();
                const int index = comp->metaObject()->indexOfProperty(name.constData());
                QMetaType target = index >= 0 ? comp->metaObject()->property(index).metaType()
                                              : comp->property(name.constData()).metaType();
                QVariant v;
                if (type == KRegDataType::Binary) v = reg.ReadBinaryData(entry);
                else if (type == KRegDataType::Integer) v = reg.ReadInteger(entry);
                else if (target.id() == QMetaType::QStringList)
                    v = reg.ReadString(entry).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                else if (target.id() == QMetaType::QRect) {
                    QRect r;
                    if (!TextRect(reg.ReadString(entry), r)) continue;
                    v = r;
                } else v = reg.ReadString(entry);
                // Booleans and numbers are kept as integers: a text in their place is left out
                const int id = target.id();
                if ((id == QMetaType::Bool || id == QMetaType::Int || id == QMetaType::UInt) &&
                    type != KRegDataType::Integer)
                    continue;
                if (target.isValid() && v.metaType() != target && !v.convert(target)) continue;
                comp->setProperty(name.constData(), v);
            }
        } catch (const ERegistryException&) {
            // a value of an unexpected type is left out
        }
    }
}
