// The details of one external tool: caption, application, working folder and parameters.
// Choosing an application while the working folder is empty puts the application's folder
// there. OK takes only a caption and an application; otherwise the user is told and the dialog
// stays open. Shown modally through the prompter. Main thread only.
#pragma once

#include "fIBSForm.h"

class QLineEdit;
class QPushButton;

struct TExternalToolFields {
    QString Caption;
    QString Application;
    QString WorkingDir;
    QString Parameters;
};

class TfrmExternalToolDetails : public TfrmIBSForm {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 6110;

    explicit TfrmExternalToolDetails(QWidget* parent = nullptr);

    // Shows the dialog filled from `fields`; on OK answers true and the fields as entered
    static bool Execute(QWidget* parent, TExternalToolFields& fields);

    void SetFields(const TExternalToolFields& fields);
    TExternalToolFields Fields() const;
    // The application changed: an empty working folder takes the application's folder
    void ApplicationChanged();
    // The file dialog of the application field
    void BrowseApplication();
    // OK: accepts, or tells the user what is missing
    void OKClick();

    QLineEdit* edCaption = nullptr;
    QLineEdit* edApplication = nullptr;
    QPushButton* btnApplication = nullptr;
    QLineEdit* edWorkingDir = nullptr;
    QPushButton* btnWorkingDir = nullptr;
    QLineEdit* edParameters = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
};
