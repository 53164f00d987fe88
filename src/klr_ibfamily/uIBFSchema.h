// What the family's schemas (TIBSDatabase, TFBSchema) have alike over the generic schema: the
// tests whether a list was fetched, the metadata cursor for the catalogue reading of the
// module's objects, and the database's own row (default character set and description), read
// when the connection is set. A template over the generic schema and the family record; the
// schema runs on the thread that uses it and keeps no locks.
#pragma once

#include <QtCore/QString>

#include "uIBFUtil.h"
#include "uKLR_Schema.h"
#include "uKLR_Statement.h"

template <class Base, class Fam>
class TSchemaT : public Base {
public:
    // The metadata cursor and its transaction, for the catalogue reading of the module's objects
    // (one query at a time)
    TKLR_Cursor* MetadataCursor() { return this->Getq(); }
    void MetadataCloseAndCommit() { this->CloseAndCommit(); }
    void MetadataCloseAndRollback() { this->CloseAndRollback(); }

    // Whether a list has been fetched yet
    bool GetTablesFetched() const { return this->List(Base::lkTables) != nullptr; }
    bool GetViewsFetched() const { return this->List(Base::lkViews) != nullptr; }
    bool GetTriggersFetched() const { return this->List(Base::lkTriggers) != nullptr; }
    bool GetIndicesFetched() const { return this->List(Base::lkIndices) != nullptr; }
    bool GetSequencesFetched() const { return this->List(Base::lkSequences) != nullptr; }
    bool GetExceptionsFetched() const { return this->List(Base::lkExceptions) != nullptr; }
    bool GetPrimaryKeysFetched() const { return this->List(Base::lkPrimaryKeyConstraints) != nullptr; }
    bool GetProceduresFetched() const { return this->List(Base::lkStoredProcedures) != nullptr; }
    bool GetDomainsFetched() const { return this->List(Base::lkDomains) != nullptr; }
    bool GetUDFsFetched() const { return this->List(Base::lkExternalFunctions) != nullptr; }
    bool GetReferentialConstraintsFetched() const { return this->List(Base::lkForeignKeyConstraints) != nullptr; }
    bool GetConstraintsFetched() const { return this->List(Base::lkCheckConstraints) != nullptr; }
    bool GetRolesFetched() const { return this->List(Base::lkRoles) != nullptr; }
    bool GetBLOBFiltersFetched() const { return this->List(Base::lkBLOBFilters) != nullptr; }

protected:
    // The default character set of rdb$database becomes the schema's, its description goes to
    // `description` (empty when null); closed with a commit, or on an error with a rollback and
    // the error raised again
    void ReadDatabaseRow(QString& description) {
        TKLR_Cursor* q = this->Getq();
        try {
            q->GetSQL().SetText(QStringLiteral("select rdb$character_set_name, rdb$description from rdb$database"));
            q->Open();
            if (!q->GetEof()) {
                this->SetDefaultCharacterset(IBSTrimmedField(q, 0).trimmed());
                description = q->FieldIsNull(1) ? QString() : q->GetFieldAsString(1);
            }
            this->CloseAndCommit();
        } catch (...) {
            try {
                this->CloseAndRollback();
            } catch (...) {
            }
            throw;
        }
    }
};
