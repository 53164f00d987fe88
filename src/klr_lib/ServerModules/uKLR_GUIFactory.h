// The registry of the object modules' GUI factories, by schema type, and the wrappers through
// which the program, the tools and other modules ask for server-specific frames and objects.
// Each wrapper loads the object module of the schema type first (KLR_LoadSchemaFactory); its
// initialisation registers the module's factory here, its finalisation unregisters and frees it.
//
// Frames are QWidgets parented to the owner passed in; every other object answered is new and
// belongs to the caller. The registry does not own the factories.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include "uKLR_GUIFactoryIDs.h"
#include "uKLR_Types.h"

class QMenu;
class QObject;
class QWidget;
class IKLR_Database;
class IKLR_Schema;
class TDebugProcedure;
class TKLR_ServerRegistration;
class TObject;
enum TKLR_ObjectType : uint8_t;

// What a registered server registration must offer the factory wrapper; TKLR_ServerRegistration
// (uKLR_GUI.h) derives from it
class TKLR_ServerRegistrationBase {
public:
    virtual ~TKLR_ServerRegistrationBase() = default;
    // Hook at the end of construction, run by KLR_GetServerRegistration once the object is whole
    virtual void AfterCreate() {}
    TKLR_ConnectionType ServerType = ctUndefined;
};

class TSchemaGUIFactory {
public:
    virtual ~TSchemaGUIFactory() = default;
    // A new non-visual object (code completion, object renamer, ...)
    virtual TObject* GetGUIFunctionality(int category, int identifier) = 0;
    // A new frame for a schema, parented to `owner`
    virtual QWidget* GetGUIComponent(QWidget* owner, IKLR_Schema* schema, int category, int identifier) = 0;
    // A new frame for a database-level object
    virtual QWidget* GetGUIComponent(QWidget* owner, IKLR_Database* database, int category, int identifier) = 0;
    // A new frame that needs no schema
    virtual QWidget* GetGUIComponent(QWidget* owner, int category, int identifier) = 0;
    // A new debugger procedure; nil for a server without a debugger
    virtual TDebugProcedure* GetDebugProcedure(IKLR_Schema* schema) { return nullptr; }
    // Adds the module's items to the navigator's popup menu for the object type
    virtual void InitializeDBNavigatorPopupMenu(IKLR_Schema* schema, TKLR_ObjectType objectType, QMenu* popupMenu,
                                                bool multipleSelection) {}
    // A new server registration of the module's class
    virtual TKLR_ServerRegistrationBase* GetServerRegistration() = 0;
};

// Number of standard popup menus (indexes 0 to 10; 0 is the syntax editor's)
constexpr int KLR_STANDARD_POPUP_MENU_COUNT = 11;

void KLR_RegisterGUIFactory(TKLR_SchemaType schemaType, TSchemaGUIFactory* factory);
// Forgets the factory of the type when it is still the registered one (a module's finalisation)
void KLR_UnregisterGUIFactory(TKLR_SchemaType schemaType, TSchemaGUIFactory* factory);

TObject* KLR_GetGUIFunctionality(TKLR_SchemaType schemaType, int category, int identifier);
QWidget* KLR_GetGUIComponent(QWidget* owner, IKLR_Schema* schema, int category, int identifier);
QWidget* KLR_GetGUIComponent(QWidget* owner, IKLR_Database* database, int category, int identifier);
QWidget* KLR_GetGUIComponent(QWidget* owner, TKLR_ConnectionType connectionType, int category, int identifier);
void KLR_GUIInitializeDBNavigatorPopupMenu(IKLR_Schema* schema, TKLR_ObjectType objectType, QMenu* popupMenu,
                                           bool multipleSelection);
TDebugProcedure* KLR_GetDebugProcedure(IKLR_Schema* schema);
// A new registration whose ServerType is the connection type asked for, after its AfterCreate
TKLR_ServerRegistrationBase* KLR_GetServerRegistration(TKLR_ConnectionType connectionType);

// Raise EListError for an index outside 0 to 10
void KLR_SetStandardPopupMenu(int index, QMenu* menu);
QMenu* KLR_GetGUIStandardPopupMenu(int index);

// Forgets the registry (at program end, before the object modules are finalised)
void KLR_UnloadGUIFactory();

// The installed server types, by the object modules' files in the plug-in folder; raises
// "No libraries (klro*.so) found for the supported database engines." when there is none
TKLR_ServerTypes KLR_GetAvailableServerTypes();
// Display names of the available types with their connection types, and optionally the two
// data-source entries
struct TKLR_ServerTypeItem {
    QString Text;
    TKLR_ConnectionType ConnectionType;
};
void KLR_GetAvailableServerTypeStrings(QList<TKLR_ServerTypeItem>& list, bool includeDataSources);
