/*
 * Keeps a tree of keys and typed values in memory, with names that ignore case, and saves it as
 * one text file. A KRegistry turns key names into a path and looks it up in its store's tree under
 * the store's mutex; stores can be shared. It keeps the current key as a path, not a node, so a
 * key deleted through another KRegistry is simply not found. The store's dirty flag decides
 * whether a flush writes, while m_modified decides whether a KRegistry asks for one. The mutex is
 * not recursive: code holding it must not call the store's locking methods such as Flush.
 */
#include "KRegistry.h"

#include <cstring>
#include <map>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QSaveFile>
#include <QtCore/QtDebug>

#include "KPaths.h"

// File format, UTF-8, one item a line, lines end in LF:
//   KELDARA-REGISTRY 1
//   K HKEY_CURRENT_USER\Software\Tolvane Productions      a key (its parents are implied)
//   S name=text                                           a string value of the key above
//   I name=-12                                            a 32-bit integer value
//   B name=0A1BFF                                         a binary value, hexadecimal
// In key names "%" and "\" are written as %XX, in value names "%" and "=", and everywhere
// control characters; so every line stays one line and splits at its first "=".

namespace {

// Load compares the first line with this text exactly. A file that begins otherwise counts as
// damaged and is copied aside before it is first overwritten.
const char kHeader[] = "KELDARA-REGISTRY 1";

// The type tells which of text, integer and binary holds the data; the other two stay at their
// empty state.
struct Value {
    QString name;
    KRegDataType type = KRegDataType::String;
    QString text;
    qint32 integer = 0;
    QByteArray binary;
};

// One key of the tree. Children are held by pointer, so a Node* stays good while siblings come and
// go. Values sit in a vector, so a pointer or reference to one holds only until the next value is
// added or erased.
struct Node {
    QString name;
    std::map<QString, std::unique_ptr<Node>> keys;  // by case-folded name
    std::vector<Value> values;                      // in creation order
    QHash<QString, int> index;                      // case-folded name -> position in values

    Node* Child(const QString& n) const {
        auto it = keys.find(n.toCaseFolded());
        return it == keys.end() ? nullptr : it->second.get();
    }
    // Returns the existing child when the name differs only in case, and that child keeps its
    // first spelling: adding "SOFTWARE" after "Software" gives the node named "Software".
    Node* AddChild(const QString& n) {
        auto& slot = keys[n.toCaseFolded()];
        if (!slot) {
            slot = std::make_unique<Node>();
            slot->name = n;
        }
        return slot.get();
    }
    int ValueIndex(const QString& n) const { return index.value(n.toCaseFolded(), -1); }
    const Value* FindValue(const QString& n) const {
        const int i = ValueIndex(n);
        return i < 0 ? nullptr : &values[size_t(i)];
    }
    // Returns the entry to fill, emptied of old data so that a change of type leaves nothing
    // behind. The type itself is not reset, so the caller must set it. An existing entry keeps its
    // place and its spelling.
    Value& SetValue(const QString& n) {
        const int i = ValueIndex(n);
        if (i >= 0) {
            Value& v = values[size_t(i)];
            v.text.clear();
            v.binary.clear();
            v.integer = 0;
            return v;
        }
        index.insert(n.toCaseFolded(), int(values.size()));
        values.push_back(Value{});
        values.back().name = n;
        return values.back();
    }
    // Erasing moves the later values down by one, so the index must be rebuilt. With a, b, c at 0,
    // 1, 2, erasing a leaves b at 0 and c at 1.
    void EraseValue(int i) {
        values.erase(values.begin() + i);
        Reindex();
    }
    void Reindex() {
        index.clear();
        for (size_t i = 0; i < values.size(); ++i) index.insert(values[i].name.toCaseFolded(), int(i));
    }
    // Copies the whole subtree; only the top node takes the new name. The index can be copied as
    // it is because the values keep their positions.
    std::unique_ptr<Node> Clone(const QString& newName) const {
        auto copy = std::make_unique<Node>();
        copy->name = newName;
        copy->values = values;
        copy->index = index;
        for (const auto& [folded, child] : keys) copy->keys[folded] = child->Clone(child->name);
        return copy;
    }
};

// Also the size of the hives array, which is indexed by the number of a KRegHive. A further hive
// needs this count and a name in HiveName, or Load and Serialize pass it by.
constexpr int kHiveCount = 4;

// The "%" is escaped whatever the specials are, since it starts an escape. With "=" as special,
// "a=b" becomes "a%3Db"; a tab becomes "%09", padded because Unescape reads exactly two digits.
// The test for u < 0x80 keeps other characters from being cut down to a char that happens to match
// a special.
QString Escape(const QString& s, const char* specials) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7F || c == QLatin1Char('%') || (u < 0x80 && std::strchr(specials, char(u)))) {
            out += QLatin1Char('%');
            out += QString::number(u, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

// Turns "100%25" back into "100%". Returns false when fewer than two characters follow a "%" or
// they are not a hexadecimal number; out then holds only the part read so far and must not be
// used.
bool Unescape(const QString& s, QString& out) {
    out.clear();
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != QLatin1Char('%')) {
            out += s[i];
            continue;
        }
        if (i + 2 >= s.size()) return false;
        bool ok = false;
        const uint code = s.mid(i + 1, 2).toUInt(&ok, 16);
        if (!ok) return false;
        out += QChar(ushort(code));
        i += 2;
    }
    return true;
}

