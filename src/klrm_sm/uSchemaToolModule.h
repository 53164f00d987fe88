// What the schema compare and the schema migration tool modules share: the main action on the
// toolbar button and in the Tools menu, the navigator popup entries by one anchor table (an
// object action for object and folder nodes, a schema action for the schema node), and the
// navigator selection that the entries work on.
//
// Ownership: the actions belong to the main window's action list, the popup items to their
// popup menus; the module holds plain pointers to the host's menu and images. Each library keeps
// one counted reference per module from initialisation to finalisation.
#pragma once

#include <QtCore/QPointer>

#include "uModuleManager.h"

class QAction;
class QDialog;
class QMenuBar;
class IKLR_DatabaseSession;
class TImageList;

// The item of a navigator popup before which a tool's entry goes, by node kind and folder or
// object node; nil for a kind that gets no entry
const char* SchemaToolPopupAnchor(TKLR_ObjectType type, bool multipleSelection);

class TSchemaToolModule : public TInterfacedObject, public virtual IKLR_Module {
public:
    struct TTexts {
        const char* ActionName;
        const char* Caption;
        const char* Hint;
        const char* ButtonName;
        const char* PopupCaption;
        int Image;
        int Number;
    };
    explicit TSchemaToolModule(const TTexts& texts) : m_texts(texts) {}

    // Registers the module (MM_RegisterModule), which hands it the application data at once
    void AfterConstruction();

    void AcceptApplicationData(const TApplicationData& data) override;
    TModuleInfo GetModuleInfo() override;
    void InitializeDBnavigatorPopupMenu(TKLR_SchemaType schemaType, TKLR_ObjectType objectType, QMenu* popupMenu,
                                        bool multipleSelection) override;
    void EnableConnectionSensitiveModule(bool) override {}

    QMenuBar* MainMenu = nullptr;
    TImageList* ImageList = nullptr;
    TActionList* ActionList = nullptr;
    QPointer<QAction> Action;
    QPointer<QAction> ObjectAction;
    QPointer<QAction> SchemaAction;

protected:
    // The wizard: from the schema action with the current schema's session, else without one
    virtual void SchemaToolClick(QAction* sender) = 0;
    // The quick window for the navigator's selection
    virtual void SingleObjectToolClick() = 0;
    // The navigator's focused object and list as the entries take them: a column becomes its
    // relation among its schema's relations (also for a list of columns). False: neither.
    static bool NavigatorSelection(IKLR_BaseInterface*& object, TKLR_InterfaceList*& list);
    // The session of the current schema (nil without one)
    static IKLR_DatabaseSession* CurrentSession();
    QWidget* MainWindow() const;
    // Runs a tool window modally through the prompter; a window that did not close itself (a
    // prompter that answered without running it) is freed afterwards
    static void ShowModal(QDialog* window);

private:
    QAction* NewAction(const char* name, const QString& caption, const std::function<void(QAction*)>& handler);
    TTexts m_texts;
};
