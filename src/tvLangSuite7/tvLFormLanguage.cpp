/*
 * Ties a window's texts to the global language factory. A component registers itself when
 * constructed, and Execute hands it to one translator callback shared by the whole process, which
 * can call TranslateComponent for the objects it picks. TranslateComponent builds a key per text
 * property with KeyFor and looks it up through GetText. The factory must exist before a component
 * is constructed.
 */
#include "tvLFormLanguage.h"

#include <algorithm>

#include <QtCore/QMetaProperty>

#include "tvLFactory.h"

namespace {

TtvFormLanguage::TtvFormTranslator g_translator = nullptr;

TtvLanguageFactory* RequireFactory() {
    TtvLanguageFactory* f = tvLanguage_GetLanguageFactory();
    if (!f) throw EtvLanguageError(QStringLiteral("No language factory instantiated."));
    return f;
}

}  // namespace

TtvFormLanguage::TtvFormLanguage(QObject* owner) : QObject(owner) { RequireFactory()->AddLangComponent(this); }

TtvFormLanguage::~TtvFormLanguage() {
    // The factory may already be gone here, and a throw from a destructor would end the program,
    // so RequireFactory is not used.
    if (TtvLanguageFactory* f = tvLanguage_GetLanguageFactory()) f->RemoveLangComponent(this);
}

void TtvFormLanguage::Execute() {
    // Called for its exception: a missing factory is reported even when no translator is
    // installed.
    RequireFactory();
    if (g_translator) g_translator(*this);
}

QString TtvFormLanguage::GetText(const QString& key) const { return RequireFactory()->GetText(key); }

// Without an owner the key starts with this component's own class name. A null component gives the
// owner's own key.
QString TtvFormLanguage::KeyFor(const QObject* component, const QString& propertyName) const {
    const QObject* owner = Owner();
    QString key = QLatin1String(owner ? owner->metaObject()->className() : metaObject()->className());
    key += QLatin1Char('.');
    if (component && component != owner) {
        key += component->objectName();
        key += QLatin1Char('.');
    }
    key += propertyName;
    return key;
}

void TtvFormLanguage::TranslateComponent(QObject* component) const {
    if (!component) return;
    const QMetaObject* mo = component->metaObject();
    QList<QMetaProperty> props;
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        // The name is what the keys are made of: a language file never renames a component
        if (p.isWritable() && p.metaType().id() == QMetaType::QString && qstrcmp(p.name(), "objectName") != 0)
            props.append(p);
    }
    std::sort(props.begin(), props.end(), [](const QMetaProperty& a, const QMetaProperty& b) {
        return qstricmp(a.name(), b.name()) < 0;
    });
    for (const QMetaProperty& p : props) {
        const QString text = GetText(KeyFor(component, QLatin1String(p.name())));
        if (!text.isEmpty()) p.write(component, text);
    }
}

void TtvFormLanguage::SetFormTranslator(TtvFormTranslator translator) { g_translator = translator; }

TtvFormLanguage::TtvFormTranslator TtvFormLanguage::FormTranslator() { return g_translator; }
