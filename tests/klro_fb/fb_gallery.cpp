// Puts the Firebird module's SQL editing pages on the display it is started on and saves what the
// screen shows of each as a PNG in the folder given as the first argument; a second argument
// picks one scene by name. The scenes run on the catalogue fixture in a database of their own on
// the Firebird test server (left out with a note without one). Meant for a look under Xvfb:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/klro_fb_gallery /tmp/fb_gallery [scene]
// Scenes: "fb_plan_view" (a three-table join with an ORDER read and its index list, the nested
// read selected), "fb_completion" (the completion list after "A." in a join condition) and
// "fb_suid_frame" (the procedure generator on ORDERS with a new generator).
#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include <cstdio>
#include <memory>

#include "FBPlanSamples.h"
#include "KGuardedApplication.h"
#include "KRegistry.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrGallerySupport.h"
#include "KlrIBCatalogueFixture.h"
#include "KlrIBFamilyInsightSupport.h"
#include "KlrTestSupport.h"
#include "fFBPlanalyzerFrame.h"
#include "fFBToolPages.h"
#include "tvLFactory.h"
#include "tvSettings.h"
#include "uCustomVisualDesignItem.h"
#include "uFBGUIFactory.h"
#include "uFBSchema.h"
#include "uFormRegistry.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_DBSession.h"
#include "uKLR_Database.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"
#include "uMainImages.h"
#include "uModuleManager.h"
#include "uObjectTemplates.h"
#include "uSettings.h"
#include "uSyntaxEditor.h"
#include "uVisualDesignBox.h"

namespace {

using klrgallery::Settle;
using klrgallery::Snap;

// A session of one Firebird schema over the connection, so that the completion front end finds
// the database of the schema it is given
class TFBGallerySession : public TKLR_DatabaseSession {
public:
    explicit TFBGallerySession(TKLR_Connection* connection) : TKLR_DatabaseSession(connection, nullptr) {}
    QString GetName() override { return QStringLiteral("fb"); }
    void InitDBNavChildNode(QObject*, int, TNavNode&, int&) override {}

protected:
    IPtr<IKLR_Database> DoGetDatabase() override { return IPtr<IKLR_Database>(new TKLR_Database); }
    void DoGetSchemas() override {
        TKLR_DatabaseSession::DoGetSchemas();
        auto* schema = new TFBSchema;
        schema->SetName(GetName());
        m_schemas->Add(schema);
    }
};

bool PlanScene(TKLR_Connection* c, IKLR_Schema* schema, const QString& dir) {
    const QString plan = klrtest::PreparedPlan(c, QLatin1String(kThreeTableJoinWithPlan));
    std::unique_ptr<TfrmFBPlanalyzerFrame> f(KLR_CreateForm<TfrmFBPlanalyzerFrame>(nullptr, schema));
    f->resize(900, 360);
    f->show();
    f->AnalyzePlan(plan);
    // The nested INDEX read inside O's ORDER read is the one shown
    for (TCustomVisualDesignItem* item : f->VBox->Items())
        if (auto* g = dynamic_cast<TSGraphicVisualDesignItem*>(item); g && g->ImageIndex == 0 && g->Caption == QLatin1String("O"))
            f->VBox->ChangeSelectedItem(g);
    return Snap(f.get(), dir + QStringLiteral("/fb_plan_view.png"));
}

bool CompletionScene(IKLR_Schema* schema, const QString& dir) {
    auto memo = std::make_unique<TSyntaxMemo>();
    memo->resize(720, 220);
    SyntaxEditorBindInsight(memo.get(), [schema]() -> IKLR_Schema* { return schema; });
    const QString text = QStringLiteral("SELECT A.NAME, B.AMOUNT\n  FROM CUSTOMER A\n  JOIN ORDERS B ON B.CUST_ID = A.");
    memo->setText(text);
    memo->move(40, 40);
    memo->show();
    Settle();
    memo->setFocus();
    memo->setCursorPosition(2, int(text.section(u'\n', 2).size()));
    memo->ShowCodeCompletion();
    Settle();
    std::printf("completion list shown: %s, %d items\n", memo->IsCompletionListShown() ? "yes" : "no", memo->ShownItems().Count());
    return Snap(memo.get(), dir + QStringLiteral("/fb_completion.png"));
}

bool SUIDScene(IKLR_Schema* schema, const QString& dir) {
    std::unique_ptr<TfrmFBCreateSUIDProcsFrame> f(KLR_CreateForm<TfrmFBCreateSUIDProcsFrame>(nullptr, schema));
    f->SetRelation(Supports<IKLR_Relation>(schema->GetTables()->ByName(QStringLiteral("ORDERS"), QString(), false)));
    f->rbUseGenerator->setChecked(true);
    f->cbGenerator->setCurrentText(QString::fromUtf8("GEN_ORDERS_NEU"));
    f->rbDontUseGeneratorClick();
    QTableWidget* grid = f->Grid(pkInsert);
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 1)->text() == QLatin1String("ID")) grid->item(r, 0)->setCheckState(Qt::Unchecked);
    f->pcMain->setCurrentIndex(pkInsert);
    f->resize(820, 640);
    return Snap(f.get(), dir + QStringLiteral("/fb_suid_frame.png"));
}

}  // namespace

