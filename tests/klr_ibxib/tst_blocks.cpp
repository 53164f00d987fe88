// The bytes of the service components without a server: option bits, file lists, the attach
// block, the answers of the services manager, the protocol numbers and the login handler.
#include <gtest/gtest.h>

#include <ibase.h>

#include "uIBX_ServiceBlocks.h"
#include "uIBX_Services.h"

namespace {

// Takes int so that tag constants and plain numbers can be mixed in one list; each value is cut to
// a single byte, so only its low eight bits survive.
QByteArray Bytes(std::initializer_list<int> b) {
    QByteArray out;
    for (int c : b) out.append(char(c));
    return out;
}

// Builds a text item as the parsers expect it: tag, length in two bytes with the low byte first,
// then the text. "abc" becomes tag, 03, 00, a, b, c. The length counts UTF-8 bytes and not
// characters, so "Ünder" is written with length 6.
QByteArray Text2(char tag, const QByteArray& s) {
    QByteArray out(1, tag);
    out.append(char(s.size() & 0xff));
    out.append(char(s.size() >> 8));
    return out + s;
}

// Number items carry no length: the tag is followed by exactly four bytes, lowest first, so 7
// becomes 07 00 00 00.
QByteArray Int4(char tag, uint32_t v) {
    QByteArray out(1, tag);
    for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xff));
    return out;
}

// Returns the message of an EIBError, or an empty string when f returns normally. Searching an
// empty string for a text gives -1, so the checks that expect a part of the message also fail when
// nothing was thrown. Exceptions of other types pass through and fail the test.
template <typename F>
QString ErrorOf(F&& f) {
    try {
        f();
    } catch (const EIBError& e) {
        return e.Message();
    }
    return QString();
}

}  // namespace

// Options are handed over as a set in which ordinal i is bit i, while the client library wants its
// own bit for each. The two orders differ for validation: ordinal 0 must give 0x08 and ordinal 6
// must give 0x01, so a plain shift would not do there.
TEST(IbxOptions, EachOptionOrdinalMapsOntoTheClientLibrarysBit) {
    const struct {
        const char* set;
        uint32_t (*map)(int);
        // The position in the list is the option's ordinal, so the order of the entries is part of
        // the expectation.
        std::vector<uint32_t> bits;
    } tables[] = {
        {"backup", IBX_BackupOptionBits, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40}},
        {"restore", IBX_RestoreOptionBits, {0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x4000}},
        // limbo, read-only check, ignore checksums, kill shadows, mend, sweep, validate, full
        {"validation", IBX_ValidateOptionBits, {0x08, 0x10, 0x20, 0x40, 0x04, 0x02, 0x01, 0x80}},
        {"statistics", IBX_StatOptionBits, {0x01, 0x02, 0x04, 0x08, 0x10}},
    };
    for (const auto& t : tables) {
        uint32_t all = 0;
        for (size_t i = 0; i < t.bits.size(); ++i) {
            EXPECT_EQ(t.map(IBX_Option(int(i))), t.bits[i]) << t.set << " option " << i;
            all |= t.bits[i];
        }
        // The full set must give the union of the single bits: for restore, seven options make the
        // mask 0x7f, which has to come out as 0x7f00.
        EXPECT_EQ(t.map((1 << t.bits.size()) - 1), all) << t.set;
        EXPECT_EQ(t.map(0), 0u) << t.set;
        // One past the last option is not silently dropped
        EXPECT_NE(ErrorOf([&] { t.map(1 << t.bits.size()); }).indexOf(QLatin1String("Unknown")), -1) << t.set;
        // -1 has every bit set, including those beyond the last option, so it must be refused like
        // any unknown option.
        EXPECT_FALSE(ErrorOf([&] { t.map(-1); }).isEmpty()) << t.set;
    }
    // The named ordinals are the ones of the tables above
    EXPECT_EQ(IBX_BackupOptionBits(IBX_Option(IBX::MetadataOnly)), uint32_t(isc_spb_bkp_metadata_only));
    // The loop above knows ordinals only as numbers. These lines tie the enum names to the
    // constants of ibase.h, so reordering the enum fails here even though the tables still agree
    // with the functions.
    EXPECT_EQ(IBX_RestoreOptionBits(IBX_Option(IBX::Replace)), uint32_t(isc_spb_res_replace));
    EXPECT_EQ(IBX_RestoreOptionBits(IBX_Option(IBX::CreateNewDB)), uint32_t(isc_spb_res_create));
    EXPECT_EQ(IBX_ValidateOptionBits(IBX_Option(IBX::ValidateDB)), uint32_t(isc_spb_rpr_validate_db));
    EXPECT_EQ(IBX_ValidateOptionBits(IBX_Option(IBX::SweepDB)), uint32_t(isc_spb_rpr_sweep_db));
    EXPECT_EQ(IBX_StatOptionBits(IBX_Option(IBX::HeaderPages)), uint32_t(isc_spb_sts_hdr_pages));
    EXPECT_EQ(IBX_StatOptionBits(IBX_Option(IBX::SystemRelations)), uint32_t(isc_spb_sts_sys_relations));
}

