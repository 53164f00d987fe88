// TfrmSchemaCompareQuick: the "Database Compare" dialog that compares objects picked in a
// database navigator with a database of a registered server. The navigator's session and
// connection are the source; "Compare!" makes a new connection and session for the target,
// compares, and opens the compare result window over the navigator, which takes the target's
// session and connection and leaves the navigator's alone. A failed connect, session or compare
// releases what it made; the dialog stays open.
//
// Threads: main thread only.
#pragma once

#include "fSchemaCompareResult.h"
#include "fSchemaQuickBase.h"

class TfrmSchemaCompareOptionsFrame;
class TfrmSchemaCompareResult;

class TfrmSchemaCompareQuick : public TfrmSchemaQuickBase {
    Q_OBJECT
public:
    static constexpr int HELP_CONTEXT = 6105;

    TfrmSchemaCompareQuick(QWidget* owner, TImageList* images, IKLR_DatabaseSession* session, TKLR_InterfaceList* list,
                           IKLR_BaseInterface* object);
    ~TfrmSchemaCompareQuick() override;

    void cbTargetServerChange();
    void cbTargetDatabaseChange();
    // The target's login (asked where none is kept, a navigator's open login used), the compare
    // and its result window; false when no connection came. Raises what the login or the
    // compare raised (a login given up on included); the dialog then stays open
    bool btnCompareClick();

    // The window the last compare opened
    TfrmSchemaCompareResult* Result() const { return m_result.data(); }

    QPushButton* btnCompare = nullptr;
    TfrmSchemaCompareOptionsFrame* OptionsFrame = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void ServerChanged() override { cbTargetServerChange(); }
    void DatabaseChanged() override { cbTargetDatabaseChange(); }
    void RunClicked() override;

private:
    QPointer<TfrmSchemaCompareResult> m_result;
};
