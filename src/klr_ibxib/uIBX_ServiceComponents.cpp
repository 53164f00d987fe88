// The action blocks of the service components and their option bits
#include <ibase.h>

#include <algorithm>
#include <limits>

#include "uIBX_ServiceBlocks.h"
#include "uIBX_Services.h"

namespace {

[[noreturn]] void ComponentsFail(const QString& message) { throw EIBError(message); }

// The client library's bit of each option ordinal, in the order of the option enumerations
constexpr uint32_t kBackupBits[] = {isc_spb_bkp_ignore_checksums,   isc_spb_bkp_ignore_limbo,
                                    isc_spb_bkp_metadata_only,      isc_spb_bkp_no_garbage_collect,
                                    isc_spb_bkp_old_descriptions,   isc_spb_bkp_non_transportable,
                                    isc_spb_bkp_convert};
constexpr uint32_t kRestoreBits[] = {isc_spb_res_deactivate_idx, isc_spb_res_no_shadow, isc_spb_res_no_validity,
                                     isc_spb_res_one_at_a_time,  isc_spb_res_replace,   isc_spb_res_create,
                                     isc_spb_res_use_all_space};
constexpr uint32_t kValidateBits[] = {isc_spb_rpr_list_limbo_trans, isc_spb_rpr_check_db, isc_spb_rpr_ignore_checksum,
                                      isc_spb_rpr_kill_shadows,     isc_spb_rpr_mend_db,  isc_spb_rpr_sweep_db,
                                      isc_spb_rpr_validate_db,      isc_spb_rpr_full};
constexpr uint32_t kStatBits[] = {isc_spb_sts_data_pages, isc_spb_sts_db_log, isc_spb_sts_hdr_pages,
                                  isc_spb_sts_idx_pages, isc_spb_sts_sys_relations};

template <size_t N>
uint32_t MapBits(int options, const uint32_t (&table)[N], const char* what) {
    if (options < 0 || (N < 31 && (uint32_t(options) >> N) != 0))
        ComponentsFail(QStringLiteral("Unknown %1 option in the set 0x%2.").arg(QLatin1String(what)).arg(uint32_t(options), 0, 16));
    uint32_t bits = 0;
    for (size_t i = 0; i < N; ++i)
        if (options & (1 << i)) bits |= table[i];
    return bits;
}

QList<TIBFileEntry> FileList(const KStringList& lines, const QString& what) {
    QList<TIBFileEntry> files;
    for (const QString& line : lines.Lines())
        if (!line.trimmed().isEmpty()) files << IBX_ParseFileEntry(line, what);
    return files;
}

QByteArray Utf8(const QString& s) { return s.toUtf8(); }

}  // namespace

uint32_t IBX_BackupOptionBits(int options) { return MapBits(options, kBackupBits, "backup"); }
uint32_t IBX_RestoreOptionBits(int options) { return MapBits(options, kRestoreBits, "restore"); }
uint32_t IBX_ValidateOptionBits(int options) { return MapBits(options, kValidateBits, "validation"); }
uint32_t IBX_StatOptionBits(int options) { return MapBits(options, kStatBits, "statistics"); }

