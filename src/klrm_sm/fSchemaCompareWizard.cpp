#include "fSchemaCompareWizard.h"

#include <QtCore/QCoreApplication>

#include "KPrompter.h"
#include "fSchemaCompareOptionsFrame.h"
#include "fSchemaCompareResult.h"
#include "uGeneralGUI.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uSchemaCompareFactory.h"
#include "uSchemaWizardTree.h"

namespace {

const QString kNothingSelected = QStringLiteral("You did not select any objects to compare.");

}  // namespace

TfrmSchemaCompareWizard::TfrmSchemaCompareWizard(QWidget* owner, TImageList* images, IKLR_DatabaseSession* sourceSession)
    : TfrmSchemaWizardBase(owner, images, sourceSession) {
    setObjectName(QStringLiteral("frmSchemaCompareWizard"));
    TWizardTexts texts;
    texts.Caption = QStringLiteral("Database Compare Wizard");
    texts.WelcomeLines = {QStringLiteral("Select or use a source datasource."), QStringLiteral("Select a target datasource."),
                          QStringLiteral("Select the objects to compare."), QStringLiteral("Compare the selected objects.")};
    texts.Watermark = QStringLiteral("KLR_WIZ_COMPARE");
    texts.HelpContext = HELP_CONTEXT;
    texts.ADOHistoryKey = QStringLiteral("SchemaCompare.SrcADOConnection");
    texts.ObjectsSubtitle = QStringLiteral("Select objects to compare");
    texts.OptionsSubtitle = QStringLiteral("Change compare options");
    texts.FinishText = QStringLiteral("Compare!");
    // a compare reads both sides through an object module: no data sources
    texts.DataSourceSources = false;
    // constraints are compared with their tables; external functions and BLOB filters not at all
    texts.LeftOutTypes = {otConstraint, otExternalFunction, otBLOBFilter};
    BuildPages(texts);
    Page[pgObjects]->OnValidate = [this] {
        try {
            page3_SchemaObjectsExitPage();
            return true;
        } catch (const Exception& e) {
            Prompter().MessageDlg(e.Message(), mtError, mbOK, this);
            return false;
        }
    };
}

TfrmSchemaCompareWizard::~TfrmSchemaCompareWizard() = default;

void TfrmSchemaCompareWizard::BuildOptionsPage(QWizardPage* page) {
    OptionsFrame = new TfrmSchemaCompareOptionsFrame;
    BuildOptionsPanel(page, OptionsFrame);
}

void TfrmSchemaCompareWizard::BuildProgressPage(QWizardPage* page) {
    BuildProgressBox(page)->addStretch(1);
}

void TfrmSchemaCompareWizard::PageEntered(int id) {
    if (id == pgOptions) page4_RegOptionsEnterPage();
}

void TfrmSchemaCompareWizard::page4_RegOptionsEnterPage() {
    IKLR_Schema* source = SourceSchema();
    IKLR_Schema* target = GetDestSchema();
    if (source && target && source->GetSchemaType() != target->GetSchemaType()) {
        const bool sourceDomains = source->GetSchemaOptions()->SupportsObjectType(otDomain);
        if (!sourceDomains || !target->GetSchemaOptions()->SupportsObjectType(otDomain))
            OptionsFrame->SetOptions(TCompareOptions{coIgnoreColumnDomain});
        OptionsFrame->SetOptions(OptionsFrame->GetCompareOptions() + coUseDatatypeMapping);
    }
    OptionsFrame->DoShowHeadersAndDefaults(target, source);
}

void TfrmSchemaCompareWizard::CompareCallback(TCustomSchemaComparer*, const QString& message, int current, int max) {
    ShowProgress(message, current, max);
}

void TfrmSchemaCompareWizard::GetCompareObjects(TCompareSelection& lists) {
    // the compare's lists are the extraction's: the tree fills them the same way
    Tree()->GetMigrationObjects(lists);
}

int TfrmSchemaCompareWizard::CountCompareObjects() {
    return Tree()->CountCheckedObjects();
}

TKLR_ObjectTypes TfrmSchemaCompareWizard::GetCompareReverseObjectTypes() const {
    return Tree()->CheckedOrMixedTypes();
}

void TfrmSchemaCompareWizard::page3_SchemaObjectsExitPage() {
    if (CountCompareObjects() == 0) throw Exception(kNothingSelected);
}

bool TfrmSchemaCompareWizard::FinishClick() {
    if (CountCompareObjects() == 0) {
        Prompter().MessageDlg(kNothingSelected, mtError, mbOK, this);
        return false;
    }
    wizardFinishButtonClick();
    return true;
}

void TfrmSchemaCompareWizard::wizardFinishButtonClick() {
    if (CountCompareObjects() == 0) throw Exception(kNothingSelected);
    // A compare lets window messages through: nothing may start it again, go back or close the
    // window under it
    SetRunning(true);
    SetRunButtons(false);
    m_result = nullptr;
    IKLR_Schema* source = SourceSchema();
    IKLR_Schema* target = GetDestSchema();
    TCompareSelection lists{};
    auto objects = std::make_unique<TKLR_InterfaceList>(otUnknown);
    std::unique_ptr<TCustomSchemaComparer> comparer;
    QString failure;
    const TCompareCallback callback = [this](TCustomSchemaComparer* sender, const QString& msg, int current, int max) {
        CompareCallback(sender, msg, current, max);
    };
    try {
        GetCompareObjects(lists);
        for (TKLR_InterfaceList* list : lists)
            for (int i = 0; list && i < list->Count(); ++i) objects->Add(list->Get(i));
        TScreenWaitScope cursor;
        comparer = SchemaCompareFactory().GetSchemaComparer(source, target);
        TCompareStateList states;
        comparer->Compare(source, target, objects.get(), OptionsFrame->GetCompareOptions(), callback, GetCompareReverseObjectTypes(),
                          states);
        // From here the result window owns both sessions and their connections; the objects
        // they were made from stay until it is gone
        IPtr<IKLR_DatabaseSession> sourceSession(SourceSession());
        IPtr<IKLR_DatabaseSession> targetSession(TargetSession());
        auto* keeper = new TPageConnectionKeeper;
        keeper->Add(TakeTargetConnection());
        if (!SourceGiven()) keeper->Add(TakeSourceConnection());
        ForgetTarget();
        ForgetSource();
        try {
            m_result = TfrmSchemaCompareResult::Open(parentWidget(), sourceSession.get(), targetSession.get(),
                                                     OptionsFrame->GetCompareOptions(), states, SourceGiven());
        } catch (...) {
            // the window freed what it was given
            delete keeper;
            throw;
        }
        keeper->setParent(m_result.data());
        QCoreApplication::processEvents();
    } catch (const std::exception& e) {
        const auto* k = dynamic_cast<const Exception*>(&e);
        failure = k ? k->Message() : QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("The compare failed.");
    }
    comparer.reset();
    try {
        SchemaCompareFactory().RemovePackage(source, target);
    } catch (...) {
    }
    objects.reset();
    FreeLists(lists);
    Tree()->Clear();
    QCoreApplication::processEvents();
    SetRunButtons(true);
    SetRunning(false);
    // A failed compare closes the wizard as a successful one does; what no window took is
    // released when it closes
    if (!failure.isEmpty()) Prompter().MessageDlg(failure, mtError, mbOK, this);
}
