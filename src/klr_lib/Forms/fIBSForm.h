// The base of every window of the program. It carries a property store (key "Forms\<class>"
// below the settings root) and a language component. Windows are made through KLR_CreateForm,
// which finishes the creation once the derived class built its controls: the store's key gets
// the class name, the remembered properties are restored, then the language texts are applied
// (an exception while applying them is ignored). At destruction the store writes the
// remembered properties.
#pragma once

#include <memory>
#include <utility>

#include <QtWidgets/QDialog>

class TDCPropStore;
class TtvFormLanguage;

class TfrmIBSForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmIBSForm(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~TfrmIBSForm() override;

    // Loaded, then FormCreate; once (later calls do nothing)
    void AfterConstruction();
    bool Constructed() const { return m_constructed; }

    // True: the window stays open when the navigator refreshes its metadata
    virtual bool SurvivesRefreshFromDBNavigator() { return true; }
    virtual QString GetFormName() { return windowTitle(); }

    TDCPropStore* DCPropStore() const { return m_propStore; }
    // nullptr when no language factory existed when the window was made
    TtvFormLanguage* tvFormLanguage() const { return m_language; }
    // The language text of a key; empty without a language or when the lookup fails
    QString LanguageText(const QString& key) const;

protected:
    // The store's key rule and the restore of the remembered properties
    virtual void Loaded();
    // Applies the language texts; derived windows that set texts from keys extend it
    virtual void FormCreate();
    // Escape cancels a form that is a window of its own (a dialog); a form that sits inside
    // another window (an MDI sub-window, a dock, a page) is left alone by it: it would hide the
    // content and leave an empty frame behind. The key goes on to what holds the form.
    void keyPressEvent(QKeyEvent* event) override;
    // Whether Escape cancels the form when it is a window of its own; true here
    virtual bool EscapeCancels() const { return true; }

private:
    TDCPropStore* m_propStore;
    TtvFormLanguage* m_language = nullptr;
    bool m_constructed = false;
};

// Makes a window or frame and finishes its creation (AfterConstruction). An exception of the
// finishing step frees the object and passes on.
template <class T, class... A>
T* KLR_CreateForm(A&&... args) {
    std::unique_ptr<T> form(new T(std::forward<A>(args)...));
    form->AfterConstruction();
    return form.release();
}
