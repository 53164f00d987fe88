// Firebird 3 through libfbclient: the server over TCP with the run's SYSDBA password, and the
// embedded engine on a database file of the test's own.
#include <ibase.h>

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include "KlrFirebirdTestSupport.h"
#include "KlrTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using klrtest::Env;
using klrtest::Server;

using klrfbtest::StatusText;

// In a status vector a leading 1 announces an error code in the next element, and a code of 0
// there means success. FirstRow uses this to tell a failed fetch from a result without rows.
bool Failed(const ISC_STATUS* status) { return status[0] == 1 && status[1] != 0; }

// Builds the parameter buffer for attaching: one version byte, then tag, length and value for each
// entry. A user name of "SYSDBA" adds 1 + 1 + 6 = 8 bytes, so Size() is 9 with the version byte.
class Dpb {
public:
    Dpb() { m_bytes.push_back(char(isc_dpb_version1)); }
    Dpb& Add(char tag, const std::string& value) {
        m_bytes.push_back(tag);
        // The length takes a single byte, so a value may have at most 255 bytes.
        m_bytes.push_back(char(value.size()));
        m_bytes.insert(m_bytes.end(), value.begin(), value.end());
        return *this;
    }
    short Size() const { return short(m_bytes.size()); }
    const char* Data() const { return m_bytes.data(); }

private:
    std::vector<char> m_bytes;
};