int main(int argc, char** argv) {
    KGuardedApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const QString scene = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    auto wanted = [&](const char* name) { return scene.isEmpty() || scene == QLatin1String(name); };
    QDir().mkpath(dir);
    auto registry = KRegistryStore::InMemory();
    KLR_SetFormRegistryStore(registry);
    TtvSettings settings;
    settings.SetRegistryStore(registry);
    settings.Declare(ObjectTemplateSettings(1000));
    SetSettings(&settings);
    TtvLanguageFactory factory;
    factory.SetLanguages({QStringLiteral("EN=eng.lng ")});
    factory.SetCurrentLanguage(QStringLiteral("EN"));
    factory.SetOnLoadLanguageData([](TtvLanguageFactory*, const QString&, std::unique_ptr<QIODevice>& s) { s.reset(new QBuffer); });
    TImageList images;
    FillMainImages(images);
    KLR_SetStdImageList(&images);
    // The completion front end asks the module's factory for its completion
    TFBGUIFactory gui;
    KLR_RegisterGUIFactory(stFirebird, &gui);
    bool ok = true;
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::fprintf(stderr, "klro_fb_gallery: every scene left out: no Firebird test server\n");
    } else {
        klrfb::VersionTable().UseFile(QString());
        const QString file = QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
                                 .filePath(QStringLiteral("fb_gallery_%1.fdb").arg(QCoreApplication::applicationPid()));
        auto conn = klrfbtest::NewServerConnection(ctFirebird, file);
        try {
            klrfbtest::CreateDatabaseAndConnect(conn.get(), file);
            klrfbtest::RunCatalogueFixture(conn.get());
            IPtr<TFBGallerySession> session(new TFBGallerySession(conn.get()));
            auto* schema = dynamic_cast<TFBSchema*>(session->GetDefaultSchema());
            schema->SetConnection(conn.get());
            if (wanted("fb_plan_view")) ok &= PlanScene(conn.get(), schema, dir);
            if (wanted("fb_completion")) ok &= CompletionScene(schema, dir);
            if (wanted("fb_suid_frame")) ok &= SUIDScene(schema, dir);
            session = nullptr;
            conn->DropDatabase();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "klro_fb_gallery: %s\n", e.what());
            ok = false;
            try {
                if (conn->GetConnected()) conn->DropDatabase();
            } catch (...) {
            }
        }
    }
    KLR_UnregisterGUIFactory(stFirebird, &gui);
    SQLInsight().Clear();
    KLR_SetStdImageList(nullptr);
    SetSettings(nullptr);
    return ok ? 0 : 1;
}
