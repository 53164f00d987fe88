// The program's registry: a tree of keys with typed values (string, integer, binary), reached by
// key paths such as "Software\Tolvane Productions\keldara\20\Editors". Key and value names are
// matched regardless of case and keep the case they were created with. The tree of the current
// user lives in one UTF-8 text file in the config folder, written whole and atomically.
//
// KRegistryStore is the tree with its file; one store per file is shared by the whole process and
// guards itself with a lock, so handles on different threads may read and write it at once.
// KRegistry is a short-lived handle with a current key, as callers of a registry expect.
#pragma once

#include <memory>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_Exceptions.h"

KLR_EXCEPTION_CLASS(ERegistryException, Exception);

enum class KRegHive { CurrentUser, LocalMachine, Users, ClassesRoot };
enum class KRegDataType { Unknown, String, Integer, Binary };

class KRegistry;

class KRegistryStore {
public:
    // The current user's store: the file KRegistryStore::CurrentUserFileName(), shared by every
    // caller for as long as the process runs (one store per file name).
    static std::shared_ptr<KRegistryStore> ForCurrentUser();
    // The config folder's registry file ("registry.kreg"); follows KELDARA_HOME
    static QString CurrentUserFileName();
    // A store of its own on the given file, read now (a missing file is an empty tree)
    static std::shared_ptr<KRegistryStore> OpenFile(const QString& fileName);
    // A store without a file (nothing is written)
    static std::shared_ptr<KRegistryStore> InMemory();

    ~KRegistryStore();
    KRegistryStore(const KRegistryStore&) = delete;
    KRegistryStore& operator=(const KRegistryStore&) = delete;

    QString FileName() const;
    // The file held lines that could not be read. The lines readable were taken; before the
    // next write the old file is kept aside as "<file>.damaged-<time>", so nothing is lost.
    bool Damaged() const;
    // Writes the whole tree when it changed since the last write. The file is replaced
    // atomically: a reader or a crash sees the old or the new file, never a part.
    // Raises ERegistryException when it cannot be written (the old file stays).
    void Flush();
    // Changes not yet written
    bool Modified() const;

    // The file text of the tree (what Flush writes)
    QByteArray Serialize() const;

    struct Impl;

private:
    explicit KRegistryStore(const QString& fileName);
    std::unique_ptr<Impl> d;
    friend class KRegistry;
};

class KRegistry {
public:
    explicit KRegistry(KRegHive root = KRegHive::CurrentUser, bool lazyWrite = true);
    explicit KRegistry(std::shared_ptr<KRegistryStore> store, KRegHive root = KRegHive::CurrentUser,
                       bool lazyWrite = true);
    // Writes changes made through this handle (errors are only logged here; call Flush or
    // CloseKey with LazyWrite off to see them)
    ~KRegistry();
    KRegistry(const KRegistry&) = delete;
    KRegistry& operator=(const KRegistry&) = delete;

    KRegHive RootKey() const { return m_root; }
    // Closes the current key first
    void SetRootKey(KRegHive root);
    // Off: every CloseKey writes the file. On: changes are written by Flush or when the handle dies.
    bool LazyWrite() const { return m_lazyWrite; }
    void SetLazyWrite(bool lazy) { m_lazyWrite = lazy; }
    const std::shared_ptr<KRegistryStore>& Store() const { return m_store; }

    // Key paths are "\"-separated. A path with a leading "\" starts at the root; any other
    // starts at the current key (the root when none is open). Empty parts are ignored.
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    bool HasCurrentKey() const { return m_hasCurrent; }
    // The current key's path below the root, as the key names were created
    QString CurrentPath() const;

    bool CreateKey(const QString& key);
    bool KeyExists(const QString& key) const;
    // Deletes the key with everything below it
    bool DeleteKey(const QString& key);
    // Copies a key with everything below it to a new path, and deletes the old one when asked.
    // False (nothing changed) when the old key is missing, the new one exists or lies inside it.
    bool MoveKey(const QString& oldName, const QString& newName, bool deleteOld);
    bool HasSubKeys() const;
    // Sub-keys of the current key, ordered by name regardless of case
    QStringList GetKeyNames() const;
    // Values of the current key, in the order they were created
    QStringList GetValueNames() const;

    bool ValueExists(const QString& name) const;
    bool DeleteValue(const QString& name);
    // False when the old value is missing or a value of the new name exists
    bool RenameValue(const QString& oldName, const QString& newName);
    KRegDataType GetDataType(const QString& name) const;
    // Bytes of the value's data (a string counts its UTF-8 bytes); -1 when missing
    int GetDataSize(const QString& name) const;

    // The empty string when the value is missing; ERegistryException when it is not a string
    QString ReadString(const QString& name) const;
    // ERegistryException when missing or of another type
    qint32 ReadInteger(const QString& name) const;
    bool ReadBool(const QString& name) const;  // an integer value, nonzero is true
    QByteArray ReadBinaryData(const QString& name) const;

    // A value of another type with the same name is replaced. ERegistryException when the
    // current key was opened read-only or no longer exists.
    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, qint32 value);
    void WriteBool(const QString& name, bool value);  // the integers 0 and 1
    void WriteBinaryData(const QString& name, const QByteArray& value);

    // Writes pending changes of the store now
    void Flush();

    static QString HiveName(KRegHive hive);

private:
    QStringList Resolve(const QString& key) const;
    void Changed();

    std::shared_ptr<KRegistryStore> m_store;
    KRegHive m_root;
    bool m_lazyWrite;
    bool m_hasCurrent = false;
    bool m_readOnly = false;
    bool m_modified = false;
    QStringList m_current;
};
