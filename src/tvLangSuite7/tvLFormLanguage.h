// The language component that every window and frame carries: it finds the texts of the
// current language for its owner's messages and captions, and translates its owner.
//
// Keys of the translation are the owner's class name, then the component's name (left out for
// the owner itself), then the property name, joined by "." (TfrmAbout.btnOK.Caption). Which
// components of a window are translated is the widget layer's matter: it installs a form
// translator, which Execute calls with this component.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

class TtvFormLanguage : public QObject {
    Q_OBJECT
public:
    using TtvFormTranslator = void (*)(TtvFormLanguage& language);

    // Registers with the global factory; raises "No language factory instantiated." when
    // there is none
    explicit TtvFormLanguage(QObject* owner);
    ~TtvFormLanguage() override;

    QObject* Owner() const { return parent(); }

    // Translates the owner through the installed form translator
    void Execute();
    // The global factory's text for the key
    QString GetText(const QString& key) const;

    // The translation key of a property of a component of the owner
    QString KeyFor(const QObject* component, const QString& propertyName) const;
    // Sets every writable text property of the component, in sorted order of the property
    // names, to the text of its key when that text is not empty
    void TranslateComponent(QObject* component) const;

    static void SetFormTranslator(TtvFormTranslator translator);
    static TtvFormTranslator FormTranslator();
};
