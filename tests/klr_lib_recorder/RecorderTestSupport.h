// Settings, terminators and database sessions of the recorder tests
#pragma once

#include <QtCore/QFile>

#include "tvSettings.h"
#include "uKLR_DBSession.h"
#include "uKLR_Session.h"
#include "uRecorder.h"
#include "uSettings.h"

#include <ostream>

// Readable failure messages
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace rectest {

// A database session of the connection, whose registration options its recorder reads
inline IPtr<TKLR_DatabaseSession> DatabaseSession(TKLR_Connection* connection) {
    return IPtr<TKLR_DatabaseSession>(new TODBCDatabaseSession(connection));
}

inline void SetOption(TKLR_DatabaseSession* session, const char* name, const char* value) {
    session->GetRegistrationOptions()->SetValue(QString::fromLatin1(name), QString::fromLatin1(value));
}

// "RecRecordDDL" and "RecRecordDML" in a store of their own; the terminator texts of scripts
class RecorderSettings {
public:
    RecorderSettings(bool ddl, bool dml) {
        store.Declare({SettingKey("SQL Editor", 0, 1), SettingValue("RecRecordDDL", 1, 2, "0"),
                       SettingValue("RecRecordDML", 1, 3, "0")});
        Set(ddl, dml);
        SetSettings(&store);
        cTerm = QStringLiteral("^");
        cSetTerm = QStringLiteral("SET TERM ^ ;");
        cResetTerm = QStringLiteral("SET TERM ; ^");
    }
    ~RecorderSettings() { SetSettings(nullptr); }
    void Set(bool ddl, bool dml) {
        store.SettingByName(QStringLiteral("RecRecordDDL")).SetAsBoolean(ddl);
        store.SettingByName(QStringLiteral("RecRecordDML")).SetAsBoolean(dml);
    }
    TtvSettings store;
};

inline QString ReadText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
    return QString::fromUtf8(f.readAll());
}

inline QStringList Lines(const KStringList& list) {
    QStringList out;
    for (int i = 0; i < list.Count(); ++i) out << list[i];
    return out;
}

}  // namespace rectest
