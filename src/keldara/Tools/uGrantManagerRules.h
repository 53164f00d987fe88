// The grant manager's decisions, apart from its window: which privilege a cell of each page
// stands for and whether it applies to the row's kind of object, the images of the privilege
// states, the privileges the page-wide and row commands act on, the grant template file (one
// line per object: kind prefix, name, "=U:" and ten digits), and the road that applies every
// pending change in one transaction.
//
// Applying (TGrantApplier::Apply): every grantee's pending statements run on the window's
// transaction first; only after the commit does each grantee save its states and the recorder
// get its statements. A failure anywhere rolls back, saves and records nothing, and leaves
// every change pending, so the grid never shows a privilege the server does not have.
//
// Templates: the writer gives every kind a prefix ("R:" table or view, "P:" procedure, "F:"
// function, "X:" external function, "S:" sequence, "K:" package); the reader takes the name
// after a known prefix (from the start when there is none, as older files wrote sequences) up
// to the last "=U:", so a delimited name may hold "=". Written UTF-8 with LF; CR LF is read too.
//
// No widget here; main thread (the grantees and the connection are the main thread's).
#pragma once

#include <functional>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_DBTypes.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Types.h"

class IKLR_Grantable;
class IKLR_Grantee;
class KStringList;
class TKLR_Script;
class TKLR_Transaction;

// A template file that cannot be read or written; the message names the file
KLR_EXCEPTION_CLASS(EGrantTemplateError, Exception);

enum TGrantPage { gpGrantsPerGrantee, gpGranteesPerObject, gpGrantsPerObjectOnObjects };
enum TGrantMode { gmGrant, gmRevoke, gmReset };

namespace GrantRules {

constexpr int kColumnCount = 12;
// Grid columns are counted from 1 as the window shows them: 1 the kind's image, 2 the name,
// 3 to 12 select to index. The privilege of a column 3..12; prGrant for any other column.
TPrivilege PrivilegeOfColumn(int column);
int ColumnOfPrivilege(TPrivilege privilege);
// The headings "S" ... "NX" (empty for columns 1 and 2) and the legend texts "= Select" ...
QString ColumnHeading(int column);
QString PrivilegeLegend(TPrivilege privilege);
// Columns 3 to 6 always; 7 to 12 only for supported privileges
bool ColumnVisible(int column, TPrivileges supported);

// Whether a privilege applies to an object of the kind on the page (else the cell is "chk_d")
bool PrivilegeApplies(TGrantPage page, TKLR_ObjectType kind, TPrivilege privilege, TKLR_SchemaType schemaType);
// The rule of kinds of the page-wide, column and row commands: execute only on routines and
// packages, every other privilege only on other kinds (and reference also on functions on MS SQL
// Server)
bool CommandApplies(TKLR_ObjectType kind, TPrivilege privilege, TKLR_SchemaType schemaType);
// Heading 1 and the page-wide group: select to execute, all ten on MySQL
std::vector<TPrivilege> PageWidePrivileges(TKLR_SchemaType schemaType);
// The row commands: select to grant
std::vector<TPrivilege> RowPrivileges();
// Select to index, the set Save and Reset take
TPrivileges TenPrivileges();

// "chk_c" (granted), "chk_u", "chk_f", "chk_g", "chk_r", "chk_fg"; "chk_d" for psUnknown
QString StateImageName(TPrivilegeState state);
// The legend in its order: image name and text
struct TLegendEntry {
    QString Image;
    QString Text;
};
const std::vector<TLegendEntry>& StateLegend();

// Row images by kind: "table", "view", "procedure", "func", "sequence", "ex_func", "package";
// the third page only "table", "view", "procedure". Empty for other kinds.
QString ObjectImageName(TKLR_ObjectType kind, bool thirdPage);
// Grantee images: "role_member" for a user, "role", "view", "procedure", "trigger", "group",
// "server_user", "server_role"
QString GranteeImageName(TGranteeType type);
// The first page's selector takes users, roles, groups, server users and server roles; the third
// views, procedures and triggers
bool IsPersonGrantee(TGranteeType type);
bool IsObjectGrantee(TGranteeType type);

// ---- templates ----
// "R:", "P:", "F:", "X:", "S:", "K:"; empty for a kind without one
QString TemplatePrefix(TKLR_ObjectType kind);
// "0" not granted or not valid, "2" denied, "1" every other state
QChar TemplateDigit(TPrivilegeState state);
QString TemplateLine(TKLR_ObjectType kind, const QString& name, const QString& digits);
struct TTemplateLine {
    QString Name;
    QString Digits;  // at most ten
};
// False for a line without "="
bool ParseTemplateLine(const QString& line, TTemplateLine& out);
// The lines of a template's text (CR LF or LF); lines without "=" left out
std::vector<TTemplateLine> ParseTemplate(const QString& text);

// Writes the grantee's states on every grantable, in list order, through a save file; raises
// EGrantTemplateError naming the file when it cannot be written
void WriteGrantTemplate(const QString& path, IKLR_Grantee* grantee, const std::vector<IKLR_Grantable*>& grantables);
// Raises EGrantTemplateError naming the file when it cannot be read
std::vector<TTemplateLine> ReadGrantTemplate(const QString& path);
// Each digit in turn (select first): create, drop, alter and index only on MySQL; the object
// looked up by exact name among the grantables (first match); "1" grants, any other digit revokes.
// Lines of objects not in the list are skipped.
void ApplyGrantTemplate(const std::vector<TTemplateLine>& lines, IKLR_Grantee* grantee,
                        const std::vector<IKLR_Grantable*>& grantables, TKLR_SchemaType schemaType);

}  // namespace GrantRules

// Carries out every grantee's pending changes in one transaction
class TGrantApplier {
public:
    // Records one grantee's committed statements (empty when it had none); the window records
    // through the statement recorder
    using TRecord = std::function<void(const KStringList& lines)>;

    TGrantApplier(TKLR_Transaction* transaction, TKLR_Script* script, TRecord record);
    // Runs the statements of every grantee (changes only) on the transaction, commits, then saves
    // every grantee on every grantable (ten privileges) and records each grantee's text, an
    // empty one when it had none. On any failure: rolls back, saves and records nothing, raises.
    void Apply(const std::vector<IKLR_Grantee*>& grantees, const std::vector<IKLR_Grantable*>& grantables);

    // The script text of each grantee of the last run, in list order
    const QStringList& Texts() const { return m_texts; }

private:
    TKLR_Transaction* m_transaction;
    TKLR_Script* m_script;
    TRecord m_record;
    QStringList m_texts;
};
