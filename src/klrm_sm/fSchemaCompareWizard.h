// TfrmSchemaCompareWizard: the "Database Compare Wizard". The user picks a source (or is given
// one) and a target, ticks the objects to compare and sets the compare options; "Compare!"
// compares them and opens the compare result window, which from then on owns both sessions and
// their connections (a given source session stays the caller's). Cancel, or a compare that
// fails, lets the wizard release what it made.
//
// Threads: main thread only; the compare lets window messages through (progress): the wizard's
// buttons are off and the window cannot close meanwhile.
#pragma once

#include <QtCore/QPointer>

#include "fSchemaCompareResult.h"
#include "fSchemaWizardBase.h"
#include "uSchemaCompare.h"

class TfrmSchemaCompareOptionsFrame;
class TfrmSchemaCompareResult;

class TfrmSchemaCompareWizard : public TfrmSchemaWizardBase {
    Q_OBJECT
public:
    static constexpr int HELP_CONTEXT = 6105;

    TfrmSchemaCompareWizard(QWidget* owner, TImageList* images, IKLR_DatabaseSession* sourceSession);
    ~TfrmSchemaCompareWizard() override;

    void CompareCallback(TCustomSchemaComparer* sender, const QString& message, int current, int max);
    // Every ticked object into its kind's list
    void GetCompareObjects(TCompareSelection& lists);
    int CountCompareObjects();
    // The kinds whose type node is ticked or mixed: the reverse lookup searches the target for them
    TKLR_ObjectTypes GetCompareReverseObjectTypes() const;
    // Leaving the objects page: refused without a ticked object
    void page3_SchemaObjectsExitPage();
    void page4_RegOptionsEnterPage();
    // The run (the finish button)
    void wizardFinishButtonClick();

    // The window the last compare opened (nil before and after a failed compare)
    TfrmSchemaCompareResult* Result() const { return m_result.data(); }

    TfrmSchemaCompareOptionsFrame* OptionsFrame = nullptr;

protected:
    void PageEntered(int id) override;
    void BuildOptionsPage(QWizardPage* page) override;
    void BuildProgressPage(QWizardPage* page) override;
    bool FinishClick() override;

private:
    QPointer<TfrmSchemaCompareResult> m_result;
};
