/*
 * Keeps what a server reported about its databases in one owning list, with two maps that hold
 * bare pointers into it. Add() fills all three together, the name queries read the maps, and
 * Clear() empties everything, which ends the life of each record handed out before.
 * IBConnectedUsers() stands apart from the class and turns an attachment's text into a user list
 * of the kind Add() takes.
 */
#include "uIBServerConnections.h"

#include <algorithm>

#include <QtCore/QRegularExpression>

// The maps go first, so that no entry outlives the record it points to.
void TIBServerConnections::Clear() {
    m_perDatabase.clear();
    m_perUser.clear();
    m_records.clear();
}

TProcessInfo* TIBServerConnections::Add(const QString& databaseName, const QStringList& users) {
    auto record = std::make_unique<TProcessInfo>();
    record->DatabaseName = databaseName.trimmed();
    record->Users = users;
    // Taken before the move empties `record`. The address holds while the vector grows, because
    // growth moves the unique_ptrs and not the records.
    TProcessInfo* r = record.get();
    m_records.push_back(std::move(record));
    // The later record is still owned by m_records and listed under its users.
    m_perDatabase.emplace(r->DatabaseName, r);  // a name listed already keeps its first record
    // A user with several attachments to one database counts that database once
    for (const QString& user : r->Users) {
        std::vector<TProcessInfo*>& of = m_perUser[user];
        if (std::find(of.begin(), of.end(), r) == of.end()) of.push_back(r);
    }
    return r;
}

QStringList TIBServerConnections::DatabaseNames(bool ascending) const {
    QStringList out;
    for (const auto& [name, record] : m_perDatabase) out << name;
    if (!ascending) std::reverse(out.begin(), out.end());
    return out;
}

QStringList TIBServerConnections::UserNames() const {
    QStringList out;
    for (const auto& [name, records] : m_perUser) out << name;
    return out;
}

QStringList TIBServerConnections::DatabasesOf(const QString& user) const {
    QStringList out;
    const auto it = m_perUser.find(user);
    if (it == m_perUser.end()) return out;
    for (const TProcessInfo* r : it->second) out << r->DatabaseName;
    // The user's list is in the order of the Add() calls, so it is sorted here.
    std::stable_sort(out.begin(), out.end(), TIBNameLess());
    return out;
}

QString TIBServerConnections::UserCountText(int count) {
    return count == 1 ? QStringLiteral("(1 user)") : QStringLiteral("(%1 users)").arg(count);
}

QString TIBServerConnections::DatabaseCountText(int count) {
    return count == 1 ? QStringLiteral("(1 database)") : QStringLiteral("(%1 databases)").arg(count);
}

QStringList IBConnectedUsers(const QString& text, const QString& ownUser) {
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!lines.isEmpty()) lines.removeFirst();
    QStringList users;
    for (const QString& l : lines)
        if (!l.trimmed().isEmpty()) users << l.trimmed();
    // The attachment made to read them is not the server's
    const qsizetype own = users.indexOf(ownUser.toUpper());
    // The upper-case spelling is tried first, then the name as typed. With "sysdba" as own user,
    // the names ANNA, SYSDBA, SYSDBA become ANNA, SYSDBA: one entry goes, and a second attachment
    // of the same user still counts.
    if (own >= 0)
        users.removeAt(own);
    else if (const qsizetype any = users.indexOf(ownUser); any >= 0)
        users.removeAt(any);
    return users;
}
