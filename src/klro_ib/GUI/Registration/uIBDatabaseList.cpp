#include "uIBDatabaseList.h"

#include <algorithm>

#include <QtCore/QCollator>
#include <QtCore/QDir>

#include "KPaths.h"
#include "uGeneral.h"
#include "uIBDatabaseRegistration.h"
#include "uIBServerRegistration.h"
#include "uKLR_Exceptions.h"
#include "uRegisteredDatabaseFile.h"
#include "uServerProjectManager.h"

namespace {

TDatabaseList* g_list = nullptr;

const QString kPassword = QStringLiteral("PASSWORD");

// The entry's name in messages: its database file followed by its alias in parentheses
QString EntryName(const TDatabaseRegistration& d) { return d.GetDBFile() + QStringLiteral("(") + d.Alias + QStringLiteral(")"); }

}  // namespace

TDatabaseList* DatabaseList() { return g_list; }
void SetDatabaseList(TDatabaseList* list) { g_list = list; }

QString TDatabaseList::SecretKey(const QString& serverID, const QString& dbFile, const QString& alias) {
    return QStringLiteral("registereddatabase/ibdbs27/") + serverID + QLatin1Char('/') + dbFile + QLatin1Char('/') + alias;
}

TDatabaseList::TDatabaseList(const QString& folder)
    : m_file(std::make_unique<TRegisteredDatabaseFile>(
          folder.isEmpty() ? QDir(KPaths::DataDir()).filePath(QStringLiteral("EM")) : folder, QStringLiteral("ibdbs27.klr"),
          QStringLiteral("ibdbs20.klr"))) {
    Read();
}

TDatabaseList::~TDatabaseList() {
    if (g_list == this) g_list = nullptr;
    for (TDatabaseRegistration* d : m_databases) delete d;
    for (TDatabaseRegistration* d : m_removed) delete d;
}