TIBFileEntry IBX_ParseFileEntry(const QString& line, const QString& what) {
    TIBFileEntry e;
    const QString text = line.trimmed();
    const qsizetype eq = text.lastIndexOf(u'=');
    if (eq < 0) {
        e.Name = text;
        return e;
    }
    e.Name = text.left(eq).trimmed();
    const QString number = text.mid(eq + 1).trimmed();
    if (e.Name.isEmpty()) ComponentsFail(QStringLiteral("A line of the %1 has no file name: \"%2\".").arg(what, text));
    const bool digits = !number.isEmpty() && std::all_of(number.begin(), number.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    if (!digits)
        ComponentsFail(QStringLiteral("The length of \"%1\" in the %2 is not a whole number: \"%3\".").arg(e.Name, what, number));
    // The server reads the field as a signed 32-bit number: 3,000,000,000 would reach it as a
    // negative length, so anything larger is refused here rather than wrapped
    bool ok = false;
    const qulonglong value = number.toULongLong(&ok);
    if (!ok || value > qulonglong(std::numeric_limits<int32_t>::max()))
        ComponentsFail(QStringLiteral("The length %1 of \"%2\" in the %3 is too large: the service takes at most %4.")
                 .arg(number, e.Name, what)
                 .arg(std::numeric_limits<int32_t>::max()));
    e.Length = int64_t(value);
    return e;
}

QByteArray TIBDatabaseService::DatabaseNameItem() const {
    if (m_databaseName.trimmed().isEmpty()) ComponentsFail(QStringLiteral("No database is given for the service."));
    return Utf8(m_databaseName.trimmed());
}

QByteArray TIBLogService::ServiceStartBlock() const { return KIBX_Block(char(isc_action_svc_get_fb_log)).Bytes(); }

QByteArray TIBBackupService::ServiceStartBlock() const {
    KIBX_Block b(char(isc_action_svc_backup));
    b.Text(char(isc_spb_dbname), DatabaseNameItem(), QStringLiteral("database name"));
    const QList<TIBFileEntry> files = FileList(m_backupFile, QStringLiteral("backup file list"));
    if (files.isEmpty()) ComponentsFail(QStringLiteral("No backup file is given."));
    for (const TIBFileEntry& f : files) {
        b.Text(char(isc_spb_bkp_file), Utf8(f.Name), QStringLiteral("backup file name"));
        if (f.Length >= 0) b.Int(char(isc_spb_bkp_length), uint32_t(f.Length));
    }
    if (const uint32_t bits = IBX_BackupOptionBits(m_options)) b.Int(char(isc_spb_options), bits);
    if (m_verbose) b.Tag(char(isc_spb_verbose));
    return b.Bytes();
}

QByteArray TIBRestoreService::ServiceStartBlock() const {
    KIBX_Block b(char(isc_action_svc_restore));
    const QList<TIBFileEntry> backups = FileList(m_backupFile, QStringLiteral("backup file list"));
    if (backups.isEmpty()) ComponentsFail(QStringLiteral("No backup file is given."));
    const QList<TIBFileEntry> databases = FileList(m_databaseName, QStringLiteral("database file list"));
    if (databases.isEmpty()) ComponentsFail(QStringLiteral("No database file is given for the restore."));
    if (m_pageSize < 0) ComponentsFail(QStringLiteral("The page size %1 is not valid.").arg(m_pageSize));
    for (const TIBFileEntry& f : backups) b.Text(char(isc_spb_bkp_file), Utf8(f.Name), QStringLiteral("backup file name"));
    for (const TIBFileEntry& f : databases) {
        b.Text(char(isc_spb_dbname), Utf8(f.Name), QStringLiteral("database file name"));
        if (f.Length >= 0) b.Int(char(isc_spb_res_length), uint32_t(f.Length));
    }
    if (m_pageSize > 0) b.Int(char(isc_spb_res_page_size), uint32_t(m_pageSize));
    b.Int(char(isc_spb_options), IBX_RestoreOptionBits(m_options));
    if (m_verbose) b.Tag(char(isc_spb_verbose));
    return b.Bytes();
}

QByteArray TIBValidationService::ServiceStartBlock() const {
    KIBX_Block b(char(isc_action_svc_repair));
    b.Text(char(isc_spb_dbname), DatabaseNameItem(), QStringLiteral("database name"));
    if (const uint32_t bits = IBX_ValidateOptionBits(m_options)) b.Int(char(isc_spb_options), bits);
    return b.Bytes();
}

QByteArray TIBStatisticalService::ServiceStartBlock() const {
    KIBX_Block b(char(isc_action_svc_db_stats));
    b.Text(char(isc_spb_dbname), DatabaseNameItem(), QStringLiteral("database name"));
    if (const uint32_t bits = IBX_StatOptionBits(m_options)) b.Int(char(isc_spb_options), bits);
    return b.Bytes();
}

// ---------------------------------------------------------------------------------------------

void TIBConfigService::Start(const QByteArray& property) {
    KIBX_Block b(char(isc_action_svc_properties));
    b.Text(char(isc_spb_dbname), DatabaseNameItem(), QStringLiteral("database name"));
    m_action = b.Bytes() + property;
    ServiceStart();
}

void TIBConfigService::SetPageBuffers(int pages) {
    if (pages < 0) ComponentsFail(QStringLiteral("The number of page buffers %1 is not valid.").arg(pages));
    Start(KIBX_Block().Int(char(isc_spb_prp_page_buffers), uint32_t(pages)).Bytes());
}

void TIBConfigService::SetDBSqlDialect(int dialect) {
    if (dialect < 1) ComponentsFail(QStringLiteral("The SQL dialect %1 is not valid.").arg(dialect));
    Start(KIBX_Block().Int(char(isc_spb_prp_set_sql_dialect), uint32_t(dialect)).Bytes());
}

void TIBConfigService::SetSweepInterval(int transactions) {
    if (transactions < 0) ComponentsFail(QStringLiteral("The sweep interval %1 is not valid.").arg(transactions));
    Start(KIBX_Block().Int(char(isc_spb_prp_sweep_interval), uint32_t(transactions)).Bytes());
}

void TIBConfigService::SetAsyncMode(bool async) {
    Start(KIBX_Block().Byte(char(isc_spb_prp_write_mode), char(async ? isc_spb_prp_wm_async : isc_spb_prp_wm_sync)).Bytes());
}

void TIBConfigService::SetReadOnly(bool readOnly) {
    Start(KIBX_Block()
              .Byte(char(isc_spb_prp_access_mode), char(readOnly ? isc_spb_prp_am_readonly : isc_spb_prp_am_readwrite))
              .Bytes());
}

void TIBConfigService::ShutdownDatabase(int mode, int seconds, int target) {
    if (seconds < 0) ComponentsFail(QStringLiteral("The shutdown wait of %1 seconds is not valid.").arg(seconds));
    if (target == IBX::ShutdownServerDefault) {
        char tag = 0;
        switch (mode) {
        case IBX::Forced: tag = char(isc_spb_prp_shutdown_db); break;
        case IBX::DenyTransaction: tag = char(isc_spb_prp_deny_new_transactions); break;
        case IBX::DenyAttachment: tag = char(isc_spb_prp_deny_new_attachments); break;
        default: ComponentsFail(QStringLiteral("Unknown shutdown mode %1.").arg(mode));
        }
        Start(KIBX_Block().Int(tag, uint32_t(seconds)).Bytes());
        return;
    }
    char state = 0;
    switch (target) {
    case IBX::ShutdownMulti: state = char(isc_spb_prp_sm_multi); break;
    case IBX::ShutdownSingle: state = char(isc_spb_prp_sm_single); break;
    case IBX::ShutdownFull: state = char(isc_spb_prp_sm_full); break;
    default: ComponentsFail(QStringLiteral("Unknown shutdown state %1.").arg(target));
    }
    char tag = 0;
    switch (mode) {
    case IBX::Forced: tag = char(isc_spb_prp_force_shutdown); break;
    case IBX::DenyTransaction: tag = char(isc_spb_prp_transactions_shutdown); break;
    case IBX::DenyAttachment: tag = char(isc_spb_prp_attachments_shutdown); break;
    default: ComponentsFail(QStringLiteral("Unknown shutdown mode %1.").arg(mode));
    }
    Start(KIBX_Block().Byte(char(isc_spb_prp_shutdown_mode), state).Int(tag, uint32_t(seconds)).Bytes());
}

void TIBConfigService::BringDatabaseOnline() {
    Start(KIBX_Block().Int(char(isc_spb_options), uint32_t(isc_spb_prp_db_online)).Bytes());
}

// ---------------------------------------------------------------------------------------------

void TIBSecurityService::SetSecurityAction(int action) {
    if (action < IBX::ActionAddUser || action > IBX::ActionModifyUser) ComponentsFail(QStringLiteral("Unknown security action %1.").arg(action));
    m_action = action;
}

void TIBSecurityService::SetPassword(const QString& password) {
    m_password = password;
    m_set |= FPassword;
}
void TIBSecurityService::SetFirstName(const QString& name) {
    m_firstName = name;
    m_set |= FFirst;
}
void TIBSecurityService::SetMiddleName(const QString& name) {
    m_middleName = name;
    m_set |= FMiddle;
}
void TIBSecurityService::SetLastName(const QString& name) {
    m_lastName = name;
    m_set |= FLast;
}

void TIBSecurityService::AddUser() {
    SetSecurityAction(IBX::ActionAddUser);
    ServiceStart();
}
void TIBSecurityService::ModifyUser() {
    SetSecurityAction(IBX::ActionModifyUser);
    ServiceStart();
}
void TIBSecurityService::DeleteUser() {
    SetSecurityAction(IBX::ActionDeleteUser);
    ServiceStart();
}

QByteArray TIBSecurityService::ServiceStartBlock() const {
    if (m_display) return KIBX_Block(char(isc_action_svc_display_user)).Bytes();
    const char action = m_action == IBX::ActionAddUser      ? char(isc_action_svc_add_user)
                        : m_action == IBX::ActionDeleteUser ? char(isc_action_svc_delete_user)
                                                       : char(isc_action_svc_modify_user);
    if (m_userName.trimmed().isEmpty()) ComponentsFail(QStringLiteral("No user name is given."));
    KIBX_Block b(action);
    b.Text(char(isc_spb_sec_username), Utf8(m_userName.trimmed()), QStringLiteral("user name"));
    if (m_action != IBX::ActionDeleteUser) {
        if (m_set & FPassword) b.Text(char(isc_spb_sec_password), Utf8(m_password), QStringLiteral("password"));
        if (m_set & FFirst) b.Text(char(isc_spb_sec_firstname), Utf8(m_firstName), QStringLiteral("first name"));
        if (m_set & FMiddle) b.Text(char(isc_spb_sec_middlename), Utf8(m_middleName), QStringLiteral("middle name"));
        if (m_set & FLast) b.Text(char(isc_spb_sec_lastname), Utf8(m_lastName), QStringLiteral("last name"));
    }
    return b.Bytes();
}

void TIBSecurityService::AfterStart() {
    if (m_display) return;
    // What was sent is not sent again; the password is not kept past its action
    m_set = 0;
    m_password.fill(u'\0');
    m_password.clear();
}

void TIBSecurityService::DisplayUsers() {
    m_display = true;
    try {
        ServiceStart();
    } catch (...) {
        m_display = false;
        throw;
    }
    m_display = false;
    QByteArray data;
    while (!Eof()) data += ReadOutput(Read::Users);
    m_users = IBX_ParseUserList(data);
}

const TUserInfo& TIBSecurityService::GetUserInfo(int index) const {
    if (index < 0 || index >= m_users.size())
        ComponentsFail(QStringLiteral("There is no user number %1 (the list has %2).").arg(index).arg(m_users.size()));
    return m_users[index];
}

QString TIBRestoreService::WorkDatabase() const {
    for (const QString& line : m_databaseName.Lines())
        if (!line.trimmed().isEmpty()) {
            try {
                return IBX_ParseFileEntry(line, QStringLiteral("database file list")).Name;
            } catch (const EIBError&) {
                return QString();
            }
        }
    return QString();
}
