// The SQL and script editor as the shell sees it: an editor window with a script memo whose
// lines other tools fill (metadata extraction). The editor unit installs the creator slots;
// until then they are empty and the shell goes without. Main thread only.
#pragma once

#include <functional>

#include "fIBSEditorForm.h"
#include "uKLR_StringList.h"
#include "uKLR_Types.h"

class IKLR_Relation;
class TKLR_Connection;

class TfrmEditSQL : public TfrmIBSEditorForm {
    Q_OBJECT
public:
    explicit TfrmEditSQL(QWidget* parent = nullptr) : TfrmIBSEditorForm(parent) {}

    // The lines of the script memo (memScript); they belong to the editor
    virtual KStringList* ScriptLines() = 0;

    // Creator slots: (owner, connection or none)
    using TCreateEditor = std::function<TfrmEditSQL*(QWidget* owner, TKLR_Connection* connection)>;
    using TCreateForServerType = std::function<TfrmEditSQL*(QWidget* owner, TKLR_SchemaType schemaType)>;
    using TCreateBrowse = std::function<TfrmEditSQL*(QWidget* owner, IKLR_Relation* relation, TKLR_Connection* connection)>;
    using TCreateWithLines =
        std::function<TfrmEditSQL*(QWidget* owner, bool flag, const KStringList& lines, TKLR_Connection* connection)>;
    static TCreateEditor CreateSQLEditor;
    static TCreateEditor CreateScriptEditor;
    static TCreateForServerType CreateScriptEditorForServerType;
    static TCreateBrowse CreateBrowse;
    static TCreateWithLines CreateWithLines;
};
