// What the service tests share: services prepared for the Firebird test server, reads of a
// service's whole output with a deadline, scratch databases of the test's own in the run's
// database folder, and server users made for one test and dropped after it.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QUuid>

#include <atomic>

#include "KlrFirebirdTestSupport.h"
#include "KlrTestSupport.h"
#include "uFB_Client.h"
#include "uIBX_Services.h"

namespace ibxtest {

using klrtest::Env;

// The run's SYSDBA login on the test server over TCP
inline void Prepare(TIBCustomService& s, const QString& password = Env("KLR_TEST_FB_PASSWORD")) {
    s.SetServerName(klrfbtest::ServerName());
    s.SetProtocol(IBX::TCP);
    s.SetLoginPrompt(false);
    s.Params().Clear();
    s.Params().Add(QStringLiteral("user_name=") + Env("KLR_TEST_FB_USER"));
    s.Params().Add(QStringLiteral("password=") + password);
}

// Every line of output up to its end; fails the test when it takes longer than `seconds`
inline QStringList ReadAllLines(TIBControlAndQueryService& s, int seconds = 120) {
    QStringList lines;
    QDeadlineTimer deadline(seconds * 1000);
    while (!s.Eof()) {
        const QString line = s.GetNextLine();
        if (!line.isNull()) lines << line;
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "the service's output did not end within " << seconds << " s";
            break;
        }
    }
    return lines;
}

inline QString ReadAllChunks(TIBControlAndQueryService& s, int* chunks = nullptr, int seconds = 120) {
    QString text;
    QDeadlineTimer deadline(seconds * 1000);
    while (!s.Eof()) {
        const QString chunk = s.GetNextChunk();
        if (!chunk.isEmpty()) {
            text += chunk;
            if (chunks) ++*chunks;
        }
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "the service's output did not end within " << seconds << " s";
            break;
        }
    }
    return text;
}

// Polls GetIsServiceRunning until the service is done (raising its error)
inline void WaitDone(TIBControlService& s, int seconds = 120) {
    QDeadlineTimer deadline(seconds * 1000);
    while (s.GetIsServiceRunning()) {
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "the service did not finish within " << seconds << " s";
            return;
        }
    }
}

inline QString UniqueTag() {
    static std::atomic<int> n{0};
    return QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
}

// A path in the run's database folder, unique to this process and call
inline QString DbPath(const QString& stem, const QString& ext = QStringLiteral("fdb")) {
    return QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("ibxib_%1_%2.%3").arg(stem, UniqueTag(), ext));
}

inline QByteArray TcpName(const QString& file) { return (klrfbtest::ServerPrefix() + file).toUtf8(); }

inline KFB_ParamBlock Dpb(const QString& user = Env("KLR_TEST_FB_USER"), const QString& password = Env("KLR_TEST_FB_PASSWORD")) {
    KFB_ParamBlock dpb(isc_dpb_version1);
    dpb.Text(isc_dpb_user_name, user.toUtf8()).Text(isc_dpb_password, password.toUtf8()).Text(isc_dpb_lc_ctype, "UTF8");
    return dpb;
}

inline KFB_ParamBlock Tpb() {
    KFB_ParamBlock tpb(isc_tpb_version3);
    tpb.Tag(isc_tpb_write).Tag(isc_tpb_read_committed).Tag(isc_tpb_rec_version).Tag(isc_tpb_wait);
    return tpb;
}

// Runs statements in a transaction of a new attachment of the file and commits
inline void Exec(const QString& file, const QStringList& sql) {
    KFB_Attachment att;
    att.Attach(TcpName(file), Dpb());
    KFB_Transaction tr;
    tr.Start(att, Tpb());
    for (const QString& s : sql) {
        KFB_Statement st;
        st.Prepare(att, tr, s.toUtf8());
        st.Execute(tr);
    }
    tr.Commit();
}

// The rows of a select on a new attachment, each row's columns joined by "|"
inline QStringList Rows(const QString& file, const QString& select) {
    KFB_Attachment att;
    att.Attach(TcpName(file), Dpb());
    KFB_Transaction tr;
    tr.Start(att, Tpb());
    KFB_Statement st;
    st.Prepare(att, tr, select.toUtf8());
    st.Execute(tr);
    QStringList rows;
    while (st.Fetch()) {
        QStringList cols;
        for (int i = 0; i < st.ColumnCount(); ++i) cols << (st.IsNull(i) ? QStringLiteral("<null>") : st.AsString(i));
        rows << cols.join(u'|');
    }
    st.CloseCursor();
    tr.Commit();
    return rows;
}

// A database created on the test server for one test; dropped (or its file removed) at the end
class ScratchDb {
public:
    explicit ScratchDb(const QString& stem, int dialect = 3) : File(DbPath(stem)) {
        QFile::remove(File);
        KFB_Attachment att;
        att.CreateDatabase(klrfbtest::CreateDatabaseSql(File).toUtf8(), dialect);
        att.Detach();
    }
    ScratchDb(const ScratchDb&) = delete;
    ScratchDb& operator=(const ScratchDb&) = delete;
    ~ScratchDb() { Drop(File); }

    // Drops a database file of the test's (bringing it online first if a test left it shut down)
    static void Drop(const QString& file) {
        if (!QFile::exists(file)) return;
        try {
            KFB_Attachment att;
            att.Attach(TcpName(file), Dpb());
            att.Drop();
        } catch (const std::exception&) {
            try {
                TIBConfigService c;
                Prepare(c);
                c.SetDatabaseName(file);
                c.Attach();
                c.BringDatabaseOnline();
                WaitDone(c);
                c.Detach();
                KFB_Attachment att;
                att.Attach(TcpName(file), Dpb());
                att.Drop();
            } catch (const std::exception&) {
            }
        }
        QFile::remove(file);
    }

    const QString File;
};

// A server user with a name and password of its own, deleted at the end of the test whatever
// happened in it
class TestUser {
public:
    TestUser()
        : Name(QStringLiteral("IBXT_%1").arg(UniqueTag())),
          Password(QUuid::createUuid().toString(QUuid::Id128).left(16)) {}
    ~TestUser() {
        try {
            Exec(Env("KLR_TEST_FB_DATABASE"), {QStringLiteral("drop user %1").arg(Name)});
        } catch (const std::exception&) {
        }
    }
    // Makes the user through plain SQL (for tests of something else)
    void Create() const {
        Exec(Env("KLR_TEST_FB_DATABASE"), {QStringLiteral("create user %1 password '%2'").arg(Name, Password)});
    }

    const QString Name;
    const QString Password;
};

}  // namespace ibxtest