TDatabaseRegistration* TDatabaseList::Get(int index) const {
    if (index < 0 || index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_databases[size_t(index)];
}

bool TDatabaseList::Unreadable() const { return m_file->Unreadable(); }
QString TDatabaseList::ReadError() const { return m_file->Error(); }
QString TDatabaseList::FilePath() const { return m_file->CurrentPath(); }
QString TDatabaseList::LegacyFilePath() const { return m_file->LegacyPath(); }

void TDatabaseList::Read() {
    const std::vector<TRegisteredDatabaseEntry> entries = m_file->Load();
    const bool legacy = m_file->ReadLegacy();
    TServerProjectManager* manager = ServerProjectManager();
    for (const TRegisteredDatabaseEntry& entry : entries) {
        auto d = std::make_unique<TDatabaseRegistration>();
        if (legacy) {
            d->LegacyHost = entry.Value(QStringLiteral("HOST"));
            if (manager) d->SetServerRegistration(manager->ServerByHostAndType(ctInterBase, d->LegacyHost));
        } else {
            d->ServerID = entry.Value(QStringLiteral("SERVER"));
            if (manager) d->SetServerRegistration(manager->ServerByID(d->ServerID));
        }
        d->SetDBFile(entry.Value(QStringLiteral("DB_FILE")));
        d->Alias = entry.Value(QStringLiteral("ALIAS"));
        d->UserName = entry.Value(QStringLiteral("USER"));
        const QString scrambled = entry.Value(kPassword);
        if (!scrambled.isEmpty()) {
            // An older file's scrambled password: it moves to the secret store at the next save
            QByteArray bytes;
            bool ok = true;
            try {
                bytes = HexToString(scrambled);
            } catch (const Exception&) {
                ok = false;
            }
            if (ok)
                d->Password = TServerProjectManager::DoDecodePassword(bytes, false, EntryName(*d));
            else
                TServerProjectManager::ShowDecodeError(false, EntryName(*d));
        } else if (!d->GetServerID().isEmpty()) {
            const QString key = SecretKey(d->GetServerID(), d->GetDBFile(), d->Alias);
            d->Password = m_secrets.Read(key);
            d->StoredSecretKey = key;
            d->PasswordUnknown = d->Password.isEmpty() && m_secrets.NoKeyring();
        }
        bool ok = false;
        d->SQLDialect = entry.Value(QStringLiteral("SQL_DIALECT")).trimmed().toInt(&ok);
        if (!ok) d->SQLDialect = 0;
        d->SetCharset(entry.Value(QStringLiteral("CHARSET")));
        d->Role = entry.Value(QStringLiteral("ROLE"));
        for (int i = 0; i < entry.Options.Count(); ++i) {
            const QString name = entry.Options.Names(i);
            const QString value = entry.Options.ValueFromIndex(i);
            KStringList& options = d->RegistrationOptions();
            const int at = options.IndexOfName(name);
            if (at >= 0)
                options.Set(at, name + QLatin1Char('=') + value);
            else
                options.Add(name + QLatin1Char('=') + value);
        }
        m_databases.push_back(d.release());
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(m_databases.begin(), m_databases.end(), [&collator](TDatabaseRegistration* a, TDatabaseRegistration* b) {
        return collator.compare(a->Alias, b->Alias) < 0;
    });
}

void TDatabaseList::AddRegisteredDatabase(TDatabaseRegistration* database) {
    if (database && std::find(m_databases.begin(), m_databases.end(), database) == m_databases.end())
        m_databases.push_back(database);
}

void TDatabaseList::RemoveRegisteredDatabase(TDatabaseRegistration* database) {
    const auto it = std::find(m_databases.begin(), m_databases.end(), database);
    if (it == m_databases.end()) return;
    m_databases.erase(it);
    m_removed.push_back(database);
    if (!database->StoredSecretKey.isEmpty()) m_removedSecrets << database->StoredSecretKey;
}

void TDatabaseList::RemoveServerDatabases(TKLR_ServerRegistration* server) {
    if (!server) return;
    const std::vector<TDatabaseRegistration*> all = m_databases;
    for (TDatabaseRegistration* d : all)
        if (d->GetHost().compare(server->Host, Qt::CaseInsensitive) == 0) RemoveRegisteredDatabase(d);
    SaveList();
}

void TDatabaseList::SaveList() {
    if (m_file->Unreadable())
        throw EProjectFileError(QStringLiteral("The registered databases are not saved, since their file could not be read. ") +
                                m_file->Error());
    if (!m_file->CurrentExists()) {
        // The entries of a legacy file are bound to their servers first
        if (TServerProjectManager* manager = ServerProjectManager())
            for (int i = 0; i < manager->GetProjectCount(); ++i) {
                TKLR_ServerRegistration* s = manager->GetProject(i);
                if (s->ServerType == ctInterBase) s->GetAvailableDatabases();
            }
    }
    std::vector<TRegisteredDatabaseEntry> entries;
    std::vector<TDatabaseRegistration*> written;
    for (TDatabaseRegistration* d : m_databases) {
        const QString serverID = d->GetServerID();
        if (serverID.isEmpty()) continue;
        TRegisteredDatabaseEntry e;
        e.Set(QStringLiteral("SERVER"), serverID);
        e.Set(QStringLiteral("DB_FILE"), d->GetDBFile());
        e.Set(QStringLiteral("ALIAS"), d->Alias);
        e.Set(QStringLiteral("USER"), d->UserName);
        e.Set(kPassword, QString());
        e.Set(QStringLiteral("SQL_DIALECT"), QString::number(d->SQLDialect));
        e.Set(QStringLiteral("CHARSET"), d->GetCharset());
        e.Set(QStringLiteral("ROLE"), d->Role);
        e.Options = d->RegistrationOptions();
        entries.push_back(std::move(e));
        written.push_back(d);
    }
    m_file->Save(entries, {kPassword});
    // The passwords go to the secret store once the file holds the entries
    bool stored = true;
    QStringList keys;
    for (TDatabaseRegistration* d : written) {
        const QString key = SecretKey(d->GetServerID(), d->GetDBFile(), d->Alias);
        keys << key;
        if (!d->StoredSecretKey.isEmpty() && d->StoredSecretKey != key && !keys.contains(d->StoredSecretKey))
            m_removedSecrets << d->StoredSecretKey;  // alias or file changed: the secret moves
        if (!m_secrets.Store(key, d->Password))
            stored = false;
        else
            d->StoredSecretKey = key;
    }
    for (const QString& key : std::as_const(m_removedSecrets))
        if (!keys.contains(key)) m_secrets.Remove(key);
    m_removedSecrets.clear();
    // The copy of the previous file keeps an older scrambled password only while the store has
    // not taken it
    if (stored) m_file->EmptyInBackup({kPassword});
}
