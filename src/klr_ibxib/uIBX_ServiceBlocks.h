// The bytes the service components exchange with the client library: the attach block, the
// action blocks of isc_service_start and the answers of isc_service_query. Pure functions, no
// server; the service classes build on them and tests check them directly.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <cstdint>

#include "uIBX_Services.h"

// A service parameter block: tags followed by 1-byte-length strings (the attach block) or by
// 2-byte-length strings and 4-byte numbers (action blocks), little-endian
class KIBX_Block {
public:
    KIBX_Block() = default;
    explicit KIBX_Block(char first) { m_bytes.append(first); }
    KIBX_Block& Tag(char tag) { m_bytes.append(tag); return *this; }
    KIBX_Block& Byte(char tag, char value);
    KIBX_Block& Int(char tag, uint32_t value);
    // 1-byte length; raises when longer than 255 bytes (the message names `what`, never the value)
    KIBX_Block& ShortText(char tag, const QByteArray& value, const QString& what);
    // 2-byte length; raises when longer than 65535 bytes
    KIBX_Block& Text(char tag, const QByteArray& value, const QString& what);
    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The attach block of a service's Params. Raises for an unknown parameter name (naming it)
// and for a value too long for its field; a value never appears in a message.
QByteArray IBX_AttachBlock(const KStringList& params);

// One answer of an output read (isc_info_svc_line, isc_info_svc_to_eof, isc_info_svc_get_users)
struct TIBOutputAnswer {
    QByteArray Data;
    bool TimedOut = false;   // isc_info_svc_timeout: nothing (more) came within the wait
    bool NotReady = false;   // isc_info_data_not_ready
    bool Truncated = false;  // isc_info_truncated: more is waiting
    // The end of output: nothing came and the server says neither of the above
    bool End() const { return Data.isEmpty() && !TimedOut && !NotReady && !Truncated; }
};
// Parses the answer to a request of the one item `item`; raises on a malformed buffer
TIBOutputAnswer IBX_ParseOutputAnswer(const QByteArray& buffer, char item);

// The users of isc_info_svc_get_users data (the bytes after the item's length); unknown tags
// are skipped
QList<TUserInfo> IBX_ParseUserList(const QByteArray& data);

// The answers of isc_info_svc_version, isc_info_svc_server_version, isc_info_svc_implementation
TIBServiceVersionInfo IBX_ParseVersionInfo(const QByteArray& buffer);
// The answer of isc_info_svc_svr_db_info
TIBDatabaseInfo IBX_ParseDatabaseInfo(const QByteArray& buffer);
