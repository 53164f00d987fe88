// The base of every embedded page. It carries a language component and a property store (key
// "Frames\<class>" below the settings root). Frames are made through KLR_CreateForm: the
// store's key gets the class name and the remembered properties are restored, then
// AfterCreate runs, then the language texts are applied (an exception there passes to the
// caller, and the frame is freed). At destruction the store writes the remembered properties.
#pragma once

#include <QtWidgets/QFrame>

#include "fIBSForm.h"

class TDCPropStore;
class TtvFormLanguage;

class TfrmIBSFrame : public QFrame {
    Q_OBJECT
public:
    // Raises "No language factory instantiated." when there is no language factory
    explicit TfrmIBSFrame(QWidget* owner = nullptr);
    ~TfrmIBSFrame() override;

    void AfterConstruction();
    bool Constructed() const { return m_constructed; }

    TDCPropStore* DCPropStore() const { return m_propStore; }
    TtvFormLanguage* tvFormLanguage() const { return m_language; }

protected:
    virtual void Loaded();
    virtual void AfterCreate() {}

private:
    TDCPropStore* m_propStore;
    TtvFormLanguage* m_language;
    bool m_constructed = false;
};

class TKLR_ServerRegistration;

// The server login frame a module supplies to the registration wizard. The base tests nothing
// and stores nothing: a module's frame overrides all four.
class TfrmIBSLoginFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    using TfrmIBSFrame::TfrmIBSFrame;
    // Whether the entered data are good enough to close the wizard; a frame that answers false
    // has told the user why
    virtual bool TestLogin() { return true; }
    // Registers a new server from the entered data and sets Registration to it
    virtual void CreateProject() {}
    // Stores the entered data into Registration
    virtual void ModifyProject() {}
    // Shows Registration's data
    virtual void ShowData() {}
    // The registration shown or made; not owned (the server project manager owns it)
    TKLR_ServerRegistration* Registration = nullptr;
};

// Empty bases that give the modules' plan analyser and statistics frames a common class
class TfrmIBSPlanalyzerFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    using TfrmIBSFrame::TfrmIBSFrame;
    // Shows the plan of an executed statement
    virtual void AnalyzePlan(const QString& plan) { Q_UNUSED(plan); }
};

class TfrmIBSStatisticsFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    using TfrmIBSFrame::TfrmIBSFrame;
    // Shows the run-time statistics of an executed statement: lines of name=value
    virtual void ShowStatistics(const QString& statistics) { Q_UNUSED(statistics); }
};
