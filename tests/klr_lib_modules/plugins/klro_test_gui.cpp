// A test object module with a GUI factory, serving InterBase and Firebird; its finalisation
// unregisters and frees the factory
#include <QtWidgets/QWidget>

#include "KlrInterfaceStubs.h"
#include "klrtest_log.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_SchemaFactory.h"

namespace {

// One template gives both schema classes registered below; they differ only in the type they
// report.
template <TKLR_SchemaType Type>
class TGuiTestSchema : public klrstub::Stub_IKLR_Schema {
public:
    ~TGuiTestSchema() override { KLR_ForgetCurrentSchema(this); }
    TKLR_SchemaType GetSchemaType() override { return Type; }
};

class TTestFunctionality : public TObject {};

// Answers in three ways: a new object for a supported request, nullptr for a known part this
// server lacks, and an exception for an unknown request. The messages differ by method, so a test
// can tell which check refused.
class TTestGUIFactory : public TSchemaGUIFactory {
public:
    TObject* GetGUIFunctionality(int category, int identifier) override {
        // The category is checked before the identifier, so an unknown category gets this message
        // whatever the identifier is.
        if (category != GUICategory::Functionality) throw Exception(QStringLiteral("Category not recognized in Test GUI Factory"));
        if (identifier == GUIFunctionality::CodeCompletion) return new TTestFunctionality;
        if (identifier == GUIFunctionality::ObjectRenamer) return nullptr;
        throw Exception(QStringLiteral("ObjectID not recognized in Test GUI Factory"));
    }
    QWidget* GetGUIComponent(QWidget* owner, IKLR_Schema* schema, int category, int identifier) override {
        if (category == GUICategory::EditorPages) {
            switch (identifier) {
            case GUIEditorPage::Constraint:
            case GUIEditorPage::Table: return Frame(owner, QStringLiteral("schema:%1").arg(identifier));
            case GUIEditorPage::ConstraintOptions:
            case GUIEditorPage::IndexOptions: return nullptr;
            default: throw Exception(QStringLiteral("ComponentID not recognized in Test GUI Factory.CreateEditorFrame"));
            }
        }
        throw Exception(QStringLiteral("GUI Category not recognized in Test GUI Factory"));
    }
    // Category and identifier are tested together here, so a wrong category gives the ComponentID
    // message too, unlike in the schema overload above.
    QWidget* GetGUIComponent(QWidget* owner, IKLR_Database* database, int category, int identifier) override {
        if (category == GUICategory::EditorPages && identifier == GUIEditorPage::DatabaseTrigger)
            return Frame(owner, QStringLiteral("database:%1").arg(identifier));
        throw Exception(QStringLiteral("ComponentID not recognized in Test GUI Factory.CreateEditorFrame"));
    }
    QWidget* GetGUIComponent(QWidget* owner, int category, int identifier) override {
        if (category == GUICategory::Login && identifier == GUILogin::LoginFrame)
            return Frame(owner, QStringLiteral("login"));
        throw Exception(QStringLiteral("ComponentID not recognized in Test GUI Factory.CreateLoginFrame"));
    }
    void InitializeDBNavigatorPopupMenu(IKLR_Schema*, TKLR_ObjectType objectType, QMenu*, bool multiple) override {
        // For otTable with a multiple selection this writes "gui popup:2:1".
        KlrTestLog(QStringLiteral("gui popup:%1:%2").arg(int(objectType)).arg(multiple));
    }
    TKLR_ServerRegistrationBase* GetServerRegistration() override {
        auto* r = new TKLR_ServerRegistrationBase;
        // The value stays the same whichever type was asked for. tst_guifactory.cpp expects
        // ctFirebird back for a Firebird request, so the type has to be adjusted outside this
        // factory.
        r->ServerType = ctInterBase;  // the class serves both types
        return r;
    }

private:
    // The owner becomes the Qt parent and frees the frame; with a null owner the caller has to
    // delete it. The name carries the overload and the identifier, such as "schema:70" for the
    // Table page.
    static QWidget* Frame(QWidget* owner, const QString& name) {
        auto* w = new QWidget(owner);
        w->setObjectName(name);
        return w;
    }
};

// Kept so that finalisation can unregister the very pointer that was registered, and delete it
// once although two types share it.
TTestGUIFactory* g_factory = nullptr;

}  // namespace

KLR_PLUGIN_EXPORT void KLR_InitializeModule() {
    KlrTestLog(QStringLiteral("init:gui"));
    // Each call makes a new schema that belongs to the caller; the tests hold it in a unique_ptr.
    RegisterSchemaClass(stInterBase, []() -> IKLR_Schema* { return new TGuiTestSchema<stInterBase>; });
    RegisterSchemaClass(stFirebird, []() -> IKLR_Schema* { return new TGuiTestSchema<stFirebird>; });
    g_factory = new TTestGUIFactory;
    KLR_RegisterGUIFactory(stInterBase, g_factory);
    KLR_RegisterGUIFactory(stFirebird, g_factory);
}

KLR_PLUGIN_EXPORT void KLR_FinalizeModule() {
    // Both registrations point at the same object, so both have to go before the delete; otherwise
    // the remaining type would still lead to freed memory.
    KLR_UnregisterGUIFactory(stInterBase, g_factory);
    KLR_UnregisterGUIFactory(stFirebird, g_factory);
    delete g_factory;
    g_factory = nullptr;
}