// Numbers outside 1 to 3, negative ones included, fall back to the local protocol and raise no
// error.
TEST(IbxProtocols, RegistrationNumbersConvertToTheComponentsProtocol) {
    const std::pair<int, int> cases[] = {{0, IBX::Local}, {1, IBX::NamedPipe}, {2, IBX::TCP}, {3, IBX::SPX}, {4, IBX::Local}, {-1, IBX::Local}, {99, IBX::Local}};
    for (auto [in, out] : cases) EXPECT_EQ(ConvertProtocolToIBX(in), out) << in;
    // The plain numbers pin the enum's values as well: named pipes are 2, TCP is 0 and SPX is 1.
    // The numbering on the two sides differs, so a registration number can't be used as a protocol
    // without the conversion.
    EXPECT_EQ(ConvertProtocolToIBX(1), 2);
    EXPECT_EQ(ConvertProtocolToIBX(2), 0);
    EXPECT_EQ(ConvertProtocolToIBX(3), 1);
}

// An entry is a file name, optionally followed by "=" and a length. Blanks around either part are
// dropped, those inside the name stay. Without a length the result is -1, which keeps "none given"
// apart from an explicit 0. The largest length accepted is 2147483647.
TEST(IbxFileLists, NamesLengthsAndBadLengthsAreTold) {
    const struct {
        const char* line;
        const char* name;
        int64_t length;
        const char* error;  // part of the message, or null
    } cases[] = {
        {"/db/a.fbk", "/db/a.fbk", -1, nullptr},
        {"  /db/with blank.fbk  ", "/db/with blank.fbk", -1, nullptr},
        {"/db/a.fbk=1048576", "/db/a.fbk", 1048576, nullptr},
        {"/db/a.fbk = 2048 ", "/db/a.fbk", 2048, nullptr},
        {"/db/q'uo\"te ü.fbk=0", "/db/q'uo\"te ü.fbk", 0, nullptr},
        {"/db/a.fbk=2147483647", "/db/a.fbk", 2147483647, nullptr},
        // Would wrap in the signed 32-bit field
        {"/db/a.fbk=2147483648", nullptr, 0, "too large"},
        {"/db/a.fbk=4294967296", nullptr, 0, "too large"},
        {"/db/a.fbk=99999999999999999999999", nullptr, 0, "too large"},
        {"/db/a.fbk=-5", nullptr, 0, "not a whole number"},
        {"/db/a.fbk=12MB", nullptr, 0, "not a whole number"},
        {"/db/a.fbk=", nullptr, 0, "not a whole number"},
        {"=100", nullptr, 0, "no file name"},
    };
    for (const auto& c : cases) {
        const QString line = QString::fromUtf8(c.line);
        if (c.error) {
            const QString e = ErrorOf([&] { IBX_ParseFileEntry(line, QStringLiteral("backup file list")); });
            EXPECT_NE(e.indexOf(QLatin1String(c.error)), -1) << c.line << " -> " << e.toStdString();
            // Rows with an error have a null name and no result to compare, so they must not reach
            // the checks below.
            continue;
        }
        const TIBFileEntry f = IBX_ParseFileEntry(line, QStringLiteral("backup file list"));
        EXPECT_EQ(f.Name, QString::fromUtf8(c.name)) << c.line;
        EXPECT_EQ(f.Length, c.length) << c.line;
    }
}

