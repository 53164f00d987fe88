/*
 * Reads and writes the editors' options. One table of defaults feeds both the declarations for the
 * settings store and the fallback used when that store is absent or lacks a name.
 * EditorSettingBool and EditorSettingInt go through EditorSettingValue, and a text that does not
 * parse falls back to the table once more. Nothing is cached here, so a reader called again sees
 * changed settings. The colour scheme goes around the declarations, as binary data straight in the
 * registry key.
 */
#include "uEditorSettings.h"

#include "KRegistry.h"
#include "uSettings.h"

// Spelt out: built from KLR_REGISTRY_ROOT it would depend on the order in which the two
// globals are initialised
const QString KLR_EDITORS_REGKEY = QStringLiteral("Software\\Tolvane Productions\\keldara\\20\\Editors");
const QString KLR_COLOR_SCHEME_VALUE = QStringLiteral("ColorScheme1.0");

namespace {

struct TDefault {
    const char* Name;
    const char* Value;
    bool AutoClose;  // in the sub-key "AutoClose"
};

// The order matters: KLR_EditorSettingDeclarations numbers the settings by their place here, so an
// entry put in the middle shifts the number of each one after it.
const TDefault kDefaults[] = {
    {"EditorCodeCompletionForceOnly", "0", false},
    {"EditorCodeCompletionOn", "1", false},
    {"EditorCodeCompletionDelay", "500", false},
    {"EditorFont", "Lucida Console", false},
    {"EditorFontSize", "9", false},
    {"EditorPlainTextColor", "0", false},
    {"EditorBColor", "clWindow", false},
    {"EditorGutterWidth", "30", false},
    {"EditorLineNumbers", "1", false},
    {"EditorSelColor", "16777215", false},
    {"EditorSelBColor", "8388608", false},
    {"AutoCloseBracket", "1", true},
    {"AutoCloseSquareBracket", "1", true},
    {"AutoCloseQuote", "1", true},
    {"AutoCloseDoubleQuote", "1", true},
    {"AutoCloseBackTick", "1", true},
    {"AutoCloseBracketNewLine", "0", true},
    {"AutoEncloseBracket", "1", true},
    {"AutoEncloseSquareBracket", "1", true},
    {"AutoEncloseQuote", "1", true},
    {"AutoEncloseDoubleQuote", "1", true},
    {"AutoEncloseBackTick", "1", true},
    {"AutoCloseFirstTimeExecute", "1", true},
    {"AutoEncloseFirstTimeExecute", "1", true},
};

// An unknown name gives a null string, which the numeric readers turn into 0 or false.
QString DefaultOf(const QString& name) {
    for (const TDefault& d : kDefaults)
        if (name.compare(QLatin1String(d.Name), Qt::CaseInsensitive) == 0) return QString::fromUtf8(d.Value);
    return QString();
}

// Nullptr stands for both "no settings yet" and "not declared", so callers need one test and no
// exception handling.
TSetting* Declared(const QString& name) {
    if (!SettingsAssigned()) return nullptr;
    try {
        return &Settings().SettingByName(name);
    } catch (const ETVSettingNotFound&) {
        return nullptr;
    }
}

std::shared_ptr<KRegistryStore> Store() {
    if (SettingsAssigned()) return Settings().RegistryStore();
    return KRegistryStore::ForCurrentUser();
}

}  // namespace

// The two keys take the first two numbers and the values follow in table order. With firstId 100,
// "Editors" is 100, "AutoClose" 101, EditorCodeCompletionForceOnly 102 and AutoCloseBracket, the
// twelfth entry, 113; the last one gets 125. The caller must keep that whole range free.
std::vector<TSettingDeclaration> KLR_EditorSettingDeclarations(int parent, int firstId) {
    std::vector<TSettingDeclaration> out;
    const int editors = firstId++;
    const int autoClose = firstId++;
    out.push_back(SettingKey("Editors", parent, editors));
    out.push_back(SettingKey("AutoClose", editors, autoClose));
    for (const TDefault& d : kDefaults)
        out.push_back(SettingValue(d.Name, d.AutoClose ? autoClose : editors, firstId++, d.Value));
    return out;
}

QString EditorSettingValue(const QString& name) {
    if (TSetting* s = Declared(name)) {
        const QString v = s->GetAsString();
        // An empty stored text counts as not set, so a setting cannot be kept empty on purpose.
        return v.isEmpty() ? s->DefaultValue() : v;
    }
    return DefaultOf(name);
}

