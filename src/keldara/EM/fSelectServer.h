// The server picker: lists the registered servers of some connection types ("Alias", "Server")
// and answers the one the user chose. OK is enabled once a row is selected; a double click on
// a row is OK. Run through the prompter. Main thread only.
#pragma once

#include "fIBSForm.h"
#include "uKLR_Types.h"

class QPushButton;
class QTreeWidget;
class TKLR_ServerRegistration;

class TfrmSelectServer : public TfrmIBSForm {
    Q_OBJECT
public:
    // The rows: every registration of the server project manager whose type is allowed
    explicit TfrmSelectServer(TKLR_ServerTypes allowed, QWidget* parent = nullptr);

    // Shows the picker modally; the chosen registration when it ended with OK and a row is
    // selected, else nil
    static TKLR_ServerRegistration* SelectServer(TKLR_ServerTypes allowed);

    // The registration of the selected row; nil when none
    TKLR_ServerRegistration* SelectedServer() const;

    QTreeWidget* lvServers;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    TKLR_ServerTypes m_allowed;
};
