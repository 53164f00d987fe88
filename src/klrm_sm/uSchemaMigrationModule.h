// The schema migration tool module: "Database Migrator..." on the main toolbar
// (btnSchemaMigration) and in the Tools menu opens the migration wizard; "Migrate..." in the
// navigator's popups opens the wizard with the schema's session for a schema node, or the quick
// migration for an object or a folder.
#pragma once

#include "uSchemaToolModule.h"

class TSchemaMigrationModule : public TSchemaToolModule {
public:
    TSchemaMigrationModule();
    void SchemaMigrationOnClick(QAction* sender);
    void SingleObjectMigrationClick();

protected:
    void SchemaToolClick(QAction* sender) override { SchemaMigrationOnClick(sender); }
    void SingleObjectToolClick() override { SingleObjectMigrationClick(); }
};

void SMG_InitializeModule();
void SMG_FinalizeModule();