QString ErrorText(const char* what, const QString& name) {
    return QStringLiteral("%1 '%2'").arg(QLatin1String(what), name);
}

}  // namespace

// The state behind a store. Its methods take no lock themselves: the caller holds the mutex,
// except in Load, which runs before the store is handed out. An empty fileName means a store that
// lives in memory only.
struct KRegistryStore::Impl {
    mutable QMutex mutex;
    QString fileName;
    Node hives[kHiveCount];
    bool dirty = false;
    bool damaged = false;
    bool damagedKept = false;

    Node& Hive(KRegHive h) { return hives[int(h)]; }

    // An empty path gives the hive's own node, so it is never null for that.
    Node* Find(KRegHive h, const QStringList& path) {
        Node* n = &Hive(h);
        for (const QString& part : path) {
            n = n->Child(part);
            if (!n) return nullptr;
        }
        return n;
    }
    // Finds the key, creating what is missing; `created` tells whether anything was
    Node* Make(KRegHive h, const QStringList& path, bool* created = nullptr) {
        Node* n = &Hive(h);
        for (const QString& part : path) {
            Node* c = n->Child(part);
            if (!c) {
                c = n->AddChild(part);
                // Set here because a new key must reach the file even when no value is ever
                // written to it.
                dirty = true;
                if (created) *created = true;
            }
            n = c;
        }
        return n;
    }