// The block is two version bytes, then for each parameter a tag, one length byte and the value in
// UTF-8, in the order of the list. The empty line adds nothing, and the upper-case SQL_ROLE_NAME
// is recognised.
TEST(IbxAttachBlock, UserPasswordAndRoleGoInAndNoValueEverReachesAMessage) {
    KStringList params;
    params.Add(QStringLiteral("user_name=SYSDBA"));
    params.Add(QStringLiteral("password=s3cr\u00e9t"));
    params.Add(QString());
    params.Add(QStringLiteral("SQL_ROLE_NAME=admin"));
    const QByteArray spb = IBX_AttachBlock(params);
    // The length byte must count encoded bytes: this password has six characters but takes seven
    // bytes, as é needs two.
    const QByteArray pw = QStringLiteral("s3cr\u00e9t").toUtf8();
    QByteArray expected = Bytes({isc_spb_version, isc_spb_current_version});
    expected += char(isc_spb_user_name) + QByteArray(1, char(6)) + "SYSDBA";
    expected += char(isc_spb_password) + QByteArray(1, char(pw.size())) + pw;
    expected += char(isc_spb_sql_role_name) + QByteArray(1, char(5)) + "admin";
    EXPECT_EQ(spb, expected);

    // Each row holds a value that must stay out of the message. A misspelt parameter may be quoted
    // by its name; a line without "=" may be the password itself, so none of it may appear. 300
    // characters do not fit the single length byte, where they would wrap to 44.
    const struct {
        QStringList lines;
        const char* error;
    } bad[] = {
        {{QStringLiteral("user_name=SYSDBA"), QStringLiteral("pasword=topsecret")}, "\"pasword\""},
        {{QStringLiteral("topsecret")}, "name=value"},
        {{QStringLiteral("password=") + QString(300, u'x')}, "password is too long"},
    };
    for (const auto& b : bad) {
        KStringList p(b.lines);
        const QString e = ErrorOf([&] { IBX_AttachBlock(p); });
        EXPECT_NE(e.indexOf(QLatin1String(b.error)), -1) << e.toStdString();
        EXPECT_EQ(e.indexOf(QLatin1String("topsecret")), -1) << e.toStdString();
        EXPECT_EQ(e.indexOf(QLatin1String("xxxxxxxx")), -1) << e.toStdString();
    }
}

