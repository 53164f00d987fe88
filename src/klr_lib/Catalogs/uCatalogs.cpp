/*
 * Keeps catalogs of named text items and nested groups on disk, personal ones in the user's data
 * folder and shared ones in a folder used by several programs. Each item is a file of its own,
 * while groups and id counters live in one index file per folder. The manager loads the catalogs
 * at start: the group tree comes from the index first, then the item files are hung into it. Saves
 * and deletions go straight to disk and tell the manager, so that its folder watcher can tell them
 * from foreign changes, which cause a reload. When the shared index cannot be reached, the shared
 * catalogs are turned off for the rest of the run.
 */
#include "uCatalogs.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QFileSystemWatcher>
#include <QtCore/QObject>
#include <QtCore/QSaveFile>
#include <QtCore/QTimer>

#include "KPaths.h"
#include "tvSettings.h"
#include "uSettings.h"

namespace {

const char* const kUnit = "uCatalogs";
const QString kSequences = QStringLiteral("sequences");
const QString kCRLF = QStringLiteral("\r\n");

// In milliseconds. The retry time-out is read again at each lock attempt, so a new value affects a
// wait already running; the poll interval is read once, when the change watcher is created.
std::atomic<int> g_retryTimeout{3000};
std::atomic<int> g_pollInterval{2000};
std::atomic<bool> g_watcherEnabled{true};
TCatalogManager* g_manager = nullptr;
int g_liveManagers = 0;

QString GroupsSection(TCatalogContentType type) { return CatalogPrefix(type) + QStringLiteral("groups"); }
QString GroupKey(int32_t id) { return QStringLiteral("group") + QString::number(id); }

// Text of a file split into lines ending in CR LF (a lone LF is taken as a line end too); the
// empty piece after the last line end is no line
QStringList SplitLines(const QString& text) {
    QString t = text;
    t.replace(kCRLF, QStringLiteral("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    // Only one empty piece is dropped, so blank lines at the end of a text survive: "a\n\n" gives
    // "a" and "". An empty text splits into one empty piece and so gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The last line gets its CR LF too, which is the form SplitLines undoes without adding or losing a
// line.
QString JoinLines(const QStringList& lines) {
    QString out;
    for (const QString& l : lines) out += l + kCRLF;
    return out;
}

// The default covers both settings that are not there yet and a name they do not know. Other
// exceptions pass through to the caller.
bool SettingBool(const char* name, bool def) {
    if (!SettingsAssigned()) return def;
    try {
        return Settings().SettingByName(QString::fromLatin1(name)).AsBoolean();
    } catch (const ETVSettingNotFound&) {
        return def;
    }
}

QString SettingString(const char* name) {
    if (!SettingsAssigned()) return QString();
    try {
        return Settings().SettingByName(QString::fromLatin1(name)).AsString();
    } catch (const ETVSettingNotFound&) {
        return QString();
    }
}

// Identity of a file's content as far as it can be told without reading it. The inode catches a
// file replaced by renaming another over it, even when size and time happen to match. The size of
// -1 keeps an unfilled stamp from equalling that of a real file.
struct FileStamp {
    qint64 mtimeNs = 0;
    qint64 size = -1;
    qint64 inode = 0;
    bool operator==(const FileStamp& o) const { return mtimeNs == o.mtimeNs && size == o.size && inode == o.inode; }
};

FileStamp StampFrom(const struct stat& st) {
    FileStamp stamp;
    stamp.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.size = st.st_size;
    stamp.inode = qint64(st.st_ino);
    return stamp;
}

bool StampOf(const QString& path, FileStamp& stamp) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    stamp = StampFrom(st);
    return true;
}

// The index file opened and locked (shared for reading, exclusive for rewriting), retried every
// 100 ms up to the retry time-out. The lock is an open-file-description lock, so it also holds
// between two opens in one process; network shares may not honour it.
class LockedIndex {
public:
    // Does not throw: the caller must test IsOpen and take the reason from Error. At least one
    // attempt is made, even with a time-out of 0. A failed open is retried like a held lock, so a
    // missing file or share blocks the calling thread for the whole time-out.
    LockedIndex(const QString& path, bool exclusive) : m_path(path) {
        const QByteArray native = QFile::encodeName(path);
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            // Only the exclusive mode creates a missing file; a reader of a missing index ends
            // with an error. The path is opened afresh on each attempt, so a file put in its place
            // meanwhile is the one that gets locked.
            m_fd = ::open(native.constData(), (exclusive ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC, 0666);
            if (m_fd >= 0) {
                struct flock fl {};
                fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
                fl.l_whence = SEEK_SET;
                // Asks without waiting, which leaves the time-out to this loop. The zeroed fields
                // matter: a length of 0 locks to the end of the file however far it grows, and
                // this kind of lock demands a process id of 0.
                if (::fcntl(m_fd, F_OFD_SETLK, &fl) == 0) return;
                // The reason is taken before the close below, which may overwrite errno.
                m_error = (errno == EACCES || errno == EAGAIN)
                              ? QStringLiteral("the file stays locked by another program")
                              : QString::fromLocal8Bit(std::strerror(errno));
                ::close(m_fd);
                m_fd = -1;
            } else {
                m_error = QString::fromLocal8Bit(std::strerror(errno));
            }
            if (timer.elapsed() >= g_retryTimeout.load()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ~LockedIndex() {
        if (m_fd >= 0) ::close(m_fd);  // closing the description releases its lock
    }
    bool IsOpen() const { return m_fd >= 0; }
    const QString& Error() const { return m_error; }
    // The stamp of the open file as it is now
    bool Stamp(FileStamp& stamp) {
        // Asked of the descriptor and not of the path, so the stamp belongs to the locked file
        // even if another one now has its name.
        struct stat st {};
        if (::fstat(m_fd, &st) != 0) return Fail();
        stamp = StampFrom(st);
        return true;
    }

    bool ReadAll(QString& text) {
        QByteArray data;
        if (::lseek(m_fd, 0, SEEK_SET) < 0) return Fail();
        char buf[8192];
        for (;;) {
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n < 0) {
                if (errno == EINTR) continue;
                return Fail();
            }
            if (n == 0) break;
            data.append(buf, n);
        }
        // Decoded only when all bytes are there, because a character of several bytes may lie
        // across the border of two 8192-byte reads.
        text = QString::fromUtf8(data);
        return true;
    }
    // The whole text from the start of the file
    bool WriteAll(const QString& text) {
        const QByteArray data = text.toUtf8();
        // Emptied first, so a shorter text leaves no tail of the old one. The file is rewritten in
        // place because the lock belongs to this very file: with a rename, other programs would
        // open and lock a new file while this one is still held.
        if (::lseek(m_fd, 0, SEEK_SET) < 0 || ::ftruncate(m_fd, 0) != 0) return Fail();
        qsizetype done = 0;
        while (done < data.size()) {
            // One call may take fewer bytes than offered, so the loop goes on from the count done
            // so far.
            const ssize_t n = ::write(m_fd, data.constData() + done, size_t(data.size() - done));
            if (n < 0) {
                if (errno == EINTR) continue;
                return Fail();
            }
            done += n;
        }
        // Flushed while the lock is still held, so an error that shows up only at this point also
        // counts as a failed write.
        return ::fdatasync(m_fd) == 0 || Fail();
    }

private:
    bool Fail() {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    QString m_path;
    int m_fd = -1;
    QString m_error;
};

}  // namespace

QString CatalogPrefix(TCatalogContentType type) {
    return type == cctSQL ? QStringLiteral("sql_") : QStringLiteral("code_");
}

// ---------------------------------------------------------------------------------------------
// Items

TCatalogItem::TCatalogItem(const QString& name, TCatalog* catalog) : m_name(name), m_catalog(catalog) {}

QString TCatalogItem::GetGroupName() const { return m_group ? m_group->Name() : QString(); }

namespace {
// Takes the pointer out of the list only; the item itself is not freed.
void RemoveFrom(TCatalogItemList& list, TCatalogItem* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
void AddOnce(TCatalogItemList& list, TCatalogItem* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
}  // namespace

void TCatalogItem::SetGroup(TCatalogGroupItem* group) {
    // A group moved into itself or into a group inside it would make a cycle, and every walk up
    // the chain (the extended names written to the index and the item files) would never end
    for (TCatalogGroupItem* g = group; g; g = g->Group())
        if (g == this)
            throw ECatalogError(QStringLiteral("The group \"%1\" cannot be moved into itself or into a group inside it.")
                                    .arg(m_name));
    // The lists of the tree are changed in memory only, and a null group means the top level. An
    // item just created is in neither list yet, so the removal finds nothing. The move reaches the
    // disk when the item is saved.
    if (m_group) RemoveFrom(m_group->Items, this);
    else RemoveFrom(m_catalog->TreeItems, this);
    m_group = group;
    if (group) AddOnce(group->Items, this);
    else AddOnce(m_catalog->TreeItems, this);
}

// The first line of the file is the extended name of the group, the second the item's name, and
// the rest its text. "Reports", "Totals", "select 1" gives the item Totals with one line of text.
// A file with fewer lines gives empty parts and no error. The group is kept as text only, for
// LoadItems to resolve, and the caller owns the item.
TCatalogCodeItem* TCatalogCodeItem::CreateFromFile(const QString& path, TCatalog* catalog) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ECatalogError(QStringLiteral("Cannot read the catalog item \"%1\": %2").arg(path, f.errorString()));
    const QStringList lines = SplitLines(QString::fromUtf8(f.readAll()));
    auto* item = new TCatalogCodeItem(lines.size() > 1 ? lines.at(1) : QString(), catalog);
    item->FileName = QFileInfo(path).fileName();
    item->GroupExtName = lines.value(0);
    item->Lines = lines.mid(2);
    return item;
}

void TCatalogCodeItem::Save() {
    m_catalog->CheckEnabled();
    m_catalog->NoteOwnChange();
    // Worked out again at each save, since a group above may have been renamed or moved since the
    // item was loaded.
    GroupExtName = m_group ? m_group->GetExtName() : QString();
    QStringList all;
    all << GroupExtName << m_name << Lines;
    const QString path = m_catalog->FilePath(FileName);
    // Written whole and renamed into place, so a reader never sees half a file and the
    // folder's watchers hear of it
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(JoinLines(all).toUtf8()) < 0 || !f.commit())
        throw ECatalogError(QStringLiteral("Cannot write the catalog item \"%1\": %2").arg(path, f.errorString()));
    // Must follow the commit: it records the stamp of the finished file, without which the next
    // look at the shared folder would take this save for a foreign change.
    CatalogManager()->NoteOwnWrite(m_catalog->GetCatalogType(), path);
}

// Removes the file but not the object, which TCatalog::Delete frees. A file that is already gone
// counts as deleted; only one that is still there after the attempt is an error.
void TCatalogCodeItem::Delete() {
    m_catalog->CheckEnabled();
    m_catalog->NoteOwnChange();
    const QString path = m_catalog->FilePath(FileName);
    QFile f(path);
    if (!f.remove() && f.exists())
        throw ECatalogError(QStringLiteral("Cannot delete the catalog item \"%1\": %2").arg(path, f.errorString()));
    CatalogManager()->NoteOwnWrite(m_catalog->GetCatalogType(), path);
}

void TCatalogGroupItem::SetName(const QString& name) {
    // Giving a nameless group its first name is no rename, nor is setting the same name again.
    if (!m_name.isEmpty() && m_name != name) Renamed = true;
    m_name = name;
}

// The chain runs from the group outwards: C inside B inside A gives "C|B|A". LoadItems takes it
// apart at the first bar, the left part being the own name and the rest the parent. The recursion
// ends because SetGroup refuses cycles.
QString TCatalogGroupItem::GetExtName() const {
    return m_group ? m_name + QLatin1Char('|') + m_group->GetExtName() : m_name;
}

void TCatalogGroupItem::Save() {
    m_catalog->CheckEnabled();
    m_catalog->NoteOwnChange();
    const QString section = GroupsSection(m_catalog->ContentType());
    const QString key = GroupKey(ID);
    const QString value = GetExtName();
    CatalogManager()->ModifyIndex(m_catalog->GetCatalogType(),
                                  [&](TCatalogIniData& ini) { ini.WriteString(section, key, value); });
    // Members store the whole chain above them, so they must be written again when this group
    // changes its name or place. With B renamed to X, the index value "C|B" of an inner group
    // becomes "C|X", and its own members follow in the same way.
    const TCatalogItemList members = Items;
    for (TCatalogItem* member : members) member->Save();
}

// Drops only this group's key from the index. The members have to be deleted before, as
// TCatalog::Delete does, or they would name a group that no longer exists.
void TCatalogGroupItem::Delete() {
    m_catalog->CheckEnabled();
    m_catalog->NoteOwnChange();
    const QString section = GroupsSection(m_catalog->ContentType());
    const QString key = GroupKey(ID);
    CatalogManager()->ModifyIndex(m_catalog->GetCatalogType(),
                                  [&](TCatalogIniData& ini) { ini.DeleteKey(section, key); });
}

// ---------------------------------------------------------------------------------------------
// Catalogs

TCatalog::TCatalog(TCatalogContentType contentType) : m_contentType(contentType) {}

TCatalog::~TCatalog() { FreeItems(); }

// Items owns the objects at all levels, while TreeItems and the lists inside groups only point to
// them. Pointers to items held elsewhere are dangling after this.
void TCatalog::FreeItems() {
    TreeItems.clear();
    for (TCatalogItem* item : Items) delete item;
    Items.clear();
}

QString TCatalog::FilePath(const QString& name) const { return QDir(m_folder).filePath(name); }

void TCatalog::CheckEnabled() const {
    if (Disabled) throw ECatalogError(QStringLiteral("The shared catalog is turned off until the program is restarted."));
}

// Makes the next ReloadItems call skip its work once, as memory already holds what was written.
void TCatalog::NoteOwnChange() { SelfChanged = true; }

// For top-level items. One that belongs in a group goes into Items alone and gets its place
// through SetGroup.
void TCatalog::Add(TCatalogItem* item) {
    TreeItems.push_back(item);
    Items.push_back(item);
}

// Deletes from disk first and frees afterwards, so an item whose file or key cannot be removed
// stays in memory and the exception passes on. A group takes everything inside it along. The
// pointer passed in is invalid after a successful return.
void TCatalog::Delete(TCatalogItem* item) {
    if (auto* code = dynamic_cast<TCatalogCodeItem*>(item)) {
        code->Delete();
    } else if (auto* group = dynamic_cast<TCatalogGroupItem*>(item)) {
        // A copy is needed, because each nested Delete takes its member out of group->Items while
        // the loop runs.
        const TCatalogItemList members = group->Items;
        for (TCatalogItem* member : members) Delete(member);
        group->Delete();
    }
    if (item->Group()) RemoveFrom(item->Group()->Items, item);
    RemoveFrom(TreeItems, item);
    RemoveFrom(Items, item);
    delete item;
}

TCatalogItem* TCatalog::GetItem(int index) const {
    if (index < 0 || index >= GetItemCount()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return Items[size_t(index)];
}

TCatalogItem* TCatalog::GetTreeItem(int index) const {
    if (index < 0 || index >= GetTreeItemCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return TreeItems[size_t(index)];
}

// Compares the full chain without regard to case, so "C|B" does not match a top-level C. The
// search runs from the end, so of two equal names the one added last is found.
TCatalogGroupItem* TCatalog::GroupByExtName(const QString& name) const {
    for (auto it = Items.rbegin(); it != Items.rend(); ++it)
        if (auto* g = dynamic_cast<TCatalogGroupItem*>(*it))
            if (g->GetExtName().compare(name, Qt::CaseInsensitive) == 0) return g;
    return nullptr;
}

// Looks at the plain name only, so items in different groups can match; the one added last wins.
TCatalogItem* TCatalog::ItemByNameAndType(const QString& name, TCatalogItemType type) const {
    for (auto it = Items.rbegin(); it != Items.rend(); ++it)
        if ((*it)->GetItemType() == type && (*it)->Name().compare(name, Qt::CaseInsensitive) == 0) return *it;
    return nullptr;
}

// Builds the catalog anew from disk and frees the old items before anything is read, so a failure
// leaves it empty or partly filled. Groups come before items, since items look up their group by
// its extended name.
void TCatalog::LoadItems() {
    FreeItems();
    LoadProblems.clear();
    KLR_ASSERT(!m_folder.isEmpty() && QDir(m_folder).exists(), kUnit,
               QStringLiteral("catalog folder \"%1\" does not exist").arg(m_folder));
    TCatalogManager* manager = CatalogManager();
    std::unique_ptr<TCatalogIniData> ini(manager->GetIniData(this));
    const QString section = GroupsSection(m_contentType);

    struct Pending {
        int32_t id;
        QString value;
    };
    std::vector<Pending> pending;
    for (const QString& key : ini->ReadSection(section))
        pending.push_back(Pending{key.mid(5).toInt(), ini->ReadString(section, key)});

    auto report = [&](const QString& message) {
        LoadProblems << message;
        manager->Report(message);
    };
    // Passes from the last key to the first until no key waits for its parent, or a pass finds
    // none of the missing parents
    while (!pending.empty()) {
        // With the keys A, "B|A", "C|B|A" in this order, the first pass goes backwards, postpones
        // C and B and creates A; the second postpones C and creates B; the third creates C.
        // Inserting at the front keeps the postponed keys in their first order.
        std::vector<Pending> postponed;
        for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
            const qsizetype bar = it->value.indexOf(QLatin1Char('|'));
            if (bar < 0) {
                // Top-level names that differ at most in case make one group. As the pass goes
                // backwards, the later key gives it its id.
                if (!GroupByExtName(it->value)) {
                    auto* g = new TCatalogGroupItem(it->value, this);
                    g->ID = it->id;
                    Add(g);
                }
                continue;
            }
            TCatalogGroupItem* parent = GroupByExtName(it->value.mid(bar + 1));
            if (!parent) {
                postponed.insert(postponed.begin(), *it);
                continue;
            }
            auto* g = new TCatalogGroupItem(it->value.left(bar), this);
            g->ID = it->id;
            // Not through Add, which would also list the group at the top level; SetGroup enters
            // it in its parent.
            Items.push_back(g);
            g->SetGroup(parent);
        }
        // As many postponed as were pending means that this pass created nothing, and another one
        // would find the same.
        if (postponed.size() == pending.size()) {
            // Their parents never appear: shown at the top level under their own names
            for (auto it = postponed.rbegin(); it != postponed.rend(); ++it) {
                // For "C|X" with X missing, the group becomes a plain C. Items that name "C|X"
                // then do not find it and go to the top level too. The index is left as it is, so
                // the group is nested again on a later load if X is back.
                const qsizetype bar = it->value.indexOf(QLatin1Char('|'));
                auto* g = new TCatalogGroupItem(it->value.left(bar), this);
                g->ID = it->id;
                Add(g);
                report(QStringLiteral("The parent group \"%1\" of group \"%2\" was not found; the group is shown at "
                                      "the top level.")
                           .arg(it->value.mid(bar + 1), it->value.left(bar)));
            }
            break;
        }
        pending = std::move(postponed);
    }

    // Sorted as text and not by number, so sql_10.cat comes before sql_2.cat.
    const QStringList files = QDir(m_folder).entryList({CatalogPrefix(m_contentType) + QStringLiteral("*.cat")},
                                                       QDir::Files, QDir::Name);
    for (const QString& file : files) {
        TCatalogCodeItem* item = TCatalogCodeItem::CreateFromFile(FilePath(file), this);
        Items.push_back(item);
        if (!item->GroupExtName.isEmpty()) {
            if (TCatalogGroupItem* g = GroupByExtName(item->GroupExtName)) {
                item->SetGroup(g);
                continue;
            }
            report(QStringLiteral("%1: group \"%2\" not found.").arg(file, item->GroupExtName));
        }
        // Reached by items without a group and by those whose group was not found. The latter keep
        // the group's name in their file until they are next saved.
        TreeItems.push_back(item);
    }
}

void TCatalog::ReloadItems() {
    // A call made while items are being loaded, for example from a report handler, must not free
    // the items under the running load.
    if (Reloading) return;
    if (SelfChanged) {
        SelfChanged = false;
        return;
    }
    Reloading = true;
    try {
        LoadItems();
    } catch (...) {
        Reloading = false;
        // The old items are freed already: the panes must let go of them and show what is left
        if (OnReload) OnReload(this);
        throw;
    }
    Reloading = false;
    if (OnReload) OnReload(this);
}

QString TPersonalCatalog::GetCatalogFolder() { return KPaths::DataDir() + QStringLiteral("/Catalog/"); }

// Empty when the setting cannot be had, and the manager then leaves shared catalogs unused.
QString TSharedCatalog::GetCatalogFolder() { return SettingString("CatalogSharedFolder"); }

TCatalog* TCatalogList::GetCatalog(TCatalogContentType contentType, TCatalogType catalogType) const {
    for (TCatalog* c : m_items)
        if (c->ContentType() == contentType && c->GetCatalogType() == catalogType) return c;
    return nullptr;
}

void TCatalogList::Clear() {
    for (TCatalog* c : m_items) delete c;
    m_items.clear();
}

// ---------------------------------------------------------------------------------------------
// Change notification: a file-system watcher on the shared folder and its index file, with a
// poll as the fallback for file systems that send no notifications. Both only trigger a look
// at the folder; a change is foreign when the folder's stamps differ from those this program
// last saw or wrote itself.

class TCatalogChangeWatcher {
public:
    TCatalogChangeWatcher(TCatalogManager* manager, const QString& folder)
        : m_manager(manager), m_folder(folder), m_index(QDir(folder).filePath(TCatalogManager::IndexFileName(ctShared))) {
        // The stamps to compare with are taken before watching starts, so a change in between
        // shows up as a difference at the next look.
        m_stamps = Scan();
        m_debounce.setSingleShot(true);
        // Each event starts the 50 ms anew, so a burst of events, such as several files saved in a
        // row, leads to a single look once it is over.
        m_debounce.setInterval(50);
        QObject::connect(&m_debounce, &QTimer::timeout, [this] { m_manager->CheckSharedFolder(); });
        QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, [this] { m_debounce.start(); });
        QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, [this] { m_debounce.start(); });
        if (g_watcherEnabled) {
            m_watcher.addPath(m_folder);
            WatchIndex();
        }
        QObject::connect(&m_poll, &QTimer::timeout, [this] { m_manager->CheckSharedFolder(); });
        m_poll.start(g_pollInterval.load());
    }

    // Only silences the object. It may be called from one of its own timers, by way of
    // CheckSharedFolder and DisableShared, and destroying the object there would delete the timer
    // that is still running its callback.
    void Stop() {
        m_poll.stop();
        m_debounce.stop();
        if (!m_watcher.files().isEmpty()) m_watcher.removePaths(m_watcher.files());
        if (!m_watcher.directories().isEmpty()) m_watcher.removePaths(m_watcher.directories());
    }

    // True when something changed that this program did not write
    bool Changed() {
        WatchIndex();
        std::map<QString, FileStamp> now = Scan();
        const bool changed = now != m_stamps;
        // The new stamps become the known state whatever the result, so a change is reported once.
        // Comparing whole maps also finds files that were added or removed.
        m_stamps = std::move(now);
        return changed;
    }

    void NoteOwnWrite(const QString& path) {
        const QString name = QFileInfo(path).fileName();
        FileStamp stamp;
        // A file that cannot be found was deleted by this program, and its entry goes, so its
        // absence is no foreign change.
        if (StampOf(path, stamp)) m_stamps[name] = stamp;
        else m_stamps.erase(name);
    }

    // After this program rewrote a file in place that others change too (the index): its new
    // stamp is taken only when the file was as last seen before the write. Otherwise another
    // program changed it meanwhile, and the next look must still find that change.
    void NoteOwnRewrite(const QString& path, const FileStamp& before, const FileStamp& after) {
        const auto it = m_stamps.find(QFileInfo(path).fileName());
        // If the last look saw 100 bytes and another program has since made it 120, the stamp
        // before the write does not match. The entry then stays at 100 bytes, and the next scan
        // reports a change.
        if (it != m_stamps.end() && it->second == before) it->second = after;
    }

private:
    void WatchIndex() {
        // A file replaced or rewritten may leave the watch list
        if (g_watcherEnabled && !m_watcher.files().contains(m_index) && QFile::exists(m_index))
            m_watcher.addPath(m_index);
    }

    std::map<QString, FileStamp> Scan() const {
        std::map<QString, FileStamp> stamps;
        const QStringList names = QDir(m_folder).entryList(
            {TCatalogManager::IndexFileName(ctShared), QStringLiteral("sql_*.cat"), QStringLiteral("code_*.cat")},
            QDir::Files);
        for (const QString& name : names) {
            FileStamp stamp;
            // A file that vanishes between the listing and this call is left out and so counts as
            // gone.
            if (StampOf(QDir(m_folder).filePath(name), stamp)) stamps[name] = stamp;
        }
        return stamps;
    }

    TCatalogManager* m_manager;
    QString m_folder;
    QString m_index;
    QFileSystemWatcher m_watcher;
    QTimer m_poll;
    QTimer m_debounce;
    std::map<QString, FileStamp> m_stamps;
};

// ---------------------------------------------------------------------------------------------
// The manager

void TCatalogManager::SetRetryTimeout(int ms) { g_retryTimeout = ms; }
int TCatalogManager::RetryTimeout() { return g_retryTimeout; }
void TCatalogManager::SetPollInterval(int ms) { g_pollInterval = ms; }
void TCatalogManager::SetWatcherEnabled(bool enabled) { g_watcherEnabled = enabled; }
int TCatalogManager::PollInterval() { return g_pollInterval; }

QString TCatalogManager::IndexFileName(TCatalogType catalogType) {
    return catalogType == ctPersonal ? QStringLiteral("klr_pcat.ini") : QStringLiteral("klr_scat.ini");
}

QString TCatalogManager::IndexFolder(TCatalogType catalogType) const {
    return catalogType == ctPersonal ? TPersonalCatalog::GetCatalogFolder() : m_sharedFolder;
}

TCatalogManager::TCatalogManager() {
    KLR_ASSERT(g_liveManagers == 0, kUnit, QStringLiteral("a second catalog manager was created"));
    ++g_liveManagers;
    // Must come before any catalog is loaded: LoadItems calls CatalogManager, which would
    // otherwise try to create a second manager.
    if (!g_manager) g_manager = this;
    try {
        m_sharedFolder = TSharedCatalog::GetCatalogFolder();
        m_sharedInUse = SettingBool("CatalogUsedSharedCatalogs", false) && !m_sharedFolder.isEmpty();
        InitializeCatalogs(ctPersonal);
        if (m_sharedInUse) {
            try {
                InitializeCatalogs(ctShared);
            } catch (const ECatalogError&) {
                // Reported; the run goes on with the personal catalogs
            }
        }
        for (TCatalogContentType content : {cctSQL, cctCode}) {
            Catalogs.Add(CreateNewCatalog(ctPersonal, content));
            // When the shared index cannot be read, GetIniData has already turned sharing off and
            // reported it, so the next content type is loaded for the personal side only.
            if (m_sharedInUse && !m_sharedDisabled) {
                try {
                    Catalogs.Add(CreateNewCatalog(ctShared, content));
                } catch (const ECatalogError&) {
                }
            }
        }
        if (m_sharedInUse && !m_sharedDisabled) StartWatching();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the catalogs and
        // the registration are undone by hand.
        Catalogs.Clear();
        --g_liveManagers;
        if (g_manager == this) g_manager = nullptr;
        throw;
    }
}

TCatalogManager::~TCatalogManager() {
    // The watcher goes first, so that none of its timers can reach catalogs that are being freed.
    m_notifier.reset();
    Catalogs.Clear();
    --g_liveManagers;
    if (g_manager == this) g_manager = nullptr;
}

void TCatalogManager::StartWatching() { m_notifier = std::make_unique<TCatalogChangeWatcher>(this, m_sharedFolder); }

void TCatalogManager::Report(const QString& message) {
    Reports << message;
    if (OnReport) OnReport(message);
}

// The first call does the work and reports; later ones only return the text. Items already loaded
// stay in memory, but the flag on each shared catalog makes saving and deleting throw.
QString TCatalogManager::DisableShared(const QString& what) {
    const QString message = QStringLiteral("The shared catalog folder \"%1\" cannot be reached: %2. Shared catalogs are "
                                           "turned off until the program is restarted.")
                                .arg(m_sharedFolder, what);
    if (!m_sharedDisabled) {
        m_sharedDisabled = true;
        if (m_notifier) m_notifier->Stop();
        for (int i = 0; i < Catalogs.Count(); ++i)
            if (Catalogs.Get(i)->GetCatalogType() == ctShared) Catalogs.Get(i)->Disabled = true;
        Report(message);
    }
    return message;
}

void TCatalogManager::SharedFailed(const QString& what) { throw ECatalogError(DisableShared(what)); }

TCatalog* TCatalogManager::CreateNewCatalog(TCatalogType catalogType, TCatalogContentType contentType) {
    std::unique_ptr<TCatalog> catalog;
    switch (catalogType) {
    case ctPersonal:
        catalog = std::make_unique<TPersonalCatalog>(contentType);
        catalog->SetFolder(TPersonalCatalog::GetCatalogFolder());
        break;
    case ctShared:
        catalog = std::make_unique<TSharedCatalog>(contentType);
        catalog->SetFolder(TSharedCatalog::GetCatalogFolder());
        break;
    default: throw ECatalogError(QStringLiteral("unknown catalog type in CreateNewCatalog"));
    }
    // If loading throws, the unique_ptr frees the half-filled catalog; on success it passes to the
    // caller.
    catalog->LoadItems();
    return catalog.release();
}

// Returns a copy of the index as read under a shared lock, and the caller owns it. The lock is
// released on return, so the copy must not be written back: changes go through ModifyIndex, which
// reads the file again.
TCatalogIniData* TCatalogManager::GetIniData(TCatalog* catalog) {
    const TCatalogType type = catalog->GetCatalogType();
    if (type != ctPersonal && type != ctShared) throw ECatalogError(QStringLiteral("Unknown catalog type in GetIniData"));
    if (type == ctShared && m_sharedDisabled)
        throw ECatalogError(QStringLiteral("The shared catalog is turned off until the program is restarted."));
    const QString path = QDir(IndexFolder(type)).filePath(IndexFileName(type));
    LockedIndex index(path, false);
    QString text;
    if (!index.IsOpen() || !index.ReadAll(text)) {
        if (type == ctShared) SharedFailed(index.Error());
        throw ECatalogError(QStringLiteral("Cannot read the catalog index \"%1\": %2").arg(path, index.Error()));
    }
    auto ini = std::make_unique<TCatalogIniData>();
    ini->SetText(text);
    return ini.release();
}

// Reading, changing and writing happen under one exclusive lock, so programs that change different
// keys do not undo each other's work. The callback runs while the lock is held and must not call
// ModifyIndex or GetIniData for the same index: their own open would wait for this lock until the
// time-out and then fail.
void TCatalogManager::ModifyIndex(TCatalogType catalogType, const std::function<void(TCatalogIniData&)>& change) {
    if (catalogType != ctPersonal && catalogType != ctShared)
        throw ECatalogError(QStringLiteral("Unknown catalog type in GetIniData"));
    if (catalogType == ctShared && m_sharedDisabled)
        throw ECatalogError(QStringLiteral("The shared catalog is turned off until the program is restarted."));
    const QString path = QDir(IndexFolder(catalogType)).filePath(IndexFileName(catalogType));
    LockedIndex index(path, true);
    QString text;
    FileStamp before, after;
    bool ok = index.IsOpen() && index.ReadAll(text);
    if (ok) {
        TCatalogIniData ini;
        ini.SetText(text);
        change(ini);
        const QString changed = ini.Text();
        // Unchanged text is not written, so the other programs do not reload for nothing
        if (changed == text) return;
        // Both stamps are taken under the lock, one just before the write and one just after it.
        // NoteOwnRewrite needs the pair to tell whether another program wrote since the last look.
        ok = index.Stamp(before) && index.WriteAll(changed) && index.Stamp(after);
    }
    if (!ok) {
        if (catalogType == ctShared) SharedFailed(index.Error());
        throw ECatalogError(QStringLiteral("Cannot write the catalog index \"%1\": %2").arg(path, index.Error()));
    }
    if (catalogType == ctShared && m_notifier) m_notifier->NoteOwnRewrite(path, before, after);
}

void TCatalogManager::NoteOwnWrite(TCatalogType catalogType, const QString& path) {
    if (catalogType == ctShared && m_notifier) m_notifier->NoteOwnWrite(path);
}

// The counter holds the last id given out, and raising it under the index lock keeps two programs
// from getting the same one. A new index starts at 1, so its first id is 2; a missing counter
// gives 0. An id is spent even if the item is never saved.
int TCatalogManager::GetNewItemID(TCatalog* catalog, TCatalogItemType itemType) {
    const TCatalogType type = catalog->GetCatalogType();
    if (type != ctPersonal && type != ctShared) throw ECatalogError(QStringLiteral("Unknown catalog type in GetNewItemID"));
    catalog->CheckEnabled();
    const QString key =
        CatalogPrefix(catalog->ContentType()) + (itemType == ciCodeItem ? QStringLiteral("next_item") : QStringLiteral("next_group"));
    int id = 0;
    ModifyIndex(type, [&](TCatalogIniData& ini) {
        id = ini.ReadInteger(kSequences, key, -1) + 1;
        ini.WriteInteger(kSequences, key, id);
    });
    return id;
}

void TCatalogManager::InitializeCatalogs(TCatalogType catalogType) {
    if (catalogType != ctPersonal && catalogType != ctShared)
        throw ECatalogError(QStringLiteral("Unknown catalog type in InitializeCatalogs"));
    if (catalogType == ctPersonal) QDir().mkpath(TPersonalCatalog::GetCatalogFolder());
    // Also creates the index file when there is none. Counters already there are left alone, so
    // starting again does not give out old ids. The shared folder itself is not created; if it is
    // missing, this call fails.
    ModifyIndex(catalogType, [](TCatalogIniData& ini) {
        if (ini.SectionExists(kSequences)) return;
        for (const char* key : {"sql_next_item", "sql_next_group", "code_next_item", "code_next_group"})
            ini.WriteInteger(kSequences, QString::fromLatin1(key), 1);
    });
}

// Takes an id from the index at once, but the item is neither in the catalog nor on disk yet: the
// caller has to add it and save it. Id 2 in an SQL catalog gives the file name sql_2.cat.
TCatalogCodeItem* TCatalogManager::NewCatalogCodeEntry(TCatalog* catalog) {
    const int id = GetNewItemID(catalog, ciCodeItem);
    auto* item = new TCatalogCodeItem(QString(), catalog);
    item->FileName = CatalogPrefix(catalog->ContentType()) + QString::number(id) + QStringLiteral(".cat");
    return item;
}

// As with items, only the id is reserved here. The group's own key is written when it is saved.
TCatalogGroupItem* TCatalogManager::NewCatalogGroup(TCatalog* catalog, const QString& name) {
    const int id = GetNewItemID(catalog, ciGroupItem);
    auto* group = new TCatalogGroupItem(name, catalog);
    group->ID = id;
    return group;
}

void TCatalogManager::CheckSharedFolder() {
    if (!m_notifier || m_sharedDisabled) return;
    // Tested before the stamps are compared, because a missing folder would scan as empty and look
    // as if all its files had been deleted.
    if (!QDir(m_sharedFolder).exists()) {
        DisableShared(QStringLiteral("the folder is gone"));
        return;
    }
    const bool foreign = m_notifier->Changed();
    // The stamps have already told own writes from foreign ones. A flag left over from an own save
    // would make ReloadItems skip the foreign change found now.
    for (int i = 0; i < Catalogs.Count(); ++i)
        if (Catalogs.Get(i)->GetCatalogType() == ctShared) Catalogs.Get(i)->SelfChanged = false;
    if (!foreign) return;
    try {
        ReloadSharedCatalog();
    } catch (const ECatalogError&) {
        // An unreachable share was reported and turned off
    } catch (const Exception& e) {
        // Called from the event loop: nothing above to catch it
        Report(e.Message());
    }
}

// The stamps do not tell which content type changed, so both are loaded again. A type whose shared
// catalog was not created is passed over.
void TCatalogManager::ReloadSharedCatalog() {
    for (TCatalogContentType content : {cctSQL, cctCode})
        if (TCatalog* c = Catalogs.GetCatalog(content, ctShared)) c->ReloadItems();
}

TCatalogManager* CatalogManager() {
    // The constructor sets g_manager, which then owns the object until CATALOG_FreeManager. A call
    // after that creates a new manager.
    if (!g_manager) new TCatalogManager();  // registers itself
    return g_manager;
}

void CATALOG_FreeManager() { delete g_manager; }

// Brings item files with older names into the present scheme: each gets a new id and file name,
// and its group an entry in the index. It must run before anything else calls CatalogManager,
// since creating the manager writes the personal index, and an existing index ends this function
// at once.
void CATALOG_UpgradeFromBelow25() {
    const QString folder = TPersonalCatalog::GetCatalogFolder();
    if (QFile::exists(QDir(folder).filePath(TCatalogManager::IndexFileName(ctPersonal)))) return;
    TCatalogManager* manager = CatalogManager();
    for (TCatalogContentType content : {cctSQL, cctCode}) {
        TCatalog* catalog = manager->Catalogs.GetCatalog(content, ctPersonal);
        const QString pattern = content == cctSQL ? QStringLiteral("sqlitem*.cat") : QStringLiteral("codeitem*.cat");
        const QString section = GroupsSection(content);
        for (const QString& file : QDir(folder).entryList({pattern}, QDir::Files, QDir::Name)) {
            const QString path = QDir(folder).filePath(file);
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                throw ECatalogError(QStringLiteral("Cannot read the catalog item \"%1\": %2").arg(path, f.errorString()));
            // The group's name is in the first line here too, so the content stays as it is and
            // only the file name changes.
            const QString groupName = SplitLines(QString::fromUtf8(f.readAll())).value(0);
            f.close();
            const int id = manager->GetNewItemID(catalog, ciCodeItem);
            if (!groupName.trimmed().isEmpty() && !catalog->GroupByExtName(groupName)) {
                TCatalogGroupItem* group = manager->NewCatalogGroup(catalog, groupName);
                // Added at once, so the next file naming the same group finds it: two files with
                // "Reports" make one group and one key.
                catalog->Add(group);
                const QString key = GroupKey(group->ID);
                manager->ModifyIndex(ctPersonal, [&](TCatalogIniData& ini) { ini.WriteString(section, key, groupName); });
            }
            const QString target = QDir(folder).filePath(CatalogPrefix(content) + QString::number(id) + QStringLiteral(".cat"));
            // Does not replace an existing target but fails, so another item's file cannot be
            // lost. In a new index, sqlitem7.cat as the first file becomes sql_2.cat.
            if (!QFile::rename(path, target))
                throw ECatalogError(QStringLiteral("Cannot rename the catalog item \"%1\" to \"%2\".").arg(path, target));
        }
        // Replaces the groups made above with those read from the index and picks up the renamed
        // files, placing the items in their groups.
        catalog->LoadItems();
    }
}
