#include "tvSettings.h"

#include <algorithm>

#include <QtCore/QLocale>

const QString TVS_EMPTY = QStringLiteral("TVS$EMPTY");

namespace {

bool ToInt(const QString& text, int& out) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok) out = v;
    return ok;
}

bool ToInt64(const QString& text, qint64& out) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    if (ok) out = v;
    return ok;
}

bool ToFloat(const QString& text, double& out) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    double v = QLocale::c().toDouble(t, &ok);
    // values written by earlier builds followed the user's locale
    if (!ok) v = QLocale().toDouble(t, &ok);
    if (ok) out = v;
    return ok;
}

bool ToDateTime(const QString& text, QDateTime& out) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    QDateTime v = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!v.isValid()) v = QDateTime::fromString(t, Qt::ISODate);
    if (!v.isValid()) v = QLocale().toDateTime(t, QLocale::ShortFormat);
    if (!v.isValid()) v = QLocale().toDateTime(t, QLocale::LongFormat);
    if (!v.isValid()) return false;
    out = v;
    return true;
}

}  // namespace

// ---- TSetting ----------------------------------------------------------------------------------

TSetting::TSetting(TSettings* collection) : m_collection(collection) {
    if (collection && collection->Owner()) m_itemID = collection->Owner()->GetUniqueID();
}

void TSetting::SetDefaultValue(const QString& value) {
    m_defaultValue = value;
    if (m_value.isEmpty()) m_value = value;
}

void TSetting::Assign(const TSetting& source) {
    m_name = source.m_name;
    SetDefaultValue(source.m_defaultValue);
    m_parent = source.m_parent;
    m_isKey = source.m_isKey;
    m_itemID = source.m_itemID;
}

QString TSetting::GetAsString() const { return m_value == TVS_EMPTY ? QString() : m_value; }

void TSetting::SetAsString(const QString& text) { m_value = text.isEmpty() ? TVS_EMPTY : text; }

int TSetting::GetAsInteger() const {
    int v = 0;
    if (ToInt(GetAsString(), v)) return v;
    if (ToInt(m_defaultValue, v)) return v;
    return 0;
}

void TSetting::SetAsInteger(int value) { m_value = QString::number(value); }

bool TSetting::GetAsBoolean() const {
    qint64 v = 0;
    if (ToInt64(m_value, v)) return v != 0;
    if (ToInt64(m_defaultValue, v)) return v != 0;
    return false;
}

void TSetting::SetAsBoolean(bool value) { m_value = value ? QStringLiteral("1") : QStringLiteral("0"); }

double TSetting::GetAsFloat() const {
    double v = 0;
    if (ToFloat(GetAsString(), v)) return v;
    if (ToFloat(m_defaultValue, v)) return v;
    return 0;
}

void TSetting::SetAsFloat(double value) { m_value = QString::number(value, 'g', QLocale::FloatingPointShortest); }

QDateTime TSetting::GetAsDateTime() const {
    QDateTime v;
    if (ToDateTime(GetAsString(), v)) return v;
    if (ToDateTime(m_defaultValue, v)) return v;
    return QDateTime::currentDateTime();
}

void TSetting::SetAsDateTime(const QDateTime& value) { m_value = value.toString(Qt::ISODateWithMs); }

QString TSetting::GetRegistryKey() const {
    // Walk up to the root; a missing parent or a loop would otherwise end in a crash
    QString path = m_isKey ? m_name : QString();
    const TSetting* item = this;
    int steps = 0;
    while (item->m_parent > 0) {
        const TSetting* parent = m_collection ? m_collection->ItemByID(item->m_parent) : nullptr;
        if (!parent)
            throw ETVSettings(QStringLiteral("The parent key %1 of the setting %2 does not exist.")
                                  .arg(item->m_parent)
                                  .arg(item->m_name));
        if (++steps > (m_collection ? m_collection->Count() : 0))
            throw ETVSettings(QStringLiteral("The parent keys of the setting %1 form a loop.").arg(m_name));
        if (parent->m_isKey) path = path.isEmpty() ? parent->m_name : parent->m_name + QLatin1Char('\\') + path;
        item = parent;
    }
    return path;
}

// ---- TSettings ---------------------------------------------------------------------------------

TSettings::TSettings(TtvSettings* owner) : m_owner(owner) {}

TSetting* TSettings::GetItem(int index) const {
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_items[size_t(index)].get();
}

void TSettings::SetItem(int index, const TSetting& item) { GetItem(index)->Assign(item); }

TSetting* TSettings::Add() {
    m_items.push_back(std::make_unique<TSetting>(this));
    return m_items.back().get();
}

void TSettings::Delete(int index) {
    GetItem(index);
    m_items.erase(m_items.begin() + index);
}