// An empty line alone does not mean the output is over: End() holds only when there is no data and
// none of the three flags is set. A reader that took a timeout or a "not ready" for the end would
// stop while the service is still working.
TEST(IbxAnswers, OutputReadsTellDataWaitsTruncationAndTheEnd) {
    const char line = char(isc_info_svc_line);
    struct Case {
        const char* what;
        QByteArray buffer;
        QByteArray data;
        // The rows below fill these four by position, so their order here must match the rows.
        bool end, timedOut, truncated, notReady;
    };
    const Case cases[] = {
        {"a line", Text2(line, "gbak: text ") + char(isc_info_end), "gbak: text ", false, false, false, false},
        {"the end", Text2(line, "") + char(isc_info_end), "", true, false, false, false},
        {"a wait ran out", Text2(line, "") + char(isc_info_svc_timeout) + char(isc_info_end), "", false, true, false, false},
        {"not ready", Text2(line, "") + char(isc_info_data_not_ready) + char(isc_info_end), "", false, false, false, true},
        {"more waiting", Text2(line, "abc") + char(isc_info_truncated) + char(isc_info_end), "abc", false, false, true, false},
        {"only a flag", Bytes({isc_info_truncated, isc_info_end}), "", false, false, true, false},
    };
    for (const Case& c : cases) {
        const TIBOutputAnswer a = IBX_ParseOutputAnswer(c.buffer, line);
        EXPECT_EQ(a.Data, c.data) << c.what;
        EXPECT_EQ(a.End(), c.end) << c.what;
        EXPECT_EQ(a.TimedOut, c.timedOut) << c.what;
        EXPECT_EQ(a.Truncated, c.truncated) << c.what;
        EXPECT_EQ(a.NotReady, c.notReady) << c.what;
    }
    // A length running past the buffer is an error, not a read past its end
    QByteArray bad = Text2(line, "abcdef");
    // The item is nine bytes long: tag, two length bytes and six of text. Cutting three leaves a
    // length of 6 with only three bytes behind it.
    bad.chop(3);
    EXPECT_NE(ErrorOf([&] { IBX_ParseOutputAnswer(bad, line); }).indexOf(QLatin1String("malformed")), -1);
}

// A user name item begins a new user, and the items after it belong to that user until the next
// name. Items without a field in the result, such as the one with tag 99, are stepped over by
// their length, so BOB is still found behind it.
TEST(IbxAnswers, UserListsVersionAndDatabaseInfo) {
    QByteArray users = Text2(isc_spb_sec_username, "ALICE") + Text2(isc_spb_sec_firstname, "Alice") +
                       Text2(isc_spb_sec_middlename, "") + Text2(isc_spb_sec_lastname, "Ünder") +
                       Int4(isc_spb_sec_userid, 7) + Int4(isc_spb_sec_groupid, 8) + Int4(isc_spb_sec_admin, 1);
    users += Text2(char(99), "unknown tag") + Text2(isc_spb_sec_username, "BOB") + Text2(isc_spb_sec_lastname, "B");
    const QList<TUserInfo> list = IBX_ParseUserList(users);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].UserName, QLatin1String("ALICE"));
    EXPECT_EQ(list[0].FirstName, QLatin1String("Alice"));
    // QString compares null and empty as equal, so this accepts either for a middle name sent with
    // length 0.
    EXPECT_EQ(list[0].MiddleName, QString());
    EXPECT_EQ(list[0].LastName, QStringLiteral("Ünder"));
    EXPECT_EQ(list[0].UserID, 7);
    EXPECT_EQ(list[0].GroupID, 8);
    EXPECT_EQ(list[1].UserName, QLatin1String("BOB"));
    EXPECT_EQ(list[1].LastName, QLatin1String("B"));
    EXPECT_TRUE(IBX_ParseUserList(QByteArray()).isEmpty());

    const QByteArray version = Int4(isc_info_svc_version, 2) + Text2(isc_info_svc_server_version, "LI-V3.0.11.33637 Firebird 3.0") +
                               Text2(isc_info_svc_implementation, "Firebird/Linux/AMD/Intel/x64") + char(isc_info_end);
    const TIBServiceVersionInfo v = IBX_ParseVersionInfo(version);
    EXPECT_EQ(v.ServiceVersion, 2);
    EXPECT_EQ(v.ServerVersion, QLatin1String("LI-V3.0.11.33637 Firebird 3.0"));
    EXPECT_EQ(v.ServerImplementation, QLatin1String("Firebird/Linux/AMD/Intel/x64"));

    // The database item has no length of its own: it opens with a bare tag and runs to
    // isc_info_flag_end, which comes before the isc_info_end of the whole answer. Names are
    // collected in the order they arrive.
    const QByteArray db = QByteArray(1, char(isc_info_svc_svr_db_info)) + Int4(isc_spb_num_att, 3) + Int4(isc_spb_num_db, 2) +
                          Text2(isc_spb_dbname, "/db/one.fdb") + Text2(isc_spb_dbname, "/db/twö.fdb") +
                          char(isc_info_flag_end) + char(isc_info_end);
    const TIBDatabaseInfo info = IBX_ParseDatabaseInfo(db);
    EXPECT_EQ(info.NoOfAttachments, 3);
    EXPECT_EQ(info.NoOfDatabases, 2);
    EXPECT_EQ(info.DbName, QStringList({QStringLiteral("/db/one.fdb"), QStringLiteral("/db/twö.fdb")}));
}