// One attachment with one transaction; everything is released on scope exit
class Attachment {
public:
    // The rollback comes first because a database with an open transaction cannot be detached.
    // Work that was not committed is lost. Handles that are zero are skipped, so an Attachment
    // that never connected does nothing here.
    ~Attachment() {
        ISC_STATUS_ARRAY st{};
        if (m_tr) isc_rollback_transaction(st, &m_tr);
        if (m_db) isc_detach_database(st, &m_db);
    }
    // Returns an empty text on success, else the client's message
    std::string Attach(const std::string& name, const Dpb& dpb) {
        ISC_STATUS_ARRAY st{};
        if (isc_attach_database(st, 0, name.c_str(), &m_db, dpb.Size(), dpb.Data())) return StatusText(st);
        return {};
    }
    // For CREATE DATABASE both handles are still zero; the client stores the handle of the new
    // database in m_db, so the object is attached afterwards without a call to Attach.
    std::string Create(const std::string& sql) {
        ISC_STATUS_ARRAY st{};
        if (isc_dsql_execute_immediate(st, &m_db, &m_tr, 0, sql.c_str(), SQL_DIALECT_V6, nullptr))
            return StatusText(st);
        return {};
    }
    // Starts a transaction if none is open and leaves it open, so the following statements share
    // it until Commit.
    std::string Execute(const std::string& sql) {
        ISC_STATUS_ARRAY st{};
        if (!StartTransaction(st)) return StatusText(st);
        if (isc_dsql_execute_immediate(st, &m_db, &m_tr, 0, sql.c_str(), SQL_DIALECT_V6, nullptr))
            return StatusText(st);
        return {};
    }
    std::string Commit() {
        ISC_STATUS_ARRAY st{};
        // With no open transaction this does nothing and reports success. If the commit fails,
        // m_tr keeps its handle and the destructor rolls the transaction back.
        if (m_tr && isc_commit_transaction(st, &m_tr)) return StatusText(st);
        m_tr = 0;
        return {};
    }
    // The first row of a query, every column as text; "<null>" for NULL
    std::vector<std::string> FirstRow(const std::string& sql, std::string* error) {
        // On failure the row comes back empty and *error holds the reason; on success *error is
        // not touched. The query runs in the current transaction and leaves it open.
        ISC_STATUS_ARRAY st{};
        std::vector<std::string> row;
        isc_stmt_handle stmt = 0;
        // XSQLDA ends in an array of column descriptions, so its size depends on the count; this
        // reserves room for eight.
        std::vector<char> daBytes(XSQLDA_LENGTH(8));
        auto* da = reinterpret_cast<XSQLDA*>(daBytes.data());
        da->version = SQLDA_VERSION1;
        da->sqln = 8;
        // The order matters: allocating and preparing happen only once a transaction is there.
        // Prepare also fills da with the output columns, so no separate describe call is needed.
        if (!StartTransaction(st) || isc_dsql_allocate_statement(st, &m_db, &stmt) ||
            isc_dsql_prepare(st, &m_tr, &stmt, 0, sql.c_str(), SQL_DIALECT_V6, da)) {
            *error = StatusText(st);
            return row;
        }
        // sqld is the number of columns in the query, sqln the room provided; the smaller one
        // keeps the loop inside the array.
        const int n = std::min<int>(da->sqld, da->sqln);
        // Each buffer holds a 2-byte length and up to 256 bytes of text. The vectors are not
        // resized later, so the pointers stored below stay valid.
        std::vector<std::vector<char>> bufs(n, std::vector<char>(260));
        std::vector<short> nulls(n);
        for (int i = 0; i < n; ++i) {  // every column as VARCHAR(256)
            XSQLVAR& v = da->sqlvar[i];
            // The added 1 marks the column as nullable, which makes the client fill the indicator.
            // The client converts other types to text, so a count of 1 arrives as "1".
            v.sqltype = SQL_VARYING + 1;
            v.sqllen = 256;
            v.sqlsubtype = 0;
            v.sqlscale = 0;
            v.sqldata = bufs[i].data();
            v.sqlind = &nulls[i];
        }
        // A fetch at the end of the result also returns a nonzero value, but without an error in
        // the status; Failed() separates that case, which becomes "no row".
        if (isc_dsql_execute(st, &m_tr, &stmt, SQL_DIALECT_V6, nullptr) ||
            isc_dsql_fetch(st, &stmt, SQL_DIALECT_V6, da) != 0) {
            *error = Failed(st) ? StatusText(st) : std::string("no row");
        } else {
            for (int i = 0; i < n; ++i) {
                if (nulls[i] < 0) {
                    row.emplace_back("<null>");
                } else {
                    // A VARYING value begins with its length as a 2-byte integer and is not
                    // zero-terminated. For "seven" the length is 5 and the text starts at byte 2.
                    short len;
                    std::memcpy(&len, bufs[i].data(), sizeof len);
                    row.emplace_back(bufs[i].data() + 2, size_t(len));
                }
            }
        }
        // Comes after the error text was taken, because this call overwrites the status vector.
        isc_dsql_free_statement(st, &stmt, DSQL_drop);
        return row;
    }
    isc_db_handle* Handle() { return &m_db; }

private:
    // Does nothing if a transaction is already open. The empty parameter block asks for the
    // default kind of transaction.
    bool StartTransaction(ISC_STATUS* st) {
        if (m_tr) return true;
        return isc_start_transaction(st, &m_tr, 1, &m_db, 0, nullptr) == 0;
    }
    isc_db_handle m_db = 0;
    isc_tr_handle m_tr = 0;
};

std::string ServerPrefix() { return klrfbtest::ServerPrefix().toStdString(); }

Dpb ServerDpb(const std::string& password) {
    Dpb dpb;
    dpb.Add(isc_dpb_user_name, Env("KLR_TEST_FB_USER").toStdString())
        .Add(isc_dpb_password, password)
        .Add(isc_dpb_lc_ctype, "UTF8");
    return dpb;
}

// Fixed-length CHAR columns come padded with spaces, which would break a comparison with the bare
// text.
std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST(FirebirdServer, AttachesOverTcpWithTheRunPassword) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    Attachment a;
    const std::string name = ServerPrefix() + Env("KLR_TEST_FB_DATABASE").toStdString();
    ASSERT_EQ(a.Attach(name, ServerDpb(Env("KLR_TEST_FB_PASSWORD").toStdString())), "");
    std::string error;
    const auto row = a.FirstRow(
        "select mon$remote_protocol, mon$auth_method, current_user, rdb$get_context('SYSTEM', 'ENGINE_VERSION') "
        "from mon$attachments where mon$attachment_id = current_connection",
        &error);
    ASSERT_EQ(row.size(), 4u) << error;
    EXPECT_EQ(Trimmed(row[0]), "TCPv4");
    EXPECT_EQ(Trimmed(row[1]), "Srp");
    EXPECT_EQ(Trimmed(row[2]), Env("KLR_TEST_FB_USER").toStdString());
    EXPECT_EQ(row[3].substr(0, 2), "3.");
}

