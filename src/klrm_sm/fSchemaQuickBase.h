// TfrmSchemaQuickBase: the dialog that the quick compare and the quick migration share. It lists
// the objects of the navigator's selection with check boxes, lets the user pick a registered
// target server and database, holds the options frame of the tool in pnlOptions, and has the
// run, Cancel and Help buttons. The source is the navigator's session, which the dialog never
// deletes; closing frees the dialog.
//
// Threads: main thread only.
#pragma once

#include <functional>

#include "fIBSForm.h"
#include "uKLR_DBTypes.h"
#include "uKLR_Interface.h"

class IKLR_BaseInterface;
class IKLR_DatabaseSession;
class IKLR_Schema;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TImageList;
class TKLR_InterfaceList;

class TfrmSchemaQuickBase : public TfrmIBSForm {
    Q_OBJECT
public:
    struct TTexts {
        QString Caption;
        int HelpContext = 0;
        QString RunName;
        QString RunCaption;
    };

    TfrmSchemaQuickBase(QWidget* owner, TImageList* images, IKLR_DatabaseSession* session, TKLR_InterfaceList* list,
                        IKLR_BaseInterface* object, const TTexts& texts);
    ~TfrmSchemaQuickBase() override;

    IKLR_DatabaseSession* Session() const { return m_session.get(); }
    IKLR_Schema* SourceSchema() const;
    // The kind of the given object (else of the list)
    TKLR_ObjectType ObjectType() const { return m_objectType; }

    // "Select All" and "Deselect All"
    void btnSelectAllClick(QObject* sender);
    void Button2Click();

    QListWidget* lbItems = nullptr;
    QToolButton* btnSelectAll = nullptr;
    QToolButton* btnSelectNone = nullptr;
    QComboBox* cbTargetServer = nullptr;
    QComboBox* cbTargetDatabase = nullptr;
    QWidget* pnlOptions = nullptr;
    QPushButton* btnRun = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void FormCreate() override;
    // The tool's handlers of the two combos and of its run button
    virtual void ServerChanged() = 0;
    virtual void DatabaseChanged() = 0;
    virtual void RunClicked() = 0;
    // Where a tool adds its own controls: beside the target choice, and below the options
    QWidget* TargetBox() const { return m_targetBox; }
    QVBoxLayout* TargetLayout() const { return m_targetLayout; }
    QVBoxLayout* BelowOptions() const { return m_belowOptions; }
    // Raised errors of a handler reach the user; the dialog stays open
    void Guarded(const std::function<void()>& call);
    TImageList* Images() const { return m_images; }

private:
    TImageList* m_images;
    IPtr<IKLR_DatabaseSession> m_session;
    TKLR_ObjectType m_objectType = otUnknown;
    TTexts m_texts;
    QWidget* m_targetBox = nullptr;
    QVBoxLayout* m_targetLayout = nullptr;
    QVBoxLayout* m_belowOptions = nullptr;
};
