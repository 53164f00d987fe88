// The gallery's scenes of the InterBase administration windows: the family's scenes
// (KlrIBFamilyGalleryDialogs.h) over the InterBase module's classes.
#include "ib_gallery_admin.h"

#include "KlrIBFamilyGalleryDialogs.h"
#include "fIBCreateDatabase.h"
#include "fIBManagementForm.h"
#include "fIBRegisterDB.h"
#include "uIBDatabaseList.h"
#include "uIBDatabaseRegistration.h"
#include "uIBGUIFactory.h"
#include "uIBSDatabase.h"
#include "uIBServerRegistration.h"

namespace {

// Supplies the types, constants and small functions through which the family's dialog scenes
// create InterBase windows. IBGalleryAdminScenes instantiates the shared template with this struct
// and passes its result on, so the member names here must stay those the template uses.
struct TIBGalleryModule {
    using Factory = TIBGUIFactory;
    using List = TDatabaseList;
    using Server = TIBServerRegistration;
    using Registration = TDatabaseRegistration;
    using RegisterWizard = TfrmIBRegisterDB;
    using CreateWizard = TfrmIBCreateDatabase;
    using ManagementForm = TfrmIBManagementForm;
    static constexpr TKLR_SchemaType SchemaType = stInterBase;
    static constexpr TKLR_ConnectionType ConnectionType = ctInterBase;
    static constexpr auto CreateSchema = &IBS_CreateSchema;
    static constexpr const char* SecondaryExtension = ".ib";
    static void SetList(TDatabaseList* list) { SetDatabaseList(list); }
    static CreateWizard* NewCreateWizard(Server* server) {
        // The wizard has no parent and comes back as a raw pointer, so the caller has to delete
        // it. The version enum and the version text are both fixed here, which spares the wizard's
        // scenes a server to ask.
        return new TfrmIBCreateDatabase(nullptr, server, v75, QStringLiteral("LI-V3.0.11.33637 Firebird 3.0"));
    }
};

}  // namespace

bool IBGalleryAdminScenes(const QString& dir, const QString& scene, const TIBGallerySnap& snap) {
    return klrgallery::FamilyDialogScenes<TIBGalleryModule>(dir, QString(), scene, snap);
}
