/*
 * Holds the rules of a grant grid, reads and writes grant templates, and runs the resulting
 * statements. One ordered table of ten privileges ties together the grid columns, headings,
 * legends and template digits, so a position means the same privilege throughout. Applying a
 * template only calls Grant and Revoke on the grantee; TGrantApplier later collects each grantee's
 * change statements and executes them in a single transaction. The grantees' states are saved only
 * after the commit.
 */
#include "uGrantManagerRules.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include "uKLR_AccessObjects.h"
#include "uKLR_Connection.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Object.h"
#include "uKLR_StringList.h"

namespace GrantRules {

namespace {

// The order is shared with kHeadings, kLegends and the digits of a template line, so these must
// change together. Reordering would also give the digits of templates already on disk another
// meaning.
constexpr TPrivilege kColumnPrivileges[] = {prSelect, prInsert, prUpdate, prDelete, prReference,
                                            prExecute, prCreate, prDrop, prAlter, prIndex};
const char* const kHeadings[] = {"S", "I", "U", "D", "R", "E", "CR", "DR", "A", "NX"};
const char* const kLegends[] = {"= Select", "= Insert", "= Update", "= Delete", "= Reference",
                                "= Execute", "= Create", "= Drop", "= Alter", "= Index"};

bool IsRoutineKind(TKLR_ObjectType kind) {
    return kind == otStoredProcedure || kind == otStoredFunction || kind == otExternalFunction || kind == otStoredModule;
}

bool IsTableOrView(TKLR_ObjectType kind) { return kind == otTable || kind == otView; }

}  // namespace

// Privileges start at column 3, so column 5 is index 2, prUpdate. Outside the range the answer is
// prGrant, which has no column of its own and so cannot be mistaken for one.
TPrivilege PrivilegeOfColumn(int column) {
    if (column < 3 || column > kColumnCount) return prGrant;
    return kColumnPrivileges[column - 3];
}

// The inverse of PrivilegeOfColumn: prUpdate at index 2 gives column 5. A privilege without a
// column, such as prGrant, gives -1, which callers must test before using it as an index.
int ColumnOfPrivilege(TPrivilege privilege) {
    for (int i = 0; i < 10; ++i)
        if (kColumnPrivileges[i] == privilege) return i + 3;
    return -1;
}

QString ColumnHeading(int column) {
    if (column < 3 || column > kColumnCount) return QString();
    return QLatin1String(kHeadings[column - 3]);
}

QString PrivilegeLegend(TPrivilege privilege) {
    const int column = ColumnOfPrivilege(privilege);
    return column < 0 ? QString() : QLatin1String(kLegends[column - 3]);
}

bool ColumnVisible(int column, TPrivileges supported) {
    // Columns 1 to 6 are shown whatever the server supports; columns 3 to 6 are select, insert,
    // update and delete. From column 7, prReference, the supported set decides.
    if (column <= 6) return column >= 1;
    if (column > kColumnCount) return false;
    return supported.Contains(PrivilegeOfColumn(column));
}

// Decides by page, object kind and server whether a privilege has a meaning for a cell. prGrant
// never applies here, as it is no column of the grid.
bool PrivilegeApplies(TGrantPage page, TKLR_ObjectType kind, TPrivilege privilege, TKLR_SchemaType schemaType) {
    // On this page sequences lose prSelect and prAlter, the two privileges they have on the other
    // pages.
    const bool third = page == gpGrantsPerObjectOnObjects;
    switch (privilege) {
    case prSelect:
    case prAlter:
        return IsTableOrView(kind) || (!third && kind == otSequence);
    case prInsert:
    case prUpdate:
    case prDelete:
    case prCreate:
    case prDrop:
        return IsTableOrView(kind);
    case prReference:
        return IsTableOrView(kind) || (schemaType == stMSSQL && kind == otStoredFunction);
    case prExecute:
        return IsRoutineKind(kind);
    case prIndex:
        // Tables take prIndex on every page, views only on the page that lists the grantees of one
        // object.
        return kind == otTable || (page == gpGranteesPerObject && kind == otView);
    case prGrant:
        return false;
    }
    return false;
}

// Broader than PrivilegeApplies and independent of the page: an object that is no routine accepts
// everything except prExecute. Routines accept prExecute, and on SQL Server a stored function also
// accepts prReference.
bool CommandApplies(TKLR_ObjectType kind, TPrivilege privilege, TKLR_SchemaType schemaType) {
    if (privilege == prExecute) return IsRoutineKind(kind);
    if (!IsRoutineKind(kind)) return true;
    return privilege == prReference && kind == otStoredFunction && schemaType == stMSSQL;
}

std::vector<TPrivilege> PageWidePrivileges(TKLR_SchemaType schemaType) {
    // MySQL gets all ten privileges; elsewhere the list stops before prCreate, prDrop, prAlter and
    // prIndex, the same four that ApplyGrantTemplate skips there.
    if (schemaType == stMySQL) return {std::begin(kColumnPrivileges), std::end(kColumnPrivileges)};
    return {prSelect, prInsert, prUpdate, prDelete, prReference, prExecute};
}

std::vector<TPrivilege> RowPrivileges() {
    std::vector<TPrivilege> all(std::begin(kColumnPrivileges), std::end(kColumnPrivileges));
    // prGrant is appended by hand because it is not in the column table, making eleven entries
    // with prGrant last.
    all.push_back(prGrant);
    return all;
}

// The range follows the declaration order of TPrivilege, so a value inserted between prSelect and
// prIndex would join the set that TGrantApplier saves.
TPrivileges TenPrivileges() { return TPrivileges::Range(prSelect, prIndex); }

// The names must match those in StateLegend, or the grid would show a picture the legend does not
// explain. psUnknown leaves the switch and gets "chk_d", the "Not valid" picture.
QString StateImageName(TPrivilegeState state) {
    switch (state) {
    case psGranted: return QStringLiteral("chk_c");
    case psNotGranted: return QStringLiteral("chk_u");
    case psDenied: return QStringLiteral("chk_f");
    case psGrantPending: return QStringLiteral("chk_g");
    case psRevokePending: return QStringLiteral("chk_r");
    case psDenyPending: return QStringLiteral("chk_fg");
    case psUnknown: break;
    }
    return QStringLiteral("chk_d");
}

const std::vector<TLegendEntry>& StateLegend() {
    static const std::vector<TLegendEntry> legend = {
        {QStringLiteral("chk_c"), QStringLiteral("= Granted")},       {QStringLiteral("chk_g"), QStringLiteral("= Grant pending")},
        {QStringLiteral("chk_f"), QStringLiteral("= Denied")},        {QStringLiteral("chk_fg"), QStringLiteral("= Deny pending")},
        {QStringLiteral("chk_r"), QStringLiteral("= Revoke pending")}, {QStringLiteral("chk_u"), QStringLiteral("= Not granted")},
        {QStringLiteral("chk_d"), QStringLiteral("= Not valid")},
    };
    return legend;
}

QString ObjectImageName(TKLR_ObjectType kind, bool thirdPage) {
    switch (kind) {
    case otTable: return QStringLiteral("table");
    case otView: return QStringLiteral("view");
    case otStoredProcedure: return QStringLiteral("procedure");
    default: break;
    }
    // On the third page only the three kinds above have a picture; the rest get an empty name.
    if (thirdPage) return QString();
    switch (kind) {
    case otStoredFunction: return QStringLiteral("func");
    case otSequence: return QStringLiteral("sequence");
    case otExternalFunction: return QStringLiteral("ex_func");
    case otStoredModule: return QStringLiteral("package");
    default: return QString();
    }
}

QString GranteeImageName(TGranteeType type) {
    switch (type) {
    case gtUser: return QStringLiteral("role_member");
    case gtRole: return QStringLiteral("role");
    case gtView: return QStringLiteral("view");
    case gtProcedure: return QStringLiteral("procedure");
    case gtTrigger: return QStringLiteral("trigger");
    case gtGroup: return QStringLiteral("group");
    case gtServerUser: return QStringLiteral("server_user");
    case gtServerRole: return QStringLiteral("server_role");
    case gtUnknown: break;
    }
    return QString();
}

bool IsPersonGrantee(TGranteeType type) {
    return type == gtUser || type == gtRole || type == gtGroup || type == gtServerUser || type == gtServerRole;
}

bool IsObjectGrantee(TGranteeType type) { return type == gtView || type == gtProcedure || type == gtTrigger; }

// ---- templates ------------------------------------------------------------------------------

namespace {

// Has to list each prefix TemplatePrefix can write, and all must be two characters long, because
// ParseTemplateLine skips exactly two.
const QStringList& KnownPrefixes() {
    static const QStringList prefixes = {QStringLiteral("R:"), QStringLiteral("P:"), QStringLiteral("F:"),
                                         QStringLiteral("X:"), QStringLiteral("S:"), QStringLiteral("K:")};
    return prefixes;
}

}  // namespace

QString TemplatePrefix(TKLR_ObjectType kind) {
    switch (kind) {
    case otTable:
    case otView: return QStringLiteral("R:");
    case otStoredProcedure: return QStringLiteral("P:");
    case otStoredFunction: return QStringLiteral("F:");
    case otExternalFunction: return QStringLiteral("X:");
    case otSequence: return QStringLiteral("S:");
    case otStoredModule: return QStringLiteral("K:");
    default: return QString();
    }
}

QChar TemplateDigit(TPrivilegeState state) {
    switch (state) {
    case psNotGranted:
    case psUnknown: return QLatin1Char('0');
    case psDenied: return QLatin1Char('2');
    default: return QLatin1Char('1');
    }
}

// A table ORDERS with select and insert granted gives "R:ORDERS=U:1100000000".
QString TemplateLine(TKLR_ObjectType kind, const QString& name, const QString& digits) {
    return TemplatePrefix(kind) + name + QStringLiteral("=U:") + digits;
}

// Returns false, leaving out untouched, only when the line has no "=" at all. The digits are not
// checked here.
bool ParseTemplateLine(const QString& line, TTemplateLine& out) {
    QString text = line;
    if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
    // The last "=U:" is taken so that a name may contain the same characters:
    // "R:A=U:B=U:1000000000" gives the name "A=U:B".
    int nameEnd = int(text.lastIndexOf(QLatin1String("=U:")));
    int digitsStart = nameEnd + 3;
    if (nameEnd < 0) {
        // An older line: the name up to the first "=", the two characters after it not checked
        nameEnd = int(text.indexOf(QLatin1Char('=')));
        if (nameEnd < 0) return false;
        digitsStart = nameEnd + 3;
    }
    // In "P:CALC=U:0000010000" the separator is at 6, so the name runs from 2 to 5, "CALC", and
    // the digits start at 9.
    int nameStart = 0;
    for (const QString& prefix : KnownPrefixes())
        if (text.startsWith(prefix) && nameEnd >= 2) {
            nameStart = 2;
            break;
        }
    out.Name = text.mid(nameStart, nameEnd - nameStart);
    // At most ten digits are kept. A shorter run is accepted, and ApplyGrantTemplate then leaves
    // the privileges without a digit as they are.
    out.Digits = digitsStart < text.size() ? text.mid(digitsStart, 10) : QString();
    return true;
}

std::vector<TTemplateLine> ParseTemplate(const QString& text) {
    std::vector<TTemplateLine> lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        TTemplateLine item;
        // Blank lines, such as the empty piece after the final line break, have no "=" and drop
        // out here.
        if (ParseTemplateLine(line, item)) lines.push_back(item);
    }
    return lines;
}