void TSettings::Clear() { m_items.clear(); }

TSetting* TSettings::ItemByID(int id) const {
    for (const auto& item : m_items)
        if (item->ItemID() == id) return item.get();
    return nullptr;
}

void TSettings::Assign(const TSettings& other) {
    if (&other == this) return;
    Clear();
    for (const auto& item : other.m_items) Add()->Assign(*item);
}

// ---- TtvSettings -------------------------------------------------------------------------------

TtvSettings::TtvSettings() : m_settings(this), m_softwareRegKey(QStringLiteral("<company>\\<application>")) {}

TtvSettings::~TtvSettings() = default;

std::shared_ptr<KRegistryStore> TtvSettings::RegistryStore() const {
    return m_store ? m_store : KRegistryStore::ForCurrentUser();
}

void TtvSettings::Declare(std::span<const TSettingDeclaration> items) {
    for (const TSettingDeclaration& d : items) {
        TSetting* s = m_settings.Add();
        // in the order the fields are declared: Value, IsKey, Name, DefaultValue, Parent, ItemID
        if (d.Value) s->SetValue(QString::fromUtf8(d.Value));
        s->SetIsKey(d.IsKey);
        s->SetName(QString::fromUtf8(d.Name));
        if (d.DefaultValue) s->SetDefaultValue(QString::fromUtf8(d.DefaultValue));
        s->SetParent(d.Parent);
        s->SetItemID(d.ItemID);
    }
    Loaded();
}

void TtvSettings::Loaded() {
    int highest = m_uniqueID;
    for (int i = 0; i < m_settings.Count(); ++i) highest = std::max(highest, m_settings.GetItem(i)->ItemID());
    m_uniqueID = highest + 1;
}

TSetting& TtvSettings::GetSettingByName(const QString& name) const {
    for (int i = 0; i < m_settings.Count(); ++i) {
        TSetting* s = m_settings.GetItem(i);
        if (!s->IsKey() && s->Name().compare(name, Qt::CaseInsensitive) == 0) return *s;
    }
    throw ETVSettingNotFound(QStringLiteral("Setting %1 not found in the Registry.").arg(name));
}

KRegHive TtvSettings::GetRootKey() const {
    switch (m_root) {
    case rrCurrentUser: return KRegHive::CurrentUser;
    case rrLocalMachine: return KRegHive::LocalMachine;
    case rrUsers: return KRegHive::Users;
    case rrClassesRoot: return KRegHive::ClassesRoot;
    }
    throw ETVSettings(QStringLiteral("Invalid value for the Root property."));
}

void TtvSettings::CheckProps() const {
    if (m_softwareRegKey.isEmpty()) throw Exception(QStringLiteral("No software registry key entered."));
}

QString TtvSettings::FullKey(const TSetting& item) const {
    return QStringLiteral("\\Software\\") + m_softwareRegKey + QLatin1Char('\\') + item.GetRegistryKey();
}

void TtvSettings::ReadSettings() {
    CheckProps();
    KRegistry reg(RegistryStore(), GetRootKey());
    for (int i = 0; i < m_settings.Count(); ++i) {
        TSetting* s = m_settings.GetItem(i);
        if (s->IsKey()) continue;
        if (!reg.OpenKey(FullKey(*s), true))
            throw ERegistryException(QStringLiteral("Cannot open the registry key %1").arg(FullKey(*s)));
        if (reg.ValueExists(s->Name()))
            s->SetAsString(reg.ReadString(s->Name()));
        else
            s->SetValue(s->DefaultValue());
        reg.CloseKey();
    }
    reg.Flush();
}

void TtvSettings::WriteSettings() {
    CheckProps();
    struct Entry {
        QString key;
        TSetting* item;
    };
    std::vector<Entry> entries;
    for (int i = 0; i < m_settings.Count(); ++i) {
        TSetting* s = m_settings.GetItem(i);
        if (!s->IsKey()) entries.push_back({s->GetRegistryKey(), s});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.key.compare(b.key, Qt::CaseInsensitive) < 0;
    });
    KRegistry reg(RegistryStore(), GetRootKey(), m_lazyWrite);
    bool open = false;
    QString openKey;
    for (const Entry& e : entries) {
        if (!open || e.key.compare(openKey, Qt::CaseInsensitive) != 0) {
            if (open) reg.CloseKey();
            const QString full = QStringLiteral("\\Software\\") + m_softwareRegKey + QLatin1Char('\\') + e.key;
            if (!reg.OpenKey(full, true))
                throw ERegistryException(QStringLiteral("Cannot open the registry key %1").arg(full));
            open = true;
            openKey = e.key;
        }
        reg.WriteString(e.item->Name(), e.item->GetAsString());
    }
    if (open) reg.CloseKey();
    reg.Flush();
}
