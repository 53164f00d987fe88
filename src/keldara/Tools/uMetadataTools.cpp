/*
 * Assigns three navigator slots a lambda each; a dialog is built only when its slot is called,
 * with the navigator as first constructor argument, and nothing opens during installation.
 */
#include "uMetadataTools.h"

#include "KPrompter.h"
#include "fDatabaseNavigator.h"
#include "fExtractMetadata.h"
#include "fExtractMetadataList.h"
#include "fWizAutoInc.h"

void KLR_InstallMetadataTools() {
    TfrmDatabaseNavigator::ToolSlots().ExtractMetadata = [](TfrmDatabaseNavigator* owner, IKLR_Schema* schema) {
        KModalDialog<TfrmExtractMetadata> wizard(new TfrmExtractMetadata(owner, owner->GetDatabaseSession(), schema));
        Prompter().ExecDialog(*wizard);
    };
    TfrmDatabaseNavigator::CommandSlots().ExtractMetadataList = [](TfrmDatabaseNavigator* owner, TKLR_InterfaceList* list,
                                                                   IKLR_Schema* schema) {
        // A null schema is replaced by the navigator's default schema here, while the other two
        // slots pass the schema on as it came, null included.
        KModalDialog<TfrmExtractMetadataList> wizard(
            new TfrmExtractMetadataList(owner, schema ? schema : owner->GetDefaultSchema(), list));
        Prompter().ExecDialog(*wizard);
    };
    TfrmDatabaseNavigator::ToolSlots().AutoIncWizard = [](TfrmDatabaseNavigator* owner, IKLR_Schema* schema) {
        KModalDialog<TfrmWizAutoInc> wizard(new TfrmWizAutoInc(owner, schema));
        Prompter().ExecDialog(*wizard);
    };
}
