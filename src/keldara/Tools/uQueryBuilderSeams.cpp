/*
 * Points the query builder slots of four editors at TfrmVQB, three through one shared function and
 * the routine editor through a lambda of its own signature.
 */
#include "uQueryBuilderSeams.h"

#include "fEditRoutine.h"
#include "fEditTrigger.h"
#include "fEditView.h"
#include "fEditSQL.h"
#include "fVQB.h"
#include "uKLR_DBInterfaces.h"

namespace {

// A null schema, or one without a session, gives false before the builder is called and leaves sql
// as it was.
bool OnSchema(IKLR_Schema* schema, QString& sql) {
    IKLR_DatabaseSession* session = schema ? schema->GetSession() : nullptr;
    return session && TfrmVQB::ClassExecute(session, sql);
}

}  // namespace

void KLR_InstallQueryBuilder() {
    TfrmEditSQL::Seams().VisualQueryBuilder = OnSchema;
    TfrmEditView::Seams().QueryBuilder = OnSchema;
    TfrmEditTrigger::QueryBuilderSlot() = OnSchema;
    TfrmEditRoutine::Seams().VisualQueryBuilder = [](QWidget*, IKLR_DatabaseSession* session, const QString& selected,
                                                     QString& built) {
        // Copied before the session test, so built holds the selection even when there is no
        // session and the result is false.
        built = selected;
        return session && TfrmVQB::ClassExecute(session, built);
    };
}
