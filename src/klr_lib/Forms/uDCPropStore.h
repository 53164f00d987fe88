// The property store of a window or frame: remembers the properties listed for it in the
// registry and puts them back. An entry is "<component>.<property>" (a component found by its
// objectName below the owner) or "<property>" for the owner itself. The property names
// "Geometry" (a window's frame and position, or a child's rectangle) and "State" (the saved
// state of a header view, splitter or main window) are kept as the widget saves them; any other
// name is a Qt property of the component (integers, Booleans, texts, lists and byte arrays).
//
// One registry value per entry, named as the entry, in the store's key.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TDCPropStore : public QObject {
    Q_OBJECT
public:
    TDCPropStore(QObject* owner, const QString& registryKey);

    const QString& RegistryKey() const { return m_key; }
    void SetRegistryKey(const QString& key) { m_key = key; }
    const QStringList& StoredProps() const { return m_props; }
    void SetStoredProps(const QStringList& props) { m_props = props; }
    void AddProp(const QString& entry);

    // Puts back every remembered value; entries whose component or value is missing are left
    void Restore();
    // Writes every listed entry (nothing when the list is empty)
    void Save();

private:
    QObject* Find(const QString& name) const;
    QString m_key;
    QStringList m_props;
};

// Appends "\<class name>" to a window's or frame's store key unless the key already names it:
// it contains the object's name, or ends in the class name
QString KLR_StoreKeyFor(const QString& baseKey, const QString& objectName, const QString& className);
