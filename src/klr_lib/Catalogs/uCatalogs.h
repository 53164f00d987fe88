// Code and SQL catalogs: reusable snippets kept as one ".cat" file per item, in groups that nest
// like folders and are listed in the catalog's index file. A personal catalog lives below the
// user's data folder; a shared one in a folder that several programs reach. Numbers of shared
// items and every rewrite of the shared index are taken under an exclusive advisory lock of the
// index file, and a program reloads its shared catalogs when another one changes that folder.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uIniData.h"
#include "uKLR_Exceptions.h"

class QObject;

KLR_EXCEPTION_CLASS(ECatalogError, Exception);

enum TCatalogContentType { cctSQL, cctCode };
enum TCatalogType : int { ctPersonal, ctShared };
enum TCatalogItemType { ciCodeItem, ciGroupItem };

// "sql_" or "code_"
QString CatalogPrefix(TCatalogContentType type);

// An index file held in memory (the program's one INI reader)
using TCatalogIniData = TIniData;

class TCatalog;
class TCatalogGroupItem;

class TCatalogItem {
public:
    TCatalogItem(const QString& name, TCatalog* catalog);
    virtual ~TCatalogItem() = default;
    TCatalogItem(const TCatalogItem&) = delete;
    TCatalogItem& operator=(const TCatalogItem&) = delete;

    virtual TCatalogItemType GetItemType() const = 0;
    virtual void SetName(const QString& name) { m_name = name; }
    virtual void Save() = 0;

    const QString& Name() const { return m_name; }
    TCatalog* Catalog() const { return m_catalog; }
    TCatalogGroupItem* Group() const { return m_group; }
    QString GetGroupName() const;
    // Leaves the old group (or the top level), joins the new one (or the top level for nil);
    // ECatalogError, nothing changed, when the new group is this group or lies inside it
    void SetGroup(TCatalogGroupItem* group);

protected:
    QString m_name;
    TCatalog* m_catalog;
    TCatalogGroupItem* m_group = nullptr;
};

using TCatalogItemList = std::vector<TCatalogItem*>;

class TCatalogCodeItem : public TCatalogItem {
public:
    using TCatalogItem::TCatalogItem;
    // Line 1 the group's extended name, line 2 the name, the rest the text
    static TCatalogCodeItem* CreateFromFile(const QString& path, TCatalog* catalog);
    TCatalogItemType GetItemType() const override { return ciCodeItem; }
    void SetText(const QStringList& lines) { Lines = lines; }
    // Writes the file anew (folder + FileName)
    void Save() override;
    void Delete();

    QString GroupExtName;
    QStringList Lines;
    QString FileName;
};

class TCatalogGroupItem : public TCatalogItem {
public:
    TCatalogGroupItem(const QString& name, TCatalog* catalog) : TCatalogItem(name, catalog) {}
    TCatalogItemType GetItemType() const override { return ciGroupItem; }
    // Marks Renamed when a non-empty name changes
    void SetName(const QString& name) override;
    // Its name, then "|" and the parent's extended name
    QString GetExtName() const;
    // Its key in the index (under the lock), then every member
    void Save() override;
    // Removes its key from the index
    void Delete();

    TCatalogItemList Items;
    int32_t ID = 0;
    bool Renamed = false;
};

class TCatalog {
public:
    explicit TCatalog(TCatalogContentType contentType);
    virtual ~TCatalog();
    TCatalog(const TCatalog&) = delete;
    TCatalog& operator=(const TCatalog&) = delete;

    virtual TCatalogType GetCatalogType() const = 0;

    TCatalogContentType ContentType() const { return m_contentType; }
    const QString& Folder() const { return m_folder; }
    void SetFolder(const QString& folder) { m_folder = folder; }
    // The full path of a file of the catalog's folder
    QString FilePath(const QString& name) const;

    void Add(TCatalogItem* item);
    void Delete(TCatalogItem* item);
    TCatalogItem* GetItem(int index) const;
    int GetItemCount() const { return int(Items.size()); }
    TCatalogItem* GetTreeItem(int index) const;
    int GetTreeItemCount() const { return int(TreeItems.size()); }
    TCatalogGroupItem* GroupByExtName(const QString& name) const;
    TCatalogItem* ItemByNameAndType(const QString& name, TCatalogItemType type) const;
    // Reads the groups of the index and every item file. A group whose parent never appears
    // and an item whose group is unknown are loaded at the top level and reported.
    void LoadItems();
    void ReloadItems();

    TCatalogItemList Items;      // owned
    TCatalogItemList TreeItems;  // the top level, in load order
    std::function<void(TCatalog*)> OnReload;
    bool SelfChanged = false;
    bool Reloading = false;
    // Set when a shared catalog could not be reached and is off for the rest of the run
    bool Disabled = false;
    // The problems the last load found (each also handed to the manager's report)
    QStringList LoadProblems;