TEST(FirebirdServer, RefusesAWrongOrMissingPassword) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    const std::string name = ServerPrefix() + Env("KLR_TEST_FB_DATABASE").toStdString();
    // A new Attachment for each password, so an attempt that got through would be detached before
    // the next. "masterkey" is the classic Firebird default.
    for (const std::string password : {"masterkey", "", "wrong-password"}) {
        Attachment a;
        EXPECT_NE(a.Attach(name, ServerDpb(password)), "") << "password '" << password << "' accepted";
    }
}

// Tests create their own databases over TCP in the run's database folder, and drop them
TEST(FirebirdServer, CreatesAndDropsADatabaseInTheRunFolder) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    const QString dir = Env("KLR_TEST_FB_DBDIR");
    ASSERT_FALSE(dir.isEmpty());
    // The process id keeps test processes that run at the same time apart; the remove below clears
    // a file left under the same id.
    const QString file = QDir(dir).filePath(QStringLiteral("servers_create_%1.fdb").arg(QCoreApplication::applicationPid()));
    QFile::remove(file);
    {
        Attachment a;
        const std::string sql = klrfbtest::CreateDatabaseSql(file).toStdString();
        ASSERT_EQ(a.Create(sql), "");
        ASSERT_EQ(a.Execute("create table items (id integer not null primary key, name varchar(50))"), "");
        // A new table becomes usable for other statements only after the commit, so the insert
        // must wait for it.
        ASSERT_EQ(a.Commit(), "");
        ASSERT_EQ(a.Execute("insert into items values (1, 'gamma \xc3\xbcn\xc3\xaf')"), "");
        std::string error;
        const auto row = a.FirstRow("select count(*), max(name) from items", &error);
        ASSERT_EQ(row.size(), 2u) << error;
        EXPECT_EQ(row[0], "1");
        EXPECT_EQ(row[1], "gamma \xc3\xbcn\xc3\xaf");
        // Ends the transaction that the insert and the query shared; the database cannot be
        // dropped while it is open.
        ASSERT_EQ(a.Commit(), "");
        EXPECT_TRUE(QFile::exists(file));
        ISC_STATUS_ARRAY st{};
        // Dropping also clears the handle behind Handle(), so the destructor has nothing left to
        // detach.
        ASSERT_EQ(isc_drop_database(st, a.Handle()), 0) << StatusText(st);
    }
    EXPECT_FALSE(QFile::exists(file));
}

// No server involved: a plain file path is served in-process
TEST(FirebirdEmbedded, CreatesAndReadsAFileDatabase) {
    klrtest::TempDir dir;
    const std::string file = dir.File(QStringLiteral("embedded.fdb")).toStdString();
    {
        // The block ends this attachment before the file is opened again, so the second one reads
        // what was really stored.
        Attachment a;
        ASSERT_EQ(a.Create("create database '" + file + "' user 'SYSDBA' page_size 4096 default character set UTF8"), "");
        ASSERT_EQ(a.Execute("create table t (id integer, s varchar(20))"), "");
        ASSERT_EQ(a.Commit(), "");
        ASSERT_EQ(a.Execute("insert into t values (7, 'seven')"), "");
        ASSERT_EQ(a.Commit(), "");
    }
    Attachment a;
    Dpb dpb;
    // No password entry: the embedded engine takes the user name without checking one.
    dpb.Add(isc_dpb_user_name, "SYSDBA").Add(isc_dpb_lc_ctype, "UTF8");
    ASSERT_EQ(a.Attach(file, dpb), "");
    std::string error;
    const auto row = a.FirstRow(
        "select (select mon$remote_protocol from mon$attachments where mon$attachment_id = current_connection), "
        "id, s from t",
        &error);
    ASSERT_EQ(row.size(), 3u) << error;
    EXPECT_EQ(row[0], "<null>");  // in-process, not through the server
    EXPECT_EQ(row[1], "7");
    EXPECT_EQ(row[2], "seven");
}

}  // namespace