bool EditorSettingBool(const QString& name) {
    bool ok = false;
    const int v = EditorSettingValue(name).toInt(&ok);
    // Any number but 0 is true, so "2" reads as true; a word such as "true" is no number and gives
    // the default.
    if (ok) return v != 0;
    return DefaultOf(name).toInt() != 0;
}

int EditorSettingInt(const QString& name) {
    bool ok = false;
    const int v = EditorSettingValue(name).toInt(&ok);
    // Only the syntax is checked, not the range: "9pt" for EditorFontSize gives the default 9, but
    // "-5" comes back as -5.
    return ok ? v : DefaultOf(name).toInt();
}

void SetEditorSettingBool(const QString& name, bool value) {
    if (TSetting* s = Declared(name)) s->SetAsBoolean(value);
}

TEditorSettings ReadEditorSettings() {
    TEditorSettings s;
    s.CodeCompletionForceOnly = EditorSettingBool(QStringLiteral("EditorCodeCompletionForceOnly"));
    s.CodeCompletionOn = EditorSettingBool(QStringLiteral("EditorCodeCompletionOn"));
    s.CodeCompletionDelay = EditorSettingInt(QStringLiteral("EditorCodeCompletionDelay"));
    s.Font = EditorSettingValue(QStringLiteral("EditorFont"));
    s.FontSize = EditorSettingInt(QStringLiteral("EditorFontSize"));
    s.PlainTextColor = EditorSettingInt(QStringLiteral("EditorPlainTextColor"));
    // Not read with EditorSettingInt: the default "clWindow" is itself no number, so its fallback
    // would end at 0, a valid colour, instead of the -1 that marks the system colour.
    bool ok = false;
    const int back = EditorSettingValue(QStringLiteral("EditorBColor")).toInt(&ok);
    s.BackColor = ok ? back : -1;
    s.GutterWidth = EditorSettingInt(QStringLiteral("EditorGutterWidth"));
    s.LineNumbers = EditorSettingBool(QStringLiteral("EditorLineNumbers"));
    s.SelColor = EditorSettingInt(QStringLiteral("EditorSelColor"));
    s.SelBColor = EditorSettingInt(QStringLiteral("EditorSelBColor"));
    return s;
}

TAutoCloseSettings ReadAutoCloseSettings() {
    TAutoCloseSettings s;
    auto b = [](const char* n) { return EditorSettingBool(QLatin1String(n)); };
    s.AutoCloseBracket = b("AutoCloseBracket");
    s.AutoCloseSquareBracket = b("AutoCloseSquareBracket");
    s.AutoCloseQuote = b("AutoCloseQuote");
    s.AutoCloseDoubleQuote = b("AutoCloseDoubleQuote");
    s.AutoCloseBackTick = b("AutoCloseBackTick");
    s.AutoCloseBracketNewLine = b("AutoCloseBracketNewLine");
    s.AutoEncloseBracket = b("AutoEncloseBracket");
    s.AutoEncloseSquareBracket = b("AutoEncloseSquareBracket");
    s.AutoEncloseQuote = b("AutoEncloseQuote");
    s.AutoEncloseDoubleQuote = b("AutoEncloseDoubleQuote");
    s.AutoEncloseBackTick = b("AutoEncloseBackTick");
    s.AutoCloseFirstTimeExecute = b("AutoCloseFirstTimeExecute");
    s.AutoEncloseFirstTimeExecute = b("AutoEncloseFirstTimeExecute");
    return s;
}

QByteArray ReadColorScheme() {
    KRegistry reg(Store());
    // A key that cannot be opened gives the same empty result as a missing value, so callers
    // cannot tell the two apart.
    if (!reg.OpenKey(QLatin1Char('\\') + KLR_EDITORS_REGKEY, true)) return QByteArray();
    if (!reg.ValueExists(KLR_COLOR_SCHEME_VALUE)) return QByteArray();
    return reg.ReadBinaryData(KLR_COLOR_SCHEME_VALUE);
}

void WriteColorScheme(const QByteArray& scheme) {
    KRegistry reg(Store());
    // The scheme is dropped without a message when the key cannot be opened.
    if (!reg.OpenKey(QLatin1Char('\\') + KLR_EDITORS_REGKEY, true)) return;
    reg.WriteBinaryData(KLR_COLOR_SCHEME_VALUE, scheme);
}