    // Refuses work on a disabled catalog
    void CheckEnabled() const;
    // Before a save or delete: marks the change as this program's own
    void NoteOwnChange();

private:
    void FreeItems();
    TCatalogContentType m_contentType;
    QString m_folder;
};

class TPersonalCatalog : public TCatalog {
public:
    using TCatalog::TCatalog;
    TCatalogType GetCatalogType() const override { return ctPersonal; }
    // The data folder + "/Catalog/"
    static QString GetCatalogFolder();
};

class TSharedCatalog : public TCatalog {
public:
    using TCatalog::TCatalog;
    TCatalogType GetCatalogType() const override { return ctShared; }
    // The setting CatalogSharedFolder, unchanged
    static QString GetCatalogFolder();
};

class TCatalogList {
public:
    ~TCatalogList() { Clear(); }
    void Add(TCatalog* catalog) { m_items.push_back(catalog); }
    int Count() const { return int(m_items.size()); }
    TCatalog* Get(int index) const { return m_items.at(size_t(index)); }
    // nil when there is none of that kind
    TCatalog* GetCatalog(TCatalogContentType contentType, TCatalogType catalogType) const;
    void Clear();

private:
    std::vector<TCatalog*> m_items;
};

class TCatalogChangeWatcher;

class TCatalogManager {
public:
    // Assertion when another manager is alive. Loads the personal catalogs and, when shared
    // catalogs are in use and their folder can be reached, the shared ones with their watcher.
    TCatalogManager();
    ~TCatalogManager();
    TCatalogManager(const TCatalogManager&) = delete;
    TCatalogManager& operator=(const TCatalogManager&) = delete;

    TCatalog* CreateNewCatalog(TCatalogType catalogType, TCatalogContentType contentType);
    // The index file read under a shared lock; the caller owns the result
    TCatalogIniData* GetIniData(TCatalog* catalog);
    // The counter in "sequences" plus one, written back under the exclusive lock
    int GetNewItemID(TCatalog* catalog, TCatalogItemType itemType);
    void InitializeCatalogs(TCatalogType catalogType);
    TCatalogCodeItem* NewCatalogCodeEntry(TCatalog* catalog);
    TCatalogGroupItem* NewCatalogGroup(TCatalog* catalog, const QString& name);
    // Reloads the shared SQL and code catalogs
    void ReloadSharedCatalog();

    // Rewrites the catalog's index file under the exclusive lock: the file is read again under
    // the lock, `change` alters what it owns, and the result is written back
    void ModifyIndex(TCatalogType catalogType, const std::function<void(TCatalogIniData&)>& change);
    // After this program wrote a file of the shared folder: the change is not a foreign one
    void NoteOwnWrite(TCatalogType catalogType, const QString& path);
    // Looks for changes of the shared folder now (the watcher and the poll call it)
    void CheckSharedFolder();

    TCatalogList Catalogs;
    TCatalogChangeWatcher* Notifier() const { return m_notifier.get(); }
    bool SharedInUse() const { return m_sharedInUse; }
    bool SharedDisabled() const { return m_sharedDisabled; }

    // Problems met, in order (also handed to OnReport): lost groups, an unreachable share
    QStringList Reports;
    std::function<void(const QString&)> OnReport;
    void Report(const QString& message);

    // How long a locked or unreachable index file is retried (ms), and the poll interval of
    // the shared folder (ms); both shared by every manager made later
    static void SetRetryTimeout(int ms);
    static int RetryTimeout();
    static void SetPollInterval(int ms);
    static int PollInterval();
    // Off leaves the poll alone to find changes, as on a share that sends no notifications
    static void SetWatcherEnabled(bool enabled);

    // The folder of the index file of that kind
    QString IndexFolder(TCatalogType catalogType) const;
    static QString IndexFileName(TCatalogType catalogType);

private:
    friend class TCatalogChangeWatcher;
    // Turns the shared catalogs off for the run and reports it once; answers the message
    QString DisableShared(const QString& what);
    [[noreturn]] void SharedFailed(const QString& what);
    void StartWatching();

    bool m_sharedInUse = false;
    bool m_sharedDisabled = false;
    QString m_sharedFolder;
    std::unique_ptr<TCatalogChangeWatcher> m_notifier;
};

// The manager, made on the first call
TCatalogManager* CatalogManager();
// Frees the manager (at program end; tests start afresh after it)
void CATALOG_FreeManager();
// Converts the personal catalog of older versions ("sqlitem*.cat", "codeitem*.cat") when the
// personal folder has no "klr_pcat.ini" yet; called once at start-up
void CATALOG_UpgradeFromBelow25();
