// Settings, terminators and session options of the recorder tests
#pragma once

#include <map>
#include <mutex>

#include <QtCore/QFile>

#include "tvSettings.h"
#include "uKLR_Session.h"
#include "uRecorder.h"
#include "uSettings.h"

#include <ostream>

// Readable failure messages
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace rectest {

// Registration options per session, read by the recorders through the option reader
class SessionOptions {
public:
    SessionOptions() {
        SetRecorderOptionReader([this](TKLR_Session* s, const QString& name) {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_options.find({s, name});
            return it == m_options.end() ? QString() : it->second;
        });
    }
    ~SessionOptions() { SetRecorderOptionReader(nullptr); }
    void Set(TKLR_Session* s, const char* name, const char* value) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_options[{s, QString::fromLatin1(name)}] = QString::fromLatin1(value);
    }

private:
    std::mutex m_mutex;
    std::map<std::pair<TKLR_Session*, QString>, QString> m_options;
};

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