TEST(IbxAttach, SpxNamedPipesAndAMissingServerNameAreRefusedBeforeAnyCall) {
    const struct {
        int protocol;
        const char* server;
        const char* error;
    } cases[] = {
        {IBX::SPX, "host", "SPX protocol is not supported here"},
        {IBX::NamedPipe, "host", "Named pipes are not supported here"},
        {IBX::TCP, "", "No server name"},
        {IBX::TCP, "  ", "No server name"},
    };
    // A new component for each row keeps the state of one refused attach out of the next. A server
    // name made only of blanks counts as missing.
    for (const auto& c : cases) {
        TIBServerProperties s;
        s.SetServerName(QString::fromLatin1(c.server));
        s.SetProtocol(c.protocol);
        s.Params().Add(QStringLiteral("user_name=SYSDBA"));
        const QString e = ErrorOf([&] { s.Attach(); });
        EXPECT_NE(e.indexOf(QLatin1String(c.error)), -1) << e.toStdString();
        EXPECT_FALSE(s.GetActive());
    }
    TIBServerProperties s;
    // A protocol number outside the enum is refused when it is set, and the component keeps the
    // one it had, here the default.
    EXPECT_FALSE(ErrorOf([&] { s.SetProtocol(7); }).isEmpty());
    EXPECT_EQ(s.GetProtocol(), IBX::Local);
    // Nothing started: no output, nothing running, and reads refuse without an attachment
    TIBBackupService b;
    EXPECT_FALSE(b.GetIsServiceRunning());
    // Eof() is already true before a start, so a loop that reads until the end stops at once on a
    // service that never ran.
    EXPECT_TRUE(b.Eof());
    EXPECT_NE(ErrorOf([&] { b.ServiceStart(); }).indexOf(QLatin1String("not attached")), -1);
}

TEST(IbxAttach, ACancelledLoginPromptAttachesNothing) {
    int asked = 0;
    QString userSeen, serverSeen;
    // The handler is shared by all services of the process, and this one refers to local variables
    // of the test. The previous one must therefore be put back before the test returns; the checks
    // in between are EXPECT and not ASSERT, so a failed one does not skip that.
    const TIBServiceLoginHandler old = IBX_SetServiceLoginHandler([&](const QString& server, QString& user, QString&) {
        ++asked;
        serverSeen = server;
        userSeen = user;
        return false;
    });
    TIBServerProperties s;
    s.SetServerName(QStringLiteral("nowhere.invalid"));
    s.SetProtocol(IBX::TCP);
    s.Params().Add(QStringLiteral("user_name=MARY"));
    // Off: the handler is not asked (and the unreachable host fails instead)
    s.SetLoginPrompt(true);
    // The host name can't be resolved, so the message about the cancel, and not one about the
    // connection, shows that the prompt comes before any attempt to connect.
    EXPECT_NE(ErrorOf([&] { s.Attach(); }).indexOf(QLatin1String("cancelled")), -1);
    EXPECT_EQ(asked, 1);
    // The user from the parameters is offered to the handler as the starting value, which it may
    // change through the reference.
    EXPECT_EQ(userSeen, QLatin1String("MARY"));
    EXPECT_EQ(serverSeen, QLatin1String("nowhere.invalid"));
    EXPECT_FALSE(s.GetActive());
    IBX_SetServiceLoginHandler(old);
}
