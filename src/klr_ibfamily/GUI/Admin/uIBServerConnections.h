// What the family's server connections window shows, apart from its widgets: one record per database the
// server reports (TProcessInfo: the name and the users attached to it), the per-database index
// (name -> its record, one entry per name) and the per-user index (user -> the records of the
// databases the user is attached to), the count texts and the order of both trees.
// The model owns its records and the index's lists; IBConnectedUsers reads a database's users
// from the connection's "CONNECTED_USERS" text. Headless; main thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

struct TProcessInfo {
    QString DatabaseName = QStringLiteral("[not filled]");
    QStringList Users;
};

// Names ordered without regard to case (ties by the exact text, so two spellings stay two)
struct TIBNameLess {
    bool operator()(const QString& a, const QString& b) const {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    }
};

class TIBServerConnections {
public:
    void Clear();
    // A new record for a reported database (the name trimmed) with its users, in the order read
    TProcessInfo* Add(const QString& databaseName, const QStringList& users);

    const std::vector<std::unique_ptr<TProcessInfo>>& Records() const { return m_records; }
    const std::map<QString, TProcessInfo*, TIBNameLess>& PerDatabase() const { return m_perDatabase; }
    const std::map<QString, std::vector<TProcessInfo*>, TIBNameLess>& PerUser() const { return m_perUser; }

    // The database names in the per-database tree's order (ascending or not), and the user names
    QStringList DatabaseNames(bool ascending = true) const;
    QStringList UserNames() const;
    // The databases of a user, ordered by name
    QStringList DatabasesOf(const QString& user) const;

    // "(1 user)" or "(n users)", "(1 database)" or "(n databases)"
    static QString UserCountText(int count);
    static QString DatabaseCountText(int count);

private:
    std::vector<std::unique_ptr<TProcessInfo>> m_records;
    std::map<QString, TProcessInfo*, TIBNameLess> m_perDatabase;
    std::map<QString, std::vector<TProcessInfo*>, TIBNameLess> m_perUser;
};

// The users of a "CONNECTED_USERS" text (one name per line, the first line skipped), blank lines
// dropped and the reading attachment's own user (`ownUser`, once) left out
QStringList IBConnectedUsers(const QString& text, const QString& ownUser);