    // Reads line by line and skips what it cannot read, counting it in bad, so one broken line
    // does not cost the rest. It adds nodes through AddChild rather than Make, which leaves dirty
    // false: loading alone causes no write. A file that does not exist is an empty registry, not a
    // damaged one.
    void Load() {
        QFile f(fileName);
        if (!f.exists()) return;
        if (!f.open(QIODevice::ReadOnly)) {
            qWarning("registry: cannot read %s: %s", qPrintable(fileName), qPrintable(f.errorString()));
            // Marked as damaged although nothing was read, so that a later flush does not replace
            // the file without first keeping a copy.
            damaged = true;
            return;
        }
        const QByteArray all = f.readAll();
        const QList<QByteArray> lines = all.split('\n');
        int bad = 0;
        Node* current = nullptr;
        bool first = true;
        for (QByteArray line : lines) {
            // Accepts files with CR LF line ends. A CR that belongs to a value is stored as "%0D",
            // so none is lost here.
            if (line.endsWith('\r')) line.chop(1);
            if (first) {
                first = false;
                if (line == kHeader) continue;
                ++bad;  // not our header: read what we can, keep the file aside before writing
            }
            if (line.isEmpty()) continue;
            if (line.size() < 2 || line[1] != ' ') { ++bad; continue; }
            const QString rest = QString::fromUtf8(line.mid(2));
            const char kind = line[0];
            if (kind == 'K') {
                QStringList parts = rest.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
                int hive = -1;
                if (!parts.isEmpty())
                    for (int h = 0; h < kHiveCount; ++h)
                        if (parts[0] == KRegistry::HiveName(KRegHive(h))) hive = h;
                // Clearing current makes the value lines that follow count as unreadable too.
                // Otherwise they would land in the key read before this one.
                if (hive < 0) { ++bad; current = nullptr; continue; }
                parts.removeFirst();
                Node* n = &hives[hive];
                bool ok = true;
                // The path is split at "\" before unescaping, so a "\" within a name, written
                // "%5C", does not split it.
                for (const QString& p : parts) {
                    QString name;
                    if (!Unescape(p, name)) { ok = false; break; }
                    n = n->AddChild(name);
                }
                if (!ok) { ++bad; current = nullptr; continue; }
                current = n;
                continue;
            }
            if (kind != 'S' && kind != 'I' && kind != 'B') { ++bad; continue; }
            // The first "=" ends the name, as one inside the name is written "%3D". The text may
            // hold more of them: "S a%3Db=c=d" is the value "a=b" with the text "c=d".
            const qsizetype eq = rest.indexOf(QLatin1Char('='));
            QString name, text;
            if (!current || eq < 0 || !Unescape(rest.left(eq), name)) { ++bad; continue; }
            const QString data = rest.mid(eq + 1);
            Value v;
            v.name = name;
            if (kind == 'S') {
                if (!Unescape(data, text)) { ++bad; continue; }
                v.type = KRegDataType::String;
                v.text = text;
            } else if (kind == 'I') {
                bool ok = false;
                // A number outside the 32-bit range fails here as well and counts as unreadable.
                v.integer = data.toInt(&ok);
                if (!ok) { ++bad; continue; }
                v.type = KRegDataType::Integer;
            } else {
                const QByteArray hex = data.toLatin1();
                QByteArray bytes = QByteArray::fromHex(hex);
                // fromHex skips characters that are not hexadecimal digits instead of failing, so
                // the result is checked against the input. "0AZZ" yields one byte, and 1 * 2 is
                // not 4, so the line is refused. An empty text passes as an empty value.
                if (hex.size() % 2 != 0 || bytes.size() * 2 != hex.size() ||
                    bytes.toHex().compare(hex, Qt::CaseInsensitive) != 0) {
                    ++bad;
                    continue;
                }
                v.type = KRegDataType::Binary;
                v.binary = bytes;
            }
            // When a name occurs twice in a key, the later line wins, with its spelling, in the
            // place of the first.
            current->SetValue(name) = v;
        }
        if (bad > 0) {
            qWarning("registry: %d unreadable line(s) in %s", bad, qPrintable(fileName));
            damaged = true;
        }
    }

    static void Write(QByteArray& out, const Node& n, const QString& path) {
        // A key with sub-keys but no values gets no line, because the lines of its sub-keys imply
        // it. A key with neither must be written, or it would be gone after the next load.
        if (!n.values.empty() || n.keys.empty()) {
            out += "K ";
            out += path.toUtf8();
            out += '\n';
            for (const Value& v : n.values) {
                const QByteArray name = Escape(v.name, "=").toUtf8();
                switch (v.type) {
                case KRegDataType::Integer:
                    out += "I " + name + '=' + QByteArray::number(v.integer) + '\n';
                    break;
                case KRegDataType::Binary:
                    out += "B " + name + '=' + v.binary.toHex().toUpper() + '\n';
                    break;
                default:
                    // The text needs no escape for "=", since Load splits at the first one only.
                    out += "S " + name + '=' + Escape(v.text, "").toUtf8() + '\n';
                    break;
                }
            }
        }
        // Sub-keys follow in the order of their case-folded names, whatever order they were
        // created in, while values keep their creation order.
        for (const auto& [folded, child] : n.keys)
            Write(out, *child, path + QLatin1Char('\\') + Escape(child->name, "\\"));
    }

    QByteArray Serialize() const {
        QByteArray out(kHeader);
        out += '\n';
        for (int h = 0; h < kHiveCount; ++h) {
            const Node& hive = hives[h];
            // An untouched hive is left out; Write would give it a line, as it does for an empty
            // key.
            if (hive.values.empty() && hive.keys.empty()) continue;
            const QString name = KRegistry::HiveName(KRegHive(h));
            if (!hive.values.empty()) {
                Write(out, hive, name);  // also writes the sub-keys
            } else {
                for (const auto& [folded, child] : hive.keys)
                    Write(out, *child, name + QLatin1Char('\\') + Escape(child->name, "\\"));
            }
        }
        return out;
    }

