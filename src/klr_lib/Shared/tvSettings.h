// The settings store: a collection of named settings forming a tree of registry keys and values
// below one root key, read from the registry in one pass and written back in one pass.
//
// Every setting is one string value named by the setting's Name, in the key
// "Software\" + SoftwareRegKey + "\" + the setting's RegistryKey. Booleans are "0" and "1",
// integers decimal, floats in the C locale's shortest exact form, date-times ISO 8601.
#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include "KRegistry.h"
#include "uKLR_Exceptions.h"

KLR_EXCEPTION_CLASS(ETVSettings, Exception);
KLR_EXCEPTION_CLASS(ETVSettingNotFound, ETVSettings);

// A fixed underlying type: a stored value outside the four is representable and refused by GetRootKey
enum TRegistryRoot : int { rrCurrentUser, rrLocalMachine, rrUsers, rrClassesRoot };

// Marks a value that was explicitly set to the empty string
extern const QString TVS_EMPTY;  // "TVS$EMPTY"

class TSettings;
class TtvSettings;

class TSetting {
public:
    // Takes the next identifier from the owning store's counter (0 without a store)
    explicit TSetting(TSettings* collection = nullptr);

    TSettings* Collection() const { return m_collection; }

    const QString& Value() const { return m_value; }
    void SetValue(const QString& value) { m_value = value; }
    bool IsKey() const { return m_isKey; }
    void SetIsKey(bool isKey) { m_isKey = isKey; }
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    const QString& DefaultValue() const { return m_defaultValue; }
    // Also sets Value when Value is still the empty string
    void SetDefaultValue(const QString& value);
    int Parent() const { return m_parent; }
    void SetParent(int parent) { m_parent = parent; }
    int ItemID() const { return m_itemID; }
    void SetItemID(int id) { m_itemID = id; }

    // Copies Name, DefaultValue (through its setter), Parent, IsKey and ItemID; not Value
    void Assign(const TSetting& source);

    // Value, but the empty string for the marker
    QString GetAsString() const;
    // An empty text is kept as the marker
    void SetAsString(const QString& text);
    // Value, else DefaultValue, else 0
    int GetAsInteger() const;
    void SetAsInteger(int value);
    // Any nonzero integer is true (Value, else DefaultValue, else false)
    bool GetAsBoolean() const;
    void SetAsBoolean(bool value);
    double GetAsFloat() const;
    void SetAsFloat(double value);
    // Value, else DefaultValue, else the current date and time
    QDateTime GetAsDateTime() const;
    void SetAsDateTime(const QDateTime& value);

    QString AsString() const { return GetAsString(); }
    int AsInteger() const { return GetAsInteger(); }
    bool AsBoolean() const { return GetAsBoolean(); }
    double AsFloat() const { return GetAsFloat(); }
    QDateTime AsDateTime() const { return GetAsDateTime(); }

    // The key path relative to the store's root: the parent's key (found by ItemID), followed by
    // this item's Name when it is itself a key. ETVSettings when a parent is missing or the
    // parents form a loop.
    QString GetRegistryKey() const;
    QString RegistryKey() const { return GetRegistryKey(); }

private:
    friend class TSettings;
    TSettings* m_collection;
    QString m_value;
    bool m_isKey = false;
    QString m_name;
    QString m_defaultValue;
    int m_parent = 0;
    int m_itemID = 0;
};

class TSettings {
public:
    explicit TSettings(TtvSettings* owner = nullptr);
    TSettings(const TSettings&) = delete;
    TSettings& operator=(const TSettings&) = delete;

    TtvSettings* Owner() const { return m_owner; }
    int Count() const { return int(m_items.size()); }
    // EListError for an index out of range
    TSetting* GetItem(int index) const;
    // Assigns the item to the one at the index
    void SetItem(int index, const TSetting& item);
    TSetting* operator[](int index) const { return GetItem(index); }
    TSetting* Add();
    void Delete(int index);
    void Clear();
    // The first item, in collection order, with that identifier; nullptr when none
    TSetting* ItemByID(int id) const;
    // Replaces the items by copies of the other collection's (each through TSetting::Assign)
    void Assign(const TSettings& other);

private:
    TtvSettings* m_owner;
    std::vector<std::unique_ptr<TSetting>> m_items;
};

// One item as the main program declares it
struct TSettingDeclaration {
    bool IsKey;
    const char* Name;  // UTF-8
    int Parent;
    int ItemID;
    const char* Value;         // non-key items; nullptr is the empty string
    const char* DefaultValue;  // non-key items
};

constexpr TSettingDeclaration SettingKey(const char* name, int parent, int itemID) {
    return TSettingDeclaration{true, name, parent, itemID, nullptr, nullptr};
}
// Value and DefaultValue the same, as for most settings
constexpr TSettingDeclaration SettingValue(const char* name, int parent, int itemID, const char* value) {
    return TSettingDeclaration{false, name, parent, itemID, value, value};
}
constexpr TSettingDeclaration SettingValue(const char* name, int parent, int itemID, const char* value,
                                           const char* defaultValue) {
    return TSettingDeclaration{false, name, parent, itemID, value, defaultValue};
}

class TtvSettings {
public:
    // Counter 1, LazyWrite true, Root rrCurrentUser, SoftwareRegKey "<company>\<application>"
    TtvSettings();
    ~TtvSettings();
    TtvSettings(const TtvSettings&) = delete;
    TtvSettings& operator=(const TtvSettings&) = delete;

    TSettings& Settings() { return m_settings; }
    const TSettings& Settings() const { return m_settings; }
    void SetSettings(const TSettings& settings) { m_settings.Assign(settings); }

    const QString& SoftwareRegKey() const { return m_softwareRegKey; }
    void SetSoftwareRegKey(const QString& key) { m_softwareRegKey = key; }
    bool LazyWrite() const { return m_lazyWrite; }
    void SetLazyWrite(bool lazy) { m_lazyWrite = lazy; }
    TRegistryRoot Root() const { return m_root; }
    void SetRoot(TRegistryRoot root) { m_root = root; }

    // The registry the store reads and writes; by default the current user's (followed anew at
    // every read and write, so KELDARA_HOME is honoured)
    void SetRegistryStore(std::shared_ptr<KRegistryStore> store) { m_store = std::move(store); }
    std::shared_ptr<KRegistryStore> RegistryStore() const;

    // Adds the declared items, keeping their identifiers, then runs Loaded
    void Declare(std::span<const TSettingDeclaration> items);
    void Declare(std::initializer_list<TSettingDeclaration> items) {
        Declare(std::span<const TSettingDeclaration>(items.begin(), items.size()));
    }
    // After the items were declared: the counter moves above every item's identifier
    void Loaded();
    // The counter, then increments it
    int GetUniqueID() { return m_uniqueID++; }

    // The first non-key item of that name, regardless of case; ETVSettingNotFound when none
    TSetting& GetSettingByName(const QString& name) const;
    TSetting& SettingByName(const QString& name) const { return GetSettingByName(name); }

    void ReadSettings();
    void WriteSettings();

    // The hive of Root; ETVSettings for a value outside the four
    KRegHive GetRootKey() const;
    // Exception "No software registry key entered." without SoftwareRegKey
    void CheckProps() const;

private:
    QString FullKey(const TSetting& item) const;

    TSettings m_settings;
    QString m_softwareRegKey;
    bool m_lazyWrite = true;
    TRegistryRoot m_root = rrCurrentUser;
    int m_uniqueID = 1;
    std::shared_ptr<KRegistryStore> m_store;
};
