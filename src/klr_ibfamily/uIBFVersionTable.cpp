#include "uIBFVersionTable.h"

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

// The message goes to the user on the main thread: a classification on another thread hands it
// over and goes on
void ReportUnreadableTable() {
    const auto show = [] { Prompter().ShowMessage(QStringLiteral("Database compatible information file not found.")); };
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
    else show();
}

}  // namespace

QString TIBFVersionTable::File() const { return QDir(KeywordFolder()).filePath(QString::fromLatin1(m_fileName)); }

// Under the lock. Entries read before an error are kept; the file is not read again. False when
// the file could not be read.
bool TIBFVersionTable::Load() {
    m_loaded = true;
    m_entries.clear();
    const QString file = m_file.isEmpty() ? File() : m_file;
    try {
        TIniData ini;
        ini.LoadFromFile(file);
        for (const QString& section : ini.ReadSections()) {
            TIBFTypeInfo info;
            info.DBType = section;
            info.Stamp = ini.ReadString(section, QStringLiteral("stamp"), QString::fromLatin1(m_stampDefault)).trimmed();
            info.Version = ini.ReadString(section, QStringLiteral("version"), QString::fromLatin1(m_versionDefault)).trimmed();
            m_entries.push_back(info);
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

std::optional<TIBFTypeInfo> TIBFVersionTable::Lookup(const QString& versionText) {
    std::optional<TIBFTypeInfo> found;
    bool readFailed = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_loaded) readFailed = !Load();
        const QString text = versionText.toUpper();
        for (const TIBFTypeInfo& info : m_entries)
            if (text.contains(info.Stamp.toUpper())) {
                found = info;
                break;
            }
    }
    // Told outside the lock: the message box may run a nested event loop that classifies again
    if (readFailed) ReportUnreadableTable();
    return found;
}

void TIBFVersionTable::Free() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.clear();
    m_loaded = false;
}

void TIBFVersionTable::UseFile(const QString& file) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_file = file;
    m_entries.clear();
    m_loaded = false;
}

TIBFClassification TIBFVersionTable::Classify(const QString& versionText, const QString& dialectText, IKLR_Schema* schema) {
    TIBFClassification c;
    c.Entry = Lookup(versionText);
    bool ok = false;
    c.Dialect = dialectText.trimmed().toInt(&ok) == 1 && ok ? d1 : d3;
    TKLR_Connection* connection = schema ? schema->GetConnection() : nullptr;
    const QString ods = connection ? connection->GetParams().Values(QStringLiteral("ODS")) : QString();
    c.ODS = ods.trimmed().toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(ods));
    return c;
}