    // The caller holds the mutex. Dirty is cleared only after the commit, so when a step throws,
    // the changes stay pending and the next flush tries again.
    void FlushLocked() {
        if (!dirty || fileName.isEmpty()) return;
        const QFileInfo info(fileName);
        if (!QDir().mkpath(info.absolutePath()))
            throw ERegistryException(QStringLiteral("Cannot create the folder %1 for the registry")
                                         .arg(info.absolutePath()));
        // The copy is made once per store, before the first overwrite, since Serialize holds only
        // what Load could read. If the copy fails, the throw leaves the file as it was.
        if (damaged && !damagedKept && info.exists()) {
            const QString aside = fileName + QStringLiteral(".damaged-") +
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
            if (!QFile::copy(fileName, aside))
                throw ERegistryException(
                    QStringLiteral("The registry file %1 could not be read whole and cannot be kept aside as %2; "
                                   "it is not overwritten")
                        .arg(fileName, aside));
            qWarning("registry: the damaged file was kept as %s", qPrintable(aside));
            damagedKept = true;
        }
        // QSaveFile writes to a temporary file and replaces the real one on commit, so a failed
        // write leaves the old contents in place.
        QSaveFile f(fileName);
        if (!f.open(QIODevice::WriteOnly))
            throw ERegistryException(
                QStringLiteral("Cannot write the registry file %1: %2").arg(fileName, f.errorString()));
        const QByteArray text = Serialize();
        if (f.write(text) != text.size() || !f.commit())
            throw ERegistryException(
                QStringLiteral("Cannot write the registry file %1: %2").arg(fileName, f.errorString()));
        dirty = false;
    }
};

// ---- KRegistryStore ----------------------------------------------------------------------------

KRegistryStore::KRegistryStore(const QString& fileName) : d(std::make_unique<Impl>()) {
    d->fileName = fileName;
    for (int h = 0; h < kHiveCount; ++h) d->hives[h].name = KRegistry::HiveName(KRegHive(h));
}

// An exception must not leave a destructor, as that would end the program, so a failed flush is
// only logged.
KRegistryStore::~KRegistryStore() {
    try {
        Flush();
    } catch (const std::exception& e) {
        qWarning("registry: %s", e.what());
    }
}

QString KRegistryStore::CurrentUserFileName() {
    return KPaths::ConfigDir() + QStringLiteral("/registry.kreg");
}

// Hands out one store per file name, so all KRegistry objects of the user see each other's changes
// at once. The map keeps a reference until exit, so the destructor of these stores does not run
// and cannot save late changes; the KRegistry objects must flush them. The name is worked out on
// every call, so a changed config folder leads to another store.
std::shared_ptr<KRegistryStore> KRegistryStore::ForCurrentUser() {
    static QMutex mutex;
    static std::map<QString, std::shared_ptr<KRegistryStore>>* stores =
        new std::map<QString, std::shared_ptr<KRegistryStore>>;  // lives until exit
    const QString file = QDir::cleanPath(CurrentUserFileName());
    QMutexLocker lock(&mutex);
    auto& slot = (*stores)[file];
    if (!slot) slot = OpenFile(file);
    return slot;
}

std::shared_ptr<KRegistryStore> KRegistryStore::OpenFile(const QString& fileName) {
    std::shared_ptr<KRegistryStore> s(new KRegistryStore(fileName));
    s->d->Load();
    return s;
}

// With no file name, Flush does nothing and Modified stays true after the first change.
std::shared_ptr<KRegistryStore> KRegistryStore::InMemory() {
    return std::shared_ptr<KRegistryStore>(new KRegistryStore(QString()));
}

QString KRegistryStore::FileName() const { return d->fileName; }

bool KRegistryStore::Damaged() const {
    QMutexLocker lock(&d->mutex);
    return d->damaged;
}

bool KRegistryStore::Modified() const {
    QMutexLocker lock(&d->mutex);
    return d->dirty;
}

void KRegistryStore::Flush() {
    QMutexLocker lock(&d->mutex);
    d->FlushLocked();
}

QByteArray KRegistryStore::Serialize() const {
    QMutexLocker lock(&d->mutex);
    return d->Serialize();
}

