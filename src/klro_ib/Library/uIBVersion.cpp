#include "uIBVersion.h"

#include <mutex>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QThread>

#include "KPrompter.h"
#include "uIniData.h"
#include "uKLR_Connection.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uSQLKeywords.h"

namespace {

struct TVersionTable {
    std::mutex lock;
    bool loaded = false;
    QString file;  // empty: the shipped one
    std::vector<TDBTypeInfo> entries;
};

TVersionTable& Table() {
    static TVersionTable table;
    return table;
}

// Under the table's lock. Entries read before an error are kept; the file is not read again.
// False when the file could not be read.
bool Load(TVersionTable& table) {
    table.loaded = true;
    table.entries.clear();
    const QString file = table.file.isEmpty() ? VersionTableFile() : table.file;
    try {
        TIniData ini;
        ini.LoadFromFile(file);
        for (const QString& section : ini.ReadSections()) {
            TDBTypeInfo info;
            info.DBType = section;
            info.Stamp = ini.ReadString(section, QStringLiteral("stamp"), QStringLiteral("6.")).trimmed();
            info.Version = ini.ReadString(section, QStringLiteral("version"), QStringLiteral("v6")).trimmed();
            table.entries.push_back(info);
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// The message goes to the user on the main thread: a classification on another thread hands it
// over and goes on
void ReportUnreadableTable() {
    const auto show = [] { Prompter().ShowMessage(QStringLiteral("Database compatible information file not found.")); };
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
    else show();
}

}  // namespace

QString VersionTableFile() { return QDir(KeywordFolder()).filePath(QStringLiteral("ibtypes.ini")); }

std::optional<TDBTypeInfo> GetCompatibleVersionInfoFromStamp(const QString& versionText) {
    TVersionTable& table = Table();
    std::optional<TDBTypeInfo> found;
    bool readFailed = false;
    {
        std::lock_guard<std::mutex> guard(table.lock);
        if (!table.loaded) readFailed = !Load(table);
        const QString text = versionText.toUpper();
        for (const TDBTypeInfo& info : table.entries)
            if (text.contains(info.Stamp.toUpper())) {
                found = info;
                break;
            }
    }
    // Told outside the lock: the message box may run a nested event loop that classifies again
    if (readFailed) ReportUnreadableTable();
    return found;
}

TVersion ConvertStringToVersionType(const QString& versionName) {
    static const struct {
        const char* name;
        TVersion version;
    } kNames[] = {{"v75", v75}, {"v71", v71}, {"v7", v7}, {"v6.5", v6_5}, {"v6", v6}, {"v5", v5}, {"v4", v4}};
    for (const auto& n : kNames)
        if (versionName == QLatin1String(n.name)) return n.version;
    return v75;
}

TODS ConvertODS(int ods) {
    // Servers newer than the table knows count as the newest class; below 80 as the oldest
    if (ods >= 112) return ods112;
    if (ods >= 110) return ods11;
    if (ods >= 100) return ods10;
    if (ods >= 90) return ods9;
    return ods8;
}

TIBVersionInfo GetDatabaseVersion(const QString& versionText, const QString& dialectText, IKLR_Schema* schema) {
    TIBVersionInfo info;
    if (const auto entry = GetCompatibleVersionInfoFromStamp(versionText))
        info.Version = ConvertStringToVersionType(entry->Version);
    bool ok = false;
    info.Dialect = dialectText.trimmed().toInt(&ok) == 1 && ok ? d1 : d3;
    TKLR_Connection* connection = schema ? schema->GetConnection() : nullptr;
    const QString ods = connection ? connection->GetParams().Values(QStringLiteral("ODS")) : QString();
    const int odsNumber = ods.trimmed().toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(ods));
    info.ODS = ConvertODS(odsNumber);
    return info;
}

void FreeVersionTable() {
    TVersionTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    table.entries.clear();
    table.loaded = false;
}

void IBVersionTesting::UseFile(const QString& file) {
    TVersionTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    table.file = file;
    table.entries.clear();
    table.loaded = false;
}
