// The local services manager ("service_mgr" with no host): served by the in-process engine for a
// file that no server holds open. A program of its own, as the engine stays loaded in it.
#include <gtest/gtest.h>

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include "KlrFirebirdTestSupport.h"
#include "uFB_Client.h"
#include "uIBX_Services.h"

KLR_FB_TEST_PROGRAM();

namespace {

void PrepareLocal(TIBCustomService& s) {
    s.SetServerName(QString());
    s.SetProtocol(IBX::Local);
    s.Params().Clear();
    s.Params().Add(QStringLiteral("user_name=SYSDBA"));
}

QStringList ReadAll(TIBControlAndQueryService& s) {
    QStringList lines;
    for (int reads = 0; !s.Eof() && reads < 100000; ++reads) {
        const QString line = s.GetNextLine();
        if (!line.isNull()) lines << line;
    }
    EXPECT_TRUE(s.Eof());
    return lines;
}

}  // namespace

TEST(IbxLocal, VersionAndABackupOfAFileNoServerEverOpened) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString db = dir.filePath(QStringLiteral("local ü.fdb"));
    const QString fbk = dir.filePath(QStringLiteral("local ü.fbk"));
    {
        KFB_Attachment att;
        att.CreateDatabase(QStringLiteral("create database '%1' user 'SYSDBA' default character set UTF8").arg(db).toUtf8(), 3);
        KFB_Transaction tr;
        KFB_ParamBlock tpb(isc_tpb_version3);
        tpb.Tag(isc_tpb_write).Tag(isc_tpb_concurrency).Tag(isc_tpb_wait);
        tr.Start(att, tpb);
        for (const char* sql : {"create table t (id integer, name varchar(20))"}) {
            KFB_Statement st;
            st.Prepare(att, tr, sql);
            st.Execute(tr);
        }
        tr.Commit();
        tr.Start(att, tpb);
        KFB_Statement st;
        st.Prepare(att, tr, "insert into t values (1, 'local')");
        st.Execute(tr);
        tr.Commit();
        att.Detach();
    }

    // No password: the server on this machine would refuse the login, the in-process engine asks none
    TIBServerProperties p;
    PrepareLocal(p);
    EXPECT_EQ(p.ServiceManagerName(), QLatin1String("service_mgr"));
    p.Attach();
    p.FetchVersionInfo();
    EXPECT_TRUE(p.VersionInfo().ServerVersion.startsWith(QLatin1String("LI-V3.0"))) << p.VersionInfo().ServerVersion.toStdString();
    p.Detach();

    TIBBackupService b;
    PrepareLocal(b);
    b.SetDatabaseName(db);
    b.BackupFile().Add(fbk);
    b.SetVerbose(true);
    b.Attach();
    b.ServiceStart();
    const QStringList lines = ReadAll(b);
    EXPECT_GT(lines.size(), 5);
    EXPECT_TRUE(lines.join(u'\n').contains(QLatin1String("closing file")));
    EXPECT_TRUE(QFileInfo(fbk).size() > 0);
    b.Detach();
}