void WriteGrantTemplate(const QString& path, IKLR_Grantee* grantee, const std::vector<IKLR_Grantable*>& grantables) {
    QString text;
    for (IKLR_Grantable* grantable : grantables) {
        QString digits;
        // The digits carry no names, so this order must equal kColumnPrivileges, by which
        // ApplyGrantTemplate reads them back.
        for (TPrivilege p : {prSelect, prInsert, prUpdate, prDelete, prReference, prExecute, prCreate, prDrop, prAlter, prIndex})
            digits += TemplateDigit(grantee->PrivilegeState(grantable, p));
        text += TemplateLine(grantable->GetObjectType(), grantable->GetName(), digits) + QLatin1Char('\n');
    }
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    // The order of the tests matters: commit, which puts the new file in place of the old, is
    // reached only after every byte was written. On a failure an existing template stays as it
    // was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EGrantTemplateError(QStringLiteral("Cannot write the grant template %1: %2").arg(path, file.errorString()));
}

std::vector<TTemplateLine> ReadGrantTemplate(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EGrantTemplateError(QStringLiteral("Cannot read the grant template %1: %2").arg(path, file.errorString()));
    return ParseTemplate(QString::fromUtf8(file.readAll()));
}

void ApplyGrantTemplate(const std::vector<TTemplateLine>& lines, IKLR_Grantee* grantee,
                        const std::vector<IKLR_Grantable*>& grantables, TKLR_SchemaType schemaType) {
    for (const TTemplateLine& line : lines) {
        IKLR_Grantable* grantable = nullptr;
        for (IKLR_Grantable* g : grantables)
            if (g->GetName() == line.Name) {
                grantable = g;
                break;
            }
        // A template line whose name matches no grantable exactly, case included, is passed over,
        // and the remaining lines still apply.
        if (!grantable) continue;
        for (int d = 0; d < line.Digits.size() && d < 10; ++d) {
            const TPrivilege p = kColumnPrivileges[d];
            // Skips the privilege but still moves on one digit, so position and privilege stay in
            // step.
            if ((p == prCreate || p == prDrop || p == prAlter || p == prIndex) && schemaType != stMySQL) continue;
            // Only "1" grants; "0" and the "2" written for a denied privilege both lead to a
            // revoke.
            if (line.Digits[d] == QLatin1Char('1')) grantee->Grant(grantable, {p});
            else grantee->Revoke(grantable, {p});
        }
    }
}

}  // namespace GrantRules