// ---- KRegistry ---------------------------------------------------------------------------------

KRegistry::KRegistry(KRegHive root, bool lazyWrite)
    : KRegistry(KRegistryStore::ForCurrentUser(), root, lazyWrite) {}

// A null store stands for the current user's.
KRegistry::KRegistry(std::shared_ptr<KRegistryStore> store, KRegHive root, bool lazyWrite)
    : m_store(std::move(store)), m_root(root), m_lazyWrite(lazyWrite) {
    if (!m_store) m_store = KRegistryStore::ForCurrentUser();
}

// Flushes even with lazyWrite, which only puts off the write that CloseKey would do. Failures are
// logged, so a caller that must know about them calls Flush first.
KRegistry::~KRegistry() {
    if (!m_modified) return;
    try {
        m_store->Flush();
    } catch (const std::exception& e) {
        qWarning("registry: %s", e.what());
    }
}

QString KRegistry::HiveName(KRegHive hive) {
    switch (hive) {
    case KRegHive::CurrentUser: return QStringLiteral("HKEY_CURRENT_USER");
    case KRegHive::LocalMachine: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case KRegHive::Users: return QStringLiteral("HKEY_USERS");
    case KRegHive::ClassesRoot: return QStringLiteral("HKEY_CLASSES_ROOT");
    }
    return QString();
}

// The current path belongs to the old root, so the key is closed before the root changes.
void KRegistry::SetRootKey(KRegHive root) {
    CloseKey();
    m_root = root;
}

// A leading "\" starts at the hive, other names at the current key. With "Software" open, "A\B"
// gives Software, A, B, while "\A\B" gives A, B. Empty parts are dropped, so doubled or trailing
// separators do no harm.
QStringList KRegistry::Resolve(const QString& key) const {
    QStringList path;
    if (!key.startsWith(QLatin1Char('\\')) && m_hasCurrent) path = m_current;
    path += key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return path;
}

// Called with the store's mutex held in most places, so it must do no more than set the flag; a
// flush from here would lock up.
void KRegistry::Changed() {
    m_modified = true;
}

// When the key is not found, the key open until now stays current. The path is resolved first,
// because CloseKey clears the current key that a relative name builds on.
bool KRegistry::OpenKey(const QString& key, bool canCreate) {
    const QStringList path = Resolve(key);
    QStringList actual;
    {
        QMutexLocker lock(&m_store->d->mutex);
        bool created = false;
        Node* n = canCreate ? m_store->d->Make(m_root, path, &created) : m_store->d->Find(m_root, path);
        if (!n) return false;
        if (created) Changed();
        // the names as they were created, for CurrentPath
        Node* walk = &m_store->d->Hive(m_root);
        // The path was found or made above and the lock is still held, so Child finds every part.
        for (const QString& part : path) {
            walk = walk->Child(part);
            actual << walk->name;
        }
    }
    // Must come after the block that holds the lock, since CloseKey may flush and Flush takes the
    // same mutex.
    CloseKey();
    m_current = actual;
    m_hasCurrent = true;
    m_readOnly = false;
    return true;
}

bool KRegistry::OpenKeyReadOnly(const QString& key) {
    if (!OpenKey(key, false)) return false;
    // Set after OpenKey, which resets it to false.
    m_readOnly = true;
    return true;
}

// The flush comes before the fields are cleared, so the key is still open if it throws. As
// m_modified stays true, later closes flush again, which costs little when the store is not dirty.
void KRegistry::CloseKey() {
    if (m_hasCurrent && !m_lazyWrite && m_modified) m_store->Flush();
    m_hasCurrent = false;
    m_readOnly = false;
    m_current.clear();
}

QString KRegistry::CurrentPath() const { return m_current.join(QLatin1Char('\\')); }

// Returns true for a key that already exists as well, but then nothing is marked as changed.
bool KRegistry::CreateKey(const QString& key) {
    const QStringList path = Resolve(key);
    if (path.isEmpty()) return false;
    QMutexLocker lock(&m_store->d->mutex);
    bool created = false;
    m_store->d->Make(m_root, path, &created);
    if (created) Changed();
    return true;
}

