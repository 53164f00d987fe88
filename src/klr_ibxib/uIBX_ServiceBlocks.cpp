#include "uIBX_ServiceBlocks.h"

#include <ibase.h>

namespace {

[[noreturn]] void Fail(const QString& message) { throw EIBError(message); }

uint32_t GetU16(const QByteArray& b, qsizetype at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8;
}
uint32_t GetU32(const QByteArray& b, qsizetype at) {
    return GetU16(b, at) | GetU16(b, at + 2) << 16;
}

[[noreturn]] void Malformed() { Fail(QStringLiteral("The server's answer to a service query is malformed.")); }

// A 2-byte-length string at `at` (the length first); moves `at` past it
QByteArray TakeText(const QByteArray& b, qsizetype& at) {
    if (at + 2 > b.size()) Malformed();
    const qsizetype len = qsizetype(GetU16(b, at));
    at += 2;
    if (at + len > b.size()) Malformed();
    const QByteArray s = b.mid(at, len);
    at += len;
    return s;
}

uint32_t TakeInt(const QByteArray& b, qsizetype& at) {
    if (at + 4 > b.size()) Malformed();
    const uint32_t v = GetU32(b, at);
    at += 4;
    return v;
}

}  // namespace

KIBX_Block& KIBX_Block::Byte(char tag, char value) {
    m_bytes.append(tag);
    m_bytes.append(value);
    return *this;
}

KIBX_Block& KIBX_Block::Int(char tag, uint32_t value) {
    m_bytes.append(tag);
    for (int i = 0; i < 4; ++i) m_bytes.append(char((value >> (8 * i)) & 0xff));
    return *this;
}

KIBX_Block& KIBX_Block::ShortText(char tag, const QByteArray& value, const QString& what) {
    if (value.size() > 255) Fail(QStringLiteral("The %1 is too long (at most 255 bytes).").arg(what));
    m_bytes.append(tag);
    m_bytes.append(char(value.size()));
    m_bytes.append(value);
    return *this;
}

KIBX_Block& KIBX_Block::Text(char tag, const QByteArray& value, const QString& what) {
    if (value.size() > 65535) Fail(QStringLiteral("The %1 is too long (at most 65535 bytes).").arg(what));
    m_bytes.append(tag);
    m_bytes.append(char(value.size() & 0xff));
    m_bytes.append(char((value.size() >> 8) & 0xff));
    m_bytes.append(value);
    return *this;
}

QByteArray IBX_AttachBlock(const KStringList& params) {
    KIBX_Block spb(char(isc_spb_version));
    spb.Tag(char(isc_spb_current_version));
    for (const QString& line : params.Lines()) {
        if (line.trimmed().isEmpty()) continue;
        const qsizetype eq = line.indexOf(u'=');
        // The line itself may be a mistyped password: it is never quoted
        if (eq <= 0) Fail(QStringLiteral("A service parameter line has no name=value form."));
        const QString name = line.left(eq).trimmed().toLower();
        const QByteArray value = line.mid(eq + 1).toUtf8();
        if (name == u"user_name") spb.ShortText(char(isc_spb_user_name), value, QStringLiteral("user name"));
        else if (name == u"password") spb.ShortText(char(isc_spb_password), value, QStringLiteral("password"));
        else if (name == u"sql_role_name") spb.ShortText(char(isc_spb_sql_role_name), value, QStringLiteral("role name"));
        else Fail(QStringLiteral("Unknown service parameter \"%1\".").arg(name));
    }
    return spb.Bytes();
}

TIBOutputAnswer IBX_ParseOutputAnswer(const QByteArray& buffer, char item) {
    TIBOutputAnswer a;
    qsizetype at = 0;
    if (buffer.isEmpty()) Malformed();
    if (buffer[0] == item) {
        at = 1;
        a.Data = TakeText(buffer, at);
    }
    while (at < buffer.size()) {
        const char tag = buffer[at++];
        if (tag == char(isc_info_end)) break;
        if (tag == char(isc_info_truncated)) a.Truncated = true;
        else if (tag == char(isc_info_svc_timeout)) a.TimedOut = true;
        else if (tag == char(isc_info_data_not_ready)) a.NotReady = true;
        else if (at == 1) Malformed();  // neither the item nor a flag first
        else break;
    }
    return a;
}

QList<TUserInfo> IBX_ParseUserList(const QByteArray& data) {
    QList<TUserInfo> users;
    qsizetype at = 0;
    auto current = [&]() -> TUserInfo& {
        if (users.isEmpty()) users.append(TUserInfo());
        return users.last();
    };
    while (at < data.size()) {
        const char tag = data[at++];
        switch (tag) {
        case isc_spb_sec_username:
            users.append(TUserInfo());
            users.last().UserName = QString::fromUtf8(TakeText(data, at));
            break;
        case isc_spb_sec_firstname: current().FirstName = QString::fromUtf8(TakeText(data, at)); break;
        case isc_spb_sec_middlename: current().MiddleName = QString::fromUtf8(TakeText(data, at)); break;
        case isc_spb_sec_lastname: current().LastName = QString::fromUtf8(TakeText(data, at)); break;
        case isc_spb_sec_userid: current().UserID = int(TakeInt(data, at)); break;
        case isc_spb_sec_groupid: current().GroupID = int(TakeInt(data, at)); break;
        case isc_spb_sec_admin: TakeInt(data, at); break;
        case char(isc_info_end): return users;
        default:
            // Unknown tags carry a 2-byte-length value, as the user manager's strings do
            TakeText(data, at);
            break;
        }
    }
    return users;
}

TIBServiceVersionInfo IBX_ParseVersionInfo(const QByteArray& buffer) {
    TIBServiceVersionInfo v;
    qsizetype at = 0;
    while (at < buffer.size()) {
        const char tag = buffer[at++];
        if (tag == char(isc_info_end)) break;
        if (tag == char(isc_info_svc_version)) v.ServiceVersion = int(TakeInt(buffer, at));
        else if (tag == char(isc_info_svc_server_version)) v.ServerVersion = QString::fromUtf8(TakeText(buffer, at));
        else if (tag == char(isc_info_svc_implementation)) v.ServerImplementation = QString::fromUtf8(TakeText(buffer, at));
        else if (tag == char(isc_info_truncated)) Fail(QStringLiteral("The server's version answer did not fit."));
        else Malformed();
    }
    return v;
}

TIBDatabaseInfo IBX_ParseDatabaseInfo(const QByteArray& buffer) {
    TIBDatabaseInfo info;
    qsizetype at = 0;
    if (buffer.isEmpty() || buffer[0] != char(isc_info_svc_svr_db_info)) Malformed();
    at = 1;
    while (at < buffer.size()) {
        const char tag = buffer[at++];
        if (tag == char(isc_info_flag_end) || tag == char(isc_info_end)) break;
        if (tag == char(isc_spb_num_att)) info.NoOfAttachments = int(TakeInt(buffer, at));
        else if (tag == char(isc_spb_num_db)) info.NoOfDatabases = int(TakeInt(buffer, at));
        else if (tag == char(isc_spb_dbname)) info.DbName << QString::fromUtf8(TakeText(buffer, at));
        else if (tag == char(isc_info_truncated)) Fail(QStringLiteral("The server's database list did not fit."));
        else Malformed();
    }
    return info;
}
