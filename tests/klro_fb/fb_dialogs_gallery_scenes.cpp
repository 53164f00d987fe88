// The gallery's scenes of the Firebird administration windows: the family's scenes
// (KlrIBFamilyGalleryDialogs.h) over the Firebird module's classes.
#include "KlrIBFamilyGalleryDialogs.h"
#include "fFBCreateDatabase.h"
#include "fFBManagementForm.h"
#include "fFBRegisterDB.h"
#include "fb_dialogs_gallery_scenes.h"
#include "uFBGUIFactory.h"
#include "uFBRegistration.h"
#include "uFBSchema.h"

namespace {

// Binds the family's dialog scenes to the Firebird classes at compile time. The template takes its
// window types, schema constants and two helper functions from this struct, so a member it uses
// must keep its name here. The function below adds only the "fb_" prefix and passes on the
// template's result.
struct TFBGalleryModule {
    using Factory = TFBGUIFactory;
    using List = klrfb::TDatabaseList;
    using Server = TFBServerRegistration;
    using Registration = klrfb::TDatabaseRegistration;
    using RegisterWizard = TfrmFBRegisterDB;
    using CreateWizard = TfrmFBCreateDatabase;
    using ManagementForm = TfrmFBManagementForm;
    static constexpr TKLR_SchemaType SchemaType = stFirebird;
    static constexpr TKLR_ConnectionType ConnectionType = ctFirebird;
    static constexpr auto CreateSchema = &FB_CreateSchema;
    static constexpr const char* SecondaryExtension = ".fb";
    static void SetList(klrfb::TDatabaseList* list) { klrfb::SetDatabaseList(list); }
    // No parent is passed, so no parent widget will delete the wizard behind the returned bare
    // pointer.
    static CreateWizard* NewCreateWizard(Server* server) { return new TfrmFBCreateDatabase(nullptr, server); }
};

}  // namespace

bool FBGalleryDialogScenes(const QString& dir, const QString& scene, const klrgallery::TSnap& snap) {
    return klrgallery::FamilyDialogScenes<TFBGalleryModule>(dir, QStringLiteral("fb_"), scene, snap);
}