bool KRegistry::KeyExists(const QString& key) const {
    const QStringList path = Resolve(key);
    QMutexLocker lock(&m_store->d->mutex);
    return m_store->d->Find(m_root, path) != nullptr;
}

// Erasing the entry in the parent frees the key with all its sub-keys and values. An empty path
// means the hive itself, which cannot be deleted.
bool KRegistry::DeleteKey(const QString& key) {
    const QStringList path = Resolve(key);
    if (path.isEmpty()) return false;
    QMutexLocker lock(&m_store->d->mutex);
    Node* parent = m_store->d->Find(m_root, path.mid(0, path.size() - 1));
    if (!parent) return false;
    if (parent->keys.erase(path.last().toCaseFolded()) == 0) return false;
    m_store->d->dirty = true;
    Changed();
    return true;
}

// Works by copying, so the old key can also be kept. The target must not exist yet; its missing
// parents are created.
bool KRegistry::MoveKey(const QString& oldName, const QString& newName, bool deleteOld) {
    const QStringList from = Resolve(oldName);
    const QStringList to = Resolve(newName);
    if (from.isEmpty() || to.isEmpty()) return false;
    // the new key must not lie inside the old one (nor be it)
    if (to.size() >= from.size()) {
        // Compares the leading parts of both paths: moving A\B to a\b\C is refused, as the copy
        // would be put inside the key it comes from. A shorter target needs no check here.
        bool inside = true;
        for (qsizetype i = 0; i < from.size(); ++i)
            if (from[i].compare(to[i], Qt::CaseInsensitive) != 0) inside = false;
        if (inside) return false;
    }
    QMutexLocker lock(&m_store->d->mutex);
    KRegistryStore::Impl& s = *m_store->d;
    Node* src = s.Find(m_root, from);
    if (!src || s.Find(m_root, to)) return false;
    // Cloned before the target is made, so a failed check above leaves the tree as it was.
    std::unique_ptr<Node> copy = src->Clone(to.last());
    Node* target = s.Make(m_root, to.mid(0, to.size() - 1));
    target->keys[to.last().toCaseFolded()] = std::move(copy);
    if (deleteOld) {
        Node* parent = s.Find(m_root, from.mid(0, from.size() - 1));
        if (parent) parent->keys.erase(from.last().toCaseFolded());
    }
    s.dirty = true;
    Changed();
    return true;
}

// With no key open the current path is empty, so this and the methods below work on the hive
// itself.
bool KRegistry::HasSubKeys() const {
    QMutexLocker lock(&m_store->d->mutex);
    Node* n = m_store->d->Find(m_root, m_current);
    return n && !n->keys.empty();
}

QStringList KRegistry::GetKeyNames() const {
    QStringList names;
    QMutexLocker lock(&m_store->d->mutex);
    if (Node* n = m_store->d->Find(m_root, m_current))
        for (const auto& [folded, child] : n->keys) names << child->name;
    return names;
}

QStringList KRegistry::GetValueNames() const {
    QStringList names;
    QMutexLocker lock(&m_store->d->mutex);
    if (Node* n = m_store->d->Find(m_root, m_current))
        for (const Value& v : n->values) names << v.name;
    return names;
}

bool KRegistry::ValueExists(const QString& name) const {
    QMutexLocker lock(&m_store->d->mutex);
    Node* n = m_store->d->Find(m_root, m_current);
    return n && n->FindValue(name);
}

bool KRegistry::DeleteValue(const QString& name) {
    if (m_readOnly) return false;
    QMutexLocker lock(&m_store->d->mutex);
    Node* n = m_store->d->Find(m_root, m_current);
    if (!n) return false;
    const int i = n->ValueIndex(name);
    if (i < 0) return false;
    n->EraseValue(i);
    m_store->d->dirty = true;
    Changed();
    return true;
}

bool KRegistry::RenameValue(const QString& oldName, const QString& newName) {
    if (m_readOnly) return false;
    QMutexLocker lock(&m_store->d->mutex);
    Node* n = m_store->d->Find(m_root, m_current);
    if (!n) return false;
    const int i = n->ValueIndex(oldName);
    if (i < 0) return false;
    const int j = n->ValueIndex(newName);
    // Refuses a name another value has, but lets j equal i, so that a rename may change only the
    // case.
    if (j >= 0 && j != i) return false;
    n->values[size_t(i)].name = newName;
    // The index still lists the old name, so it must be rebuilt; the value keeps its position.
    n->Reindex();
    m_store->d->dirty = true;
    Changed();
    return true;
}