// ---- applying -------------------------------------------------------------------------------

TGrantApplier::TGrantApplier(TKLR_Transaction* transaction, TKLR_Script* script, TRecord record)
    : m_transaction(transaction), m_script(script), m_record(std::move(record)) {}

// Runs all grantees in one transaction: either every change is committed or the first failure
// rolls everything back and is thrown on. done and ran grow together, so ran[i] holds the
// statements of done[i].
void TGrantApplier::Apply(const std::vector<IKLR_Grantee*>& grantees, const std::vector<IKLR_Grantable*>& grantables) {
    m_texts.clear();
    m_script->GetScript().Clear();
    std::vector<IKLR_Grantee*> done;
    std::vector<KStringList> ran;
    try {
        // A transaction that is already open is used as it stands, so the Commit or Rollback below
        // ends that one, including earlier work in it.
        if (!m_transaction->GetInTransaction()) m_transaction->StartTransaction();
        for (IKLR_Grantee* grantee : grantees) {
            // A copy of the grantee's statements, since they are needed again for the record after
            // the commit.
            KStringList lines;
            if (KStringList* statements = grantee->GetGrantStatements(stChangesOnly))
                for (const QString& line : statements->Lines()) lines.Add(line);
            m_script->SetScript(lines);
            // A grantee without changes executes nothing but still counts as done, so its states
            // are saved and the record is called with an empty list.
            if (lines.Count() > 0) m_script->Execute();
            // Added only once Execute has returned, so after a failure the texts cover the
            // grantees that ran before it, although their work was rolled back.
            m_texts << lines.Text();
            ran.push_back(lines);
            done.push_back(grantee);
        }
        m_transaction->Commit();
    } catch (...) {
        try {
            if (m_transaction->GetInTransaction()) m_transaction->Rollback();
        } catch (...) {
            // the first failure is the one to tell
        }
        throw;
    }
    // Committed: now the states and the record follow the server
    for (size_t i = 0; i < done.size(); ++i) {
        // Stands outside the try block because the changes are already committed: an exception
        // from here on reaches the caller without a rollback.
        for (IKLR_Grantable* grantable : grantables) done[i]->Save(grantable, GrantRules::TenPrivileges());
        if (m_record) m_record(ran[i]);
    }
}
