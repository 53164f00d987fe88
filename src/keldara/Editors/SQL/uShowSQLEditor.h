// The one road to a SQL editor window. Every window that opens one (the main window's SQL Editor
// and Script Editor commands and its script lines, the navigator's script page, its Browse Data,
// its DML statements and a table's double click set to browse, the SQL catalog's Run, the Describe
// Companion's Quick Browse, the table and view editors' Browse, the SQL editor's Open Another)
// says what it wants in a TSQLEditorRequest and calls KLR_ShowSQLEditor: the installed creator
// (KLR_InstallSQLEditor fills it with KLR_CreateSQLEditor, tests put their stand-ins in through a
// TSQLEditorCreatorScope) makes the window, which shows itself in the main window's MDI area. A
// SQL editor is never looked up: each request is a new window. Object editors take the object
// road (uShowObjectEditor.h). Main thread only.
#pragma once

#include <functional>
#include <optional>

#include "uKLR_StringList.h"
#include "uKLR_Types.h"

class IKLR_SchemaObject;
class QWidget;
class TKLR_Connection;
class TfrmEditSQL;

// What the window opens on
enum class TSQLEditorOpening {
    SQL,        // the Single SQL page
    Script,     // the SQL Script page
    Browse,     // the Single SQL page with the relation's browse statement, run
    Statement,  // the Single SQL page with the lines, run when AutoRun
};

struct TSQLEditorRequest {
    TSQLEditorOpening Opening = TSQLEditorOpening::SQL;
    // The window that owns the editor (a navigator, else the main window)
    QWidget* Owner = nullptr;
    // The connection the window works on (or on a clone of); nil: none
    TKLR_Connection* Connection = nullptr;
    // A script editor without connection: the editor settings of the server type
    std::optional<TKLR_SchemaType> ServerType;
    // Browse: the table or view
    IKLR_SchemaObject* Relation = nullptr;
    // Statement: its lines, and whether it runs when the window is first activated
    KStringList Lines;
    bool AutoRun = false;
};

// A request of the opening on the connection, owned by `owner`
TSQLEditorRequest KLR_SQLEditorRequest(TSQLEditorOpening opening, QWidget* owner, TKLR_Connection* connection);
// A browse editor's request: the relation's rows on the connection, owned by `owner`
TSQLEditorRequest KLR_BrowseRequest(QWidget* owner, TKLR_Connection* connection, IKLR_SchemaObject* relation);

// The window made and shown for a request; nil when it declined
using TSQLEditorCreator = std::function<TfrmEditSQL*(const TSQLEditorRequest& request)>;

// The new window, shown; nil while no creator is installed or when it declined
TfrmEditSQL* KLR_ShowSQLEditor(const TSQLEditorRequest& request);
// Fills the road's creator (the program's start: KLR_InstallSQLEditor)
void KLR_SetSQLEditorCreator(TSQLEditorCreator creator);

// The creator replaced for a scope (tests plug in their stand-ins so), the previous one put back
// at its end
class TSQLEditorCreatorScope {
public:
    explicit TSQLEditorCreatorScope(TSQLEditorCreator creator);
    ~TSQLEditorCreatorScope();
    TSQLEditorCreatorScope(const TSQLEditorCreatorScope&) = delete;
    TSQLEditorCreatorScope& operator=(const TSQLEditorCreatorScope&) = delete;

private:
    TSQLEditorCreator m_previous;
};