KRegDataType KRegistry::GetDataType(const QString& name) const {
    QMutexLocker lock(&m_store->d->mutex);
    Node* n = m_store->d->Find(m_root, m_current);
    const Value* v = n ? n->FindValue(name) : nullptr;
    return v ? v->type : KRegDataType::Unknown;
}

// The size in bytes, or -1 when there is no such value. Text is counted as UTF-8 without a
// terminator, so "é" counts 2.
int KRegistry::GetDataSize(const QString& name) const {
    QMutexLocker lock(&m_store->d->mutex);
    Node* n = m_store->d->Find(m_root, m_current);
    const Value* v = n ? n->FindValue(name) : nullptr;
    if (!v) return -1;
    switch (v->type) {
    case KRegDataType::Integer: return 4;
    case KRegDataType::Binary: return int(v->binary.size());
    default: return int(v->text.toUtf8().size());
    }
}

// A missing value reads as an empty text, while the integer and binary reads throw for one. Only a
// value of another type throws here.
QString KRegistry::ReadString(const QString& name) const {
    QMutexLocker lock(&m_store->d->mutex);
    Node* n = m_store->d->Find(m_root, m_current);
    const Value* v = n ? n->FindValue(name) : nullptr;
    if (!v) return QString();
    if (v->type != KRegDataType::String) throw ERegistryException(ErrorText("Invalid data type for", name));
    return v->text;
}

qint32 KRegistry::ReadInteger(const QString& name) const {
    QMutexLocker lock(&m_store->d->mutex);
    Node* n = m_store->d->Find(m_root, m_current);
    const Value* v = n ? n->FindValue(name) : nullptr;
    if (!v || v->type != KRegDataType::Integer)
        throw ERegistryException(ErrorText("Invalid data type for", name));
    return v->integer;
}

// Stored as an integer, so any number but 0 is true, and a missing value throws.
bool KRegistry::ReadBool(const QString& name) const { return ReadInteger(name) != 0; }

QByteArray KRegistry::ReadBinaryData(const QString& name) const {
    QMutexLocker lock(&m_store->d->mutex);
    Node* n = m_store->d->Find(m_root, m_current);
    const Value* v = n ? n->FindValue(name) : nullptr;
    if (!v || v->type != KRegDataType::Binary)
        throw ERegistryException(ErrorText("Invalid data type for", name));
    return v->binary;
}

// A macro rather than a function, because the lock and v must live on in the method that uses it
// until that method ends. It finds the key without creating it, so a write throws if the current
// key was deleted meanwhile. SetValue comes last, so a refused write adds no empty value.
#define KLR_REG_WRITE_BEGIN(name)                                                         \
    if (m_readOnly) throw ERegistryException(ErrorText("Failed to set data for", name)); \
    QMutexLocker lock(&m_store->d->mutex);                                                \
    Node* n = m_store->d->Find(m_root, m_current);                                        \
    if (!n) throw ERegistryException(ErrorText("Failed to set data for", name));          \
    Value& v = n->SetValue(name)

void KRegistry::WriteString(const QString& name, const QString& value) {
    KLR_REG_WRITE_BEGIN(name);
    v.type = KRegDataType::String;
    v.text = value;
    m_store->d->dirty = true;
    Changed();
}

void KRegistry::WriteInteger(const QString& name, qint32 value) {
    KLR_REG_WRITE_BEGIN(name);
    v.type = KRegDataType::Integer;
    v.integer = value;
    m_store->d->dirty = true;
    Changed();
}

// Takes no lock of its own; WriteInteger does.
void KRegistry::WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void KRegistry::WriteBinaryData(const QString& name, const QByteArray& value) {
    KLR_REG_WRITE_BEGIN(name);
    v.type = KRegDataType::Binary;
    v.binary = value;
    m_store->d->dirty = true;
    Changed();
}

#undef KLR_REG_WRITE_BEGIN

// Saves the whole store, with the changes of other KRegistry objects too, and passes failures on,
// unlike the destructor.
void KRegistry::Flush() { m_store->Flush(); }
