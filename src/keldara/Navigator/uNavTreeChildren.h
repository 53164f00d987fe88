// The children of the navigator's nodes as its tree shows them, apart from the tree view: the
// captions of the fixed folders (Fields, Depending Objects, the constraint kinds' folders, ...),
// the records of object and folder nodes, and the children an object node has by its kind (a
// table's fields, indices, primary key, constraints and triggers; a routine's parameter folders;
// an index's or key's columns and relations; an alias's object; a role's members; ...). What the
// children are follows from the node's object and the schemas; the window's language texts and
// its schemas come in through the context. Main thread only: reading an object's parts may ask the
// server (under the hourglass).
#pragma once

#include <vector>

#include <QtCore/QString>

#include "uKLR_DBTypes.h"
#include "uNavTreeModel.h"

class IKLR_BaseInterface;
class IKLR_Relation;
class IKLR_Schema;
class IKLR_Table;
class KStringList;
class TKLR_InterfaceList;
class TfrmIBSForm;

// The captions of the fixed folders
inline const QString kNavFields = QStringLiteral("Fields");
inline const QString kNavDependingObjects = QStringLiteral("Depending Objects");
inline const QString kNavDependsOn = QStringLiteral("Depends On");
inline const QString kNavPrimaryKey = QStringLiteral("Primary Key");
inline const QString kNavSystemTables = QStringLiteral("System Tables");
inline const QString kNavCheckConstraints = QStringLiteral("Check Constraints");
inline const QString kNavUniqueConstraints = QStringLiteral("Unique Constraints");
inline const QString kNavPrimaryKeys = QStringLiteral("Primary Keys");
inline const QString kNavForeignKeyConstraints = QStringLiteral("Foreign Key Constraints");
// The code of a foreign key's column folder where the key has its column names only (no column
// objects): the names are its children
constexpr int kNavColumnNamesFolder = 9001;

// The folder of one constraint kind below a schema or a table
struct TNavConstraintFolder {
    TKLR_ConstraintType Type;
    const QString& Caption;
    int Image;
    // Its code below a schema (below a table it has none)
    int SchemaCode;
    TKLR_InterfaceList* (IKLR_Schema::*SchemaList)();
    // Nil: the kind has no folder below a table
    TKLR_InterfaceList* (IKLR_Table::*TableList)();
};
// The folder of the constraint kind, or of that caption; nil for none
const TNavConstraintFolder* KLR_NavConstraintFolder(TKLR_ConstraintType type);
const TNavConstraintFolder* KLR_NavConstraintFolderOf(const QString& caption);

// A node's record as an object's node (no list) and as a folder's (no object)
void KLR_InitNavObjectNode(TNavNode& record, const QString& caption, int image, IKLR_BaseInterface* object);
void KLR_InitNavFolderNode(TNavNode& record, const QString& caption, int image, TKLR_InterfaceList* list);

// The relation's column of the name, where a key or index has column names only; nil for none
IKLR_BaseInterface* KLR_NavColumnOf(IKLR_Relation* relation, const QString& name);
// A foreign key's referring or referred column names; nil for an owner that is no foreign key
const KStringList* KLR_NavForeignKeyColumnNames(IKLR_BaseInterface* owner, bool referring);
// The window's language text of the key, else the fallback
QString KLR_NavText(const TfrmIBSForm* texts, const char* key, const char* fallback);
// The captions of a routine's parameter folders
QString KLR_NavInputParamsCaption(const TfrmIBSForm* texts);
QString KLR_NavOutputParamsCaption(const TfrmIBSForm* texts);
QString KLR_NavReturnsCaption(const TfrmIBSForm* texts);

// One child of an object node, as counting and initialising both see it
struct TNavChildRecord {
    TNavNode Record;
    bool HasChildren = true;
};

// Where the children are read
struct TNavChildrenContext {
    // The schema in focus (nil: the default one) and the connection's default schema
    IKLR_Schema* Active = nullptr;
    IKLR_Schema* Default = nullptr;
    // The connection's schemas (a foreign key's referenced table may live in another)
    TKLR_InterfaceList* Schemas = nullptr;
    // The window whose language texts caption the folders
    const TfrmIBSForm* Texts = nullptr;
};

// The children of an object node, in the order shown; none for a node without object
std::vector<TNavChildRecord> KLR_NavObjectChildren(TNavTreeNode* node, const TNavChildrenContext& context);
